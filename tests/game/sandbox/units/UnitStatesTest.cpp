// The behaviour of the fighting units against a stand-in agent and a test clock: reach, the moves
// between Idle, Move and Attack, the attack cadence, pause, grab and drop, and the fight switch.

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "tests/game/sandbox/units/UnitTestScene.h"

namespace units_test {
namespace {

using game::SandboxAllies;
using game::SandboxAtk;
using game::SandboxEnemy;
using game::SandboxPaper;
using game::SandboxState;

using UnitStates = UnitScene;

// The reach is the product of the record's range and the scale, clamped at both ends. 20 x 0.5 =
// 10 passes unchanged, 2 x 1 = 2 and 10 x 0 = 0 are raised to 8, and 20000 x 1 is cut to 9999.
TEST_F(UnitStates, ReachIsTheRecordsRangeTimesScaleKeptWithin8And9999) {
    struct Case {
        float atkRange;
        float scale;
        float reach;
    };
    const Case cases[] = {{2, 1, 8}, {20, 0.5f, 10}, {20, 1, 20}, {20000, 1, 9999}, {10, 0, 8}};
    SandboxAllies* ally = Spawn<SandboxAllies>("Ally", {0, 0, 0});
    for (const Case& c : cases) {
        ally->sandboxItemData->atkRange = c.atkRange;
        ally->transform()->SetLocalScale(Vector3(c.scale));
        // The check below reads the stored currentAtkRange, so the reach has to be worked out
        // again after both the record and the scale have changed.
        ally->AttackRange(0);
        EXPECT_FLOAT_EQ(ally->currentAtkRange, c.reach) << c.atkRange << " x " << c.scale;
    }
}

// Spawn names the object "Ally(Clone)" while the catalogue lists "Ally", so the lookup has to drop
// the instance suffix to find the record.
TEST_F(UnitStates, RecordIsLookedUpUnderTheTemplatesName) {
    SandboxAllies* ally = Spawn<SandboxAllies>("Ally", {0, 0, 0});
    // An ASSERT, because the lines after it dereference the optional record.
    ASSERT_TRUE(ally->sandboxItemData.has_value());
    EXPECT_EQ(ally->sandboxItemData->health, 100);
    EXPECT_FLOAT_EQ(ally->healthItem->value, 100);
    // Its own copy: changing it leaves the catalogue alone.
    ally->sandboxItemData->atkRange = 1;
    EXPECT_FLOAT_EQ(owner->catalogue.alliesItems[0]->data.atkRange, 20);
}

// An ally of reach 20 chases an enemy: it starts attacking only within 15 (reach - 5) but keeps
// attacking until the enemy is beyond 20.
TEST_F(UnitStates, MovingUnitAttacksWithinReachLessFiveAndAttackingUnitHoldsToFullReach) {
    std::shared_ptr<FakeAgentState> agent;
    SandboxAllies* ally = Spawn<SandboxAllies>("Ally", {0, 0, 0}, true, &agent);
    SandboxEnemy* enemy = Spawn<SandboxEnemy>("Enemy", {0, 0, 30});
    enemy->fighting = false;  // it stands still for this test
    // Idle takes two ticks to leave: the first picks a target and stays in Idle, the second acts
    // on it. At 30 the enemy is beyond the starting distance, so the second tick leads to Move.
    Tick({ally});
    EXPECT_EQ(ally->target.Get(), enemy->healthItem.Get()) << "Idle looks for the nearest foe";
    EXPECT_EQ(ally->state, SandboxState::Idle);
    Tick({ally});
    EXPECT_EQ(ally->state, SandboxState::Move);
    EXPECT_TRUE(agent->enabled);

    struct Step {
        float distance;
        SandboxState expected;
    };
    // The order of the steps matters, because between 15 and 20 the result depends on the state
    // carried over: 19 stays Attack after 15, while 17 stays Move after 20.5. Both limits are
    // inclusive, so exactly 15 starts an attack and exactly 20 still holds it.
    const Step steps[] = {
        {16, SandboxState::Move},      {15, SandboxState::Attack},  {19, SandboxState::Attack},
        {20, SandboxState::Attack},    {20.5f, SandboxState::Move}, {17, SandboxState::Move},
        {14.9f, SandboxState::Attack},
    };
    for (const Step& s : steps) {
        enemy->transform()->SetPosition({0, 0, s.distance});
        Tick({ally});
        EXPECT_EQ(ally->state, s.expected) << "at " << s.distance;
        // The agent is switched off for as long as the unit attacks and comes back on when it has
        // to move again.
        EXPECT_EQ(agent->enabled, s.expected != SandboxState::Attack) << "at " << s.distance;
    }
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was
    // recorded. The last step, at 14.9, attacks and adds no destination, which leaves 17 as the
    // newest one.
    ASSERT_FALSE(agent->destinations.empty());
    EXPECT_EQ(agent->destinations.back(), (Vector3{0, 0, 17})) << "a moving unit heads for its target";
}

TEST_F(UnitStates, IdleNeedsAFightTheMeshAndAPathToThePlayer) {
    std::shared_ptr<FakeAgentState> agent;
    SandboxEnemy* enemy = Spawn<SandboxEnemy>("Enemy", {0, 0, 0}, false, &agent);
    player->transform()->SetPosition({0, 0, 40});
    Tick({enemy}, 3);
    EXPECT_EQ(enemy->target.Get(), nullptr) << "no fight, no target";

    // The message alone starts the fight for this unit: it was spawned with fight false, and the
    // owner's own fighting flag stays false throughout.
    game::GameMsg::Send(game::Msg::SANDBOX_FIGHTSTATE, true);
    Tick({enemy});
    EXPECT_EQ(enemy->target.Get(), player) << "no ally: the player";
    // The target is already set and 40 away, well beyond the enemy's reach of 8, so the unit would
    // have to walk, and without a complete path it stays in Idle.
    agent->pathsComplete = false;
    Tick({enemy}, 3);
    EXPECT_EQ(enemy->state, SandboxState::Idle) << "the player cannot be reached";
    agent->pathsComplete = true;
    // The fake agent's OnMesh now fails, and with it PathComplete and SetDestination, even though
    // pathsComplete is true again.
    agent->meshUnderfoot = false;
    Tick({enemy}, 3);
    EXPECT_EQ(enemy->state, SandboxState::Idle) << "off the mesh a unit neither moves nor attacks";
    agent->meshUnderfoot = true;
    // One tick is enough here because the target found earlier was kept while the unit waited in
    // Idle.
    Tick({enemy});
    EXPECT_EQ(enemy->state, SandboxState::Move);
}

TEST_F(UnitStates, TargetDeathOrTheFightStoppingSendsTheUnitBackToIdle) {
    SandboxAllies* ally = Spawn<SandboxAllies>("Ally", {0, 0, 0});
    SandboxEnemy* first = Spawn<SandboxEnemy>("Enemy", {0, 0, 5});
    SandboxEnemy* second = Spawn<SandboxEnemy>("Enemy", {0, 0, 12});
    first->fighting = second->fighting = false;
    // The first tick picks the nearer enemy at 5, and the second goes straight to Attack, since 5
    // is within the starting distance of 15.
    Tick({ally}, 2);
    ASSERT_EQ(ally->state, SandboxState::Attack);
    // 1000 is far more than the enemy's 50 health. The enemy is not ticked afterwards, so the next
    // search has to skip a unit that is still dying.
    first->healthItem->Hurt(1000);
    Tick({ally});
    EXPECT_EQ(ally->state, SandboxState::Idle);
    EXPECT_EQ(ally->target.Get(), nullptr);
    Tick({ally});
    EXPECT_EQ(ally->target.Get(), second->healthItem.Get()) << "the dying one is passed over";
    Tick({ally});
    ASSERT_EQ(ally->state, SandboxState::Attack);
    // The target is dropped while the message is handled, before the next tick, so the check needs
    // no frame in between.
    game::GameMsg::Send(game::Msg::SANDBOX_FIGHTSTATE, false);
    EXPECT_EQ(ally->target.Get(), nullptr);
    Tick({ally}, 3);
    EXPECT_EQ(ally->state, SandboxState::Idle);
    EXPECT_EQ(ally->target.Get(), nullptr) << "no fight: no new target";
}

TEST_F(UnitStates, PaperPersonHitsAboutOnceASecondAndOnlyInMelee) {
    struct Case {
        SandboxAtk atk;
        int hits;
    };
    // The melee count follows from the cool-down: the first blow falls a few ticks in and the
    // others 1 s apart, so the fifth comes a little after 4 s and a sixth would need more than 5
    // s. Five blows of 10 leave the ally at 50 of 100 health, so it lives through the whole run.
    for (const Case c : {Case{SandboxAtk::Melee, 5}, Case{SandboxAtk::Shoot, 0}, Case{SandboxAtk::None, 0}}) {
        SandboxAllies* ally = Spawn<SandboxAllies>("Ally", {50, 0, 0}, false);
        SandboxPaper* paper = Spawn<SandboxPaper>("Paper", {50, 0, 4});
        paper->atk = c.atk;
        int hits = 0;
        ally->healthItem->hurtAction = [&hits] { ++hits; };
        Tick({paper}, 50);  // 5 s: Idle picks the ally, then attacks at once and every 1 s
        EXPECT_EQ(hits, c.hits) << int(c.atk);
        // The scene lasts for the whole test, so both units are killed before the next case or
        // they could be picked as its targets.
        ally->SetDeath();
        paper->SetDeath();
    }
}

// The attack animation is where allies and enemies strike: which styles start it.
TEST_F(UnitStates, OnlyMeleeAlliesAndMeleeOrShootingEnemiesStartTheAttackAnimation) {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddParameter("Attack", engine::AnimatorParameterType::Trigger);
    const int layer = controller->AddLayer("Arms");
    // The layer starts in Rest and enters Attack when the trigger fires. The clips are null
    // because the test asks just which state is current.
    controller->AddState(layer, "Rest", nullptr);
    controller->AddState(layer, "Attack", nullptr);
    controller->AddAnyStateTransition(layer, "Attack", 0).When("Attack");
    struct Case {
        bool ally;
        SandboxAtk atk;
        bool animates;
    };
    const Case cases[] = {
        {true, SandboxAtk::Melee, true},  {true, SandboxAtk::Shoot, false}, {true, SandboxAtk::None, false},
        {false, SandboxAtk::Melee, true}, {false, SandboxAtk::Shoot, true}, {false, SandboxAtk::None, false},
    };
    for (const Case& c : cases) {
        game::SandboxFighter* unit = nullptr;
        game::SandboxFighter* foe = nullptr;
        if (c.ally) {
            unit = Spawn<SandboxAllies>("Ally", {0, 0, 0});
            // A distance of 3 is inside the reach of both kinds, 20 for the ally and 8 for the
            // enemy, so the same set-up serves either side.
            foe = Spawn<SandboxEnemy>("Enemy", {0, 0, 3}, false);
        } else {
            unit = Spawn<SandboxEnemy>("Enemy", {0, 0, 0});
            foe = Spawn<SandboxAllies>("Ally", {0, 0, 3}, false);
        }
        unit->atk = c.atk;
        auto* animator = unit->gameObject()->AddComponent<engine::Animator>();
        animator->SetController(controller);
        unit->animator = animator;
        Tick({unit}, 3);  // target, attack, strike
        EXPECT_EQ(unit->state, SandboxState::Attack);
        EXPECT_TRUE(unit->attacking) << "the cool-down runs in every case";
        // Tick runs the unit's own logic and can fire the trigger, but the animator changes state
        // when the runtime steps a frame.
        runtime->StepFrames(1);
        EXPECT_EQ(animator->IsInState("Attack"), c.animates) << (c.ally ? "ally " : "enemy ") << int(c.atk);
        unit->SetDeath();
        foe->SetDeath();
    }
}

TEST_F(UnitStates, AnimationHitLandsOnlyOnALiveTargetInReach) {
    SandboxAllies* ally = Spawn<SandboxAllies>("Ally", {0, 0, 0});
    SandboxEnemy* enemy = Spawn<SandboxEnemy>("Enemy", {0, 0, 10});
    // The target is set by hand and DamageEvent called directly, so no tick or animation takes
    // part. One hit of 25 takes the enemy from 50 to 25, and at 21, just past the reach of 20, the
    // second call changes nothing.
    ally->target = enemy->healthItem;
    ally->DamageEvent();
    EXPECT_FLOAT_EQ(enemy->healthItem->value, 25);
    enemy->transform()->SetPosition({0, 0, 21});
    ally->DamageEvent();
    EXPECT_FLOAT_EQ(enemy->healthItem->value, 25) << "out of reach";
}

TEST_F(UnitStates, PauseAndGrabStopTheUnitAndResumeOrDropRestartIt) {
    std::shared_ptr<FakeAgentState> agent;
    SandboxAllies* ally = Spawn<SandboxAllies>("Ally", {0, 0, 0}, true, &agent);
    Spawn<SandboxEnemy>("Enemy", {0, 0, 30})->fighting = false;
    Tick({ally}, 2);
    ASSERT_EQ(ally->state, SandboxState::Move);
    // Pausing leaves the agent enabled and sends it to the unit's own position, whereas grabbing
    // switches the agent off so that Move can carry the unit freely.
    game::GameMsg::Send(game::Msg::GAME_PAUSED, true);
    EXPECT_EQ(ally->state, SandboxState::None);
    EXPECT_TRUE(agent->enabled);
    EXPECT_EQ(agent->destinations.back(), ally->transform()->position()) << "it stops where it stands";
    game::GameMsg::Send(game::Msg::GAME_PAUSED, false);
    EXPECT_EQ(ally->state, SandboxState::Idle);

    ally->Take();
    EXPECT_EQ(ally->state, SandboxState::None);
    EXPECT_FALSE(agent->enabled);
    ally->Move({3, 4, 5});
    EXPECT_EQ(ally->transform()->position(), (Vector3{3, 4, 5}));
    ally->Put();
    EXPECT_EQ(ally->state, SandboxState::Idle);
    EXPECT_FALSE(agent->enabled) << "in the air until it lands";
    EXPECT_FALSE(ally->Landed());
    // Spawn has already landed the unit once, so the count is compared with a snapshot. The fake
    // agent refuses to warp while disabled, which means Land must enable it first.
    const int warps = agent->warps;
    EXPECT_TRUE(ally->Land());
    EXPECT_EQ(agent->warps, warps + 1);
    EXPECT_TRUE(agent->enabled);
}

TEST_F(UnitStates, UnitKilledDuringAPauseStillDiesWhenTheGameResumes) {
    SandboxAllies* ally = Spawn<SandboxAllies>("Ally", {0, 0, 0});
    game::GameMsg::Send(game::Msg::GAME_PAUSED, true);
    // The killing blow sets Death at once, without a tick. Neither the pause nor the return to
    // Idle on resuming may overwrite that state.
    ally->healthItem->Hurt(1000);
    EXPECT_EQ(ally->state, SandboxState::Death);
    game::GameMsg::Send(game::Msg::GAME_PAUSED, false);
    EXPECT_EQ(ally->state, SandboxState::Death) << "resuming must not revive it";
    // The next tick completes the death: it marks the unit dead, undoes its set-up and takes it
    // out of the owner's list.
    Tick({ally});
    EXPECT_TRUE(ally->dead);
    EXPECT_FALSE(ally->inited);
    EXPECT_TRUE(owner->lists.AllieItems.empty());
}

}  // namespace
}  // namespace units_test
