// Boxes against a mesh collider that knows its voxel cells: they land on the cells' top faces and
// rest there, slide across the seams between cells and off an edge, fall once the cells under them
// are carved away, and do the same in every run. Rays keep hitting the mesh's triangles.
#include "PhysicsTestWorld.h"

#include <cmath>
#include <functional>

namespace {

using namespace physics_test;

/// Cells of a grid from a predicate, and the mesh of their outer faces (one quad per face, wound
/// outward), as the game's mesher makes them up to merging.
struct Grid {
    // Number of cells along each axis, not metres; the grid's size is length * cellSize.
    Vector3Int length;
    float cellSize;
    // Asked only for cells inside length: Cells() loops over that range and At() checks the bounds
    // first.
    std::function<bool(int, int, int)> solid;

    std::shared_ptr<VoxelCells> Cells() const {
        auto c = std::make_shared<VoxelCells>();
        c->length = length;
        c->cellSize = cellSize;
        // Rows run along x and are rounded up to whole 64-bit words: 8 cells take (8 + 63) / 64 =
        // 1 word, 65 cells take 2.
        c->wordsPerRow = (size_t(length.x) + 63) / 64;
        c->words.assign(c->wordsPerRow * size_t(length.y) * size_t(length.z), 0);
        // One bit per cell, with rows ordered by y and then z. In the 8 x 2 x 8 slab, cell (3, 1,
        // 2) is in word (1 + 2 * 2) * 1 + 0 = 5, bit 3. The words were zeroed above, so empty
        // cells need no write.
        for (int z = 0; z < length.z; ++z)
            for (int y = 0; y < length.y; ++y)
                for (int x = 0; x < length.x; ++x)
                    if (solid(x, y, z))
                        c->words[(size_t(y) + size_t(length.y) * size_t(z)) * c->wordsPerRow +
                                 size_t(x >> 6)] |= uint64_t(1) << (x & 63);
        return c;
    }
    // Everything outside the grid counts as empty, which is what gives the cells on the border
    // their outer faces.
    bool At(int x, int y, int z) const {
        return x >= 0 && y >= 0 && z >= 0 && x < length.x && y < length.y && z < length.z && solid(x, y, z);
    }
    std::shared_ptr<MeshSnapshot> Mesh(bool withCells) const {
        auto m = std::make_shared<MeshSnapshot>();
        for (int z = 0; z < length.z; ++z)
            for (int y = 0; y < length.y; ++y)
                for (int x = 0; x < length.x; ++x) {
                    if (!At(x, y, z)) continue;
                    for (int axis = 0; axis < 3; ++axis)
                        for (int side = 0; side < 2; ++side) {
                            Vector3Int n{0, 0, 0};
                            n[axis] = side ? 1 : -1;
                            // A face between two solid cells is inside the solid and is skipped.
                            // The full 8 x 2 x 8 slab keeps 2 * 64 + 4 * 16 = 192 quads.
                            if (At(x + n.x, y + n.y, z + n.z)) continue;
                            AddFace(*m, {x, y, z}, axis, side);
                        }
                }
        if (withCells) m->cells = Cells();
        return m;
    }
    void AddFace(MeshSnapshot& m, Vector3Int c, int axis, int side) const {
        // Taking the axes in cyclic order keeps (u, v, axis) right-handed whichever axis is
        // chosen: for axis 1 (y), u is z and v is x.
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        Vector3 corner[4];
        for (int k = 0; k < 4; ++k) {
            Vector3 p(float(c.x), float(c.y), float(c.z));
            // Side 1 moves the quad to the cell's far plane on this axis; side 0 leaves it on the
            // near one.
            p[axis] += float(side);
            // Over k = 0 to 3 the offsets in (u, v) are (0,0), (1,0), (1,1), (0,1): once round the
            // square, so the index lists below can split it along the diagonal from 0 to 2.
            p[u] += float(k == 1 || k == 2);
            p[v] += float(k >= 2);
            corner[k] = p * cellSize;
        }
        // Read before the corners are added, so it is the index of this face's first vertex. Faces
        // do not share vertices.
        const uint32_t base = uint32_t(m.positions.size());
        for (const Vector3& p : corner)
            m.positions.push_back(p);
        // (u, v) is counter-clockwise seen from +axis.
        const uint32_t front[6] = {0, 1, 2, 0, 2, 3}, back[6] = {0, 2, 1, 0, 3, 2};
        // The low side uses the reversed order, since its outward direction is -axis.
        for (uint32_t i : side ? front : back)
            m.indices.push_back(base + i);
    }
};

/// A static body with the grid's mesh collider at `origin`.
ColliderHandle Building(TestWorld& t, const Grid& g, bool withCells, const Vector3& origin = {0, 0, 0},
                        const Vector3& scale = {1, 1, 1}) {
    BodyDef def;
    def.position = origin;
    // Body and collider carry the same number, and the counter moves on once both have it, as in
    // TestWorld's own helpers, so numbers stay distinct within a world.
    def.userData = t.nextUser;
    BodyHandle body = t.world->BodyCreate(def);
    auto baked = t.world->MeshBake(g.Mesh(withCells), false);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(baked);
    ShapeHandle shape = t.world->ShapeCreateMesh(baked, scale);
    ColliderDef cd;
    cd.shape = shape;
    cd.body = body;
    cd.userData = t.nextUser++;
    ColliderHandle c = t.world->ColliderCreate(cd);
    t.world->ShapeDestroy(shape);
    return c;
}

// A slab 4 m square and 1 m thick in half-metre cells, its top at y = 1.
Grid Slab() {
    return {{8, 2, 8}, 0.5f, [](int, int, int) { return true; }};
}

struct LandCase {
    const char* name;
    Vector3 start;
    // Need not have unit length, as the test normalizes it: {k, 0, 0, 0} becomes the identity, so
    // the wide box starts out flat.
    Quaternion rotation;
    Vector3 half;
    Vector3 velocity;
    // The slab's top at 1 plus the half extent that ends up vertical: 1.2 for the tipped box,
    // whose half height is 0.2.
    float restY;  ///< of the box's centre, resting on a face
};

TEST(PhysicsVoxel, ABoxLandsOnTheCellsAndRestsOnTheirTop) {
    const float k = std::sqrt(0.5f);
    const LandCase cases[] = {
        {"dropped flat from a metre", {2, 2.5f, 2}, {1, 0, 0, 0}, {0.25f, 0.25f, 0.25f}, {0, 0, 0}, 1.25f},
        {"thrown down fast (no tunnelling)",
         {2, 4, 2},
         {1, 0, 0, 0},
         {0.25f, 0.25f, 0.25f},
         {0, -20, 0},
         1.25f},
        {"tipped on its edge, settles on a face",
         {2, 2, 2},
         {0.97f, 0, 0, 0.24f},
         {0.3f, 0.2f, 0.2f},
         {0, 0, 0},
         1.2f},
        {"corner first, turned about two axes",
         {1.3f, 2.5f, 2.6f},
         {0.9f, 0.3f, 0.1f, 0.3f},
         {0.2f, 0.2f, 0.2f},
         {0, 0, 0},
         1.2f},
        {"smaller than a cell, across a seam",
         {2.0f, 2, 2.0f},
         {1, 0, 0, 0},
         {0.1f, 0.1f, 0.1f},
         {0, 0, 0},
         1.1f},
        {"larger than many cells: the triangles answer",
         {2, 3, 2},
         {k, 0, 0, 0},
         {1.8f, 0.3f, 1.8f},
         {0, 0, 0},
         1.3f},
    };
    for (const LandCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld t;
        Building(t, Slab(), true);
        auto [box, col] = t.Box(BodyType::Dynamic, c.start, c.half, false, 0, glm::normalize(c.rotation));
        t.world->BodySetVelocity(box, c.velocity);
        float lowest = 1e9f;
        // 250 steps of 0.02 s are 5 s, time to fall, tumble and settle. The lowest height is taken
        // at every step because a box that sank in and was pushed out again would still end at the
        // right height.
        for (int i = 0; i < 250; ++i) {
            t.world->Step(0.02f);
            lowest = std::min(lowest, t.world->BodyGetPose(box).position.y);
        }
        const Pose p = t.world->BodyGetPose(box);
        EXPECT_NEAR(p.position.y, c.restY, 0.03f);
        EXPECT_GT(lowest, c.restY - 0.2f) << "it never sank far into the slab";
        EXPECT_LT(glm::length(t.world->BodyGetVelocity(box)), 0.05f) << "at rest";
        // On a face: one of its axes points straight up.
        float up = 0;
        for (int a = 0; a < 3; ++a) {
            Vector3 axis{0, 0, 0};
            axis[a] = 1;
            // The absolute value accepts a box that came to rest upside down or on its side. The
            // limit of 0.999 allows a tilt of about 2.6 degrees.
            up = std::max(up, std::abs((p.rotation * axis).y));
        }
        EXPECT_GT(up, 0.999f);
    }
}

struct SlideCase {
    const char* name;
    Grid grid;
    Vector3 origin, scale;
    // Includes the origin and the scale: 4 cells of 0.125 raised by 0.5 give 1.0, and the slab of
    // height 1 scaled by 2 gives 2.0.
    float top;  ///< of the grid, in the world
    // The x at which the roof ends: 8 * 0.5 and 32 * 0.125 are both 4.
    float edgeX;
};

TEST(PhysicsVoxel, ABoxSlidesAcrossTheSeamsAndOffTheEdge) {
    const SlideCase cases[] = {
        {"half-metre cells", Slab(), {0, 0, 0}, {1, 1, 1}, 1.0f, 4.0f},
        {"small cells, the body moved",
         {{32, 4, 32}, 0.125f, [](int, int, int) { return true; }},
         {0, 0.5f, 0},
         {1, 1, 1},
         1.0f,
         4.0f},
        {"a scaled collider", Slab(), {0, 0, 0}, {1, 2, 1}, 2.0f, 4.0f},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld t;
        Building(t, c.grid, true, c.origin, c.scale);
        // The box starts in touch with the roof, its centre one half extent above it. At z = 2.1
        // it covers 1.85 to 2.35 and so also lies across the seam at z = 2 during the whole slide.
        auto [box, col] = t.Box(BodyType::Dynamic, {0.5f, c.top + 0.25f, 2.1f}, {0.25f, 0.25f, 0.25f});
        t.world->BodySetMaterial(box, 0.05f, 0);
        t.world->BodySetVelocity(box, {4, 0, 0});
        float minY = 1e9f, maxY = -1e9f, minVx = 1e9f;
        int steps = 0;
        // Ends once the centre is within 0.3 of the edge, while the roof still carries the box, so
        // that tipping over the edge does not enter minY and maxY. The bound of 200 steps ends the
        // loop for a box that got stuck.
        for (; steps < 200 && t.world->BodyGetPose(box).position.x < c.edgeX - 0.3f; ++steps) {
            t.world->Step(0.02f);
            const float y = t.world->BodyGetPose(box).position.y;
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            minVx = std::min(minVx, t.world->BodyGetVelocity(box).x);
        }
        // Across the roof it slid flat: no hop or stop at the seams between cells.
        EXPECT_NEAR(minY, c.top + 0.25f, 0.03f);
        EXPECT_NEAR(maxY, c.top + 0.25f, 0.03f);
        // It starts at 4, and the 3.2 m slide takes around 40 steps. The lowest speed is checked
        // rather than the last, so a brief catch on a seam shows too.
        EXPECT_GT(minVx, 3.0f);
        t.Steps(60);
        EXPECT_LT(t.world->BodyGetPose(box).position.y, c.top - 0.5f) << "it went over the edge";
    }
}

TEST(PhysicsVoxel, ContactsFollowTheCellsWhenTheyAreCarvedAway) {
    TestWorld t;
    ColliderHandle building = Building(t, Slab(), true);
    auto [box, col] = t.Box(BodyType::Dynamic, {2, 1.5f, 2}, {0.25f, 0.25f, 0.25f});
    // Short enough for the box to fall asleep within the 100 steps (2 s) below, so that the
    // carving meets a sleeping body.
    t.world->BodySetRestTimeToSleep(box, 0.2f);
    // The first contact is on the top face, its normal straight up from the slab to the box.
    bool onTop = false;
    for (int i = 0; i < 50 && !onTop; ++i) {
        t.world->Step(0.02f);
        // A contact counts when its point lies within 0.05 of the top face and its normal is
        // vertical; either sign of the normal passes.
        for (const ContactPointData& p : t.world->ContactPoints())
            onTop |= std::abs(p.point.y - 1.0f) < 0.05f && std::abs(std::abs(p.normal.y) - 1.0f) < 1e-3f;
    }
    EXPECT_TRUE(onTop);
    t.Steps(100);
    ASSERT_NEAR(t.world->BodyGetPose(box).position.y, 1.25f, 0.03f);
    EXPECT_TRUE(t.world->BodyIsSleeping(box));

    // A shaft two cells wide carved through the slab under the box: it falls through, whether it
    // fell asleep on the slab or not.
    Grid carved = Slab();
    // Cells 3 and 4 span 1.5 to 2.5 m in x and z, through the full height. The box covers 1.75 to
    // 2.25, so it has 0.25 to spare on each side.
    carved.solid = [](int x, int, int z) { return !(x >= 3 && x <= 4 && z >= 3 && z <= 4); };
    auto baked = t.world->MeshBake(carved.Mesh(true), false);
    ShapeHandle shape = t.world->ShapeCreateMesh(baked, {1, 1, 1});
    // The shape is exchanged on the existing collider. Nothing here wakes the box by hand, so the
    // exchange itself has to end its rest.
    t.world->ColliderSetShape(building, shape);
    t.world->ShapeDestroy(shape);
    t.Steps(60);
    // With its centre below -0.5 the box's top is below -0.25, clear of the slab's underside at y
    // = 0.
    EXPECT_LT(t.world->BodyGetPose(box).position.y, -0.5f);
}

TEST(PhysicsVoxel, TheSameDropGivesTheSamePosesInEveryRun) {
    // Each call builds its own world, so the two runs share no state through this test.
    auto run = [] {
        TestWorld t;
        Building(t, Slab(), true);
        std::vector<Pose> poses;
        std::vector<BodyHandle> boxes;
        // Six boxes from x = 0.5 to 3.5 start between 2 and 4 m up, each with a different tilt, so
        // they land at different steps and in different ways.
        for (int i = 0; i < 6; ++i)
            boxes.push_back(t.Box(BodyType::Dynamic, {0.5f + 0.6f * float(i), 2.0f + 0.4f * float(i), 2},
                                  {0.2f, 0.15f, 0.25f}, false, 0,
                                  glm::normalize(Quaternion(1, 0.1f * float(i), 0.2f, 0)))
                                .first);
        // Poses are stored step by step, six per step, so a failing index i means step i / 6 and
        // box i % 6.
        for (int s = 0; s < 120; ++s) {
            t.world->Step(0.02f);
            for (BodyHandle b : boxes)
                poses.push_back(t.world->BodyGetPose(b));
        }
        return poses;
    };
    const std::vector<Pose> a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // Compared exactly, without a tolerance: a tiny difference in one step could grow in the
        // steps after it.
        ASSERT_EQ(a[i].position, b[i].position) << "pose " << i;
        ASSERT_EQ(a[i].rotation, b[i].rotation) << "pose " << i;
    }
}

TEST(PhysicsVoxel, RaysHitTheTrianglesAndBrokenCellsFallBackToThem) {
    struct Case {
        const char* name;
        // Edits a copy of the cells before the bake; the triangles of the mesh stay intact.
        std::function<void(VoxelCells&)> spoil;
    };
    // The slab needs 1 * 2 * 8 = 16 words, so removing one leaves the array too short for its
    // stated size.
    const Case cases[] = {
        {"good cells", [](VoxelCells&) {}},
        {"too few words", [](VoxelCells& c) { c.words.pop_back(); }},
        {"a zero cell size", [](VoxelCells& c) { c.cellSize = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld t;
        std::shared_ptr<MeshSnapshot> mesh = Slab().Mesh(true);
        auto cells = std::make_shared<VoxelCells>(*mesh->cells);
        c.spoil(*cells);
        mesh->cells = cells;
        auto baked = t.world->MeshBake(mesh, false);
        ASSERT_TRUE(baked) << "a mesh with broken cells still bakes as triangles";
        BodyDef def;
        BodyHandle body = t.world->BodyCreate(def);
        ShapeHandle shape = t.world->ShapeCreateMesh(baked, {1, 1, 1});
        t.world->ColliderCreate({shape, body, {0, 0, 0}, {1, 0, 0, 0}, false, 0, 99});
        t.world->ShapeDestroy(shape);
        // The ray starts at y = 5 and must meet the top face at y = 1, whatever the state of the
        // cells.
        auto hit = t.world->QueryRay({2, 5, 2}, {0, -1, 0}, 10, kAllLayers, QueryTriggers::Collide);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->point.y, 1.0f, 1e-4f);
        // A dropped box must come to rest at 1 + 0.25 in all three cases, so contacts work with
        // broken cells as well.
        auto [box, col] = t.Box(BodyType::Dynamic, {2, 2, 2}, {0.25f, 0.25f, 0.25f});
        t.Steps(150);
        EXPECT_NEAR(t.world->BodyGetPose(box).position.y, 1.25f, 0.03f);
    }
}

}  // namespace
