#pragma once
// The rules of a carve that do not need a scene: when an object goes whole instead of being carved,
// which settings its fragmenter gets, and the half-destroyed threshold of body parts.
//
//   int solid = grid.GetActiveVoxelCount();
//   if (game::DestroysWholeObject(settings.destructionMode, solid, shapeCells.Length(),
//                                 game::SphereMinimum(requestSettings, settings))) { /* destroy whole */ }
//   auto chosen = game::ChooseFragmenterSettings(settings.destructionMode, requestSettings, settings);

#include <functional>
#include <span>

#include "game/voxel/data/VoxelData.h"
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
/// The same on a grid, counting its solid cells only as far as the comparison needs (a big building
/// is never scanned whole for a small carve).
bool DestroysWholeObject(DestructionMode mode, const VoxelData& grid, int shapeCells, int sphereMinimum);

/// The settings the fragmenter of `mode` is started with: a request's record of the right type, else
/// the matching default of `settings`; SingleFragment passes the request on unchanged.
FragmenterSettings ChooseFragmenterSettings(DestructionMode mode, const FragmenterSettings& request,
                                            const DynSettings& settings);

/// What carving the cells of one shape did to a grid.
struct CarveOutcome {
    bool destroyWhole = false;       ///< the early rule fired: nothing carved, the object is to go whole
    bool fragmenterStarted = false;  ///< the fragmenter now owns copies of the cells and the list
    int removedSolid = 0;            ///< solid cells emptied
};

/// Steps of a carve once the shape's cells `shapeCells` (ascending, empty ones included) are known: the
/// early whole-object rule, the fragmenter started on copies of the cells (unless Remove, or when there
/// is none), every listed cell emptied, and `onVoxelsRemoved` told (when set; the list is valid only
/// during the call). Main thread.
CarveOutcome ApplyCarve(VoxelData& grid, std::span<const int> shapeCells, const DynSettings& settings,
                        const FragmenterSettings& request, IFragmenter* fragmenter,
                        const std::function<void(std::span<const int>)>& onVoxelsRemoved = {});

/// Half of the solid cells, truncated towards zero (101 gives 50): at or below it a body part goes.
constexpr int MiniActiveCount(int solidCells) {
    return static_cast<int>(solidCells * 0.5);
}

}  // namespace game
