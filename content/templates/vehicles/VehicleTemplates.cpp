/*
 * Assembles drivable vehicles from code: cars and tanks on four wheel colliders, aircraft on a
 * plain rigidbody. A single table maps each key to a builder, and the key list, the prefab
 * registrations and BuildVehicle all read it. Wheeled builders fill a Wheeled description and pass
 * it to WheeledVehicle, which uses a voxel car model if one can be loaded and plain boxes
 * otherwise; Car and Tank then add their own parts. Wheeled vehicles and aircraft alike get
 * health, entry zone and camera from Common. The weapon templates have to be registered before a
 * tank or aircraft is built, which RegisterVehicleTemplates takes care of.
 */
#include "content/templates/vehicles/VehicleTemplates.h"

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

#include "content/models/rig/RigLoader.h"
#include "content/templates/weapons/WeaponTemplates.h"
#include "engine/camera_rig/FreeLookRig.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/Effects.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Transform.h"
#include "game/core/layers/GameLayers.h"
#include "game/player/health/HealthItem.h"
#include "game/player/weapons/Weapon.h"
#include "game/sandbox/catalogue/SandboxItemDataContainer.h"
#include "game/vehicles/vehicle/VehicleChecker.h"
#include "game/vehicles/vehicle/VehicleControls.h"
#include "game/vehicles/vehicle/VehiclePlane.h"
#include "game/vehicles/vehicle/VehicleTank.h"
#include "game/voxel/manager/VoxelManager.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

constexpr int kVehicleLayer = game::layers::kVehicle;  // one of the layers bullets and explosions search

std::shared_ptr<engine::Material> Paint(const Color& c) {
    auto m = std::make_shared<engine::Material>();
    m->color = c;
    return m;
}

// For a cylinder, x and z of `size` set the diameter and y runs along its axis.
GameObject* Shape(engine::PrimitiveType type, engine::Transform* parent, const char* name, const Vector3& at,
                  const Vector3& size, const Color& c) {
    GameObject* go = engine::CreatePrimitive(type);
    go->SetName(name);
    go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalScale(size);
    go->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(Paint(c));
    return go;
}

// Scales the colour and leaves alpha alone: the battle tank's green of 0.42 becomes 0.357 on its
// turret at 0.85.
Color Dim(const Color& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

GameObject* Box(engine::Transform* parent, const char* name, const Vector3& at, const Vector3& size,
                const Color& c) {
    return Shape(engine::PrimitiveType::Cube, parent, name, at, size, c);
}

/// What a wheeled vehicle is made of; the driving tuning is the game's (CarSettings) unless set.
struct Wheeled {
    Vector3 half{0.9f, 0.45f, 2.0f};  ///< body half size
    float mass = 250;
    float radius = 0.35f;
    // Half the distance between left and right wheels, as the mounts sit at -track and +track:
    // 0.85 sets them 1.7 m apart.
    float track = 0.85f;
    // Half the distance between front and rear wheels, so 1.3 gives a wheelbase of 2.6 m.
    float axle = 1.3f;
    float mount = -0.3f;  ///< wheel mounts below the body's centre
    // Colours the plain hull only; it is not applied when the voxel model is used.
    Color paint{0.8f, 0.2f, 0.15f, 1};
    game::CarSettings drive;
    // Leaves out the cabin, where the turret goes, and moves the camera back from 9 to 11.
    bool tank = false;
    const char* model = nullptr;  ///< generated rig with Body and WheelFL..WheelRR parts, if any
};

/// Takes the wheel size and places from a car rig (its cells: x right, y front to back, z up), so
/// the wheel colliders sit in the model's wheels. False when the rig cannot be read.
bool FitToModel(const Rig& rig, Wheeled& w) {
    // Only the left wheels are measured, because the mounts mirror them to the right. The check
    // comes before any write, so `w` is unchanged when this returns false.
    if (!rig.Find("WheelFL") || !rig.Find("WheelRL") || !rig.Find("Body")) return false;
    const float cell = rig.cellSize;
    const Vector3 fl = rig.JointInRig("WheelFL") * cell;
    const Vector3 rl = rig.JointInRig("WheelRL") * cell;
    // The rig's origin is on the ground, so the height of the wheel's joint is the wheel's radius.
    w.radius = fl.z;
    w.track = std::fabs(fl.x);
    // y grows towards the rear, so the rear joint has the larger value. With cells of 0.1 m and
    // joints at y -14 and 12, the wheels are 2.6 m apart and the half is 1.3. The mounts are then
    // placed evenly about the root.
    w.axle = (rl.y - fl.y) * 0.5f;
    const engine::Vector3Int size = rig.Find("Body")->size;
    // The rig is z-up, so its x is the width and its y the length. The height keeps the value
    // asked for.
    w.half = {size.x * cell * 0.5f, w.half.y, size.y * cell * 0.5f};
    return true;
}

/// The catalogue record's health (800 when the record is missing, with a log line).
int CatalogueHealth(std::string_view key) {
    // Loaded once for all vehicles. A failed load is remembered as well, and each later call then
    // warns and returns 800.
    static std::shared_ptr<game::SandboxItemDataContainer> catalogue = game::SandboxItemDataContainer::Load();
    if (catalogue)
        if (auto d = catalogue->FindSandboxItemDataByPrefabName(game::SandboxType::Vehicle, key))
            return d->health;
    engine::Debug::LogWarning("VehicleTemplates: no catalogue record", key);
    return 800;
}

/// Health, entry zone and camera shared by every vehicle.
void Common(GameObject& root, game::Vehicle& v, std::string_view key, const Vector3& half,
            float camDistance) {
    auto* health = root.AddComponent<game::HealthItem>();
    // The death callback holds a Ref and tests it instead of keeping a raw pointer, so it does
    // nothing if the vehicle is gone by then.
    engine::Ref<game::Vehicle> self(&v);
    health->Init(CatalogueHealth(key),
                 [self] {
                     if (game::Vehicle* dead = self.Get()) dead->canDrive = false;
                 },
                 {});

    GameObject* zone = GameObject::Create("CheckHolder", root.transform());
    auto* trigger = zone->AddComponent<engine::BoxCollider>();
    // Adds 2 m on each side, front and back, and 1 m above and below. A jeep with half size (0.9,
    // 0.45, 2.0) gets a zone of 5.8 x 2.9 x 8.
    trigger->SetSize(half * 2.0f + Vector3(4, 2, 4));
    trigger->SetIsTrigger(true);
    zone->AddComponent<game::VehicleChecker>()->vehicle = self;
    zone->SetLayer(2);  // "Ignore Raycast": wheels and cameras look through it
    v.checkHolder = zone;

    GameObject* cam = GameObject::Create("CameraHolder");
    cam->transform()->SetParent(root.transform(), false);
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->farClipPlane = 1500;
    auto* rig = cam->AddComponent<engine::FreeLookRig>();
    rig->SetFollow(root.transform());
    rig->SetLookAt(root.transform());
    // All three orbits grow with camDistance: at 9 the top is {8.1, 3.6}, the middle {3.15, 9} and
    // the bottom {0.9, 5.4}.
    rig->topOrbit = {camDistance * 0.9f, camDistance * 0.4f};
    rig->middleOrbit = {camDistance * 0.35f, camDistance};
    rig->bottomOrbit = {camDistance * 0.1f, camDistance * 0.6f};
    rig->headingRelativeToTarget = false;
    // Starts switched off, so a vehicle nobody is driving adds no active camera to the scene.
    cam->SetActive(false);
    v.cameraHolder = cam;
    // Filled for a VehicleCar or a type derived from it. For other vehicles the cast gives null
    // and they keep only the camera holder.
    if (auto* car = dynamic_cast<game::VehicleCar*>(&v)) car->cameraFreeLook = rig;
}

// Builds what all four-wheeled vehicles have in common and returns the V component for the caller
// to extend. `w` holds the sizes asked for and `fitted` the ones taken from the model; the wheel
// colliders use `fitted`.
template <class V>
V* WheeledVehicle(GameObject& root, std::string_view key, const Wheeled& w) {
    root.SetLayer(kVehicleLayer);
    auto* rb = root.AddComponent<engine::Rigidbody>();
    rb->SetMass(w.mass);
    // Placed low in the body, against tipping over in turns: a half height of 0.45 puts it 0.36 m
    // below the centre. The same point is given to the vehicle further down.
    const Vector3 com{0, -w.half.y * 0.8f, 0};
    rb->SetCenterOfMass(com);
    rb->SetAngularDrag(0.5f);

    GameObject* body = GameObject::Create("Collider", root.transform());
    body->AddComponent<engine::BoxCollider>()->SetSize(w.half * 2.0f);
    body->SetLayer(kVehicleLayer);
    // The model's parts are voxel objects: without a voxel manager in the scene they would hold
    // nothing, so the plain shapes stand in.
    std::optional<Rig> rig = w.model && game::VoxelManager::Instance() ? LoadRig(w.model) : std::nullopt;
    Wheeled fitted = w;
    GameObject* figure = nullptr;
    // If fitting fails, `fitted` still equals `w`, so the wheels below suit the plain shapes
    // without a second case.
    if (rig && FitToModel(*rig, fitted)) {
        // The rig's origin is on the ground below the car's middle: where the tyres touch at rest.
        figure = BuildRig(*rig, root.transform());
        // 0.125 is half of the 0.25 m suspension travel set below. With the mount at -0.3 and a
        // radius of 0.35, the model's ground level lies 0.775 m below the root.
        figure->transform()->SetLocalPosition({0, w.mount - 0.125f - fitted.radius, 0});
        body->GetComponent<engine::BoxCollider>()->SetSize(fitted.half * 2.0f);
    } else {
        Box(root.transform(), "Hull", {}, w.half * 2.0f, w.paint);
        if (!w.tank)
            Box(root.transform(), "Cabin", {0, w.half.y * 1.5f, -w.half.z * 0.15f},
                {w.half.x * 1.8f, w.half.y * 1.1f, w.half.z}, {0.2f, 0.25f, 0.3f, 1});
    }

    auto* v = root.AddComponent<V>();
    v->drive.settings = w.drive;
    v->bodyMassCenter = com;
    v->collider = body;
    // A default for all wheeled kinds; Tank puts its own name in place afterwards.
    v->vehicleName = game::VehicleName::吉普车;
    const float xs[2] = {-fitted.track, fitted.track};
    static const char* const kModelWheels[4] = {"Body/WheelFL", "Body/WheelFR", "Body/WheelRL",
                                                "Body/WheelRR"};
    // The order is front left, front right, rear left, rear right: i % 2 picks the side and i < 2
    // the front. Wheel 2 thus sits at x -track and z -axle. kModelWheels follows the same order
    // and has to keep it.
    for (int i = 0; i < 4; ++i) {
        GameObject* mount = GameObject::Create(i < 2 ? "FrontWheel" : "RearWheel", root.transform());
        mount->transform()->SetLocalPosition({xs[i % 2], w.mount, i < 2 ? fitted.axle : -fitted.axle});
        auto* wheel = mount->AddComponent<engine::WheelCollider>();
        wheel->SetRadius(fitted.radius);
        wheel->SetMass(15);
        wheel->SetSuspensionDistance(0.25f);
        // The last value is the rest position, halfway along the travel. Changing it or the travel
        // means changing the 0.125 in the model's height too, or the model's tyres will hover or
        // sink.
        wheel->SetSuspensionSpring({20000, 2000, 0.5f});
        wheel->SetForceAppPointDistance(0.2f);
        // Wheels ignore layer 2, which holds the entry zone, and the vehicle layer. Without this
        // they could come to rest on their own body collider; it also means that they find no
        // support on other vehicles.
        wheel->SetLayerMask(~((1u << 2) | (1u << kVehicleLayer)));
        v->wheelColliders[size_t(i)] = wheel;
        if (figure)
            if (engine::Transform* part = figure->transform()->Find(kModelWheels[i])) {
                v->wheelMeshes[size_t(i)] = part;
                // The model's own wheel is used, so no plain tyre is made for this corner.
                continue;
            }
        // The wheel model sits apart from the mount so it can follow the wheel's pose.
        GameObject* model = GameObject::Create("WheelModel", root.transform());
        // The cylinder's axis is upright by default; the quarter turn about z lays it sideways
        // along the axle. The turn is on the child, so the WheelModel parent is free to take the
        // wheel's pose.
        Shape(engine::PrimitiveType::Cylinder, model->transform(), "Tyre", {},
              {w.radius * 2, 0.15f, w.radius * 2}, {0.08f, 0.08f, 0.08f, 1})
            ->transform()
            ->SetLocalEulerAngles({0, 0, 90});
        v->wheelMeshes[size_t(i)] = model->transform();
    }
    Common(root, *v, key, w.half, w.tank ? 11 : 9);
    // Called once collider, wheels and camera are in place. What Car and Tank add to the returned
    // component is not there yet at this point.
    v->BindParts();
    return v;
}

void Car(GameObject& root, std::string_view key, Wheeled w) {
    auto* car = WheeledVehicle<game::VehicleCar>(root, key, w);
    // Nitro flames at the back, off until the nitro is held.
    for (float side : {-0.4f, 0.4f}) {
        GameObject* exhaust = GameObject::Create("Nitro", root.transform());
        // Just behind the rear face: for a jeep at (±0.4, -0.18, -2.1). The half turn below points
        // the flame backwards.
        exhaust->transform()->SetLocalPosition({side, -w.half.y * 0.4f, -w.half.z - 0.1f});
        exhaust->transform()->SetLocalEulerAngles({0, 180, 0});
        auto* ps = exhaust->AddComponent<engine::ParticleSystem>();
        ps->def.playOnAwake = false;
        ps->def.startColor = {0.4f, 0.7f, 1, 1};
        ps->def.startSpeed = {5, 7};
        ps->def.startLifetime = {0.2f, 0.3f};
        ps->def.startSize = {0.3f, 0.4f};
        ps->def.endSize = 0.2f;
        ps->def.emissionRate = 80;
        ps->def.shapeAngle = 8;
        car->nitrogenAccelerationPS.push_back(ps);
    }
    // Tyre smoke behind the rear wheels, while the car slides.
    for (float side : {-w.track, w.track}) {
        GameObject* smoke = GameObject::Create("TyreSmoke", root.transform());
        // 0.1 m above the lowest point of a wheel at its mount height. For plain sizes with a half
        // length of 2.0 and a half width of 0.9 this is (±0.855, -0.55, -1.3).
        smoke->transform()->SetLocalPosition({side, w.mount - w.radius + 0.1f, -w.axle});
        // Pitched 60 degrees up and turned around, so the smoke rises away behind the car.
        smoke->transform()->SetLocalEulerAngles({-60, 180, 0});
        auto* ps = smoke->AddComponent<engine::ParticleSystem>();
        ps->def.playOnAwake = false;
        ps->def.startColor = {0.85f, 0.85f, 0.85f, 0.7f};
        ps->def.endColor = {1, 1, 1, 0};
        ps->def.startSpeed = {0.5f, 1.5f};
        ps->def.startLifetime = {0.8f, 1.2f};
        ps->def.startSize = {0.5f, 0.8f};
        ps->def.endSize = 3;
        ps->def.drag = 1;
        ps->def.emissionRate = 40;
        ps->def.shapeAngle = 40;
        car->tyreSmoke.push_back(ps);
    }
}

// Wheels and hull come from WheeledVehicle; the turret, barrel and gun are added here as a chain
// in which each part carries the next.
void Tank(GameObject& root, std::string_view key, const Color& paint, float damageScale) {
    Wheeled w;
    w.half = {1.3f, 0.5f, 2.4f};
    w.mass = 600;
    w.radius = 0.45f;
    w.track = 1.1f;
    w.axle = 1.6f;
    w.mount = -0.25f;
    w.paint = paint;
    w.drive.accelerationMultiplier = 6;  // heavier than a car: it must climb steep ramps
    w.tank = true;
    auto* tank = WheeledVehicle<game::VehicleTank>(root, key, w);
    GameObject* head = GameObject::Create("TankHead", root.transform());
    // The turret is 0.55 high, so at 0.8 its underside is at 0.525, just clear of the hull's top
    // at 0.5.
    head->transform()->SetLocalPosition({0, 0.8f, -0.2f});
    Box(head->transform(), "Turret", {}, {1.6f, 0.55f, 1.9f}, Dim(paint, 0.85f));
    // A child of the head, so turning the head swings the barrel along. Its origin is the rear end
    // of the tube, which runs from 0 to 2.2, so tilting it pivots at the turret and the gun at 2.2
    // sits on the tip.
    GameObject* barrel = GameObject::Create("TankBarrel", head->transform());
    barrel->transform()->SetLocalPosition({0, 0.1f, 0.9f});
    Box(barrel->transform(), "Tube", {0, 0, 1.1f}, {0.22f, 0.22f, 2.2f}, {0.2f, 0.22f, 0.2f, 1});
    tank->tankHead = head->transform();
    tank->tankBarrel = barrel->transform();
    // Found because a tank names no model and so gets the plain shapes. With a voxel model there
    // would be no "Hull" child to find.
    tank->tankBody = root.transform()->Find("Hull");
    tank->vehicleName = damageScale > 1 ? game::VehicleName::电磁坦克 : game::VehicleName::坦克;
    // The weapon is itself a prefab. If it cannot be made, the tank is still built, but without a
    // gun.
    if (GameObject* gun = engine::Prefabs::InstantiateUnder(WeaponTemplate("Tank"), barrel->transform())) {
        gun->transform()->SetLocalPosition({0, 0, 2.2f});
        tank->currentVehicleWeapon = gun->GetComponent<game::Weapon>();
    }
}

// Builds both kinds of aircraft. They have no wheels; `helicopter` chooses the size, type, model
// shapes and camera distance.
void Plane(GameObject& root, std::string_view key, bool helicopter) {
    root.SetLayer(kVehicleLayer);
    auto* rb = root.AddComponent<engine::Rigidbody>();
    rb->SetMass(800);
    // Physics cannot roll the aircraft about z; pitch and yaw stay free.
    rb->SetConstraints(engine::physics::FreezeRotationZ);
    GameObject* body = GameObject::Create("Collider", root.transform());
    const Vector3 half = helicopter ? Vector3(1.2f, 1.0f, 3.0f) : Vector3(1.0f, 0.7f, 4.0f);
    body->AddComponent<engine::BoxCollider>()->SetSize(half * 2.0f);
    body->SetLayer(kVehicleLayer);
    auto* plane = root.AddComponent<game::VehiclePlane>();
    plane->type = helicopter ? game::VehicleType::Helicopet : game::VehicleType::FighterJet;
    plane->vehicleName = helicopter ? game::VehicleName::武装直升机 : game::VehicleName::战斗机;
    plane->collider = body;
    plane->bodyForward = root.transform();
    plane->havePropellers = helicopter;
    // The model is turned -90 degrees about up at set-up, so it is built facing +x.
    GameObject* model = GameObject::Create("PlaneModel", root.transform());
    model->transform()->SetLocalEulerAngles({0, -90, 0});
    plane->planeMode = model->transform();
    engine::Transform* m = model->transform();
    const Color grey{0.45f, 0.5f, 0.55f, 1};
    if (helicopter) {
        const Color green{0.25f, 0.35f, 0.2f, 1};
        // The cabin ends at x -1.1, exactly where the tail boom begins; the boom runs back to
        // -4.1.
        Box(m, "Cabin", {0.5f, 0, 0}, {3.2f, 1.8f, 2.0f}, green);
        Box(m, "Tail", {-2.6f, 0.3f, 0}, {3.0f, 0.45f, 0.45f}, green);
        GameObject* main = GameObject::Create("MainRotor", m);
        main->transform()->SetLocalPosition({0.5f, 1.1f, 0});
        Box(main->transform(), "Blade", {}, {7.5f, 0.06f, 0.35f}, {0.1f, 0.1f, 0.1f, 1});
        Box(main->transform(), "Blade", {}, {0.35f, 0.06f, 7.5f}, {0.1f, 0.1f, 0.1f, 1});
        // The list takes the rotor's pivot and not the blades, so one turn moves both crossed
        // blades together.
        plane->rotors.bigPlusPropellers = {main->transform()};
        GameObject* tail = GameObject::Create("TailRotor", m);
        // Near the end of the boom and 0.3 to the side, beyond the boom's half width of 0.225, so
        // the blade turns beside it.
        tail->transform()->SetLocalPosition({-4.0f, 0.5f, 0.3f});
        // The tail rotor turns about its own forward axis: the helicopter's sideways line.
        tail->transform()->SetLocalEulerAngles({0, 0, 0});
        Box(tail->transform(), "Blade", {}, {0.2f, 1.4f, 0.05f}, {0.1f, 0.1f, 0.1f, 1});
        plane->rotors.smallPropellers = {tail->transform()};
    } else {
        Box(m, "Fuselage", {0, 0, 0}, {8.0f, 1.1f, 1.2f}, grey);
        Box(m, "Nose", {4.3f, -0.05f, 0}, {0.9f, 0.7f, 0.8f}, Dim(grey, 0.8f));
        Box(m, "Wings", {-0.5f, -0.1f, 0}, {2.4f, 0.15f, 9.0f}, grey);
        Box(m, "Fin", {-3.4f, 1.0f, 0}, {1.2f, 1.6f, 0.15f}, grey);
        Box(m, "Canopy", {2.0f, 0.6f, 0}, {1.6f, 0.5f, 0.7f}, {0.2f, 0.3f, 0.4f, 1});
    }
    if (GameObject* gun = engine::Prefabs::InstantiateUnder(WeaponTemplate("Plane"), root.transform())) {
        // At the front face of the collider, 3 m ahead for the helicopter and 4 m for the jet, and
        // 0.6 m below the centre.
        gun->transform()->SetLocalPosition({0, -0.6f, half.z});
        plane->currentVehicleWeapon = gun->GetComponent<game::Weapon>();
    }
    Common(root, *plane, key, half, helicopter ? 14 : 16);
}

using Builder = std::function<void(GameObject&, std::string_view)>;

// Derives the wheel places from the body: a half size of (1.1, 0.7, 3.6) gives an axle of 2.34 and
// a track of 1.045. Radius and mount height keep their defaults. If a model is named and can be
// read, its own wheel places and radius replace these.
Wheeled CarOf(Vector3 half, float mass, Color paint, int maxSpeed = 90, const char* model = nullptr) {
    Wheeled w;
    w.model = model;
    w.half = half;
    w.mass = mass;
    w.paint = paint;
    w.axle = half.z * 0.65f;
    w.track = half.x * 0.95f;
    w.drive.maxSpeed = maxSpeed;
    return w;
}

// The one place where a vehicle is defined: a new row appears in the key list and in both sets of
// templates. The key is also used to look up the health record, so a row without a record falls
// back to 800. The table is static, so references to its rows stay valid.
const std::vector<std::pair<std::string, Builder>>& Builders() {
    static const std::vector<std::pair<std::string, Builder>> all = {
        {"FalaJeep",
         [](GameObject& r, std::string_view k) {
             Car(r, k, CarOf({0.9f, 0.45f, 2.0f}, 250, {0.9f, 0.75f, 0.1f, 1}, 110, "CarSport"));
         }},
        {"Jeep",
         [](GameObject& r, std::string_view k) {
             Car(r, k, CarOf({0.9f, 0.45f, 2.0f}, 250, {0.3f, 0.45f, 0.25f, 1}, 90, "CarJeep"));
         }},
        {"Limousine",
         [](GameObject& r, std::string_view k) {
             Car(r, k, CarOf({0.9f, 0.4f, 2.8f}, 320, {0.1f, 0.1f, 0.12f, 1}, 90, "CarTaxi"));
         }},
        {"SemiTruck",
         [](GameObject& r, std::string_view k) {
             Car(r, k, CarOf({1.1f, 0.7f, 3.6f}, 600, {0.2f, 0.35f, 0.7f, 1}, 75));
         }},
        {"DumpTruck",
         [](GameObject& r, std::string_view k) {
             Car(r, k, CarOf({1.1f, 0.7f, 3.0f}, 550, {0.95f, 0.6f, 0.1f, 1}, 75));
         }},
        {"ArmoredCar",
         [](GameObject& r, std::string_view k) {
             Car(r, k, CarOf({1.0f, 0.6f, 2.4f}, 450, {0.35f, 0.38f, 0.3f, 1}, 80));
         }},
        {"OffRoader",
         [](GameObject& r, std::string_view k) {
             Car(r, k, CarOf({0.95f, 0.5f, 2.1f}, 270, {0.6f, 0.35f, 0.2f, 1}, 90, "CarJeep"));
         }},
        {"Van",
         [](GameObject& r, std::string_view k) {
             Car(r, k, CarOf({0.95f, 0.65f, 2.3f}, 300, {0.85f, 0.85f, 0.8f, 1}, 80));
         }},
        {"WideBody",
         [](GameObject& r, std::string_view k) {
             Car(r, k, CarOf({1.1f, 0.4f, 2.2f}, 280, {0.7f, 0.1f, 0.5f, 1}, 100));
         }},
        {"BattleTank",
         [](GameObject& r, std::string_view k) {
             Tank(r, k, {0.35f, 0.42f, 0.25f, 1}, 1);
         }},
        {"EmTank",
         [](GameObject& r, std::string_view k) {
             Tank(r, k, {0.25f, 0.3f, 0.5f, 1}, 1.5f);
         }},
        {"Gunship", [](GameObject& r, std::string_view k) { Plane(r, k, true); }},
        {"FighterJet", [](GameObject& r, std::string_view k) { Plane(r, k, false); }},
    };
    return all;
}

}  // namespace

const std::vector<std::string>& VehicleKeys() {
    // Copied from the table once, in its order.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const auto& [key, _] : Builders())
            k.push_back(key);
        return k;
    }();
    return keys;
}

std::string VehicleTemplate(std::string_view key) {
    return "Vehicles/" + std::string(key);
}

// Adds the vehicle to an existing object, which lets other templates build on it. The search is a
// plain walk through the table; for an unknown key it logs, returns false and leaves `root` as it
// was.
bool BuildVehicle(std::string_view key, GameObject& root) {
    for (const auto& [k, build] : Builders())
        if (k == key) {
            build(root, k);
            return true;
        }
    engine::Debug::LogError("VehicleTemplates: no vehicle " + std::string(key));
    return false;
}

void RegisterVehicleTemplates() {
    game::layers::NameLayers();
    // The tank and aircraft builders create their guns from these templates when they run, so they
    // must be known before any vehicle is instantiated.
    RegisterWeaponTemplates();
    for (const auto& [key, build] : Builders()) {
        // The callback outlives this loop, so it is given its own copies of the key and the
        // builder.
        const std::string k = key;
        const Builder b = build;
        engine::Prefabs::Register(VehicleTemplate(k), [k, b](GameObject& root) { b(root, k); });
    }
}

// Places three sample vehicles around `spot` and returns those that could be made, so the list may
// hold fewer than three.
std::vector<GameObject*> ParkVehicles(const Vector3& spot) {
    RegisterVehicleTemplates();
    // Created only if none exists, so repeated calls do not add a second one.
    if (!game::VehicleControls::Instance())
        GameObject::Create("VehicleControls")->AddComponent<game::VehicleControls>();
    // Offsets from `spot`, raised so that the vehicles settle onto the ground from above: with
    // `spot` at (10, 0, 5) the tank starts at (19, 1.5, 5).
    const std::pair<const char*, Vector3> parked[] = {
        {"Jeep", {-9, 1.2f, 0}},
        {"BattleTank", {9, 1.5f, 0}},
        {"FighterJet", {0, 1.2f, 12}},
    };
    std::vector<GameObject*> out;
    for (const auto& [key, at] : parked) {
        GameObject* go = engine::Prefabs::Instantiate(VehicleTemplate(key), spot + at);
        if (!go) continue;
        // Done before the vehicles are handed out, so the caller does not have to call Init on
        // them.
        if (auto* v = go->GetComponent<game::Vehicle>()) v->Init();
        out.push_back(go);
    }
    return out;
}

}  // namespace content
