// The Monkey scene as a player meets it: the opening panel, the cage with its bars on the platform
// behind the walls, the guards coming out a second in, and the cage breaking once: the bars gone,
// the end panel up, 50 diamonds paid a single time however often it is hit afterwards.

#include <gtest/gtest.h>

#include <memory>

#include "content/boot/Content.h"
#include "engine/core/Random.h"
#include "engine/jobs/JobSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "game/core/data/DataMgr.h"
#include "game/pickups/diamonds/MoneyCage.h"
#include "game/player/health/HealthItem.h"
#include "game/sandbox/manager/SandboxMgr.h"
#include "game/ui/menus/MonkeyView.h"

TEST(MonkeyScene, GuardsComeOutAndTheCageBreaksOncePayingFifty) {
    engine::InlineJobsScope jobs;
    auto store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings{*store};
    engine::Runtime runtime;
    content::LaunchOptions launch;
    launch.headless = true;
    content::RegisterContent(launch);
    engine::Random::InitState(3);
    engine::SceneManager::LoadScene("Monkey");
    runtime.StepFrames(3);

    game::MonkeyView* view = game::MonkeyView::Instance();
    auto* cage = engine::GameObject::FindObjectOfType<game::MoneyCage>(true);
    ASSERT_TRUE(view && cage && cage->healthItem.Get() && cage->cage.Get());
    EXPECT_TRUE(view->firstPanel.Get()->activeInHierarchy());
    EXPECT_FALSE(view->overPanel.Get()->activeInHierarchy());
    EXPECT_GT(cage->transform()->position().y, 2.0f) << "the cage stands on its platform";

    runtime.StepFrames(90);
    game::SandboxMgr* mgr = game::SandboxMgr::Instance();
    ASSERT_TRUE(mgr);
    EXPECT_EQ(mgr->units.CountAlive(game::SandboxType::Enemy), 6);
    EXPECT_TRUE(mgr->fighting) << "the guards come for the player";

    const int diamonds = game::DataMgr::DiamondNum();
    cage->healthItem.Get()->Hurt(float(cage->healthValue) + 1);
    cage->healthItem.Get()->Hurt(100);
    runtime.StepFrames(2);
    EXPECT_FALSE(cage->cage.Get()->activeSelf());
    EXPECT_TRUE(view->overPanel.Get()->activeInHierarchy());
    EXPECT_EQ(game::DataMgr::DiamondNum() - diamonds, game::MoneyCage::kReward);
}
