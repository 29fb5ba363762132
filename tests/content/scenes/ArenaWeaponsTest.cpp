// The arena's weapons in the live scene: a rocket fired at a building carves it, throws debris and
// sounds one explosion; the bot fires the camera's weapons too.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/boot/Content.h"
#include "content/scenes/arena/ArenaBot.h"
#include "content/templates/voxel/VoxelTemplates.h"
#include "engine/core/Random.h"
#include "engine/jobs/JobSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "game/core/data/DataMgr.h"
#include "game/core/partners/Partners.h"
#include "game/player/projectiles/Hits.h"
#include "game/player/weapons/Weapon.h"
#include "game/player/weapons/kinds/WeaponKeys.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace {

// Fires the Arena's weapons and checks the result by voxels lost, debris, ammunition spent and
// sounds heard. This component stands in for the combat sounds: once added to an object it
// registers itself as the partner and records the name of each sound it is asked to play. Both
// tests add it only after the scene has been stepped, and before the shots they count. One test
// picks and fires a weapon by hand, the other leaves the firing to the bot.
class CountingSounds final : public engine::Component, public game::ICombatSounds {
public:
    std::vector<std::string> heard;
    void Awake() override { game::Partners::Register<game::ICombatSounds>(*this); }
    void Play(std::string_view s) override { heard.emplace_back(s); }
    // Position and the two numbers are dropped, so a sound counts the same whether it was played
    // at a place or not.
    void PlayAt(std::string_view s, const engine::Vector3&, float, float) override { heard.emplace_back(s); }
    // Matches the whole name, so "Explode" does not count a longer name that contains it.
    int Count(std::string_view s) const { return int(std::count(heard.begin(), heard.end(), s)); }
};

struct ArenaWeaponsRun {
    explicit ArenaWeaponsRun(bool bot) {
        content::LaunchOptions launch;
        launch.bot = bot;
        launch.headless = true;
        content::RegisterContent(launch);
        engine::Random::InitState(11);
        engine::SceneManager::LoadScene("Arena");
    }
    engine::InlineJobsScope jobs;
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings{*store};
    engine::Runtime runtime;
};

// Returns the first object with exactly this name, or null if there is none, which the caller has
// to check.
game::DynamicVoxelObj* Building(const std::string& name) {
    for (auto* b : engine::GameObject::FindObjectsOfType<game::DynamicVoxelObj>())
        if (b->name() == name) return b;
    return nullptr;
}

}  // namespace

TEST(ArenaWeapons, ARocketCarvesABuildingThrowsDebrisAndSoundsOneExplosion) {
    ArenaWeaponsRun run(false);
    run.runtime.StepFrames(90);
    auto* sounds = engine::GameObject::Create("Sounds")->AddComponent<CountingSounds>();
    auto* keys = engine::GameObject::FindObjectOfType<game::WeaponKeys>();
    ASSERT_NE(keys, nullptr);
    game::Weapon* launcher = nullptr;
    // The loop does not stop at a match, so if several choices shared the id the last one would be
    // used. With none, the launcher stays null and the ASSERT ends the test.
    for (game::Weapon* w : keys->Choices())
        if (w->id == game::Weapons::Stinger) launcher = w;
    ASSERT_NE(launcher, nullptr);
    keys->Select(launcher);

    // The building in the middle, seen from the camera.
    game::DynamicVoxelObj* target = Building("Building6");
    ASSERT_NE(target, nullptr);
    // Voxels and ammunition are read before the shot, since both checks compare against the state
    // before it.
    const int before = target->ActiveVoxelCount();
    const int rockets = game::DataMgr::HeavyBulletNum();
    // Aims 12 units above the building's own position, so the rocket heads for its upper part and
    // not its origin.
    launcher->transform()->LookAt(target->transform()->position() + engine::Vector3(0, 12, 0));
    launcher->Attack();

    int mostFragments = 0;
    // Covers 120 frames and samples every tenth, keeping the highest count so that debris which
    // has vanished by the end still counts.
    for (int i = 0; i < 12; ++i) {
        run.runtime.StepFrames(10);
        mostFragments = std::max(mostFragments, content::CountVoxelObjects().fragments);
    }
    EXPECT_LT(target->ActiveVoxelCount(), before) << "the rocket carved the building";
    EXPECT_GT(mostFragments, 0) << "debris flew";
    // An exact count: a rocket that exploded twice would fail here, although the building would
    // still be carved.
    EXPECT_EQ(sounds->Count("Explode"), 1);
    EXPECT_EQ(sounds->Count("WeaponStinger"), 1);
    EXPECT_EQ(game::DataMgr::HeavyBulletNum(), rockets - 1);
}

TEST(ArenaWeapons, TheBotFiresSeveralWeapons) {
    ArenaWeaponsRun run(true);
    run.runtime.StepFrames(1);  // the arena is loaded now: the listener belongs to it
    auto* sounds = engine::GameObject::Create("Sounds")->AddComponent<CountingSounds>();
    // Within 600 frames the bot must have gone through its weapons: five shots in all, and each of
    // the five sounds named below at least once, so repeating one weapon is not enough.
    run.runtime.StepFrames(600);
    auto* bot = engine::GameObject::FindObjectOfType<content::ArenaBot>();
    ASSERT_NE(bot, nullptr);
    EXPECT_GE(bot->WeaponShots(), 5);
    for (const char* s : {"WeaponStinger", "WeaponAk", "WeaponThrow", "WeaponHand", "WeaponLaser"})
        EXPECT_GE(sounds->Count(s), 1) << s;
    EXPECT_GE(sounds->Count("Explode"), 2);
}
