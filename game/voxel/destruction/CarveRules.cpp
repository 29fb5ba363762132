#include "game/voxel/destruction/CarveRules.h"

namespace game {

int SphereMinimum(const FragmenterSettings& request, const DynSettings& settings) {
    if (const auto* s = std::get_if<SphereFragmenterData>(&request)) return s->minSphereRadius;
    return settings.defaultSphereSettings.minSphereRadius;
}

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

FragmenterSettings ChooseFragmenterSettings(DestructionMode mode, const FragmenterSettings& request,
                                            const DynSettings& settings) {
    switch (mode) {
        case DestructionMode::SphereBasedFragments:
            if (std::holds_alternative<SphereFragmenterData>(request)) return request;
            return settings.defaultSphereSettings;
        case DestructionMode::VoxelFragment:
            if (std::holds_alternative<VoxelFragmenterData>(request)) return request;
            return settings.defaultVoxelSettings;
        default:
            return request;
    }
}

}  // namespace game
