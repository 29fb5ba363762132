// The City as a player meets it: the buildings wake over the first seconds instead of all in the
// first frame, the navigation mesh covers the streets with the buildings carved out, the player
// starts aboard the helicopter, the bot jumps out, walks a street and tears a building down with
// the pet at its heels; and KnifeAndSword's district with a sword in hand.

#include <gtest/gtest.h>

#include "content/boot/Content.h"
#include "content/models/CityGenerator.h"
#include "content/scenes/city/CityBot.h"
#include "content/scenes/city/KnifeBot.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/jobs/JobSystem.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "game/core/data/DataMgr.h"
#include "game/modes/city/CityDynamicLoad.h"
#include "game/pet/PetController.h"
#include "game/pickups/diamonds/Diamond.h"
#include "game/player/player/Player.h"
#include "game/player/weapons/Weapon.h"
#include "game/tutorial/guide/GuideManager.h"
#include "game/vehicles/vehicle/StartHelicopter.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace {

struct CityRun {
    /// `newPlayer`: the City tutorial has not been played yet (a fresh store); otherwise it is done.
    CityRun(const char* scene, bool bot, bool newPlayer = false) {
        if (!newPlayer) {
            game::DataMgr::SetCityGuidedGroup1(true);
            game::DataMgr::SetCityGuidedGroup2(true);
            game::DataMgr::SetCityGuidedGroup3(true);
        }
        content::LaunchOptions launch;
        launch.bot = bot;
        launch.headless = true;
        content::RegisterContent(launch);
        engine::Random::InitState(7);
        engine::SceneManager::LoadScene(scene);
    }
    engine::InlineJobsScope jobs;  // jobs finish within their frame: the run repeats exactly
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings{*store};
    engine::Runtime runtime;
};

std::vector<game::DynamicVoxelObj*> Buildings(bool includeInactive) {
    std::vector<game::DynamicVoxelObj*> out;
    for (auto* b : engine::GameObject::FindObjectsOfType<game::DynamicVoxelObj>(includeInactive))
        if (b->name().rfind("Building", 0) == 0) out.push_back(b);
    return out;
}

}  // namespace

TEST(City, BuildingsWakeOverTheFirstSecondsAndCarveTheWalkableStreets) {
    CityRun run("City", false);
    run.runtime.StepFrames(2);
    const size_t all = content::ShippedCityPlan().lots.size();
    ASSERT_EQ(Buildings(true).size(), all);
    EXPECT_LE(Buildings(false).size(), 3u) << "a handful wake in the first frames, not the city";
    EXPECT_TRUE(engine::NavMesh::Info().built);

    auto* load = engine::GameObject::FindObjectOfType<game::CityDynamicLoad>();
    ASSERT_NE(load, nullptr);
    for (int i = 0; i < 600 && !load->Finished(); ++i)
        run.runtime.StepFrames(1);
    ASSERT_TRUE(load->Finished());
    run.runtime.StepFrames(30);
    const auto awake = Buildings(false);
    ASSERT_EQ(awake.size(), all);
    for (auto* b : awake) {
        SCOPED_TRACE(b->name());
        EXPECT_TRUE(b->isValidObject);
        ASSERT_TRUE(b->cMesh) << "has its mesh";
        EXPECT_GT(b->cMesh->VertexCount(), 0);
    }
    engine::NavMesh::FlushObstacles();
    EXPECT_GE(engine::NavMesh::Info().obstacleCount, int(all)) << "every building carves its footprint";

    // A street corner is walkable; the middle of a building's footprint is not.
    const content::CityPlan& city = content::ShippedCityPlan();
    const content::CityBlock& b = city.blocks.front();
    engine::NavMeshHit hit;
    const engine::Vector3 corner{b.x + content::CityPlan::kBlockSize * 0.5f + 4, 0,
                                 b.z + content::CityPlan::kBlockSize * 0.5f + 4};
    EXPECT_TRUE(engine::NavMesh::SamplePosition(corner, hit, 1.0f, engine::NavMesh::AllAreas));
    for (const content::CityLot& lot : {city.lots.front(), city.lots.back()}) {
        SCOPED_TRACE(lot.ModelPath());
        EXPECT_FALSE(
            engine::NavMesh::SamplePosition({lot.x, 0, lot.z}, hit, 1.0f, engine::NavMesh::AllAreas));
    }
    // Nothing walkable under the streets: the banks' undersides are no floor (a guardian called up
    // there stood below the asphalt, out of reach of a blade and still hitting the player above).
    for (const engine::Vector3& under :
         {engine::Vector3{corner.x, -3.9f, corner.z}, engine::Vector3{corner.x, -3.9f, -corner.z},
          engine::Vector3{40, -3.9f, 157.8f}}) {
        SCOPED_TRACE(::testing::Message() << under.x << " " << under.z);
        EXPECT_FALSE(engine::NavMesh::SamplePosition(under, hit, 1.0f, engine::NavMesh::AllAreas))
            << hit.position.y;
    }

    // Nobody jumped: the player still rides the helicopter, hidden aboard.
    game::Player* player = game::Player::Instance();
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->gameObject()->activeSelf());
    ASSERT_NE(game::StartHelicopter::Instance(), nullptr);
    EXPECT_GT(game::StartHelicopter::Instance()->transform()->position().y, 80);
    // Without the City's tutorial in the scene nothing else would show the way down.
    engine::GameObject* leave = engine::GameObject::Find("LeaveBtn");
    ASSERT_NE(leave, nullptr);
    EXPECT_TRUE(leave->activeInHierarchy()) << "the leave button shows while the player is aboard";
    engine::GameObject* view = engine::GameObject::Find("HelicopterCamera");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->activeInHierarchy()) << "the city is seen from the helicopter";
}

TEST(City, TheBotJumpsOutWalksAStreetAndTearsABuildingDownWithThePetAtItsHeels) {
    CityRun run("City", true);
    run.runtime.StepFrames(1);
    auto* bot = engine::GameObject::FindObjectOfType<content::CityBot>();
    ASSERT_NE(bot, nullptr);
    int before = -1;
    for (int i = 0; i < 60 * 90 && bot->CurrentStep() != content::CityBot::Step::Done; ++i) {
        run.runtime.StepFrames(1);
        if (before < 0 && bot->CurrentStep() == content::CityBot::Step::Tear)
            before = bot->Target()->ActiveVoxelCount();
    }
    ASSERT_EQ(bot->CurrentStep(), content::CityBot::Step::Done);
    game::Player* player = game::Player::Instance();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->gameObject()->activeSelf()) << "on foot";
    EXPECT_LT(player->transform()->position().y, 1.0f) << "down on the street";
    EXPECT_GE(bot->Shots(), 4);
    ASSERT_NE(bot->Target(), nullptr);
    run.runtime.StepFrames(120);  // the cut storey comes loose and falls
    EXPECT_LT(bot->Target()->ActiveVoxelCount(), before) << "the building lost cells";

    auto* pet = engine::GameObject::FindObjectOfType<game::PetController>();
    ASSERT_NE(pet, nullptr);
    EXPECT_LE(glm::distance(pet->transform()->position(), player->transform()->position()),
              game::PetController::range1 + 1)
        << "the pet caught up with the player";
}

TEST(City, ANewPlayersBotIsLedThroughTheWholeTutorialAndThenPlaysOn) {
    CityRun run("City", true, true);
    engine::LogCapture log;
    run.runtime.StepFrames(1);
    auto* guide = engine::GameObject::FindObjectOfType<game::GuideManager>();
    ASSERT_NE(guide, nullptr);
    auto* bot = engine::GameObject::FindObjectOfType<content::CityBot>(true);
    ASSERT_NE(bot, nullptr);
    EXPECT_FALSE(bot->isActiveAndEnabled()) << "the tutorial comes first";
    for (int i = 0; i < 60 * 600 && !log.Contains("所有教程已完成!"); ++i)
        run.runtime.StepFrames(1);
    EXPECT_TRUE(log.Contains("所有教程已完成!"));
    EXPECT_TRUE(game::DataMgr::CityGuidedGroup1());
    EXPECT_TRUE(game::DataMgr::CityGuidedGroup2());
    EXPECT_TRUE(game::DataMgr::CityGuidedGroup3());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "the last step lets time run again";
    run.runtime.StepFrames(2);
    EXPECT_TRUE(bot->isActiveAndEnabled()) << "the City bot plays on";
}

TEST(KnifeAndSword, OneDistrictOnFootWithASwordInHand) {
    CityRun run("KnifeAndSword", false);
    run.runtime.StepFrames(240);
    size_t expected = 0;
    for (const content::CityLot& lot : content::ShippedCityPlan().lots)
        expected += lot.district == 3;
    EXPECT_EQ(Buildings(true).size(), expected);
    EXPECT_EQ(Buildings(false).size(), expected) << "streamed in";
    game::Player* player = game::Player::Instance();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->gameObject()->activeSelf()) << "no helicopter here";
    ASSERT_NE(player->currWeapon.Get(), nullptr);
    EXPECT_EQ(player->currWeapon->id, game::Weapons::Sword_1);
    EXPECT_EQ(game::StartHelicopter::Instance(), nullptr);
}

TEST(KnifeAndSword, TheBotTakesAGuardedDiamondWithTheBladeWithoutDying) {
    CityRun run("KnifeAndSword", true);
    engine::LogCapture log;
    run.runtime.StepFrames(2);
    auto* bot = engine::GameObject::FindObjectOfType<content::KnifeBot>();
    ASSERT_NE(bot, nullptr);
    // Blade against claw: no guardian here carries a gun that outranges the blade.
    const auto diamonds = engine::GameObject::FindObjectsOfType<game::Diamond>(true);
    ASSERT_FALSE(diamonds.empty());
    for (const game::Diamond* d : diamonds)
        for (const std::string& guardian : d->enemyPrefabs)
            EXPECT_EQ(guardian.find("Raider"), std::string::npos) << guardian;
    const int before = game::DataMgr::DiamondNum();
    for (int i = 0; i < 60 * 150 && !bot->GoalReached(); ++i)
        run.runtime.StepFrames(1);
    ASSERT_TRUE(bot->GoalReached()) << "a diamond in two and a half minutes";
    EXPECT_EQ(game::DataMgr::DiamondNum(), before + 1) << "the guardians' diamond paid once";
    EXPECT_GE(bot->GuardiansCut(), 3);
    EXPECT_TRUE(log.Contains("KnifeBot: takes up the white-sheathed blade"));
    EXPECT_FALSE(log.Contains("KnifeBot: revives")) << "one guardian at a time, out of reach of the blows";
}
