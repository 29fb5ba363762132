/*
 * Plays the mode in an endless loop of three steps: wait on the deck for a giant and a car, drive
 * that car at the giant, then sit out the death and revive. Update runs one step per frame, and
 * stepTime is zeroed at each change of step, so the delays count from there. Driving goes through
 * the shared GameInput flags, which stay set until changed, so each way out of a drive passes
 * through Release. The diamond balance noted at death is later compared with the current one to
 * log what the run paid.
 */
#include "content/scenes/flycar/FlyCarBot.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/hud/DeadView.h"
#include "game/modes/burst/ActiveChecked.h"
#include "game/modes/flycar/FlyCarBoss.h"
#include "game/modes/flycar/FlyCarBossMgr.h"
#include "game/modes/flycar/FlyCarCar.h"
#include "game/modes/flycar/FlyCarModeMgr.h"
#include "game/player/input/GameInput.h"
#include "game/player/player/Player.h"
#include "game/ui/framework/GameUI.h"
#include "game/vehicles/vehicle/VehicleCar.h"

namespace content {
namespace {

void Say(const std::string& line) {
    char at[32];
    std::snprintf(at, sizeof at, "%.1f s: ", engine::Time::time());
    engine::Debug::Log("FlyCarBot: " + std::string(at) + line);
}

/// Where the live giant stands, if one does.
bool GiantAt(game::FlyCarModeMgr& mode, engine::Vector3& out) {
    game::FlyCarBossMgr* mgr = mode.flyCarBossMgr.Get();
    game::FlyCarBoss* boss = mgr ? mgr->currentBoss.Get() : nullptr;
    if (!boss) return false;
    out = boss->transform()->position();
    return true;
}

// Rounded to whole metres, with halves away from zero: 2.5 becomes 3.
std::string Where(const engine::Vector3& p) {
    return "(" + std::to_string(int(std::lround(p.x))) + ", " + std::to_string(int(std::lround(p.y))) + ", " +
           std::to_string(int(std::lround(p.z))) + ")";
}

/// The live giant's degree and how many of its bodies stand, as a log line.
std::string GiantState(game::FlyCarModeMgr& mode) {
    game::FlyCarBossMgr* mgr = mode.flyCarBossMgr.Get();
    game::FlyCarBoss* boss = mgr ? mgr->currentBoss.Get() : nullptr;
    if (!boss) return "no giant stands";
    auto standing = [](const auto& relays) {
        int n = 0;
        // An emptied reference counts as fallen, and a live one adds 1.
        for (const auto& r : relays)
            n += r.Get() && r.Get()->IsLive();
        return n;
    };
    return boss->gameObject()->name() + " at " + std::to_string(boss->degreeOfDamage()) + "%, core " +
           std::to_string(standing(boss->centerCheckes)) + "/" + std::to_string(boss->centerCheckes.size()) +
           ", outer " + std::to_string(standing(boss->otherCheckes)) + "/" +
           std::to_string(boss->otherCheckes.size());
}

}  // namespace

void FlyCarBot::Update() {
    game::Player* p = player.Get();
    game::FlyCarModeMgr* m = mode.Get();
    if (!p || !m) return;
    const float dt = engine::Time::deltaTime();
    stepTime += dt;
    switch (step) {
        case Step::Wait:
            // Just revived, the body is still righting itself: not a new death.
            if (p->death && stepTime > 2.0f) {
                // Noted before the death view has its turn, so that what it pays can be measured
                // as a difference.
                diamondsAtDeath = game::DataMgr::DiamondNum();
                step = Step::Dead;
                stepTime = 0;
            } else if (!p->death && stepTime > 1.0f) {
                // Enter changes the step only on success, so without a giant or a usable car it is
                // tried again on the next frame.
                Enter();
            }
            break;
        case Step::Drive:
            Drive(dt);
            break;
        case Step::Dead:
            if (stepTime >= deathViewSeconds) AtDeathView();
            break;
    }
}

void FlyCarBot::Enter() {
    game::FlyCarModeMgr& m = *mode.Get();
    engine::Vector3 giant;
    if (!GiantAt(m, giant)) return;  // between giants: wait for the next one
    // The middle car of the deck has the straightest run at the ramp.
    game::Vehicle* pick = nullptr;
    // Only the sideways offset from the giant counts, not the distance: with the giant at x 0 and
    // cars at -6, 1 and 5, the one at 1 is taken.
    float best = 1e9f;
    for (const auto& c : m.temporaryVehicles) {
        engine::GameObject* go = c.Get();
        auto* v = go ? go->GetComponent<game::Vehicle>() : nullptr;
        // Cars that are not yet set up or are switched off are passed over.
        if (!v || !v->inited || !go->activeInHierarchy()) continue;
        const float off = std::fabs(go->transform()->position().x - giant.x);
        if (off < best) {
            best = off;
            pick = v;
        }
    }
    if (!pick) return;
    game::Player& p = *player.Get();
    p.GetVehicle(engine::Ref<game::Vehicle>(pick));
    p.InVehicle();
    // Boarding can fail, so the run starts only once the player really sits in the chosen car.
    // Otherwise nothing of the bot's state has changed.
    if (p.currentRideVehicle.Get() != pick) return;
    car = pick;
    airborne = false;
    struck = false;
    ++runs;
    step = Step::Drive;
    stepTime = 0;
    Say("run " + std::to_string(runs) + ": gets into " + pick->gameObject()->name() +
        " and floors it at the giant");
}

void FlyCarBot::Drive(float) {
    game::Player& p = *player.Get();
    game::Vehicle* v = car.Get();
    // The last good position is kept, because on the frame the crash is noticed the car may
    // already be gone and the log still has to say where it ended.
    if (v && v->inited && p.currentRideVehicle.Get() == v) lastAt = v->transform()->position();
    const engine::Vector3 at0 = lastAt;
    // Death is tested before the missing car: a wreck can bring both at once, and the other order
    // would send the run back to Wait as a mere lost car.
    if (p.death) {
        diamondsAtDeath = game::DataMgr::DiamondNum();
        Release();
        Say("run " + std::to_string(runs) + ": the car is wrecked and its driver with it at " + Where(at0) +
            "; " + GiantState(*mode.Get()));
        step = Step::Dead;
        stepTime = 0;
        return;
    }
    // The car was lost while the driver lives, so there is no death view to go through and the bot
    // goes straight back to Wait.
    if (!v || !v->inited || p.currentRideVehicle.Get() != v) {
        Release();
        Say("run " + std::to_string(runs) + ": the car is gone; back to the deck");
        step = Step::Wait;
        stepTime = 0;
        return;
    }
    engine::Vector3 giant;
    const bool target = GiantAt(*mode.Get(), giant);
    const engine::Vector3 at = v->transform()->position();
    if (target) {
        const engine::Vector3 fwd = v->transform()->forward();
        const engine::Vector3 to = giant - at;
        // Positive: the giant is to the right of the car's nose.
        const float side = fwd.z * to.x - fwd.x * to.z;
        // The signed angle in radians between nose and giant, on the flat. Facing +z with the
        // giant 10 m to the right and 100 m ahead, side is 10 and the angle about 0.1, so the car
        // turns right. Within 0.04, about 2.3 degrees, neither key is held, which keeps the car
        // from weaving.
        const float angle = std::atan2(side, fwd.x * to.x + fwd.z * to.z);
        game::GameInput::SetTurnRight(angle > 0.04f);
        game::GameInput::SetTurnLeft(angle < -0.04f);
    }
    // The flag latches, so the strike is logged once and throttle and nitro stay off for the rest
    // of the run.
    if (!struck && v->waitingDeath) {
        // The crash that carved: the car has a second left. Off the pedals, as a driver would.
        struck = true;
        Say("run " + std::to_string(runs) + ": strikes the giant at " + Where(at) + "; " +
            GiantState(*mode.Get()));
    }
    // Flat out with the nitro along the deck; in the air the wheels no longer push.
    // The nitro flag sets the throttle with it: nitro first, then the throttle.
    game::GameInput::SetNitrogenAccelerationing(!struck && !airborne);
    game::GameInput::SetAccelerate(!struck);
    // This latches too: dropping below launchHeight again does not bring the nitro back in the
    // same run.
    if (!airborne && at.y > launchHeight) {
        airborne = true;
        const auto* drivenCar = dynamic_cast<const game::VehicleCar*>(v);
        // The speed is known only for a VehicleCar; another kind of vehicle logs 0.
        Say("run " + std::to_string(runs) + ": off the ramp at " +
            std::to_string(int(drivenCar ? drivenCar->drive.carSpeed : 0)) + " km/h");
    }
    // Counted from boarding, since Enter zeroed stepTime. It ends runs in which the car neither
    // wrecks nor disappears.
    if (stepTime > 30.0f) {
        Release();
        p.OutVehicle();
        Say("run " + std::to_string(runs) + ": gave up on a car that went nowhere");
        step = Step::Wait;
        stepTime = 0;
    }
}

// Revives by one of two routes, depending on whether a death view is on screen. Both add the
// diamonds gained to `paid` and end in Wait.
void FlyCarBot::AtDeathView() {
    game::FlyCarModeMgr& m = *mode.Get();
    game::GameUI* ui = game::GameUI::Instance();
    // Without a UI the iterator is a blank one, which the test of `ui` below keeps from being
    // compared or read.
    const auto found = ui ? ui->viewDict.find(game::View::DeadView) : decltype(ui->viewDict)::iterator{};
    auto* view =
        ui && found != ui->viewDict.end() ? dynamic_cast<game::DeadView*>(found->second.Get()) : nullptr;
    if (view && view->gameObject()->activeInHierarchy()) {
        // The death view has asked the mode and paid: read what it shows, and take its revive.
        const engine::ui::Text* degree = view->destroyInfoText.Get();
        const engine::ui::Text* reward = view->rewardInfoText.Get();
        // With 120 diamonds at death and 170 now, the run paid 50.
        const int gained = game::DataMgr::DiamondNum() - diamondsAtDeath;
        paid += gained;
        Say("death view: " + (degree ? degree->text() : std::string("?")) + " " +
            (reward ? reward->text() : "") +
            (gained > 0 ? ", paid " + std::to_string(gained) + " diamonds" : ""));
        view->OnClick_FlyCarReviveBtn();
    } else {
        // No death view in this scene: ask the mode as the view would, and revive.
        const int before = game::DataMgr::DiamondNum();
        const int degree = m.GetCurrentBossDegreeOfDamage();
        // A negative degree means no giant to report on, so the reward is not asked for.
        const std::string reward = degree < 0 ? "(等待新巨人刷新)" : m.GetCurrentBossDegreeOfDamageReward();
        const int gained = game::DataMgr::DiamondNum() - before;
        paid += gained;
        Say("death view: " +
            (degree < 0 ? std::string("巨人目标已摧毁") : "giant torn down " + std::to_string(degree) + "%") +
            " " + reward + (gained > 0 ? ", paid " + std::to_string(gained) + " diamonds" : ""));
        // The button handler is not used on this route, so the bot revives the player itself and
        // then moves the body to the revive point, if the mode has one.
        game::GameMgr::Game_Revive();
        if (engine::Transform* back = m.RevivePoint())
            player.Get()->transform()->SetPosition(back->position());
    }
    Say("revived at the deck");
    step = Step::Wait;
    stepTime = 0;
}

// Lets go of every control a drive touches and forgets the car. Flags left set would carry over
// into the next step, where nothing steers.
void FlyCarBot::Release() {
    game::GameInput::SetAccelerate(false);
    game::GameInput::SetNitrogenAccelerationing(false);
    game::GameInput::SetTurnLeft(false);
    game::GameInput::SetTurnRight(false);
    car.Reset();
}

}  // namespace content
