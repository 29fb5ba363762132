/*
 * Builds two scenes in which a vehicle runs with no player, and registers each under its name.
 * Both builders lay the same ground first, which also makes sure that a configured voxel manager
 * exists, and only then register the vehicle templates and instantiate one. The drift scene adds a
 * component that rewrites the driving input every frame, while the flight scene sets its stick
 * values once and leaves the jet to them.
 */
#include "content/scenes/vehicle_test/VehicleTestScene.h"

#include <memory>

#include "content/templates/vehicles/VehicleTemplates.h"
#include "content/templates/voxel/VoxelTemplates.h"
#include "engine/physics/Collider.h"
#include "engine/render/components/Lighting.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/player/input/GameInput.h"
#include "game/vehicles/vehicle/VehicleCar.h"
#include "game/vehicles/vehicle/VehicleControls.h"
#include "game/vehicles/vehicle/VehiclePlane.h"
#include "game/voxel/manager/VoxelManager.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector3;

// Makes a new material on each call, so a later change to one block's colour leaves the others
// alone.
std::shared_ptr<engine::Material> Paint(const engine::Color& c) {
    auto m = std::make_shared<engine::Material>();
    m->color = c;
    return m;
}

GameObject* Block(const char* name, const Vector3& at, const Vector3& size, const engine::Color& color) {
    GameObject* go = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    go->SetName(name);
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalScale(size);
    go->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(Paint(color));
    return go;
}

void BuildGround() {
    // One unit thick and centred at -0.5, so the surface to drive on lies at y = 0.
    GameObject* ground = Block("Ground", {0, -0.5f, 0}, {1200, 1, 1200}, {0.42f, 0.5f, 0.36f});
    ground->AddComponent<engine::BoxCollider>();
    // Posts every 20 m to read speed and slide by.
    for (int x = -10; x <= 10; ++x)
        for (int z = -10; z <= 10; ++z)
            if ((x + z) % 3 == 0)
                Block("Post", {x * 20.0f, 0.75f, z * 20.0f}, {0.4f, 1.5f, 0.4f}, {0.85f, 0.8f, 0.7f});
    // The vehicles' generated models are voxel objects: they need the (persistent) voxel manager.
    auto* vm = GameObject::FindObjectOfType<game::VoxelManager>(true);
    // The manager may be left over from an earlier scene, so one is created only if the search
    // finds none. It is configured in either case.
    if (!vm) vm = GameObject::Create("VoxelManager")->AddComponent<game::VoxelManager>();
    ConfigureVoxelManager(*vm);
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({48, -35, 0});
    sun->AddComponent<engine::Light>();
    engine::RenderSettings::Reset();
}

/// Drives the jeep through the driving buttons: speed up to 40, then a right-hand handbrake turn
/// for 1.5 s, and again.
class DriftDriver final : public engine::Component {
public:
    engine::Ref<game::VehicleCar> car;
    void Update() override {
        game::VehicleCar* c = car.Get();
        if (!c) return;
        t += engine::Time::deltaTime();
        // The speed test comes before the time-out below. If the car still does 40 when a drift
        // ends, the turn and handbrake are released for one frame and the next update starts a new
        // drift.
        if (!drifting && c->drive.carSpeed >= 40) {
            drifting = true;
            since = t;
        }
        if (drifting && t - since > 1.5f) drifting = false;
        // All three inputs are written every frame, so clearing the flag is enough to let go of
        // the turn and the handbrake. The throttle stays held through the drift.
        game::GameInput::SetAccelerate(true);
        game::GameInput::SetTurnRight(drifting);
        game::GameInput::SetHandbrake(drifting);
    }

private:
    float t = 0, since = 0;
    bool drifting = false;
};

void BuildDrift(engine::Scene&) {
    BuildGround();
    RegisterVehicleTemplates();
    GameObject::Create("GameInput")->AddComponent<game::GameInput>()->useKeyboard = false;
    GameObject* go = engine::Prefabs::Instantiate(VehicleTemplate("Jeep"), {0, 1.2f, 0});
    auto* car = go ? go->GetComponent<game::VehicleCar>() : nullptr;
    // Without a jeep that carries the car component the scene stops here, with the ground and the
    // input object but no driver.
    if (!car) return;
    // The car is initialised before it is entered, and the driver gets its reference last, so its
    // updates only ever see a car that is ready.
    car->Init();
    car->Enter();
    GameObject::Create("Driver")->AddComponent<DriftDriver>()->car = car;
}

void BuildFlight(engine::Scene&) {
    BuildGround();
    RegisterVehicleTemplates();
    auto* pads = GameObject::Create("VehicleControls")->AddComponent<game::VehicleControls>();
    pads->useDesktop = false;
    pads->joy = {0.2f, 1};       // on and a little to the right
    pads->look = {0.25f, 0.5f};  // turning gently, nose tilted
    // Starts 25 units up and 100 behind the origin, so the jet has the rows of posts ahead of it.
    GameObject* go = engine::Prefabs::Instantiate(VehicleTemplate("FighterJet"), {0, 25, -100});
    auto* jet = go ? go->GetComponent<game::VehiclePlane>() : nullptr;
    if (!jet) return;
    jet->Init();
    jet->Enter();
}

}  // namespace

void RegisterVehicleTestScenes() {
    engine::SceneManager::RegisterScene("VehicleDrift", BuildDrift);
    engine::SceneManager::RegisterScene("VehicleFlight", BuildFlight);
}

}  // namespace content
