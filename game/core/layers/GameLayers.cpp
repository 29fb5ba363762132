/*
 * Gives the engine a name for each layer listed in one constant table, so a new layer constant
 * needs its own row; kDefault and kIgnoreRaycast have none here.
 */
#include "game/core/layers/GameLayers.h"

#include "engine/scene/LayerMask.h"

namespace game::layers {

void NameLayers() {
    static constexpr struct {
        int layer;
        const char* name;
    } kNames[] = {{kPlayer, "Player"},     {kGround, "Ground"},         {kUnit, "Unit"},
                  {kBuilding, "Building"}, {kProjectile, "Projectile"}, {kVehicle, "VehicleObj"},
                  {kPortal, "Portal"},     {kViewModel, "ViewModel"},   {kCarried, "Carried"}};
    for (const auto& n : kNames)
        engine::LayerMask::SetLayerName(n.layer, n.name);
}

}  // namespace game::layers
