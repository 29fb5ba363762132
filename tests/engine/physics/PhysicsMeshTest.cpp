// Mesh colliders: baking on a worker thread, the swap on the main thread, and the lifetime rules.
#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsTestWorld.h"

#include <future>

namespace physics_test {
namespace {

// A square of two triangles in the y = 0 plane, `half` units from the centre.
std::shared_ptr<MeshSnapshot> Quad(float half) {
    auto m = std::make_shared<MeshSnapshot>();
    m->positions = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
    // Both triangles are wound so that the cross product of their edges points to +y. The ray test
    // below relies on this when it expects an upward normal from above.
    m->indices = {0, 2, 1, 0, 3, 2};
    return m;
}

TEST(PhysicsMesh, BakedOnAWorkerAndHitOnlyAfterTheSwap) {
    TestWorld t;
    BodyDef def;
    def.userData = 7;
    BodyHandle body = t.world->BodyCreate(def);
    // Baking needs only const access to the world, which is what allows it to run on a worker
    // while the main thread goes on stepping.
    const PhysicsWorld& baker = *t.world;
    std::shared_ptr<const MeshSnapshot> snapshot = Quad(2);
    auto bake =
        std::async(std::launch::async, [&baker, snapshot] { return baker.MeshBake(snapshot, false); });
    // The step may overlap the bake. The ray after it must miss, because no collider uses the mesh
    // yet.
    t.Steps(1);
    EXPECT_FALSE(t.world->QueryRay({0, 5, 0}, {0, -1, 0}, 10, kAllLayers, QueryTriggers::Collide));
    std::shared_ptr<const BakedMesh> baked = bake.get();
    ASSERT_TRUE(baked);
    // Even a finished bake changes nothing in the world; the mesh can be hit only once a shape and
    // a collider are made from it below.
    EXPECT_FALSE(t.world->QueryRay({0, 5, 0}, {0, -1, 0}, 10, kAllLayers, QueryTriggers::Collide));
    ShapeHandle shape = t.world->ShapeCreateMesh(baked, {1, 1, 1});
    ColliderHandle c = t.world->ColliderCreate({shape, body, {0, 0, 0}, {1, 0, 0, 0}, false, 0, 7});
    auto hit = t.world->QueryRay({1, 5, 1}, {0, -1, 0}, 10, kAllLayers, QueryTriggers::Collide);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, c);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
    // The quad reaches 2 units from its centre, so a ray at x = 3 passes beside it.
    EXPECT_FALSE(t.world->QueryRay({3, 5, 0}, {0, -1, 0}, 10, kAllLayers, QueryTriggers::Collide));
}

TEST(PhysicsMesh, MeshDroppedDuringItsBakeStaysAliveUntilTheBakeEnds) {
    TestWorld t;
    const PhysicsWorld& baker = *t.world;
    // The two promises fix the order: the job reports that it runs, then waits until the test has
    // dropped its own pointer. Without them the bake could be over before the reset, and the
    // lifetime rule would go untested.
    std::promise<void> started;
    std::promise<void> release;
    auto go = release.get_future().share();
    std::shared_ptr<MeshSnapshot> mesh = Quad(3);
    // A big grid so the bake takes a while.
    for (int i = 0; i < 20000; ++i) {
        // The index becomes a cell of a grid 200 wide and 100 deep; i = 405, for example, gives x
        // = 5, z = 2. These triangles lie at y = -1, below the quad, so a ray from above meets the
        // quad first.
        float x = float(i % 200), z = float(i / 200);
        uint32_t base = uint32_t(mesh->positions.size());
        mesh->positions.insert(mesh->positions.end(), {{x, -1, z}, {x + 1, -1, z}, {x, -1, z + 1}});
        mesh->indices.insert(mesh->indices.end(), {base, base + 2, base + 1});
    }
    // The job captures its own shared pointer by value, and after the reset this is the reference
    // that keeps the snapshot alive. The rest is captured by reference, which holds because the
    // result is fetched before those locals go out of scope.
    auto bake = std::async(std::launch::async, [&, snap = std::shared_ptr<const MeshSnapshot>(mesh)] {
        started.set_value();
        go.wait();
        return baker.MeshBake(snap, false);
    });
    started.get_future().wait();
    mesh.reset();  // the owner replaces or destroys its mesh while the job still runs
    release.set_value();
    std::shared_ptr<const BakedMesh> baked = bake.get();
    ASSERT_TRUE(baked);
    BodyHandle body = t.world->BodyCreate({});
    ShapeHandle shape = t.world->ShapeCreateMesh(baked, {2, 1, 2});
    t.world->ColliderCreate({shape, body, {0, 0, 0}, {1, 0, 0, 0}, false, 0, 1});
    baked.reset();
    t.world->ShapeDestroy(shape);  // the collider alone now keeps the baked data alive
    // At x = z = 5 the ray would miss the unscaled quad, which reaches only 3, so a hit at y = 0
    // proves that the scale was applied too.
    auto hit = t.world->QueryRay({5, 5, 5}, {0, -1, 0}, 10, kAllLayers, QueryTriggers::Collide);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);  // scaled by 2 in x and z, the quad now reaches 6
}

struct BrokenMeshCase {
    const char* name;
    std::vector<Vector3> positions;
    std::vector<uint32_t> indices;
};

TEST(PhysicsMesh, BrokenMeshesBakeToNothingWithAWarning) {
    // Three positions allow indices 0 to 2, so 3 is out of range, and four indices do not divide
    // into whole triangles.
    const BrokenMeshCase cases[] = {
        {"empty", {}, {}},
        {"index out of range", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3}},
        {"partial triangle", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2, 0}},
    };
    TestWorld t;
    for (const BrokenMeshCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so a warning from an earlier mesh cannot satisfy the check.
        LogCapture capture;
        auto mesh = std::make_shared<MeshSnapshot>(MeshSnapshot{c.positions, c.indices, nullptr});
        EXPECT_FALSE(t.world->MeshBake(mesh, false));
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "mesh bake skipped"));
    }
    // The null a failed bake returns may be passed straight on: it gives an invalid shape handle.
    EXPECT_FALSE(t.world->ShapeCreateMesh(nullptr, {1, 1, 1}));
}

TEST(PhysicsMesh, ConvexMeshCollidesOnADynamicBody) {
    TestWorld t;
    t.Floor();
    auto cube = std::make_shared<MeshSnapshot>();
    // The three low bits of i choose the signs of x, y and z, which yields each corner once. For i
    // = 5, binary 101, the corner is (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        cube->positions.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    cube->indices = {0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7};  // enough for a hull: every corner is used
    // The second argument asks for a convex hull, where the tests above bake the triangles as they
    // are.
    auto baked = t.world->MeshBake(cube, true);
    ASSERT_TRUE(baked);
    BodyDef def;
    def.type = BodyType::Dynamic;
    def.position = {0, 2, 0};
    BodyHandle body = t.world->BodyCreate(def);
    t.world->ColliderCreate(
        {t.world->ShapeCreateMesh(baked, {1, 1, 1}), body, {0, 0, 0}, {1, 0, 0, 0}, false, 0, 1});
    t.Steps(200);
    EXPECT_NEAR(t.world->BodyGetPose(body).position.y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace physics_test
