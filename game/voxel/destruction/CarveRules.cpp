/*
 * Decides whether a carve takes an object whole and otherwise carries it out on the grid.
 * ApplyCarve asks the whole-object rule first, and a hit returns with the grid untouched. If the
 * object stays, the fragmenter starts with the chosen settings, the listed cells are emptied and
 * the callback is told. The fragmenter must start before the emptying, because it copies cells
 * that are still solid.
 */
#include "game/voxel/destruction/CarveRules.h"

namespace game {

int SphereMinimum(const FragmenterSettings& request, const DynSettings& settings) {
    if (const auto* s = std::get_if<SphereFragmenterData>(&request)) return s->minSphereRadius;
    return settings.defaultSphereSettings.minSphereRadius;
}

// With a sphere minimum of 5, an object of 5 solid cells goes whole under a shape of 6 positions,
// but is carved under a shape of 5.
bool DestroysWholeObject(DestructionMode mode, int solidCells, int shapeCells, int sphereMinimum) {
    switch (mode) {
        case DestructionMode::SphereBasedFragments:
            return solidCells <= sphereMinimum && shapeCells > sphereMinimum;
        case DestructionMode::Remove:
            return solidCells <= shapeCells;
        default:
            return false;
    }
}

bool DestroysWholeObject(DestructionMode mode, const VoxelData& grid, int shapeCells, int sphereMinimum) {
    switch (mode) {
        case DestructionMode::SphereBasedFragments:
            // The integer comparison comes first, so a shape at or below the minimum never causes
            // a count of the grid.
            return shapeCells > sphereMinimum && !grid.ActiveCountLarger(sphereMinimum);
        case DestructionMode::Remove:
            return !grid.ActiveCountLarger(shapeCells);
        default:
            return false;
    }
}

FragmenterSettings ChooseFragmenterSettings(DestructionMode mode, const FragmenterSettings& request,
                                            const DynSettings& settings) {
    switch (mode) {
        case DestructionMode::SphereBasedFragments:
            // A record of another type is ignored here, so per-cell settings sent to a
            // sphere-based object fall back to its sphere defaults.
            if (std::holds_alternative<SphereFragmenterData>(request)) return request;
            return settings.defaultSphereSettings;
        case DestructionMode::VoxelFragment:
            if (std::holds_alternative<VoxelFragmenterData>(request)) return request;
            return settings.defaultVoxelSettings;
        default:
            return request;
    }
}

CarveOutcome ApplyCarve(VoxelData& grid, std::span<const int> shapeCells, const DynSettings& settings,
                        const FragmenterSettings& request, IFragmenter* fragmenter,
                        const std::function<void(std::span<const int>)>& onVoxelsRemoved) {
    CarveOutcome outcome;
    const DestructionMode mode = settings.destructionMode;
    if (DestroysWholeObject(mode, grid, static_cast<int>(shapeCells.size()),
                            SphereMinimum(request, settings))) {
        outcome.destroyWhole = true;
        return outcome;
    }
    if (mode != DestructionMode::Remove && fragmenter != nullptr)
        outcome.fragmenterStarted =
            fragmenter->StartFragmenting(grid, shapeCells, ChooseFragmenterSettings(mode, request, settings));
    // The destructor lists only cells of this grid; EmptyCells passes over any other index.
    outcome.removedSolid += int(grid.EmptyCells(shapeCells));
    // The callback receives the whole shape list, including cells that were already empty, so its
    // length can exceed removedSolid.
    if (onVoxelsRemoved) onVoxelsRemoved(shapeCells);
    return outcome;
}

}  // namespace game
