/*
 * Assembles the wheel test: ground with marker posts, a car made of blocks and four wheel
 * colliders, and a camera rig that follows it. The car is built before the camera because the rig
 * needs its transform. After that nothing here runs per frame; the driver and wheel components
 * attached to the car and tyres do the work.
 */
#include "content/scenes/wheel_test/WheelTestScene.h"

#include "content/scenes/wheel_test/WheelTestCar.h"
#include "engine/camera_rig/FreeLookRig.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/Lighting.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

#include <memory>

namespace content {
namespace {

using engine::GameObject;
using engine::Vector3;

// Gives each caller a material of its own, so blocks never share a colour by accident.
std::shared_ptr<engine::Material> Paint(const engine::Color& c) {
    auto m = std::make_shared<engine::Material>();
    m->color = c;
    return m;
}

GameObject* Block(const char* name, const Vector3& at, const Vector3& size, const engine::Color& color,
                  engine::Transform* parent = nullptr) {
    GameObject* go = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    go->SetName(name);
    // The parent is set first, so the position and scale that follow are taken in the parent's
    // space.
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalScale(size);
    go->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(Paint(color));
    return go;
}

void BuildGround() {
    // The arena's ground, with posts round the circle the car drives to read its speed and slide by
    // (markers only: a spin-out may carry the car past them).
    GameObject* ground = Block("Ground", {0, -0.5f, 0}, {400, 1, 400}, {0.42f, 0.5f, 0.36f});
    // Only the ground gets a collider here, because Block adds none.
    ground->AddComponent<engine::BoxCollider>();
    for (int i = 0; i < 12; ++i) {
        // Twelve posts at 30 degrees close the full circle, at a radius of 24.
        float a = float(i) * 30.0f;
        Vector3 at = engine::AngleAxis(a, engine::Vec3::up) * Vector3{0, 0.75f, 24};
        Block("Post", at, {0.4f, 1.5f, 0.4f}, {0.85f, 0.8f, 0.7f});
    }
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({48, -35, 0});
    sun->AddComponent<engine::Light>();
    engine::RenderSettings::Reset();
}

GameObject* BuildCar(const Vector3& at) {
    // The root keeps a scale of 1 and the visible body is a scaled child. Scaling the root itself
    // would stretch the cabin and the wheel mounts with it.
    GameObject* car = GameObject::Create("WheelTestCar");
    car->transform()->SetPosition(at);
    // The same size as the body block below, so what is seen is what collides. The cabin has no
    // collider.
    car->AddComponent<engine::BoxCollider>()->SetSize({1.8f, 0.6f, 4});
    auto* rb = car->AddComponent<engine::Rigidbody>();
    rb->SetMass(1000);
    // Lowered to the underside of the body box, which makes the car harder to tip over in a turn.
    rb->SetCenterOfMass({0, -0.3f, 0});
    Block("Body", {0, 0, 0}, {1.8f, 0.6f, 4}, {0.75f, 0.2f, 0.15f}, car->transform());
    Block("Cabin", {0, 0.55f, -0.3f}, {1.5f, 0.5f, 1.8f}, {0.3f, 0.35f, 0.45f}, car->transform());
    auto* driver = car->AddComponent<CircleDriver>();
    // The order of these loops matters: front before rear, left before right. CircleDriver steers
    // wheels 0 and 1 and loosens the grip of those from 2 on, going by index alone.
    for (float z : {1.3f, -1.3f})
        for (float x : {-0.95f, 0.95f}) {
            GameObject* mount = GameObject::Create("WheelCollider", car->transform());
            // The wheels sit at 0.95 to each side, just outside the body's half width of 0.9.
            mount->transform()->SetLocalPosition({x, -0.15f, z});
            auto* wheel = mount->AddComponent<engine::WheelCollider>();
            driver->wheels.emplace_back(wheel);
            // The tyre is left without a parent, since WheelVisual writes its world pose every
            // frame. Its y scale is the tyre's width, because the cylinder is later turned on its
            // side.
            GameObject* tyre = engine::CreatePrimitive(engine::PrimitiveType::Cylinder);
            tyre->SetName("Tyre");
            tyre->transform()->SetLocalScale({0.7f, 0.15f, 0.7f});
            tyre->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(Paint({0.12f, 0.12f, 0.12f}));
            tyre->AddComponent<WheelVisual>()->wheel = wheel;
        }
    return car;
}

void BuildCamera(engine::Transform* car) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    // Far enough to keep the whole 400 unit ground in view from anywhere on it.
    cam->AddComponent<engine::Camera>()->farClipPlane = 600;
    auto* rig = cam->AddComponent<engine::FreeLookRig>();
    rig->SetFollow(car);
    rig->SetLookAt(car);
    rig->middleOrbit = {3.5f, 9};
    rig->topOrbit = {8, 6};
    rig->bottomOrbit = {1, 6};
    // A three-quarter view from behind and to the left, turning with the car.
    rig->headingRelativeToTarget = true;
    rig->xAxis.value = 40;
    rig->yAxis.value = 0.55f;
}

void BuildWheelTest(engine::Scene&) {
    BuildGround();
    // Steering right from here circles the origin, well inside the posts.
    GameObject* car = BuildCar({-8, 0.7f, 0});
    // The rig both follows and looks at the car's root, not at one of its blocks.
    BuildCamera(car->transform());
}

}  // namespace

void RegisterWheelTestScene() {
    engine::SceneManager::RegisterScene("WheelTest", BuildWheelTest);
}

}  // namespace content
