// Building the mesh from marked scene geometry, sampling points on it, the headless dump and the
// debug lines.
#include "engine/core/Log.h"
#include "engine/nav/debug/NavDebugDraw.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/nav/NavTestScene.h"

#include <cmath>
#include <functional>

namespace nav_test {
namespace {

TEST(NavMeshBuild, FloorGivesAMeshInsideItsEdgesLessTheAgentRadius) {
    NavScene s;
    s.Floor(40, 20);
    ASSERT_TRUE(NavMesh::Build());
    const nav::MeshInfo info = NavMesh::Info();
    EXPECT_TRUE(info.built);
    EXPECT_GT(info.triangleCount, 0);
    EXPECT_GT(info.tileCount, 1);  // 40 m at 16 m tiles
    const Vector3 lo = info.bounds.Min(), hi = info.bounds.Max();
    // The floor reaches 20 m and 10 m from its centre. The mesh ends about 0.5 m earlier, the
    // agent's radius, and the slack of 0.3 m allows for rounding to cells.
    EXPECT_NEAR(lo.x, -19.5f, 0.3f);
    EXPECT_NEAR(hi.x, 19.5f, 0.3f);
    EXPECT_NEAR(lo.z, -9.5f, 0.3f);
    EXPECT_NEAR(hi.z, 9.5f, 0.3f);
    EXPECT_NEAR(lo.y, 0.0f, 0.25f);
    EXPECT_NEAR(hi.y, 0.0f, 0.25f);
    const std::string dump = NavMesh::DebugDump();
    EXPECT_NE(dump.find(std::to_string(info.triangleCount) + " triangles"), std::string::npos) << dump;
}

TEST(NavMeshBuild, DebugGeometryAndLinesCoverEveryTriangle) {
    NavScene s;
    s.Floor(20, 20);
    // The platform is 0.2 m high and centred at 0.1, so it rests on the floor with its top at 0.2.
    s.Block("Ramp", {0, 0.1f, 5}, {4, 0.2f, 4}, 3);  // a low platform of another area
    ASSERT_TRUE(NavMesh::Build());
    nav::DebugGeometry g;
    NavMeshSystem::Get().World().MeshGetDebugGeometry(g);
    // Indices come three to a triangle and areas one to a triangle, so both counts have to match
    // the triangle count in Info.
    ASSERT_EQ(int(g.indices.size()), NavMesh::Info().triangleCount * 3);
    ASSERT_EQ(g.areas.size() * 3, g.indices.size());
    EXPECT_NE(std::find(g.areas.begin(), g.areas.end(), 3), g.areas.end());
    std::vector<DebugLine> lines;
    DebugDraw draw(lines);
    NavDebugColors colors;
    DrawNavMesh(draw, NavMeshSystem::Get().World(), colors);
    // An edge shared by two triangles is drawn once for each, so the number of lines equals the
    // number of indices.
    ASSERT_EQ(lines.size(), g.indices.size());  // three edges per triangle
    int other = 0;
    for (const DebugLine& l : lines) {
        other += l.color == colors.otherArea;
        EXPECT_GE(l.from.y, colors.lift - 0.01f);  // floor at 0, the platform at 0.2
        // The highest allowed line start is the platform's 0.2 m, another 0.2 m of slack for the
        // mesh's height error, and the lift.
        EXPECT_LE(l.from.y, 0.2f + 0.2f + colors.lift);
    }
    EXPECT_GT(other, 0);
}

struct SourceCase {
    const char* name;
    std::function<void(NavScene&)> setup;
    NavMeshBuildSettings settings;
    bool built;
};

TEST(NavMeshBuild, OnlyStaticSolidMarkedCollidersAreSources) {
    auto unmarkedFloor = [](NavScene&) {
        GameObject* go = GameObject::Create("Plain");
        go->transform()->SetPosition({0, -0.5f, 0});
        go->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    };
    // Colliders on these layers count as sources without a NavMeshSource. The same unmarked floor
    // is tried with and without this setting.
    NavMeshBuildSettings byLayer;
    byLayer.colliderLayers = LayerMask::kDefault;
    const SourceCase cases[] = {
        {"nothing in the scene", [](NavScene&) {}, {}, false},
        {"marked floor", [](NavScene& s) { s.Floor(20, 20); }, {}, true},
        {"unmarked floor", unmarkedFloor, {}, false},
        {"unmarked floor on a source layer", unmarkedFloor, byLayer, true},
        {"marked floor on a dynamic body",
         [](NavScene& s) { s.Floor(20, 20)->AddComponent<Rigidbody>()->SetUseGravity(false); },
         {},
         false},
        {"marked trigger floor",
         [](NavScene& s) { s.Floor(20, 20)->GetComponent<BoxCollider>()->SetIsTrigger(true); },
         {},
         false},
        {"marked floor that is not walkable",
         [](NavScene& s) {
             // This is the only source in its case, so a build that finds geometry but no walkable
             // ground has to fail too.
             s.Block("Lava", {0, -0.5f, 0}, {20, 1, 20}, NavMesh::kNotWalkable);
         },
         {},
         false},
        {"marked parent of a floor",
         [](NavScene&) {
             // The mark sits on the parent and the collider on the child, so marking an object has
             // to cover the colliders below it.
             GameObject* parent = GameObject::Create("Parent");
             parent->AddComponent<NavMeshSource>();
             GameObject* child = GameObject::Create("Child", parent->transform());
             child->transform()->SetPosition({0, -0.5f, 0});
             child->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
         },
         {},
         true},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new scene, so no floor or mesh from the case before can decide its
        // result.
        NavScene s;
        c.setup(s);
        LogCapture capture;
        EXPECT_EQ(NavMesh::Build(c.settings), c.built);
        EXPECT_EQ(NavMesh::Info().built, c.built);
        if (!c.built) {
            // A build that finds nothing must say so in the log and not just return false.
            EXPECT_TRUE(capture.Contains(LogLevel::Warning, "NavMesh:"));
        }
    }
}

TEST(NavMeshBuild, SourceMeshIsTakenInItsObjectsFrame) {
    NavScene s;
    auto mesh = std::make_shared<Mesh>();
    const Vector3 quad[] = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    mesh->SetVertices(quad);
    // The winding makes both triangles face up: for 0, 2, 1 the cross product of the edges points
    // along +y. Recast judges walkable slope by the normal, so the reverse order would give no
    // ground.
    const int tris[] = {0, 2, 1, 0, 3, 2};
    mesh->SetTriangles(tris);
    GameObject* go = GameObject::Create("Deck");
    go->transform()->SetPosition({100, 3, 0});
    auto* source = go->AddComponent<NavMeshSource>();
    source->mesh = mesh;
    ASSERT_TRUE(NavMesh::Build());
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({100, 3.5f, 0}, hit, 1, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.y, 3.0f, 0.25f);
    // The quad is centred on its object's origin, so vertices taken without the object's position
    // would leave mesh right here, and this sample would find it.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 2, NavMesh::AllAreas));
}

TEST(NavMeshBuild, UnusableSettingsAreRefusedWithALogLine) {
    NavScene s;
    s.Floor(20, 20);
    NavMeshBuildSettings bad;
    bad.cellSize = 0;
    LogCapture capture;
    EXPECT_FALSE(NavMesh::Build(bad));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "unusable build settings"));
    EXPECT_EQ(NavMesh::DebugDump(), "NavMesh: none");
}

TEST(NavMeshBuild, BrokenOrHugeGeometryIsRefusedWithALogLine) {
    NavScene s;
    auto world = nav::CreateRecastWorld();
    nav::Geometry floor;
    floor.Append({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2}, nav::kAreaWalkable);
    // A good mesh is built first, so that the loop below can show a refused build removing it.
    ASSERT_TRUE(world->MeshBuild({}, floor));

    // The floor has four vertices, so index 99 is out of range. The indices are pushed directly
    // because Append would drop such a triangle before it reached the world.
    nav::Geometry badIndex = floor;
    badIndex.indices.push_back(0);
    badIndex.indices.push_back(1);
    badIndex.indices.push_back(99);
    nav::Geometry notANumber = floor;
    notANumber.vertices[1].y = std::nanf("");
    nav::Geometry huge = floor;
    huge.vertices[2] = {1e9f, 0, 1e9f};
    for (const nav::Geometry* g : {&badIndex, &notANumber, &huge}) {
        LogCapture capture;
        EXPECT_FALSE(world->MeshBuild({}, *g));
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "NavMesh:"));
        EXPECT_FALSE(world->MeshGetInfo().built);  // the old mesh is gone, not half-replaced
    }
    // Append drops a triangle with a broken index instead of the whole list.
    nav::Geometry appended;
    // There are three vertices, so 0, 1, 7 is dropped and 0, 1, 2 stays.
    appended.Append({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2, 0, 1, 7}, nav::kAreaWalkable);
    EXPECT_EQ(appended.TriangleCount(), 1);
}

struct SampleCase {
    const char* name;
    Vector3 point;
    float maxDistance;
    uint32_t mask;
    bool found;
};

TEST(NavMeshSample, FindsTheMeshWithinTheDistanceAndNotBeyond) {
    NavScene s;
    s.Floor(20, 20);  // walkable to 9.5 m from the centre
    // The pad covers z from 25 to 35, well clear of the floor, so a sample at z = 30 can only meet
    // area 4.
    s.Block("Pad", {0, -0.5f, 30}, {10, 1, 10}, 4);
    ASSERT_TRUE(NavMesh::Build());
    // Reach is a true distance, not a box. The diagonal point is 2 m outside the edge at 9.5 and
    // 1.6 m up, each within 2.1, but the distance is about 2.56, so nothing may be found.
    const SampleCase cases[] = {
        {"on the floor", {2, 0, 2}, 0.5f, NavMesh::AllAreas, true},
        {"1 m above, reach 2", {2, 1, 2}, 2, NavMesh::AllAreas, true},
        {"5 m above, reach 2", {2, 5, 2}, 2, NavMesh::AllAreas, false},
        {"3 m past the edge, reach 2", {12.5f, 0, 0}, 2, NavMesh::AllAreas, false},
        {"3 m past the edge, reach 4", {12.5f, 0, 0}, 4, NavMesh::AllAreas, true},
        {"diagonal beyond the sphere", {11.5f, 1.6f, 0}, 2.1f, NavMesh::AllAreas, false},
        {"walkable mask on the floor", {2, 0, 2}, 1, NavMesh::kWalkableMask, true},
        {"walkable mask on the other area", {0, 0, 30}, 1, NavMesh::kWalkableMask, false},
        {"that area's mask on it", {0, 0, 30}, 1, 1u << 4, true},
        {"empty mask", {2, 0, 2}, 1, 0, false},
        {"negative reach", {2, 0, 2}, -1, NavMesh::AllAreas, false},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.point, hit, c.maxDistance, c.mask), c.found);
        EXPECT_EQ(hit.hit, c.found);
        // After a miss only the hit flag is checked; the other fields are compared for found
        // points alone.
        if (!c.found) continue;
        EXPECT_LE(hit.distance, c.maxDistance + 1e-4f);
        EXPECT_NEAR(hit.distance, Distance(c.point, hit.position), 1e-4f);
        // The hit reports its area as mask bits, which have to overlap the mask that was asked
        // for.
        EXPECT_NE(hit.mask & c.mask, 0u);
    }
}

TEST(NavMeshSample, NothingWithoutAMesh) {
    NavScene s;
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 100, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::Info().built);
}

TEST(NavMeshBuild, SceneChangeDropsTheMesh) {
    NavScene s;
    SceneManager::RegisterScene("NavEmpty", [](Scene&) {});
    s.Floor(20, 20);
    ASSERT_TRUE(NavMesh::Build());
    SceneManager::LoadScene("NavEmpty");
    // The scene is given one frame to change, after which the old scene's mesh must be gone.
    s.runtime.StepFrames(1);
    EXPECT_FALSE(NavMesh::Info().built);
}

TEST(NavMeshBuild, NullBackendAnswersNothing) {
    Runtime runtime;
    // The system is added by hand to choose the null backend, so this test lays out its own floor
    // and does not use NavScene.
    runtime.AddSystem(std::make_unique<NavMeshSystem>(nav::CreateWorld("null")));
    GameObject* floor = GameObject::Create("Floor");
    floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    floor->AddComponent<NavMeshSource>();
    EXPECT_FALSE(NavMesh::Build());
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0.5f, 0}, hit, 5, NavMesh::AllAreas));
    GameObject* go = GameObject::Create("Agent");
    auto* agent = go->AddComponent<NavMeshAgent>();
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({3, 0, 3}));
    runtime.StepFrames(5);
    // The agent component must leave its object exactly at the origin over the five frames, hence
    // the comparison without a tolerance.
    EXPECT_EQ(go->transform()->position(), Vector3(0, 0, 0));
}

}  // namespace
}  // namespace nav_test
