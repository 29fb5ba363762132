// The render service's CPU side: mesh validation, primitives, camera maths, culling,
// particles, line geometry, debug shapes and the null backend. No GL needed.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/CameraMath.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Particles.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderGeometry.h"

namespace engine {
namespace {

// One malformed mesh for the table below: the streams to hand to the validator, and a fragment of
// the message that must come back. `name` just labels a failure.
struct BadMesh {
    const char* name;
    std::vector<float> positions, normals, colors;
    std::vector<uint32_t> indices;
    const char* reason;
};

// Each row breaks one rule and keeps the rest of the mesh plausible. The expected fragment is
// searched for in the message, so a mesh refused for a different reason fails the test too, while
// the wording around the fragment may change.
TEST(ValidateMeshData, RejectsMalformedStreams) {
    // Nine floats make three vertices, which sets the limits the rows miss: normals need nine
    // floats and get three, colours need twelve (four per vertex) and get four, and 3 is the first
    // index past the valid 0 to 2.
    const std::vector<float> tri = {0, 0, 0, 0, 1, 0, 1, 0, 0};
    const std::vector<BadMesh> cases = {
        {"partial position", {0, 0, 0, 1}, {}, {}, {}, "whole number of xyz"},
        {"normals short", tri, {0, 1, 0}, {}, {0, 1, 2}, "normal stream"},
        {"colours short", tri, {}, {1, 1, 1, 1}, {0, 1, 2}, "colour stream"},
        {"partial triangle", tri, {}, {}, {0, 1}, "whole number of triangles"},
        {"index out of range", tri, {}, {}, {0, 1, 3}, "out of range"},
        {"not finite", {0, 0, 0, 0, NAN, 0, 1, 0, 0}, {}, {}, {0, 1, 2}, "non-finite"},
    };
    for (const BadMesh& c : cases) {
        MeshDataView v;
        v.positions = c.positions;
        v.normals = c.normals;
        v.colors = c.colors;
        v.indices32 = c.indices;
        EXPECT_NE(ValidateMeshData(v).find(c.reason), std::string::npos)
            << c.name << ": " << ValidateMeshData(v);
    }
    // The accepted counterpart: the same triangle with 16-bit indices and without normals or
    // colours, which shows that those two streams are optional. An empty message means the mesh is
    // valid.
    MeshDataView good;
    good.positions = tri;
    const std::vector<uint16_t> idx16 = {0, 1, 2};
    good.indices16 = idx16;
    EXPECT_EQ(ValidateMeshData(good), "");
    EXPECT_EQ(ValidateMeshData(MeshDataView{}), "") << "an empty mesh is valid (a voxel object carved away)";
}

// A built primitive and the half sizes its bounds should have, so a box of 2 x 1 x 3 expects 1,
// 0.5 and 1.5. The capsule's 3 is its whole height with the caps, hence 1.5.
struct PrimitiveCase {
    const char* name;
    MeshData mesh;
    Vector3 extents;
};

TEST(Primitives, WindClockwiseFromOutsideWithOutwardNormalsAndTightBounds) {
    const PrimitiveCase cases[] = {
        {"box", BuildBox({2, 1, 3}), {1, 0.5f, 1.5f}},
        {"plane", BuildPlane(4, 6, 3), {2, 0, 3}},
        {"sphere", BuildSphere(0.5f), {0.5f, 0.5f, 0.5f}},
        {"cylinder", BuildCylinder(0.5f, 2), {0.5f, 1, 0.5f}},
        {"capsule", BuildCapsule(0.5f, 3), {0.5f, 1.5f, 0.5f}},
    };
    for (const PrimitiveCase& c : cases) {
        const MeshData& m = c.mesh;
        EXPECT_EQ(ValidateMeshData(m.View()), "") << c.name;
        ASSERT_GT(m.indices.size(), 0u) << c.name;
        int wrong = 0;
        // Walks the index list one triangle at a time. `p` takes a place in the index list, not a
        // vertex number, and looks up the position through it.
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            auto p = [&](size_t k) {
                const uint32_t v = m.indices[k];
                return Vector3(m.positions[v * 3], m.positions[v * 3 + 1], m.positions[v * 3 + 2]);
            };
            const uint32_t v0 = m.indices[i];
            const Vector3 n(m.normals[v0 * 3], m.normals[v0 * 3 + 1], m.normals[v0 * 3 + 2]);
            // For a clockwise triangle this product points at the viewer: (0,0,0), (0,1,0),
            // (1,0,0) gives (0,0,-1), towards someone looking along +z. Comparing it with the
            // first corner's normal is enough on curved shapes, where the two differ but stay
            // within a right angle.
            const Vector3 face = glm::cross(p(i + 1) - p(i), p(i + 2) - p(i));
            // Zero counts as wrong as well, so a triangle collapsed to a line or a point, as could
            // arise at a sphere's pole, fails the test.
            if (glm::dot(face, n) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << c.name << ": triangles wound against their normals";
        // Bounds are checked twice: as the builder stored them, and as recomputed from the
        // vertices. A builder that fills in the right numbers over wrong geometry passes the first
        // check and fails the second.
        MeshData copy = m;
        copy.RecalculateBounds();
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(m.bounds.Extents()[a], c.extents[a], 1e-4f) << c.name << " axis " << a;
            EXPECT_NEAR(copy.bounds.Extents()[a], c.extents[a], 1e-4f) << c.name << " axis " << a;
            EXPECT_NEAR(copy.bounds.center[a], 0, 1e-4f) << c.name;
        }
    }
}

// Screen points have their origin at the bottom left with y growing upwards, and z holds the
// distance in front of the camera. A point 5 units straight ahead must therefore land at (400,
// 300, 5) on an 800 x 600 screen, whatever the camera's pose.
TEST(CameraMath, WorldAndScreenPointsRoundTrip) {
    CameraView cam;
    cam.position = {1, 2, -10};
    cam.rotation = Euler(10, 20, 0);
    const Vector2Int size{800, 600};
    const Vector3 ahead = cam.position + cam.rotation * Vector3(0, 0, 5);
    const Vector3 s = WorldToScreenPoint(cam, size, ahead);
    EXPECT_NEAR(s.x, 400, 0.01f);
    EXPECT_NEAR(s.y, 300, 0.01f);
    EXPECT_NEAR(s.z, 5, 1e-3f);
    // A point to the camera's right lands right of centre: +x is right in the picture.
    EXPECT_GT(WorldToScreenPoint(cam, size, ahead + cam.rotation * Vec3::right).x, 400);
    EXPECT_GT(WorldToScreenPoint(cam, size, ahead + cam.rotation * Vec3::up).y, 300);
    // The way back: a ray through an off-centre pixel, followed for 20 units, must project onto
    // that same pixel. Using 123 and 456 exposes swapped axes or a flipped y, which the centre
    // pixel would hide.
    const CameraRay ray = ScreenPointToRay(cam, size, {123, 456});
    const Vector3 back = WorldToScreenPoint(cam, size, ray.origin + ray.direction * 20.0f);
    EXPECT_NEAR(back.x, 123, 0.05f);
    EXPECT_NEAR(back.y, 456, 0.05f);
}

TEST(Frustum, KeepsBoxesInsideAndDropsBoxesBehindOrBeyond) {
    CameraView cam;  // at the origin looking along +z, far plane 1000
    const Frustum f = Frustum::FromMatrix(ComputeCameraMatrices(cam, 16.0f / 9.0f).viewProjection);
    // A cube by its centre and half its edge. The rows include boxes that straddle a boundary: the
    // one at z 999.5 spans 998.5 to 1000.5 across the far plane, and the last one surrounds the
    // camera itself. Both must be kept, since part of them can be seen.
    struct Case {
        Vector3 centre;
        float half;
        bool visible;
    } cases[] = {
        {{0, 0, 10}, 1, true},   {{0, 0, -10}, 1, false}, {{0, 0, 1200}, 1, false}, {{0, 0, 999.5f}, 1, true},
        {{60, 0, 10}, 1, false}, {{12, 0, 10}, 6, true},  {{0, 0, 0}, 0.5f, true},
    };
    // Bounds take a centre and a full size, hence the doubling of `half`.
    for (const Case& c : cases)
        EXPECT_EQ(f.Intersects({c.centre, Vector3(2 * c.half)}), c.visible)
            << c.centre.x << "," << c.centre.z;
}

// The matrix turns first and moves second. The centre (1,0,0) turns to (0,0,-1) and then moves to
// (5,0,-1), and the quarter turn about y swaps the half sizes of x and z, from 1, 2, 3 to 3, 2, 1.
TEST(Bounds, TransformedBoxHoldsTheRotatedCorners) {
    const Bounds b{{1, 0, 0}, {2, 4, 6}};  // half sizes 1, 2, 3
    const Matrix4x4 m = glm::translate(Matrix4x4(1), Vector3(5, 0, 0)) * glm::mat4_cast(Euler(0, 90, 0));
    const Bounds t = TransformBounds(b, m);
    EXPECT_NEAR(t.center.x, 5, 1e-4f);
    EXPECT_NEAR(t.center.z, -1, 1e-4f);
    EXPECT_NEAR(t.Extents().x, 3, 1e-4f);
    EXPECT_NEAR(t.Extents().y, 2, 1e-4f);
    EXPECT_NEAR(t.Extents().z, 1, 1e-4f);
}

// Lifetime and speed have equal lower and upper limits, so chance plays no part in the counts. The
// steps below follow one clock: 0.1 s, 0.6 s, 1.2 s and finally 2.2 s.
TEST(ParticleSim, BurstsRateLifetimeGravityAndStartColour) {
    ParticleEmitterDef def;
    def.seed = 42;
    def.emissionRate = 10;
    def.bursts = {{0.0f, 5}, {0.5f, 3}};
    def.startLifetime = {1.0f, 1.0f};
    def.startSpeed = {0, 0};
    def.gravityModifier = 1;
    def.duration = 1;
    def.looping = false;
    ParticleSim sim(def);
    sim.SetStartColor(Color{1, 0, 0});
    sim.Play();
    sim.Simulate(0.1f, {0, 10, 0});
    EXPECT_EQ(sim.ParticleCount(), 5u + 1u);  // the first burst and one from the rate
    // Brings the clock to 0.6 s, past the second burst at 0.5 s. The rate has given 10 x 0.6 = 6
    // particles by then, and none has reached its lifetime of one second.
    for (int i = 0; i < 5; ++i)
        sim.Simulate(0.1f, {0, 10, 0});
    EXPECT_EQ(sim.ParticleCount(), 5u + 3u + 6u);
    EXPECT_LT(sim.Particles()[0].position.y, 10.0f) << "gravity pulls down";
    EXPECT_EQ(sim.Particles()[0].startColor, Color(1, 0, 0));
    // At 1.2 s the duration of 1 s is over and emission has ended, though late particles may still
    // be in the air. That is why IsPlaying and IsAlive are asked separately.
    for (int i = 0; i < 6; ++i)
        sim.Simulate(0.1f, {0, 10, 0});
    EXPECT_FALSE(sim.IsPlaying()) << "a one-shot system stops after its duration";
    // A particle born at the very end of the duration dies by 2 s, so at 2.2 s the pool must be
    // empty.
    for (int i = 0; i < 10; ++i)
        sim.Simulate(0.1f, {0, 10, 0});
    EXPECT_FALSE(sim.IsAlive()) << "every particle outlived its lifetime";
}

TEST(ParticleSim, SameSeedSameParticlesAndThePoolIsCapped) {
    ParticleEmitterDef def;
    def.seed = 7;
    def.emissionRate = 1e9f;  // far more than the pool holds
    def.maxParticles = 50;
    ParticleSim a(def), b(def);
    a.Play();
    b.Play();
    // Both simulations get identical steps and poses, so the positions below are compared exactly,
    // without a tolerance. One step asks for 1e9 x 0.05 = 50 million particles, and the pool must
    // stop at 50.
    for (int i = 0; i < 3; ++i) {
        a.Simulate(0.05f, {1, 2, 3}, Euler(0, 45, 0));
        b.Simulate(0.05f, {1, 2, 3}, Euler(0, 45, 0));
    }
    ASSERT_EQ(a.ParticleCount(), 50u);
    for (size_t i = 0; i < a.ParticleCount(); ++i)
        EXPECT_EQ(a.Particles()[i].position, b.Particles()[i].position);
    std::vector<Billboard> quads;
    a.AppendBillboards(quads, 3);
    ASSERT_EQ(quads.size(), 50u);
    EXPECT_EQ(quads[0].layer, 3);
}

// Three points make two segments of six vertices each. At the first point the segment runs along x
// and the camera lies at (1, 0, -10) from it, so the ribbon's width must run along y, at right
// angles to both.
TEST(RenderGeometry, RibbonsAndBillboardsFaceTheCamera) {
    CameraView cam;
    cam.position = {0, 0, -10};
    LineStrip s;
    s.points = {{-1, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    s.startWidth = s.endWidth = 0.2f;
    std::vector<ColorVertex> out;
    BuildRibbons({s}, cam.position, ~0u, out);
    ASSERT_EQ(out.size(), 12u);  // two segments, two triangles each
    // The first quad's left and right start vertices: a full width apart, across the line of sight.
    const Vector3 across = out[5].position - out[0].position;
    EXPECT_NEAR(glm::length(across), 0.2f, 1e-4f);
    EXPECT_NEAR(glm::dot(across, cam.position - s.points[0]), 0, 1e-4f);
    EXPECT_NEAR(glm::dot(across, s.points[1] - s.points[0]), 0, 1e-4f);
    out.clear();
    BuildRibbons({s}, cam.position, 0u, out);
    EXPECT_TRUE(out.empty()) << "masked out";
    // Seen from z = -10 the first two lie 15 and 30 units ahead and the third 10 units behind. The
    // nearer one is listed first, so the order checked below can only come from sorting.
    std::vector<Billboard> bbs = {{{0, 0, 5}, 1, Color::White(), 0},
                                  {{0, 0, 20}, 1, Color::White(), 0},
                                  {{0, 0, -20}, 1, Color::White(), 0}};
    BuildBillboards(bbs, cam, out);
    ASSERT_EQ(out.size(), 12u) << "the one behind the camera is dropped";
    EXPECT_NEAR(out[0].position.z, 20, 1e-4f) << "farthest first, for blending";
}

TEST(DebugDraw, ShapesProduceClosedWireframes) {
    std::vector<DebugLine> lines;
    DebugDraw draw(lines);
    draw.WireBox({0, 0, 0}, {1, 2, 3}, kIdentity, Color::White());
    EXPECT_EQ(lines.size(), 12u);
    // The box is given by half sizes, so edges along x, y and z measure 2, 4 and 6. The expected
    // length is chosen by the axis on which the two ends differ.
    for (const DebugLine& l : lines)
        EXPECT_NEAR(Distance(l.from, l.to), l.from.x != l.to.x ? 2 : (l.from.y != l.to.y ? 4 : 6), 1e-4f);
    lines.clear();
    // Index 9 points past the three vertices. That triangle must be left out while the intact one
    // still gives its three edges.
    const std::vector<Vector3> verts = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    const std::vector<uint32_t> idx = {0, 1, 2, 0, 1, 9};  // the second triangle is broken
    draw.Triangles(verts, idx, Color::White());
    EXPECT_EQ(lines.size(), 3u);
    lines.clear();
    draw.WireSphere({0, 0, 0}, 2, Color::White(), 16);
    for (const DebugLine& l : lines)
        EXPECT_NEAR(glm::length(l.from), 2, 1e-4f);
    lines.clear();
    draw.WireCapsule({0, 0, 0}, {0, 2, 0}, 0.5f, Color::White(), 16);
    EXPECT_GT(lines.size(), 40u);
}

// The null backend draws nothing, yet it has to validate meshes, cull and count as a drawing
// device would, so that code can be tested without GL.
TEST(NullRenderDevice, KeepsHandlesBoundsAndCullingCounts) {
    auto device = CreateNullRenderDevice({320, 200});
    EXPECT_EQ(device->BackendName(), "null");
    const MeshData box = BuildBox();
    const MeshHandle h = device->MeshCreate(box.View());
    EXPECT_TRUE(device->MeshIsValid(h));
    EXPECT_EQ(device->MeshGetBounds(h).size, Vector3(1.0f));
    LogCapture capture;
    // Two floats are not a whole xyz position, so both creating and updating must refuse the data.
    // The refused update must also leave the old box in place: the 12 triangles counted further
    // down are still its own.
    const std::vector<float> broken = {0, 0};
    MeshDataView bad;
    bad.positions = broken;
    EXPECT_FALSE(device->MeshCreate(bad));
    EXPECT_FALSE(device->MeshUpdate(h, bad));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "MeshCreate"));
    RenderList list;
    // One box ahead of the default camera and one behind it. A box has six faces of two triangles,
    // and the culled one adds nothing to the 12.
    for (float z : {10.0f, -10.0f}) {
        MeshDraw d;
        d.mesh = h;
        d.localToWorld = glm::translate(Matrix4x4(1), Vector3(0, 0, z));
        list.meshes.push_back(d);
    }
    device->Render(CameraView{}, list);
    EXPECT_EQ(device->LastStats().meshesDrawn, 1);
    EXPECT_EQ(device->LastStats().meshesCulled, 1);
    EXPECT_EQ(device->LastStats().triangles, 12);
    device->MeshDestroy(h);
    EXPECT_FALSE(device->MeshIsValid(h));
    device->Render(CameraView{}, list);  // stale handles are skipped, not counted and not a crash
    EXPECT_EQ(device->LastStats().meshesDrawn, 0);
    RenderTextureDef def;
    def.width = 16;
    def.height = 8;
    const RenderTextureHandle rt = device->RenderTextureCreate(def);
    EXPECT_EQ(device->RenderTextureRead(rt).width, 16);
    // Reading through a destroyed handle must give an empty image, recognised here by its zero
    // width.
    device->RenderTextureDestroy(rt);
    EXPECT_EQ(device->RenderTextureRead(rt).width, 0);
    EXPECT_EQ(device->ReadScreen().pixels.size(), 320u * 200u * 4u);
}

}  // namespace
}  // namespace engine
