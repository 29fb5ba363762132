// The bot on foot: a round of goals through the player's own inputs.
#include <cmath>
#include <string>

#include "content/scenes/arena/ArenaBot.h"
#include "content/scenes/arena/ArenaDriver.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/player/player/EnergyItem.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"
#include "game/player/player/PlayerGamepad.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace content {
namespace {

constexpr float kArrived = 3.0f;       // metres from the stop
constexpr float kOnPad = 0.5f;         // metres from a pick-up holder's centre
constexpr float kWalkTimeout = 12.0f;  // seconds before a blocked walk gives up
constexpr float kJumpSeconds = 1.5f;   // the jump and its landing
constexpr float kJetSeconds = 1.5f;
constexpr float kStandOff = 14.0f;  // metres short of a building's centre, on the arena's side

game::EnergyItem* JetOf(game::Player& p) {
    auto* pad = p.gameObject()->GetComponent<game::PlayerGamepad>();
    return pad ? pad->jet.Get() : nullptr;
}

const char* Name(ArenaBot::Goal g) {
    switch (g) {
        case ArenaBot::Goal::Walk:
            return "walk";
        case ArenaBot::Goal::Jump:
            return "jump";
        case ArenaBot::Goal::Jet:
            return "jet";
    }
    return "?";
}

}  // namespace

void ArenaBot::TakeUp(Goal next) {
    game::Player* p = walker.Get();
    if (goal == Goal::Jet && p)
        if (game::EnergyItem* jet = JetOf(*p)) jet->OnPointerUp();
    goal = next;
    goalTime = 0;
    ++goalsTaken;
    std::string line = std::string("ArenaBot: ") + Name(next);
    arriveWithin = kArrived;
    if (next == Goal::Walk && nextPickup < pickups.size()) {
        // A pick-up first: onto the holder's pad, where its trigger gives the content.
        if (engine::Transform* h = pickups[nextPickup++].Get()) {
            stop = h->position();
            arriveWithin = kOnPad;
            line += " to pick-up " + h->gameObject()->name() + " at " + std::to_string(int(stop.x)) + "," +
                    std::to_string(int(stop.z));
        }
    } else if (next == Goal::Walk) {
        // The next building still standing, approached from the arena's middle.
        for (size_t tries = 0; tries < buildings.size(); ++tries) {
            game::DynamicVoxelObj* b = buildings[nextStop++ % buildings.size()].Get();
            if (!b) continue;
            const engine::Vector3 at = b->transform()->position();
            const engine::Vector3 flat{at.x, 0, at.z};
            const float d = engine::Magnitude(flat);
            stop = d > kStandOff ? flat * ((d - kStandOff) / d) : engine::Vector3{0, 0, -kStandOff};
            line += " to " + b->gameObject()->name();
            break;
        }
    } else if (next == Goal::Jump && p) {
        p->Jump();
    } else if (next == Goal::Jet && p) {
        if (game::EnergyItem* jet = JetOf(*p)) jet->OnPointerDown();
    }
    engine::Debug::Log(line);
}

void ArenaBot::Walk(float dt) {
    game::Player* p = walker.Get();
    game::PlayerController* c = p ? p->controller.Get() : nullptr;
    if (!c) return;
    if (c->joy.Get() != gameObject()) c->joy = gameObject();  // the bot is the walker's stick
    if (const ArenaDriver* d = driver.Get(); d && d->Busy()) {
        stickForward = 0;
        return;
    }
    if (goalsTaken == 0) TakeUp(Goal::Walk);
    goalTime += dt;
    stickForward = 0;
    switch (goal) {
        case Goal::Walk: {
            engine::Vector3 to = stop - p->transform()->position();
            to.y = 0;
            const float left = engine::Magnitude(to);
            if (left < arriveWithin || goalTime > kWalkTimeout) {
                TakeUp(Goal::Jump);
                return;
            }
            c->angle_H = glm::degrees(std::atan2(to.x, to.z));
            stickForward = 1;
            return;
        }
        case Goal::Jump:
            if (goalTime > kJumpSeconds && c->controller && c->controller->isGrounded()) TakeUp(Goal::Jet);
            return;
        case Goal::Jet:
            if (goalTime > kJetSeconds) TakeUp(Goal::Walk);
            return;
    }
}

}  // namespace content
