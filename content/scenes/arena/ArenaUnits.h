#pragma once
// The Arena's fight: a walkable floor for the navigation mesh round the buildings (each of which
// cuts its hole in it), and a handful of monsters and soldiers placed on two sides that fight each
// other, and the player once no soldier is left. When one side is gone a log line says who won and
// after a pause a new wave walks in.

#include <vector>

#include "engine/scene/Object.h"

namespace game {
class DynamicVoxelObj;
class SandboxUnitsHost;
}  // namespace game

namespace content {

/// Builds the floor and the navigation mesh, gives the buildings their obstacles and places the
/// first wave. Returns the units' owner.
game::SandboxUnitsHost* BuildArenaUnits(const std::vector<engine::Ref<game::DynamicVoxelObj>>& buildings);

}  // namespace content
