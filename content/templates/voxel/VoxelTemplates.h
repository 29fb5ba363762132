#pragma once
// The object templates of voxel debris, and the voxel manager's defaults that point at them:
//   "Voxel/GridFragment"  a pooled chunk cut out by carving: a small voxel object with a body that
//                         flies off and returns to the pool after a few seconds;
//   "Voxel/Piece"         a single-cell cube, cloned per cell, gone after a few seconds;
//   "Voxel/LoosePart"     a part that lost its anchor: a carvable voxel object with a body.

#include <string>

namespace game {
class VoxelManager;
}

namespace content {

inline constexpr const char* kGridFragmentTemplate = "Voxel/GridFragment";
inline constexpr const char* kPieceTemplate = "Voxel/Piece";
inline constexpr const char* kLoosePartTemplate = "Voxel/LoosePart";

/// Live voxel objects in the loaded scenes: buildings and parts, and the flying debris among them.
struct VoxelCensus {
    int voxelObjects = 0;  ///< active voxel objects that are not debris
    int fragments = 0;     ///< active grid fragments and single-cell pieces
};
VoxelCensus CountVoxelObjects();

/// Registers the three templates. Safe to call more than once.
void RegisterVoxelTemplates();
/// Points a manager's standard settings at the templates: sphere-based fragments, loose parts as
/// falling fragments, threaded collider baking.
void ConfigureVoxelManager(game::VoxelManager& manager);

}  // namespace content
