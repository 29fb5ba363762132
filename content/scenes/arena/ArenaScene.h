#pragma once
// "Arena": a ground, a ring of generated voxel buildings, a sun, and a free camera with the carving
// tool. With the launch's bot option an automatic player carves on its own.

#include <vector>

#include "engine/scene/Object.h"

namespace game {
class DynamicVoxelObj;
}

namespace content {

/// Registers the scene under the name "Arena".
void RegisterArenaScene();

/// The arena's ground, sun and buildings without its camera (scenes that stand on the arena).
std::vector<engine::Ref<game::DynamicVoxelObj>> BuildArenaWorld();

}  // namespace content
