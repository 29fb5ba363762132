// The GardenWar scene as a player meets it: the guide on the first visit, the allies' join pad
// lighting the HUD's join button, joining opening the selection panel, an add button opening the
// item box on the soldiers alone, a chosen soldier filling its slot, and the fight lining up ten
// a side at the faction points with our side tagged; the bot gets as far as scoring.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/boot/Content.h"
#include "engine/core/Random.h"
#include "engine/jobs/JobSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/game/GameMgr.h"
#include "game/hud/PlayerView.h"
#include "game/modes/garden/ClanBattleManager.h"
#include "game/modes/garden/SandboxBattleView.h"
#include "game/modes/garden/SelectBattleSandBoxItem.h"
#include "game/player/player/Player.h"
#include "game/sandbox/boxes/BoxViews.h"
#include "game/sandbox/manager/SandboxMgr.h"
#include "game/sandbox/select/SandboxSelect.h"

namespace {

// Plays the GardenWar scene without a window and checks both what a player would see and what the
// battle holds. A run starts from inline jobs, an in-memory settings store, a fixed random seed
// and three stepped frames, so a test begins on a loaded scene with no settings saved by an
// earlier one. The tests then act through the scene's singletons and button events, step some
// frames and read panels, slots, scores and positions. The runtime is declared last, so it is torn
// down before the settings and the job scope.
struct GardenRun {
    explicit GardenRun(bool bot) {
        content::LaunchOptions launch;
        launch.bot = bot;
        launch.headless = true;
        content::RegisterContent(launch);
        // Seeded before the load, so that random draws made while the scene starts repeat from run
        // to run.
        engine::Random::InitState(5);
        engine::SceneManager::LoadScene("GardenWar");
        runtime.StepFrames(3);
    }
    engine::InlineJobsScope jobs;
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings{*store};
    engine::Runtime runtime;
};

// True needs both a live object and active parents all the way up. A null reference reads as not
// shown, so a true result also proves that the view's reference is wired.
bool Shown(const engine::Ref<engine::GameObject>& go) {
    return go.Get() && go.Get()->activeInHierarchy();
}

}  // namespace

TEST(GardenScene, JoiningChoosingAndFightingLinesUpTenASide) {
    GardenRun run(false);
    game::ClanBattleManager* battle = game::ClanBattleManager::Instance();
    game::SandboxBattleView* view = game::SandboxBattleView::Instance();
    // Passing true finds inactive objects too; the item box is not up yet at this point.
    auto* hud = engine::GameObject::FindObjectOfType<game::PlayerView>(true);
    auto* box = engine::GameObject::FindObjectOfType<game::BoxView>(true);
    game::Player* player = game::Player::Instance();
    ASSERT_TRUE(battle && view && hud && box && player);
    ASSERT_TRUE(battle->SceneDataValid());
    ASSERT_EQ(game::GameMgr::mode, game::GameMode::GardenWar);
    EXPECT_EQ(battle->selectSandboxsItems.size(), 4u);
    EXPECT_TRUE(Shown(view->guidePanel1)) << "the first visit shows the guide";
    view->guideNextBtn.Get()->onClick.Invoke();
    view->guideOKBtn.Get()->onClick.Invoke();
    EXPECT_FALSE(Shown(view->guidePanel2));
    // The default of 0 is what an unwritten key would give, so reading 1 proves that closing the
    // guide saved the visit.
    EXPECT_EQ(run.store->GetInt("GardenWar", 0), 1);

    // Onto the blue pad: the join-allies button lights.
    ASSERT_FALSE(Shown(hud->vsEnemyBtnObj));
    // The player is put on the pad directly instead of walking there; the frames after it give the
    // scene time to notice.
    player->transform()->SetPosition({-7, 0.1f, -30});
    run.runtime.StepFrames(5);
    ASSERT_TRUE(Shown(hud->vsEnemyBtnObj));
    hud->vsEnemyBtnObj.Get()->GetComponent<engine::ui::Button>()->onClick.Invoke();
    EXPECT_EQ(battle->currentFaction, game::CurrentFaction::Allies);
    ASSERT_TRUE(Shown(view->selectSandboxItemPanel));

    // One round per slot: the slot's button swaps the selection panel for the box, and a chosen
    // soldier swaps them back. The next round relies on that return, since it starts from the
    // selection panel again.
    for (size_t i = 0; i < battle->selectSandboxsItems.size(); ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        battle->selectSandboxsItems[i].Get()->btn.Get()->onClick.Invoke();
        run.runtime.StepFrames(1);
        ASSERT_TRUE(box->gameObject()->activeInHierarchy());
        EXPECT_TRUE(Shown(box->alliesPanel));
        EXPECT_FALSE(Shown(box->enemysPanel));
        EXPECT_FALSE(Shown(view->selectSandboxItemPanel));
        game::SandboxSelect* soldier = nullptr;
        // Searches active cells alone, and skips display-only ones, so the soldier is one the
        // player could really click in the open box.
        for (auto* cell : engine::GameObject::FindObjectsOfType<game::SandboxSelect>(false))
            if (cell->prefab == "Sandbox/AlliesRifleman" && !cell->displayOnly &&
                cell->gameObject()->activeInHierarchy())
                soldier = cell;
        ASSERT_TRUE(soldier);
        soldier->Selected();
        run.runtime.StepFrames(1);
        EXPECT_FALSE(box->gameObject()->activeInHierarchy());
        EXPECT_TRUE(Shown(view->selectSandboxItemPanel));
        EXPECT_TRUE(battle->selectSandboxsItems[i].Get()->Filled());
        // Checked in every round, so a pause left over from one slot shows up there and not later
        // in the fight.
        EXPECT_EQ(game::GameMgr::state, game::GameState::Gaming) << "the box's pause is over";
    }
    view->fightBtn.Get()->onClick.Invoke();
    ASSERT_TRUE(battle->isFighting);
    run.runtime.StepFrames(2);
    game::SandboxMgr* mgr = game::SandboxMgr::Instance();
    ASSERT_TRUE(mgr);
    // The four slots were given one choice each, yet ten units must stand, so the count is not one
    // unit per slot.
    EXPECT_EQ(mgr->units.CountAlive(game::SandboxType::Allies), 10);
    // The opposing side can hold units of either type, so the two counts are added before
    // comparing with ten.
    EXPECT_EQ(
        mgr->units.CountAlive(game::SandboxType::Enemy) + mgr->units.CountAlive(game::SandboxType::Paper),
        10);
    EXPECT_EQ(view->alliesScoreTagText.Get()->text(), "我方");
    EXPECT_EQ(view->enemyScoreTagText.Get()->text(), "敌方");
    EXPECT_FALSE(Shown(hud->vsEnemyBtnObj)) << "the join buttons go once the battle is on";
    // Only x and z are compared with the faction point; the player's height may differ from the
    // point's.
    const engine::Vector3 at = player->transform()->position();
    EXPECT_NEAR(at.x, battle->alliesPlayerPoint.Get()->position().x, 0.5f);
    EXPECT_NEAR(at.z, battle->alliesPlayerPoint.Get()->position().z, 0.5f);
}

TEST(GardenScene, BotJoinsTheAlliesAndScores) {
    GardenRun run(true);
    game::ClanBattleManager* battle = game::ClanBattleManager::Instance();
    ASSERT_TRUE(battle);
    // Runs at most 60 rounds of 60 frames, 3600 in all, and stops at the first round that ends
    // with a point on either side. A bot that never scores leaves the loop with a sum of 0 and
    // fails the last check.
    for (int i = 0; i < 60 && battle->alliesScore + battle->enemyScore == 0; ++i)
        run.runtime.StepFrames(60);
    EXPECT_TRUE(battle->isFighting);
    EXPECT_EQ(battle->currentFaction, game::CurrentFaction::Allies);
    EXPECT_GT(battle->alliesScore + battle->enemyScore, 0);
}

TEST(GardenScene, RestartAfterALostBattlePutsThePlayerBackAtTheGate) {
    GardenRun run(false);
    game::ClanBattleManager* battle = game::ClanBattleManager::Instance();
    game::SandboxBattleView* view = game::SandboxBattleView::Instance();
    game::Player* player = game::Player::Instance();
    ASSERT_TRUE(battle && view && player);
    // Taken before joining, because the fight moves the player; this is the place the restart must
    // return to.
    const engine::Vector3 start = player->transform()->position();
    battle->Join(game::CurrentFaction::Allies);
    for (auto& slot : battle->selectSandboxsItems) {
        // The slot is selected first because the update below is handed the cell alone, with no
        // word of which slot it is for.
        battle->SelectSlot(*slot.Get());
        for (auto* cell : engine::GameObject::FindObjectsOfType<game::SandboxSelect>(true))
            if (cell->prefab == "Sandbox/AlliesSwordsman" && !cell->displayOnly) {
                battle->UpdateSelectSandBoxItem(*cell);
                break;
            }
    }
    view->fightBtn.Get()->onClick.Invoke();
    ASSERT_TRUE(battle->isFighting);
    run.runtime.StepFrames(2);
    // One point short of the end: the player's fall brings the enemies from 49 to 50, so the
    // defeat comes without playing out a battle.
    battle->enemyScore = 49;
    battle->SwitchPlayerSide();  // the player's fall is the enemies' fiftieth point
    ASSERT_TRUE(Shown(view->gameOverPanel));
    EXPECT_EQ(view->gameOverInfoText.Get()->text(), "你所在的阵营失败");
    view->restartBtn.Get()->onClick.Invoke();
    // The checks below use the battle, view and player pointers fetched at the start, so they rely
    // on the restart resetting these same objects.
    run.runtime.StepFrames(40);
    EXPECT_FALSE(Shown(view->gameOverPanel));
    EXPECT_EQ(battle->currentFaction, game::CurrentFaction::None);
    EXPECT_NEAR(player->transform()->position().x, start.x, 0.5f);
    EXPECT_NEAR(player->transform()->position().z, start.z, 0.5f);
    EXPECT_FALSE(player->death);
    EXPECT_EQ(game::GameMgr::state, game::GameState::Gaming);
}
