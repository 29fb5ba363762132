#pragma once
// The passive placed things: a vehicle the player can also drive, and a voxel building; and the
// navigation obstacle that keeps a voxel object's hole in the mesh the size of its current mesh.
//
//   vehicleUnit->Init(false);   // health from its record, the vehicle set up; death = explosion
//   building->Init(false);      // its voxel model is built, then it falls onto the ground
//   // each new mesh of the building's voxel object refits its obstacle (ResetObstacle)
//
// Both are rigid bodies: the placing gun holds them with gravity off and rotation frozen, and lets
// them fall when it drops them.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "game/sandbox/units/SandboxItem.h"
#include "game/vehicles/vehicle/Vehicle.h"

namespace engine {
class MeshFilter;
class NavMeshObstacle;
class Rigidbody;
}  // namespace engine

namespace game {

class BodyDestroyPart;
class SandboxVehicle;
class VoxDataProvider;

/// The flying-car mode counts the placed vehicles it loses. May be absent.
class ISandboxVehicleLossPartner {
public:
    virtual void VehicleDestroy(SandboxVehicle& vehicle) = 0;

protected:
    ~ISandboxVehicleLossPartner() = default;
};

class SandboxVehicle final : public SandboxItem, public IVehicleUnit {
public:
    SandboxVehicle() {
        type = SandboxType::Vehicle;
        atk = SandboxAtk::None;
    }

    // ---- scene data ----
    engine::Ref<Vehicle> vehicle;
    /// Template of the explosion effect at death.
    std::string explosin;
    std::vector<engine::Ref<BodyDestroyPart>> bodys;
    engine::Ref<engine::Rigidbody> rigidbody;
    /// The last explosion taken from the pool.
    engine::Ref<engine::GameObject> effect;

    void Init(bool fight) override;
    void Take() override;
    void Put() override;
    /// The death: the driver thrown out, the explosion, the pieces, back to the pool.
    void StateDeath() override;

    // ---- the vehicle's view of its unit ----
    float RamDamage() const override;
};

class SandboxBuilding final : public SandboxItem {
public:
    SandboxBuilding() {
        type = SandboxType::Building;
        atk = SandboxAtk::None;
    }

    engine::Ref<VoxDataProvider> voxData;
    engine::Ref<engine::Rigidbody> rigidbody;

    /// Remembers the template's standing turn (a model stored z-up stands by a turn about x).
    void Awake() override;
    /// Builds the voxel model again, stood as the template stands it (a reused building may have
    /// toppled), and lets it fall.
    void Init(bool fight) override;
    void Take() override;
    void Put() override;

private:
    engine::Quaternion standing{1, 0, 0, 0};
};

/// Keeps a navigation obstacle fitted to a voxel object's mesh. The obstacle box follows only an
/// object's turn about the vertical, while voxel models stand upright by a turn about x; so when the
/// voxel object is turned so, the obstacle sits on a child of its own that this component keeps
/// upright with the object's heading, and the box is fitted to the mesh as seen from there.
class DynamicObstacle final : public engine::Component, public IDynamicObstacle {
public:
    engine::Ref<engine::NavMeshObstacle> obstacle;
    /// The voxel mesh's filter (the voxel object's own, on a child when it sets a pivot).
    engine::Ref<engine::MeshFilter> filter;

    /// Finds the filter (own, else the voxel object's target filter) and the obstacle (own, else
    /// a child "NavObstacle" made for it), and becomes the voxel object's obstacle.
    void Awake() override;
    /// Fits the obstacle to the mesh's bounds; an empty mesh carves nothing.
    void ResetObstacle() override;
};

}  // namespace game
