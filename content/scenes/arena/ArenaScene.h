#pragma once
// "Arena": a ground, a ring of generated voxel buildings, a sun, and a free camera with the carving
// tool. With the launch's bot option an automatic player carves on its own.

namespace content {

/// Registers the scene under the name "Arena".
void RegisterArenaScene();

}  // namespace content
