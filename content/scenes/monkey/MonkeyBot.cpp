/*
 * Update turns the current goal into input for the player: a stick value, view angles and the
 * attack flag. Its checks run in order of priority and mostly end in a return, so a later one is
 * reached only when the earlier ones have nothing to do: finished, confirm, dead, ammunition,
 * guards, cage. The goal changes in TakeUp alone, which keeps goalTime counting from the start of
 * that goal. Guards can pull the bot back from Approach or Cage, while Free is final.
 */
#include "content/scenes/monkey/MonkeyBot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/Selectable.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/core/partners/Partners.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"
#include "game/sandbox/units/SandboxItem.h"
#include "game/ui/menus/MonkeyView.h"

namespace content {
namespace {

constexpr int kRocketRestock = 30;
constexpr int kRifleRestock = 300;

const char* Name(MonkeyBot::Goal g) {
    switch (g) {
        case MonkeyBot::Goal::Confirm:
            return "confirm";
        case MonkeyBot::Goal::Guards:
            return "guards";
        case MonkeyBot::Goal::Approach:
            return "approach the cage";
        case MonkeyBot::Goal::Cage:
            return "fire at the cage";
        case MonkeyBot::Goal::Free:
            return "free";
    }
    return "?";
}

}  // namespace

// Resetting goalTime here is what makes the half-second wait in Confirm and the 20-second limit in
// Approach count from the change of goal.
void MonkeyBot::TakeUp(Goal next, const std::string& what) {
    goal = next;
    goalTime = 0;
    engine::Debug::Log(std::string("MonkeyBot: ") + Name(next) + (what.empty() ? "" : ", " + what));
}

// Searches round the player, not round the bot's own object. Null means no guard in range, but
// also no player or no registered units owner.
game::SandboxItem* MonkeyBot::NearestGuard(float within) const {
    game::ISandboxUnitsOwner* owner = game::Partners::Find<game::ISandboxUnitsOwner>();
    const game::Player* p = player.Get();
    if (!owner || !p) return nullptr;
    return owner->LiveUnits().NearestAlive(game::SandboxType::Enemy, p->transform()->position(), within);
}

void MonkeyBot::Aim(const engine::Vector3& at) {
    game::Player* p = player.Get();
    if (game::PlayerController* c = p ? p->controller.Get() : nullptr) c->LookAt(at);
}

void MonkeyBot::Update() {
    const float dt = engine::Time::deltaTime();
    goalTime += dt;
    // Cleared before any early return, so the player stands still unless this frame reaches the
    // walking step of Approach.
    stickForward = 0;
    game::Player* p = player.Get();
    game::PlayerController* c = p ? p->controller.Get() : nullptr;
    game::MonkeyView* view = game::MonkeyView::Instance();
    if (!p || !c || !view) return;
    if (c->joy.Get() != gameObject()) c->joy = gameObject();  // the bot is the player's stick

    if (goal == Goal::Free) return;
    if (view->overPanel.Get() && view->overPanel.Get()->activeInHierarchy()) {
        game::Player::SetAttacking(false);
        TakeUp(Goal::Free, "the cage is broken after " + std::to_string(int(engine::Time::time())) +
                               " s, diamonds " + std::to_string(game::DataMgr::DiamondNum()));
        return;
    }
    if (goal == Goal::Confirm) {
        // goalTime also rises while the player or the view is still absent, so this wait may
        // already be over when both appear.
        if (goalTime < 0.5f) return;
        if (engine::ui::Button* b = view->confirmBtn.Get()) b->onClick.Invoke();
        // Tops up without taking away: 4 rockets become 30, 50 stay 50.
        game::DataMgr::SetHeavyBulletNum(std::max(game::DataMgr::HeavyBulletNum(), kRocketRestock));
        p->SetWeapon(game::Weapons::Stinger);
        TakeUp(Goal::Guards, "the rocket launcher in hand");
        return;
    }
    statusTime += dt;
    if (statusTime >= 10) {
        statusTime = 0;
        const engine::Vector3 me = p->transform()->position();
        engine::Debug::Log("MonkeyBot: status, " + std::string(Name(goal)) + ", at " +
                           std::to_string(int(me.x)) + " " + std::to_string(int(me.z)) + ", rockets " +
                           std::to_string(game::DataMgr::HeavyBulletNum()));
    }
    if (p->death) {
        game::Player::SetAttacking(false);
        deadTime += dt;
        // The timer starts again after the call, so a player still dead gets the next revive only
        // after another 1.5 seconds.
        if (deadTime > 1.5f) {
            deadTime = 0;
            engine::Debug::Log("MonkeyBot: revive");
            game::GameMgr::Game_Revive();
        }
        return;
    }
    if (game::DataMgr::HeavyBulletNum() <= 0) {
        game::DataMgr::SetHeavyBulletNum(kRocketRestock);
        engine::Debug::Log("MonkeyBot: restock " + std::to_string(kRocketRestock) + " rockets");
    }
    if (game::DataMgr::RifleBulletNum() <= 0) game::DataMgr::SetRifleBulletNum(kRifleRestock);

    // Guards close by come first, whatever the goal: the rifle for them, the rockets for the cage.
    if (game::SandboxItem* guard = NearestGuard(goal == Goal::Guards ? 26.0f : 18.0f)) {
        // A guard has to come within 18 m to interrupt the cage, but a fight goes on out to 26 m.
        // One at 22 m is still shot at, yet would not have stopped the approach. The gap keeps the
        // goal from flipping at a single boundary.
        if (goal != Goal::Guards) TakeUp(Goal::Guards, guard->gameObject()->name() + " comes close");
        if (!game::Player::CheckWeapon(game::Weapons::Ak)) p->SetWeapon(game::Weapons::Ak);
        Aim(guard->CenterPoint());
        game::Player::SetAttacking(true);
        return;
    }
    if (goal == Goal::Guards) TakeUp(Goal::Approach, "no guard in sight");

    engine::Vector3 to = cageAt - p->transform()->position();
    // Only ground distance counts, so the cage's height does not affect where the bot stops.
    to.y = 0;
    const float d = engine::Magnitude(to);
    if (goal == Goal::Approach) {
        game::Player::SetAttacking(false);
        // The time limit lets a bot that is stuck on the way fire from where it stands.
        if (d <= standOff || goalTime > 20) {
            TakeUp(Goal::Cage, "from " + std::to_string(int(d)) + " m");
            return;
        }
        // With x first, a cage straight along +z gives 0 degrees and one along +x gives 90.
        c->angle_H = glm::degrees(std::atan2(to.x, to.z));
        c->angle_V = 0;
        stickForward = 1;
        return;
    }
    if (!game::Player::CheckWeapon(game::Weapons::Stinger)) p->SetWeapon(game::Weapons::Stinger);
    Aim(cageAt);
    game::Player::SetAttacking(true);
}

}  // namespace content
