#pragma once
// The rules of a carve that do not need a scene: when an object goes whole instead of being carved,
// which settings its fragmenter gets, and the half-destroyed threshold of body parts.
//
//   int solid = grid.GetActiveVoxelCount();
//   if (game::DestroysWholeObject(settings.destructionMode, solid, shapeCells.Length(),
//                                 game::SphereMinimum(requestSettings, settings))) { /* destroy whole */ }
//   auto chosen = game::ChooseFragmenterSettings(settings.destructionMode, requestSettings, settings);

#include "game/voxel/data/VoxelSettings.h"
#include "game/voxel/fragments/Fragmenters.h"

namespace game {

/// `minSphereRadius` of the request's sphere settings when it brings some, else of the defaults.
int SphereMinimum(const FragmenterSettings& request, const DynSettings& settings);

/// True when the carve destroys the object whole, leaving its cells and making no fragment:
/// SphereBasedFragments when the object has at most `sphereMinimum` solid cells and the shape lists more
/// than that many positions; Remove when the shape lists at least as many positions as the object has
/// solid cells (already-empty positions count too). Never for the other modes.
bool DestroysWholeObject(DestructionMode mode, int solidCells, int shapeCells, int sphereMinimum);

/// The settings the fragmenter of `mode` is started with: a request's record of the right type, else
/// the matching default of `settings`; SingleFragment passes the request on unchanged.
FragmenterSettings ChooseFragmenterSettings(DestructionMode mode, const FragmenterSettings& request,
                                            const DynSettings& settings);

/// Half of the solid cells, truncated towards zero (101 gives 50): at or below it a body part goes.
constexpr int MiniActiveCount(int solidCells) {
    return static_cast<int>(solidCells * 0.5);
}

}  // namespace game
