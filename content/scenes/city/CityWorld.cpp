#include "content/scenes/city/CityWorld.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "content/models/CityGenerator.h"
#include "content/models/rig/RigLoader.h"
#include "content/scenes/city/StreamedVoxFile.h"
#include "content/templates/vehicles/VehicleTemplates.h"
#include "content/templates/voxel/VoxelTemplates.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/render/components/Lighting.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/layers/GameLayers.h"
#include "game/core/sound/SoundMgr.h"
#include "game/modes/city/CityDynamicLoad.h"
#include "game/voxel/manager/VoxelManager.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector3;

// Colours of the ground, one shared material each.
std::shared_ptr<engine::Material> Paint(const engine::Color& c) {
    static std::map<std::tuple<float, float, float>, std::shared_ptr<engine::Material>> cache;
    auto& m = cache[{c.r, c.g, c.b}];
    if (!m) {
        m = std::make_shared<engine::Material>();
        m->color = c;
    }
    return m;
}

const engine::Color kAsphalt{0.30f, 0.31f, 0.33f};
const engine::Color kPavement{0.66f, 0.65f, 0.62f};
const engine::Color kGrass{0.40f, 0.58f, 0.32f};
const engine::Color kWater{0.22f, 0.46f, 0.62f};
const engine::Color kRiverBed{0.36f, 0.34f, 0.30f};
const engine::Color kLine{0.92f, 0.92f, 0.86f};
const engine::Color kPole{0.25f, 0.26f, 0.28f};
const engine::Color kLampGlow{1.0f, 0.92f, 0.62f};
const engine::Color kBark{0.42f, 0.30f, 0.20f};
const engine::Color kLeaves{0.26f, 0.50f, 0.26f};
const engine::Color kWood{0.58f, 0.42f, 0.26f};

// A box primitive: centre, full size, colour; a static box collider when `solid`.
GameObject* Slab(GameObject* parent, const std::string& name, const Vector3& centre, const Vector3& size,
                 const engine::Color& colour, bool solid) {
    GameObject* go = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    go->SetName(name);
    go->transform()->SetParent(parent->transform(), false);
    go->transform()->SetPosition(centre);
    go->transform()->SetLocalScale(size);
    go->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(Paint(colour));
    if (solid) go->AddComponent<engine::BoxCollider>();
    return go;
}

// Walkable ground: portals stand on it and the placing gun and TNT aim at it.
GameObject* Walkable(GameObject* go) {
    go->SetLayer(game::layers::kGround);
    go->SetTag("ground");
    return go;
}

GameObject* Shape(GameObject* parent, engine::PrimitiveType type, const std::string& name, const Vector3& at,
                  const Vector3& scale, const engine::Color& colour) {
    GameObject* go = engine::CreatePrimitive(type);
    go->SetName(name);
    go->transform()->SetParent(parent->transform(), false);
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale(scale);
    go->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(Paint(colour));
    return go;
}

bool Wanted(const CityWorldOptions& o, int district) {
    return o.districts.empty() ||
           std::find(o.districts.begin(), o.districts.end(), district) != o.districts.end();
}

// The ground: asphalt on both banks (the streets), the river bed between them, the water.
void BuildGround(GameObject* root, const CityPlan& city) {
    GameObject* ground = GameObject::Create("Ground", root->transform());
    ground->AddComponent<engine::NavMeshSource>();
    const float half = city.halfExtent + 40;
    const float river = CityPlan::kRiverHalfWidth;
    const float bank = half - river;
    // The banks reach down to the bed: one who goes into the river meets a wall, not the open space
    // under a thin slab (and a fall out of the world beyond the bed).
    Walkable(Slab(ground, "SouthBank", {0, -2, -river - bank * 0.5f}, {2 * half, 4, bank}, kAsphalt, true));
    Walkable(Slab(ground, "NorthBank", {0, -2, river + bank * 0.5f}, {2 * half, 4, bank}, kAsphalt, true));
    Walkable(Slab(ground, "RiverBed", {0, -3.5f, 0}, {2 * half, 1, 2 * river}, kRiverBed, true));
    // The water is for the eye: the bed under it is what one stands on.
    Slab(root, "River", {0, -1.4f, 0}, {2 * half, 0.1f, 2 * river}, kWater, false);
    // Bridges level with the streets, with a railing along each side.
    for (size_t i = 0; i < city.bridgeX.size(); ++i) {
        const float x = city.bridgeX[i];
        const std::string n = "Bridge" + std::to_string(i + 1);
        const float w = 2 * CityPlan::kBridgeHalfWidth;
        Walkable(Slab(ground, n, {x, -0.5f, 0}, {w, 1, 2 * river + 2}, kPavement, true));
        for (int s : {-1, 1})
            Slab(root, n + "Rail", {x + s * (w * 0.5f - 0.2f), 0.5f, 0}, {0.3f, 1, 2 * river + 2}, kPole,
                 true);
        // Piers down to the bed.
        Slab(root, n + "Pier", {x, -2.2f, 0}, {w * 0.6f, 2.4f, 1.5f}, kPavement, true);
    }
    // Centre lines of the streets between the blocks, for the eye.
    const float reach = city.halfExtent;
    for (int c = 0; c <= CityPlan::kColumns; ++c) {
        const float x = (c - CityPlan::kColumns * 0.5f) * CityPlan::kPitch;
        for (int s : {-1, 1})
            Slab(root, "LineNS", {x, 0.01f, s * (reach + CityPlan::kRiverHalfWidth) * 0.5f},
                 {0.25f, 0.02f, reach - CityPlan::kRiverHalfWidth}, kLine, false);
    }
}

// A block's pavement, raised a kerb's height above the street (agents climb 0.4 m).
void BuildBlockPad(GameObject* ground, const CityBlock& b, int index) {
    const bool green = b.kind == CityBlockKind::Park;
    Walkable(Slab(ground, "Block" + std::to_string(index), {b.x, 0.075f, b.z},
                  {CityPlan::kBlockSize + 2, 0.15f, CityPlan::kBlockSize + 2}, green ? kGrass : kPavement,
                  true));
}

void BuildLamp(GameObject* parent, const Vector3& at) {
    GameObject* lamp = GameObject::Create("Lamp", parent->transform());
    lamp->transform()->SetPosition(at);
    Slab(lamp, "Pole", at + Vector3{0, 3, 0}, {0.2f, 6, 0.2f}, kPole, true);
    Slab(lamp, "Head", at + Vector3{0, 6.1f, 0}, {0.6f, 0.25f, 0.6f}, kLampGlow, false);
}

void BuildTree(GameObject* parent, const Vector3& at, float size) {
    GameObject* tree = GameObject::Create("Tree", parent->transform());
    tree->transform()->SetPosition(at);
    Slab(tree, "Trunk", at + Vector3{0, 1.5f * size, 0}, {0.4f * size, 3 * size, 0.4f * size}, kBark, true);
    Shape(tree, engine::PrimitiveType::Sphere, "Crown", at + Vector3{0, 3.8f * size, 0},
          Vector3{3.2f, 2.8f, 3.2f} * size, kLeaves);
}

void BuildPark(GameObject* parent, const CityBlock& b, uint32_t& seed) {
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    GameObject* park = GameObject::Create("Park", parent->transform());
    const float h = CityPlan::kBlockSize * 0.5f - 3;
    for (int i = 0; i < 10; ++i) {
        const Vector3 at{b.x + (next() * 2 - 1) * h, 0.15f, b.z + (next() * 2 - 1) * h};
        // Keep the middle path free.
        if (std::abs(at.x - b.x) < 3 || std::abs(at.z - b.z) < 3) continue;
        BuildTree(park, at, 0.8f + next() * 0.5f);
    }
    Slab(park, "PathNS", {b.x, 0.16f, b.z}, {3, 0.02f, CityPlan::kBlockSize}, kPavement, false);
    Slab(park, "PathEW", {b.x, 0.16f, b.z}, {CityPlan::kBlockSize, 0.02f, 3}, kPavement, false);
    for (int s : {-1, 1}) {
        Slab(park, "Bench", {b.x + 3.2f, 0.55f, b.z + s * 8.0f}, {0.6f, 0.15f, 2.2f}, kWood, true);
        Slab(park, "Bench", {b.x - 3.2f, 0.55f, b.z + s * 8.0f}, {0.6f, 0.15f, 2.2f}, kWood, true);
    }
}

game::VoxelManager* FindVoxelManager() {
    // The manager is kept across scenes: reuse the one of an earlier scene.
    auto* vm = GameObject::FindObjectOfType<game::VoxelManager>(true);
    if (!vm) vm = GameObject::Create("VoxelManager")->AddComponent<game::VoxelManager>();
    ConfigureVoxelManager(*vm);
    return vm;
}

// One building: a carvable voxel object stood upright (the model is stored z-up), anchored on its
// bottom face with its base centre on the lot, asleep until the streaming wakes it. A child box
// of its footprint carves the navigation mesh while it stands.
game::DynamicVoxelObj* BuildBuilding(GameObject* parent, game::VoxelManager* vm, const CityLot& lot) {
    GameObject* go = GameObject::Create("Building" + std::to_string(lot.index + 1), parent->transform());
    go->SetActive(false);
    go->SetLayer(game::layers::kBuilding);
    go->transform()->SetPosition({lot.x, 0.15f, lot.z});
    go->transform()->SetRotation(engine::Euler(-90, lot.yaw, 0));
    auto* obj = go->AddComponent<game::DynamicVoxelObj>();
    obj->QuickSetup(vm);
    obj->objectScale = kCityCell;
    obj->dynamicScale = kCityCell;
    obj->pivotPlacement = {0.5f, 0.5f, 0.0f};
    obj->isolationOrigin = game::IsolationOrigin::ZNeg;
    obj->destroyScore = true;
    // Read on a worker ahead of the building's turn, handed over in a frame of its own after it.
    auto* source = go->AddComponent<StreamedVoxFile>();
    source->modelPath = lot.ModelPath();
    source->paced = true;

    GameObject* footprint = GameObject::Create("Footprint", go->transform());
    footprint->transform()->SetPosition(go->transform()->position());
    footprint->transform()->SetRotation(engine::Euler(0, lot.yaw, 0));
    auto* obstacle = footprint->AddComponent<engine::NavMeshObstacle>();
    const float height = lot.plan.height * kCityCell;
    obstacle->SetCenter({0, height * 0.5f, 0});
    obstacle->SetSize({lot.plan.width * kCityCell, height, lot.plan.depth * kCityCell});
    return obj;
}

// Parked cars along the kerb of a block: generated car models with one box to bump into, asleep
// until their district wakes.
void ParkCars(GameObject* parent, const CityBlock& b, int blockIndex, std::vector<GameObject*>& out) {
    static const char* const kCars[] = {"CarTaxi", "CarSport", "CarJeep"};
    if (b.kind == CityBlockKind::Park || (b.column + b.row) % 2 != 0) return;
    const float kerb = CityPlan::kBlockSize * 0.5f + 2.6f;
    for (int k = 0; k < 2; ++k) {
        GameObject* car = GameObject::Create("ParkedCar", parent->transform());
        car->SetActive(false);
        const float along = (k == 0 ? -8.0f : 9.0f);
        car->transform()->SetPosition({b.x + along, 0, b.z + (k == 0 ? -kerb : kerb)});
        car->transform()->SetRotation(engine::Euler(0, k == 0 ? 90.0f : -90.0f, 0));
        BuildRig(kCars[size_t(blockIndex + k) % 3], car->transform());
        car->SetLayer(game::layers::kBuilding);  // something to stand behind, not to grab
        auto* box = car->AddComponent<engine::BoxCollider>();
        box->SetCenter({0, 0.8f, 0});
        box->SetSize({1.9f, 1.6f, 4.4f});
        out.push_back(car);
    }
}

}  // namespace

CityWorld BuildCityWorld(const CityWorldOptions& options) {
    const CityPlan& city = ShippedCityPlan();
    CityWorld world;
    game::SoundMgr::Instance();  // the building-break sound plays through it
    RegisterVoxelTemplates();
    world.root = GameObject::Create("City");

    GameObject* sun = GameObject::Create("Sun", world.root->transform());
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<engine::Light>();
    engine::RenderSettings::Reset();
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogStartDistance = 180;
    engine::RenderSettings::fogEndDistance = 520;

    BuildGround(world.root, city);
    GameObject* ground = GameObject::Find("Ground");
    GameObject* props = GameObject::Create("StreetProps", world.root->transform());
    GameObject* houses = GameObject::Create("Buildings", world.root->transform());
    GameObject* cars = GameObject::Create("ParkedCars", world.root->transform());
    game::VoxelManager* vm = FindVoxelManager();

    std::vector<std::vector<GameObject*>> carsOf(city.districts.size());
    Vector3 sum{0, 0, 0};
    int built = 0;
    uint32_t parkSeed = 12345;
    for (size_t i = 0; i < city.blocks.size(); ++i) {
        const CityBlock& b = city.blocks[i];
        if (!Wanted(options, b.district)) continue;
        BuildBlockPad(ground, b, int(i));
        const float e = CityPlan::kBlockSize * 0.5f + 1.5f;
        for (int sx : {-1, 1})
            for (int sz : {-1, 1})
                BuildLamp(props, {b.x + sx * e, 0, b.z + sz * e});
        if (b.kind == CityBlockKind::Park) {
            BuildPark(props, b, parkSeed);
            world.holderSpots.push_back({b.x, 0.2f, b.z});
            world.diamondSpots.push_back({b.x + 6, 0.2f, b.z + 6});
        }
        ParkCars(cars, b, int(i), carsOf[size_t(b.district)]);
        // The streets round the block: holders at two corners, diamonds in the middle of a side.
        const float corner = CityPlan::kBlockSize * 0.5f + 5;
        world.holderSpots.push_back({b.x + corner, 0, b.z + corner});
        world.diamondSpots.push_back({b.x - corner, 0, b.z});
        sum += Vector3{b.x, 0, b.z};
        ++built;
    }
    if (built > 0) {
        // The street corner nearest the middle of what was built.
        const Vector3 mid = sum / float(built);
        const float p = CityPlan::kPitch;
        world.square = {std::round(mid.x / p + 0.5f) * p - p * 0.5f, 0, std::round(mid.z / p) * p};
        if (std::abs(world.square.z) < CityPlan::kRiverHalfWidth + 2)
            world.square.z = -CityPlan::kRiverHalfWidth - 4;
    }

    // Buildings, area by area in the plan's streaming order; the district's parked cars after them.
    GameObject* loaderGo = GameObject::Create("CityDynamicLoad", world.root->transform());
    world.loader = loaderGo->AddComponent<game::CityDynamicLoad>();
    for (size_t d = 0; d < city.districts.size(); ++d) {
        if (!Wanted(options, int(d))) continue;
        game::CityArea area;
        area.name = city.districts[d];
        // The middle first and quickly; the outskirts, out of sight at first, at a gentler pace.
        area.delay = d <= 1 ? 0.02f : 0.05f;
        for (const CityLot& lot : city.lots) {
            if (lot.district != int(d)) continue;
            game::DynamicVoxelObj* b = BuildBuilding(houses, vm, lot);
            world.buildings.emplace_back(b);
            area.buildings.emplace_back(b->gameObject());
        }
        for (GameObject* car : carsOf[d])
            area.buildings.emplace_back(car);
        world.loader->areas.push_back(std::move(area));
    }

    if (options.navigation) {
        engine::NavMeshBuildSettings nav;
        nav.cellSize = 0.4f;
        nav.cellHeight = 0.1f;
        nav.tileSize = 80;
        const float half = city.halfExtent + 30;
        nav.bounds = engine::Bounds{{0, 3.25f, 0}, {2 * half, 13.5f, 2 * half}};
        world.navigable = engine::NavMesh::Build(nav);
        if (!world.navigable) engine::Debug::LogError("City: the navigation mesh could not be built");
    }
    engine::Debug::Log("City: " + std::to_string(world.buildings.size()) + " buildings in " +
                       std::to_string(world.loader->areas.size()) + " areas");
    return world;
}

}  // namespace content
