#pragma once
// One area of a streamed map: its buildings, inactive in the scene until their turn, in the order
// they wake, and the pause after each.

#include <string>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {
class GameObject;
}

namespace game {

struct CityArea {
    /// A label for people reading the scene; no code reads it.
    std::string name;
    /// Seconds of game time after each building of the area (and once more after the last).
    float delay = 0.02f;
    std::vector<engine::Ref<engine::GameObject>> buildings;
};

}  // namespace game
