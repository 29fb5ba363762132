#include "content/scenes/model_gallery/ModelGalleryScene.h"

#include <algorithm>

#include "content/models/Models.h"
#include "content/models/rig/RigLoader.h"
#include "content/templates/voxel/VoxelTemplates.h"
#include "engine/physics/Collider.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/Lighting.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Time.h"
#include "game/voxel/manager/VoxelManager.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector3;

// Where the first-person views are set up: in front of the rows, looking away from them.
constexpr float kViewSpotX = -24.0f;
constexpr float kViewSpotZ = 70.0f;
constexpr float kViewSpotStep = 6.0f;

GameObject* Block(const char* name, Vector3 centre, Vector3 size, engine::Color colour) {
    GameObject* b = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    b->SetName(name);
    b->transform()->SetPosition(centre);
    b->transform()->SetLocalScale(size);
    auto material = std::make_shared<engine::Material>();
    material->color = colour;
    b->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    return b;
}

void BuildGroundAndSun() {
    // The Arena's ground and sun, so the models are seen in the light the game has.
    Block("Ground", {0, -0.5f, 0}, {400, 1, 400}, {0.42f, 0.5f, 0.36f})->AddComponent<engine::BoxCollider>();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({48, -35, 0});
    sun->AddComponent<engine::Light>();
    engine::RenderSettings::Reset();
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogStartDistance = 120;
    engine::RenderSettings::fogEndDistance = 420;
}

/// How far below its origin a figure's lowest cell lies, in metres (0 for a missing rig).
float Drop(const std::string& name) {
    const std::optional<Rig> rig = LoadRig(name);
    if (!rig) return 0.0f;
    float low = 0.0f;
    for (const RigPart& p : rig->parts)
        low = std::min(low, (rig->JointInRig(p.name).z - p.pivot.z) * rig->cellSize);
    return -low;
}

GameObject* Place(const std::string& rig, Vector3 at, float yaw, const RigBuildOptions& options = {}) {
    GameObject* go = BuildRig(rig, nullptr, options);
    go->transform()->SetPosition(at);
    go->transform()->SetRotation(engine::Euler(0, yaw, 0));
    return go;
}

}  // namespace

const std::vector<std::string>& GalleryViewModels() {
    return WeaponModelNames();
}

size_t GalleryTour::StationAt(uint64_t frame) const {
    if (stations.empty()) return 0;
    return std::min(size_t(frame / kGalleryStationFrames), stations.size() - 1);
}

void GalleryTour::Update() {
    if (stations.empty()) return;
    const Station& s = stations[StationAt(engine::Time::frameCount())];
    transform()->SetPosition(s.position);
    transform()->LookAt(s.target);
    if (auto* camera = gameObject()->GetComponent<engine::Camera>()) {
        camera->fieldOfView = s.fieldOfView;
        camera->nearClipPlane = s.nearClip;
    }
}

namespace {

void BuildGallery(engine::Scene&) {
    BuildGroundAndSun();
    auto* vm = GameObject::FindObjectOfType<game::VoxelManager>(true);
    if (!vm) vm = GameObject::Create("VoxelManager")->AddComponent<game::VoxelManager>();
    ConfigureVoxelManager(*vm);

    // The player beside a table with the weapons in two rows, muzzles to the side so they show
    // their sides (seen from the front, the scene's +x is on the left).
    Place("PlayerBody", {-4.2f, 0, 0.4f}, 0);
    Block("Table", {0, 0.45f, 0}, {6.4f, 0.9f, 1.8f}, {0.96f, 0.95f, 0.91f});
    const std::vector<std::string>& weapons = WeaponModelNames();
    for (size_t i = 0; i < weapons.size(); ++i) {
        const float x = 2.6f - float(i % 8) * 0.74f, z = i < 8 ? -0.45f : 0.45f;
        Place(weapons[i], {x, 0.9f + Drop(weapons[i]), z}, 90);  // lying on the table
    }
    Place("Rocket", {-2.0f, 0.9f + Drop("Rocket"), 0.85f}, 90);
    Place("Bullet", {-2.6f, 0.9f + Drop("Bullet"), 0.85f}, 90);
    // Props beside the player.
    Place("Tnt", {-6, 0, 1}, 20);
    Place("PortalBlue", {-8, 0, -1}, 20);
    Place("PortalOrange", {-10, 0, -1}, 20);
    Place("Pet", {-5.4f, 0, -1.2f}, 30);  // at the player's heels
    // The pick-ups on the other side of the table.
    const std::pair<const char*, Vector3> pickups[] = {{"HolderPad", {6, 0, 1}},
                                                       {"VideoBadge", {6, 2.2f, 1}},
                                                       {"Diamond", {8.5f, 0.4f, 1}},
                                                       {"AmmoBox", {10.5f, 0, 1}},
                                                       {"MoneyCage", {14, 0, 0}}};
    for (const auto& [rig, at] : pickups)
        Place(rig, at, 20);

    // Vehicles in a row, turned to show three quarters.
    const std::vector<std::string>& vehicles = VehicleModelNames();
    const float spacing[] = {0, 6, 12, 19, 29, 40, 54};
    for (size_t i = 0; i < vehicles.size(); ++i)
        Place(vehicles[i], {-30 + spacing[std::min<size_t>(i, 6)], 0, -14}, -35);

    // The bosses at the back, carvable as they will be in a fight.
    RigBuildOptions carvable;
    carvable.carvable = true;
    carvable.colliders = true;
    const std::vector<std::string>& bosses = BossModelNames();
    for (size_t i = 0; i < bosses.size(); ++i)
        Place(bosses[i], {-54 + float(i) * 36, 0, -60}, -15, carvable);

    // First-person views: each view model at a spot of its own, its origin where the camera goes.
    const std::vector<std::string>& views = GalleryViewModels();
    for (size_t i = 0; i < views.size(); ++i)
        Place(views[i] + "View", {kViewSpotX + float(i) * kViewSpotStep, 1.6f, kViewSpotZ}, 0);

    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->farClipPlane = 600;
    auto* tour = cam->AddComponent<GalleryTour>();
    tour->stations = {
        {{-6, 22, 55}, {-8, 8, -30}, 60},             // everything
        {{-0.5f, 2.4f, 4.2f}, {-0.5f, 0.9f, 0}, 60},  // the player and the weapons
        {{-24, 3.5f, -5}, {-24, 0.8f, -14}, 60},      // the cars
        {{0, 5, -1}, {0, 1, -14}, 60},                // the tanks and the jet
        {{21, 5, -3}, {24, 1.8f, -14}, 60},           // the helicopter
        {{0, 18, 25}, {0, 16, -60}, 60},              // the bosses
        {{10, 3.5f, 9}, {10, 1, 0}, 60},              // the pick-ups
    };
    // A view model's camera sits on its origin looking forward (+z).
    for (size_t i = 0; i < views.size(); ++i) {
        const Vector3 eye{kViewSpotX + float(i) * kViewSpotStep, 1.6f, kViewSpotZ};
        tour->stations.push_back({eye, eye + Vector3{0, 0, 1}, 60, 0.02f});
    }
    tour->Update();
}

}  // namespace

void RegisterModelGalleryScene() {
    RegisterVoxelTemplates();
    engine::SceneManager::RegisterScene("ModelGallery", BuildGallery);
}

}  // namespace content
