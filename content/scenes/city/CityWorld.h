#pragma once
// The City's world: the ground with its streets, the river with its bridges, the park, street lamps
// and trees, parked cars and the generated buildings, each building inactive until the streaming
// (CityDynamicLoad) wakes it, district by district; and the walkable navigation mesh over the
// ground, which every building carves while it stands.
//
//   CityWorldOptions o;                    // every district
//   CityWorld world = BuildCityWorld(o);
//   world.loader->areas;                   // what wakes when
//
// The world comes first in a scene; the game-scene set (player, views) is built after it.

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
}
namespace game {
class CityDynamicLoad;
class DynamicVoxelObj;
}  // namespace game

namespace content {

struct CityWorldOptions {
    /// Districts of the plan to build (indices into CityPlan::districts); empty: all of them.
    std::vector<int> districts;
    /// Build the navigation mesh (tests of the layout alone skip it).
    bool navigation = true;
};

struct CityWorld {
    /// Every building, in the order the streaming wakes them.
    std::vector<engine::Ref<game::DynamicVoxelObj>> buildings;
    game::CityDynamicLoad* loader = nullptr;
    engine::GameObject* root = nullptr;
    /// A street corner in the middle of the built part, where the drivable vehicles are parked.
    engine::Vector3 square{0, 0, 0};
    /// Points on the streets and in the park for pick-ups (holders) and guarded diamonds.
    std::vector<engine::Vector3> holderSpots;
    std::vector<engine::Vector3> diamondSpots;
    /// Whether the navigation mesh was built.
    bool navigable = false;
};

CityWorld BuildCityWorld(const CityWorldOptions& options);

}  // namespace content
