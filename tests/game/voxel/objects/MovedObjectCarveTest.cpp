// Carving a building as the game's scenes place one: moved, rotated, scaled, with cells of 0.5 and its
// mesh pivoted to the bottom centre. Requests come in world space and must empty exactly the cells the
// shape covers in the building's own cells; fragments must start where their cells were, at their cell
// size and with the building's rotation. Expected cells and places are worked out here from the
// placement alone, not through the object's transforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "game/voxel/objects/VoxCollider.h"
#include "game/voxel/objects/VoxModifiers.h"
#include "tests/game/voxel/objects/CarveScene.h"

namespace {

using carve_scene::CarveScene;
using engine::Vector3;
using engine::Vector3Int;
using game::DestructionMode;
using game::DestructionType;
using game::DynamicVoxelObj;

using Cell = std::tuple<int, int, int>;
using CellSet = std::set<Cell>;

constexpr Vector3Int kSize{8, 6, 4};
constexpr float kCell = 0.5f;
const Vector3 kPivot{0.5f, 0.0f, 0.5f};  // bottom centre of the mesh on the object's origin
const Vector3 kPosition{10.0f, 2.0f, -4.0f};
const engine::Quaternion kRotation = engine::Euler(-90.0f, 30.0f, 0.0f);  // stood upright, then turned

/// How the building stands.
struct Placement {
    float rootScale = 1.0f;
};

/// The world position of cell `c`'s centre: the mesh spans cells times the cell size with cell (0, 0, 0)
/// centred on the mesh holder, the holder is shifted so the pivot point of those bounds sits on the
/// object's origin, and the object is scaled, rotated and moved.
Vector3 CellToWorld(const Vector3& c, const Placement& p) {
    const Vector3 extent = Vector3(kSize) * kCell;
    const Vector3 boundsMin = Vector3(-0.5f * kCell);
    const Vector3 holder = -(kPivot * extent + boundsMin);
    return kPosition + kRotation * ((c * kCell + holder) * p.rootScale);
}

/// A direction along the building's own axis `axis`, in world space.
Vector3 AxisToWorld(const Vector3& axis) {
    return kRotation * axis;
}

CellSet Solid(const game::VoxelData& grid) {
    CellSet out;
    for (int z = 0; z < grid.length.z; ++z)
        for (int y = 0; y < grid.length.y; ++y)
            for (int x = 0; x < grid.length.x; ++x)
                if (grid.voxels[size_t(game::VoxelData::To1D(x, y, z, grid.length))].active)
                    out.insert({x, y, z});
    return out;
}

/// Cells of the grid whose centre passes `inside`.
template <class F>
CellSet CellsWhere(F inside) {
    CellSet out;
    for (int z = 0; z < kSize.z; ++z)
        for (int y = 0; y < kSize.y; ++y)
            for (int x = 0; x < kSize.x; ++x)
                if (inside(Vector3(float(x), float(y), float(z)))) out.insert({x, y, z});
    return out;
}

CellSet SphereCells(const Vector3& centre, float range) {
    return CellsWhere(
        [&](const Vector3& p) { return glm::dot(p - centre, p - centre) <= range * range + 1e-3f; });
}

CellSet CubeCells(const Vector3& centre, float half) {
    return CellsWhere([&](const Vector3& p) {
        return std::abs(p.x - centre.x) <= half + 1e-3f && std::abs(p.y - centre.y) <= half + 1e-3f &&
               std::abs(p.z - centre.z) <= half + 1e-3f;
    });
}

CellSet LineCells(const Vector3& a, const Vector3& b, float radius) {
    return CellsWhere([&](const Vector3& p) {
        const Vector3 ab = b - a;
        float t = glm::dot(p - a, ab) / glm::dot(ab, ab);
        t = std::clamp(std::isnan(t) ? 0.0f : t, 0.0f, 1.0f);
        const Vector3 q = a + ab * t;
        return glm::dot(p - q, p - q) <= radius * radius + 1e-3f;
    });
}

std::string Describe(const CellSet& s) {
    std::string out;
    for (const auto& [x, y, z] : s)
        out += "(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + ") ";
    return out;
}

void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_LT(engine::Distance(actual, expected), 1e-3f)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of (" << expected.x
        << ", " << expected.y << ", " << expected.z << ")";
}

struct MovedObjectCarveTest : ::testing::Test {
    CarveScene scene;

    DynamicVoxelObj* Building(DestructionMode mode, const Placement& p,
                              game::IsolationMode isolation = game::IsolationMode::None) {
        return scene.MakeObject(
            CarveScene::Block(kSize), mode, isolation, "Building", [&](DynamicVoxelObj* o) {
                o->setPivot = true;
                o->pivotPlacement = kPivot;
                o->objectScale = kCell;
                o->dynamicScale = kCell;
                o->transform()->SetPositionAndRotation(kPosition, kRotation);
                o->transform()->SetLocalScale(Vector3(p.rootScale));
                o->dynamicSettings->defaultVoxelSettings.cover = 1.0f;  // every carved cell becomes a piece
            });
    }
};

TEST_F(MovedObjectCarveTest, WorldRequestsEmptyTheCellsTheirShapeCovers) {
    // Requests are built from cell positions through the placement; ranges are in cells.
    struct Case {
        const char* name;
        Placement placement;
        DestructionType type;
        Vector3 start;  // cells
        Vector3 end;    // cells (lines)
        float range;
    } cases[] = {
        // Ranges keep clear of the distances at which cells lie (1, sqrt 2, 2, ...), where the rounding
        // of a moved point decides a cell either way.
        {"sphere", {}, DestructionType::Sphere, {3, 2, 1}, {0, 0, 0}, 1.5f},
        {"sphere between cells", {}, DestructionType::Sphere, {4.5f, 3.5f, 2.0f}, {0, 0, 0}, 1.2f},
        {"cube", {}, DestructionType::Cube, {5, 3, 2}, {0, 0, 0}, 1.2f},
        {"line", {}, DestructionType::Line, {1, 1, 1}, {6, 4, 1}, 1.3f},
        {"sphere, scaled building", {2.0f}, DestructionType::Sphere, {2, 4, 2}, {0, 0, 0}, 1.5f},
        {"line, scaled building", {2.0f}, DestructionType::Line, {0, 5, 3}, {7, 5, 0}, 1.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicVoxelObj* b = Building(DestructionMode::Remove, c.placement);
        const CellSet before = Solid(*b->voxelData());
        ASSERT_EQ(before.size(), size_t(kSize.x * kSize.y * kSize.z));
        const Vector3 start = CellToWorld(c.start, c.placement);
        const Vector3 end = c.type == DestructionType::Line ? CellToWorld(c.end, c.placement) : Vector3(0);
        ASSERT_TRUE(b->AddDestruction(std::make_shared<game::DestructionData>(c.type, start, end, c.range)));
        scene.Frames(3);
        CellSet expected = c.type == DestructionType::Sphere ? SphereCells(c.start, c.range)
                           : c.type == DestructionType::Cube ? CubeCells(c.start, c.range)
                                                             : LineCells(c.start, c.end, c.range);
        CellSet emptied;
        const CellSet after = Solid(*b->voxelData());
        std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                            std::inserter(emptied, emptied.begin()));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(emptied, expected) << "emptied " << Describe(emptied) << "\nexpected "
                                     << Describe(expected);
        engine::Destroy(b->gameObject());
        scene.Frame();
    }
}

TEST_F(MovedObjectCarveTest, VoxColliderRequestsFollowItsOptions) {
    // A hit at a cell's centre whose contact normal points along the building's +x axis (out of the
    // surface hit). The line runs from the contact point into the surface, range world units deep.
    struct Case {
        const char* name;
        DestructionType type;
        bool useObjScale;
        float destructionRadius;
        float rangeInCells;  // what the request's range must be
        Placement placement;
    } cases[] = {
        {"sphere, radius in cells", DestructionType::Sphere, false, 1.5f, 1.5f, {}},
        {"sphere, radius in world units", DestructionType::Sphere, true, 1.1f, 1.1f / kCell, {}},
        {"line, radius in cells", DestructionType::Line, false, 1.3f, 1.3f, {}},
        {"line, radius in world units", DestructionType::Line, true, 0.65f, 0.65f / kCell, {}},
        {"line, scaled building", DestructionType::Line, false, 1.3f, 1.3f, {2.0f}},
    };
    const Vector3 hitCell{6, 3, 2};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicVoxelObj* b = Building(DestructionMode::Remove, c.placement);
        auto* wallCollider = b->gameObject()->AddComponent<engine::BoxCollider>();
        auto* ball = engine::GameObject::Create("Ball")->AddComponent<game::VoxCollider>();
        ball->destructionType = c.type;
        ball->useObjScale = c.useObjScale;
        ball->destructionRadius = c.destructionRadius;
        const Vector3 normal = AxisToWorld({1, 0, 0});
        engine::Collision hit;
        hit.collider = wallCollider;
        hit.relativeVelocity = Vector3(0, 0, 20.0f);
        hit.contacts.push_back({CellToWorld(hitCell, c.placement), normal, 0, nullptr, wallCollider});
        const CellSet before = Solid(*b->voxelData());
        ball->OnCollisionEnter(hit);
        ASSERT_TRUE(b->destructionActive);
        scene.Frames(3);
        // In cells, the line's far end lies range world units along -x: range / (cell x scale) cells.
        const Vector3 end = hitCell - Vector3(c.rangeInCells / (kCell * c.placement.rootScale), 0, 0);
        const CellSet expected = c.type == DestructionType::Sphere ? SphereCells(hitCell, c.rangeInCells)
                                                                   : LineCells(hitCell, end, c.rangeInCells);
        CellSet emptied;
        const CellSet after = Solid(*b->voxelData());
        std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                            std::inserter(emptied, emptied.begin()));
        EXPECT_EQ(emptied, expected) << "emptied " << Describe(emptied) << "\nexpected "
                                     << Describe(expected);
        engine::Destroy(b->gameObject());
        engine::Destroy(ball->gameObject());
        scene.Frame();
    }
}

/// Where the fragment's cell `k` is in the world, through its own object (cell size from its scale).
Vector3 FragmentCellToWorld(const game::VoxelObjBase& f, const Vector3& k) {
    return f.targetFilter.Get()->transform()->TransformPoint(k * f.GetSingleVoxelSize());
}

TEST_F(MovedObjectCarveTest, GridFragmentsStartWhereTheirCellsWere) {
    // A carved 3 x 3 x 3 block comes out as one fragment whose cells sit on the cells they were.
    DynamicVoxelObj* b = Building(DestructionMode::SingleFragment, {});
    const Vector3 centre{4, 2, 2};
    ASSERT_TRUE(b->AddDestruction_Cube(CellToWorld(centre, {}), 1.2f));
    scene.Frames(4);
    const auto fragments = CarveScene::ActiveFragments();
    ASSERT_EQ(fragments.size(), 1u);
    auto* f = fragments[0]->GetComponent<game::VoxelObjBase>();
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->GetSingleVoxelSize(), kCell);
    EXPECT_LT(engine::Distance(fragments[0]->transform()->rotation() * Vector3(1, 2, 3),
                               kRotation * Vector3(1, 2, 3)),
              1e-4f);
    const Vector3 lowest = centre - Vector3(1);
    for (const Vector3 k : {Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(0, 2, 0), Vector3(1, 1, 2)})
        ExpectNear(FragmentCellToWorld(*f, k), CellToWorld(lowest + k, {}), "fragment cell");
}

TEST_F(MovedObjectCarveTest, SingleCellPiecesSitOnTheirCellsAtTheCellSize) {
    DynamicVoxelObj* b = Building(DestructionMode::VoxelFragment, {});
    const Vector3 centre{2, 3, 1};
    ASSERT_TRUE(b->AddDestruction_Sphere(CellToWorld(centre, {}), 1.2f));
    scene.Frames(4);
    std::vector<engine::GameObject*> pieces;
    const std::string cloneName = engine::Prefabs::CloneName(carve_scene::kVoxelTemplate);
    for (engine::Transform* t : engine::GameObject::FindObjectsOfType<engine::Transform>())
        if (t->gameObject()->name() == cloneName) pieces.push_back(t->gameObject());
    const CellSet carved = SphereCells(centre, 1.2f);
    ASSERT_EQ(pieces.size(), carved.size());
    for (engine::GameObject* piece : pieces) {
        const Vector3 at = piece->transform()->position();
        const auto match = std::find_if(carved.begin(), carved.end(), [&](const Cell& c) {
            const auto [x, y, z] = c;
            return engine::Distance(CellToWorld(Vector3(float(x), float(y), float(z)), {}), at) < 1e-3f;
        });
        EXPECT_NE(match, carved.end())
            << "a piece at (" << at.x << ", " << at.y << ", " << at.z << ") is on no carved cell";
        EXPECT_EQ(piece->transform()->localScale(), Vector3(kCell));
        EXPECT_LT(
            engine::Distance(piece->transform()->rotation() * Vector3(1, 2, 3), kRotation * Vector3(1, 2, 3)),
            1e-4f);
    }
}

TEST_F(MovedObjectCarveTest, LoosePartsFallFromWhereTheyWere) {
    // Cutting the layer y = 2 (the building's own up axis before it is stood upright) frees the layers
    // above; they come out as one part whose cells sit on the cells they were.
    DynamicVoxelObj* b = Building(DestructionMode::Remove, {}, game::IsolationMode::Fragment);
    ASSERT_TRUE(b->AddDestruction_Line(CellToWorld({-1, 2, 0}, {}), CellToWorld({8, 2, 0}, {}), 1.2f));
    scene.Frames(3);
    ASSERT_TRUE(b->AddDestruction_Line(CellToWorld({-1, 2, 3}, {}), CellToWorld({8, 2, 3}, {}), 1.2f));
    scene.Frames(8);
    const auto parts = CarveScene::ActiveFragments();
    ASSERT_EQ(parts.size(), 1u);
    auto* part = parts[0]->GetComponent<game::VoxelObjBase>();
    ASSERT_NE(part, nullptr);
    ASSERT_TRUE(part->voxelData());
    EXPECT_FALSE(part->setPivot);
    EXPECT_FLOAT_EQ(part->GetSingleVoxelSize(), kCell);
    const Vector3 lowest{0, 3, 0};
    EXPECT_EQ(part->voxelData()->length, Vector3Int(8, 3, 4));
    for (const Vector3 k : {Vector3(0, 0, 0), Vector3(7, 0, 0), Vector3(0, 2, 3), Vector3(3, 1, 2)})
        ExpectNear(FragmentCellToWorld(*part, k), CellToWorld(lowest + k, {}), "loose part cell");
}

TEST_F(MovedObjectCarveTest, DestructionForcePushesAlongOrAgainstTheBlast) {
    engine::Prefabs::Register("Prefab/TestFreeFragment", [](engine::GameObject& root) {
        auto* v = root.AddComponent<game::VoxelObjBase>();
        v->QuickSetup(game::VoxelManager::Instance());
        v->setPivot = false;
        root.AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    });
    for (const bool inverse : {false, true}) {
        SCOPED_TRACE(inverse ? "inverse" : "outwards");
        DynamicVoxelObj* b = scene.MakeObject(
            CarveScene::Block(kSize), DestructionMode::SingleFragment, game::IsolationMode::None, "Building",
            [&](DynamicVoxelObj* o) {
                o->setPivot = true;
                o->pivotPlacement = kPivot;
                o->objectScale = o->dynamicScale = kCell;
                o->transform()->SetPositionAndRotation(kPosition, kRotation);
                o->dynamicSettings->fragmentPrefab = "Prefab/TestFreeFragment";
                o->gameObject()->AddComponent<game::Mod_DestructionForce>()->inverseDirection = inverse;
            });
        const Vector3 blast = CellToWorld({7.5f, 5.5f, 3.5f}, {});  // the corner: the piece lies inwards
        ASSERT_TRUE(b->AddDestruction_Cube(blast, 1.2f));
        scene.Frames(6);
        std::vector<engine::GameObject*> fragments;
        for (engine::Rigidbody* r : engine::GameObject::FindObjectsOfType<engine::Rigidbody>())
            if (r->gameObject()->name() == engine::Prefabs::CloneName("Prefab/TestFreeFragment"))
                fragments.push_back(r->gameObject());
        ASSERT_EQ(fragments.size(), 1u);
        auto* body = fragments[0]->GetComponent<engine::Rigidbody>();
        // From where the piece was spawned (its one cell, (7, 5, 3)): it has moved since.
        const Vector3 away = engine::Normalized(CellToWorld({7, 5, 3}, {}) - blast);
        const Vector3 v = body->velocity();
        ASSERT_GT(engine::Magnitude(v), 1.0f);
        EXPECT_GT(glm::dot(engine::Normalized(v), inverse ? -away : away), 0.99f);
        engine::Destroy(b->gameObject());
        engine::Destroy(fragments[0]);
        scene.Frame();
    }
}

}  // namespace
