#include "game/player/player/EnergyItem.h"

#include <algorithm>

#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"

namespace game {
namespace {

constexpr const char* kJetRoutine = "Jet";
constexpr float kFullRing = 10.0f;

PlayerController* Controller() {
    Player* p = Player::Instance();
    return p ? p->controller.Get() : nullptr;
}

}  // namespace

void EnergyItem::OnPointerDown() {
    PlayerController* c = Controller();
    if (c == nullptr) return;
    if (Player::Energy() > 0) {
        c->jetted = true;
        StartRoutine(Jet(), kJetRoutine);
    } else {
        c->jumped = true;
    }
}

void EnergyItem::OnPointerUp() {
    if (PlayerController* c = Controller()) c->jetted = false;
    StopRoutine(kJetRoutine);  // by name: every copy a quick double press started
}

engine::Routine EnergyItem::Jet() {
    while (Player::Energy() > 0) {
        // Kept at 0 or above: tenths do not add up exactly in floats, and a last sliver must not
        // buy a tick that leaves the ring negative.
        Player::SetEnergy(std::max(0.0f, Player::Energy() - 0.1f));
        energyRingFill = Player::Energy() / kFullRing;
        co_await engine::WaitForSeconds{0.1f};
    }
    if (PlayerController* c = Controller()) c->jetted = false;
}

}  // namespace game
