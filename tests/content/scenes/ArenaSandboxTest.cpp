// The placing weapons in the live Arena: the player walks into one portal and comes out of the
// other, once, without being sent back; the bot's round places items, opens a portal pair, walks
// through it, lays TNT and sets it off.

#include <gtest/gtest.h>

#include <memory>

#include "content/boot/Content.h"
#include "content/scenes/arena/ArenaSandbox.h"
#include "engine/core/Random.h"
#include "engine/jobs/JobSystem.h"
#include "engine/platform/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"
#include "game/player/projectiles/Block.h"
#include "game/sandbox/manager/SandboxMgr.h"
#include "game/sandbox/weapons/PortalItem.h"

namespace {

// Drives the placing weapons in the loaded Arena and reads the outcome from the sandbox manager,
// the player's position, the bot's current step and the explosive counter. The listener declared
// here counts teleport starts as messages arrive, which shows a second teleport that the final
// position alone could hide. The fixture's constructor loads nothing, so each test calls Load
// first, with or without the bot.
struct PortalCount : game::LiveToken {
    int started = 0;
    void Started(game::PortalItemArg) { ++started; }
};

struct ArenaRun : ::testing::Test {
    // The key state is installed before the scene loads, and two frames run before returning, so
    // the tests can look up the manager, the player and the bot straight away.
    void Load(bool bot) {
        content::LaunchOptions launch;
        launch.headless = true;
        launch.bot = bot;
        content::RegisterContent(launch);
        engine::Random::InitState(3);
        engine::Input::SetState(&keys);
        engine::SceneManager::LoadScene("Arena");
        Frames(2);
    }
    ~ArenaRun() override { engine::Input::SetState(nullptr); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            keys.NewFrame(1.0f / 60.0f);
            runtime.StepFrames(1);
        }
    }
    // Drops the height, so distances are measured on the ground plane and the portals' 0.25 offset
    // does not count.
    static engine::Vector3 Flat(engine::Vector3 v) { return {v.x, 0, v.z}; }

    engine::InlineJobsScope jobs;
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings{*store};
    engine::InputState keys;
    engine::Runtime runtime;
};

}  // namespace

TEST_F(ArenaRun, ThePlayerWalksIntoOnePortalAndComesOutOfTheOtherOnceWithoutBouncingBack) {
    Load(false);
    game::SandboxMgr* mgr = game::SandboxMgr::Instance();
    game::Player* player = game::Player::Instance();
    ASSERT_NE(mgr, nullptr);
    ASSERT_NE(player, nullptr);
    // Off to the player's left, clear of the parked vehicles and the pick-ups in front of him.
    const engine::Vector3 entry{-10, 0.25f, -45}, exit{15, 0.25f, -62};
    // The second argument tells the two portals apart. The size check below shows that the second
    // call added a portal and did not replace the first.
    mgr->PlacePortal(entry, 0);
    mgr->PlacePortal(exit, 1);
    ASSERT_EQ(mgr->portalItems.size(), 2u);
    PortalCount count;
    game::GameMsg::Register(game::Msg::PORTAL_START, &count, &PortalCount::Started);

    // Face the entry portal and walk: through it, then on from the exit in the same direction.
    player->controller->SetViewAngle(-90, 0);
    keys.KeyEvent(engine::KeyCode::W, true);
    bool arrived = false;
    // The portals lie 25 apart in x and 17 in z, about 30 units, so coming within 1.5 of the exit
    // inside 360 frames cannot be mistaken for nearing the entry.
    for (int i = 0; i < 60 * 6 && !arrived; ++i) {
        Frames(1);
        arrived = engine::Distance(Flat(player->transform()->position()), Flat(exit)) < 1.5f;
    }
    ASSERT_TRUE(arrived) << "at " << player->transform()->position().x << ", "
                         << player->transform()->position().z;
    // W stays down for another 90 frames after arrival. A bounce back would happen in this stretch
    // and show up as a second start.
    Frames(90);
    keys.KeyEvent(engine::KeyCode::W, false);
    Frames(30);

    const engine::Vector3 at = player->transform()->position();
    EXPECT_EQ(count.started, 1) << "one teleport";
    EXPECT_GT(engine::Distance(Flat(at), Flat(exit)), 3.0f) << "walked on out of the exit";
    // The limit lies between the portals: 7 units from the exit at z = -62 and 10 from the entry
    // at z = -45.
    EXPECT_LT(at.z, -55.0f) << "still on the exit's side, not sent back to the entry";
    for (const auto& r : mgr->portalItems)
        EXPECT_FALSE(static_cast<game::PortalItem*>(r.Get())->portaling)
            << "leaving the exit ended the teleport";
}

TEST_F(ArenaRun, TheBotPlacesItemsOpensAPortalPairWalksThroughItAndBlowsUpItsTnt) {
    Load(true);
    auto* bot = engine::GameObject::FindObjectOfType<content::ArenaSandboxBot>();
    ASSERT_NE(bot, nullptr);
    // Read before the bot's round runs, so the last check measures what the round spent.
    const int explosives = game::DataMgr::HighExplosiveNum();
    int tntSeen = 0;
    for (int i = 0; i < 60 * 30 && bot->CurrentStep() != content::ArenaSandboxBot::Step::Done; ++i) {
        Frames(1);
        // Blocks are counted only during the detonate step, and the maximum is kept because the
        // block is gone again by the time the round is done.
        if (bot->CurrentStep() == content::ArenaSandboxBot::Step::Detonate)
            tntSeen = std::max(tntSeen, int(engine::GameObject::FindObjectsOfType<game::Block_TNT>().size()));
    }
    ASSERT_EQ(bot->CurrentStep(), content::ArenaSandboxBot::Step::Done);
    EXPECT_EQ(bot->Placed(), 2);
    EXPECT_TRUE(bot->Teleported()) << "came out of the second portal";
    EXPECT_EQ(tntSeen, 1) << "one block laid";
    Frames(5);
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<game::Block_TNT>().empty()) << "and set off";
    EXPECT_LE(game::DataMgr::HighExplosiveNum(), explosives - 1) << "the shot paid one explosive";
}
