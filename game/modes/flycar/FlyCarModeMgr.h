#pragma once
// The flying-car course: lays out its temporary cars at the generation points (for each new giant,
// and again once the last of them is destroyed), answers the death view about the live giant's
// damage and its reward, and names where the player comes back after a revive.
//
//   mode->vehicleGenerationPoint = {deckA, deckB};  mode->vehicles = {"FlyCar/Cars/Jeep", ...};
//   mode->VehicleGeneration();                      // every sandbox unit cleared, the cars laid out
//   mode->VehicleDestroy(car);                      // the car's death: the last one re-lays them all

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/partners/ModePartners.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class FlyCarBossMgr;

class FlyCarModeMgr final : public engine::Component, public IFlyCarPartner {
public:
    /// The scene's manager (the one created last), or null.
    static FlyCarModeMgr* Instance();

    /// Found in the scene when the manager wakes, if not set before.
    engine::Ref<FlyCarBossMgr> flyCarBossMgr;
    engine::Ref<engine::Transform> revivePoint;
    std::vector<engine::Ref<engine::Transform>> vehicleGenerationPoint;
    /// The car template for each generation point, same index.
    std::vector<std::string> vehicles;
    /// The cars laid out now (objects carrying a FlyCarCar).
    std::vector<engine::Ref<engine::GameObject>> temporaryVehicles;

    void Awake() override;

    /// The player leaves the car driven, every sandbox unit is cleared and a car is taken from the
    /// pool at each generation point. A call made while a layout runs (a car dying as it is cleared)
    /// lays them out once more after it instead of inside it.
    void VehicleGeneration();
    /// A temporary car's death: it leaves the list, and when the list is empty they are laid out again.
    void VehicleDestroy(engine::GameObject* item);

    // ---- IFlyCarPartner ----
    int32_t GetCurrentBossDegreeOfDamage() override;
    std::string GetCurrentBossDegreeOfDamageReward() override;
    engine::Transform* RevivePoint() override { return revivePoint.Get(); }

    /// The generation points used: a point without a car template is a data error, logged and left out.
    size_t UsablePoints() const;

private:
    void LayOut();

    bool generating = false;
    bool again = false;
};

}  // namespace game
