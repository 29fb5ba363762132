// The renderer's economies against its plain path, offscreen: merged batches of small meshes draw the
// same picture as one draw per mesh, and the shadow map is kept only while nothing that casts moved.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/CameraMath.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderDevice.h"
#include "tests/support/TestSupport.h"

namespace engine {
namespace {

constexpr int kWidth = 320, kHeight = 180;

Matrix4x4 Pose(const Vector3& p, const Vector3& scale = Vec3::one, float yawDegrees = 0) {
    Matrix4x4 m = glm::translate(Matrix4x4(1.0f), p);
    m = glm::rotate(m, glm::radians(yawDegrees), Vector3(0, 1, 0));
    return glm::scale(m, scale);
}

float Luma(const Color& c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

/// A ground, a pillar whose shadow falls towards +x, and a field of small pieces of every kind a
/// batch has to get right: scaled, turned, mirrored, without normals or colours, with vertex colours
/// that the draw ignores, culled, unlit, not receiving shadows.
class EconomyScene {
public:
    explicit EconomyScene(RenderDevice& d) : device(d) {
        ground = device.MeshCreate(BuildPlane(40, 40, 4, Color{0.7f, 0.7f, 0.7f}).View());
        MeshData box = BuildBox({1, 1, 1});
        cube = device.MeshCreate(box.View());
        for (size_t v = 0; v < box.VertexCount(); ++v)
            for (int c = 0; c < 3; ++c)
                box.colors[4 * v + size_t(c)] = 0.3f + 0.2f * float((v + size_t(c)) % 3);
        tinted = device.MeshCreate(box.View());
        MeshDataView bare = box.View();
        bare.normals = {};
        bare.colors = {};
        plain = device.MeshCreate(bare);
        camera.position = {0, 6, -12};
        camera.rotation = LookRotation(Vector3{0, 0, 0} - camera.position);
        camera.farClipPlane = 200;
        list.environment.sky.sunGlow = 0;
        list.environment.sun.direction = {1, -1, 0};
        list.environment.sun.shadowStrength = 1.0f;
        Add(ground, Matrix4x4(1.0f), Color::White());
        pillar = Add(cube, Pose({-5, 2, 0}, {1, 4, 1}), Color{0.8f, 0.8f, 0.8f});
        for (int i = 0; i < 24; ++i) {
            const float x = -3.0f + 0.9f * float(i % 8), z = -2.0f + 1.1f * float(i / 8);
            const float s = 0.3f + 0.05f * float(i % 5);
            const Vector3 scale = i % 7 == 3 ? Vector3(-s, s, s) : Vector3(s, 1.5f * s, s);
            MeshDraw& d = list.meshes[Add(i % 3 == 0 ? tinted : (i % 3 == 1 ? cube : plain),
                                          Pose({x, 0.4f + 0.1f * float(i % 4), z}, scale, 17.0f * float(i)),
                                          i % 4 == 0 ? Color{0.9f, 0.3f, 0.2f} : Color{0.3f, 0.5f, 0.9f})];
            d.useVertexColors = i % 5 != 2;
            d.cull = i % 6 == 1 ? CullMode::Back : CullMode::Off;
            d.unlit = i == 10;
            d.receiveShadows = i != 13;
        }
    }
    ~EconomyScene() {
        for (MeshHandle h : {ground, cube, tinted, plain})
            device.MeshDestroy(h);
    }
    size_t Add(MeshHandle mesh, const Matrix4x4& m, const Color& color) {
        MeshDraw d;
        d.mesh = mesh;
        d.localToWorld = m;
        d.color = color;
        list.meshes.push_back(d);
        return list.meshes.size() - 1;
    }
    Image Frame() {
        device.Render(camera, list);
        return device.ReadScreen();
    }
    /// The pixel (x from the left, y from the top) that shows `world`.
    Vector2Int PixelOf(const Vector3& world) const {
        const Vector3 s = WorldToScreenPoint(camera, {kWidth, kHeight}, world);
        return {int(s.x), kHeight - 1 - int(s.y)};
    }

    RenderDevice& device;
    MeshHandle ground, cube, tinted, plain;
    CameraView camera;
    RenderList list;
    size_t pillar = 0;
};

std::unique_ptr<RenderDevice> MakeDevice() {
    OffscreenDef def;
    def.width = kWidth;
    def.height = kHeight;
    def.shadowMapSize = 1024;
    return CreateOffscreenRenderDevice(def);
}

/// Only the merging differs from the plain path.
RenderOptions MergingOnly() {
    RenderOptions o = RenderOptions::Plain();
    o.batchMaxVertices = RenderOptions{}.batchMaxVertices;
    return o;
}

TEST(RenderBatches, MergedSmallMeshesDrawTheSamePictureInFewerCalls) {
    LogCapture capture;
    auto device = MakeDevice();
    ASSERT_NE(device, nullptr) << "no EGL surfaceless GL context";
    EconomyScene scene(*device);
    device->SetOptions(RenderOptions::Plain());
    const Image plain = scene.Frame();
    const RenderStats plainStats = device->LastStats();
    device->SetOptions(MergingOnly());
    const Image merged = scene.Frame();
    const RenderStats mergedStats = device->LastStats();

    EXPECT_EQ(plainStats.meshesBatched, 0);
    EXPECT_EQ(mergedStats.meshesDrawn, plainStats.meshesDrawn);
    EXPECT_EQ(mergedStats.triangles, plainStats.triangles);
    EXPECT_EQ(mergedStats.meshesBatched, int(scene.list.meshes.size())) << "every mesh here is small";
    // Pieces differ in colour, lighting, shadow receiving and culling: one call for each such group.
    EXPECT_LT(mergedStats.drawCalls, plainStats.drawCalls - 15);

    ASSERT_EQ(plain.pixels.size(), merged.pixels.size());
    // Transforms done on the CPU instead of the GPU may move an edge by a pixel; nothing else.
    int differing = 0;
    double total = 0;
    for (size_t i = 0; i < plain.pixels.size(); ++i) {
        const int d = std::abs(int(plain.pixels[i]) - int(merged.pixels[i]));
        total += d;
        if (d > 12) ++differing;
    }
    EXPECT_LT(differing, int(plain.pixels.size() / 400)) << "channels that differ visibly";
    EXPECT_LT(total / double(plain.pixels.size()), 0.5) << "mean difference per channel (of 255)";
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "")) << "no error lines";
    EXPECT_FALSE(capture.Contains(LogLevel::Warning, "GL error"));
}

TEST(RenderBatches, AMeshTooLargeToMergeIsDrawnOnItsOwn) {
    auto device = MakeDevice();
    ASSERT_NE(device, nullptr) << "no EGL surfaceless GL context";
    EconomyScene scene(*device);
    RenderOptions o = MergingOnly();
    o.batchMaxVertices = 23;  // a box has 24 vertices
    device->SetOptions(o);
    scene.Frame();
    EXPECT_EQ(device->LastStats().meshesBatched, 0);
}

// Each case changes one thing after a first frame and says whether the second frame keeps the shadow
// map drawn by the first, and whether a third frame, with nothing changed again, keeps that one.
struct ShadowCase {
    const char* name;
    int interval;
    void (*change)(EconomyScene&);
    bool kept;
    bool keptAgain = true;
};

TEST(RenderShadowMap, IsKeptOnlyWhileNothingThatCastsMoved) {
    const ShadowCase cases[] = {
        {"nothing changed", 1, [](EconomyScene&) {}, true},
        {"the pillar moved", 1,
         [](EconomyScene& s) {
             s.list.meshes[s.pillar].localToWorld = Pose({-4, 2, 0}, {1, 4, 1});
         },
         false},
        {"the pillar moved, every other frame", 2,
         [](EconomyScene& s) {
             s.list.meshes[s.pillar].localToWorld = Pose({-4, 2, 0}, {1, 4, 1});
         },
         true, false},
        {"the pillar's mesh was replaced in place", 1,
         [](EconomyScene& s) {
             s.device.MeshUpdate(s.list.meshes[s.pillar].mesh, BuildBox({1, 2, 1}).View());
         },
         false},
        {"a caster left", 1, [](EconomyScene& s) { s.list.meshes.erase(s.list.meshes.begin() + 1); }, false},
        {"the pillar stopped casting", 1,
         [](EconomyScene& s) { s.list.meshes[s.pillar].castShadows = false; }, false},
        {"the sun turned", 2,
         [](EconomyScene& s) {
             s.list.environment.sun.direction = {1, -1, 0.3f};
         },
         false},
        {"the camera moved far", 2, [](EconomyScene& s) { s.camera.position.x += 30; }, false},
        {"the camera moved a hand's width", 2, [](EconomyScene& s) { s.camera.position.x += 0.05f; }, true},
        {"a small piece moved", 1,
         [](EconomyScene& s) {
             s.list.meshes[s.pillar + 1].localToWorld = Pose({0, 3, 0}, Vec3::one * 0.3f);
         },
         true},
    };
    for (const ShadowCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto device = MakeDevice();
        ASSERT_NE(device, nullptr) << "no EGL surfaceless GL context";
        EconomyScene scene(*device);
        RenderOptions o;
        o.movingCasterShadowInterval = c.interval;
        device->SetOptions(o);
        scene.Frame();
        EXPECT_FALSE(device->LastStats().shadowMapReused) << "the first frame draws the map";
        c.change(scene);
        scene.Frame();
        EXPECT_EQ(device->LastStats().shadowMapReused, c.kept);
        // A map that trails a moving caster does so for one frame at most.
        scene.Frame();
        EXPECT_EQ(device->LastStats().shadowMapReused, c.keptAgain);
    }
}

TEST(RenderShadowMap, AMovedCasterCastsWhereItIsOnceTheMapIsRedrawn) {
    auto device = MakeDevice();
    ASSERT_NE(device, nullptr) << "no EGL surfaceless GL context";
    EconomyScene scene(*device);
    scene.list.meshes.resize(2);  // the ground and the pillar
    device->SetOptions(RenderOptions{});
    const Vector3 before{-2.5f, 0, 0}, after{-2.5f, 0, 4};  // shadowed ground for each place of the pillar
    const float litBefore = Luma(scene.Frame().At(scene.PixelOf(after).x, scene.PixelOf(after).y));
    scene.list.meshes[scene.pillar].localToWorld = Pose({-5, 2, 4}, {1, 4, 1});
    scene.Frame();  // may still show the old shadow
    const Image img = scene.Frame();
    const float shadowedNow = Luma(img.At(scene.PixelOf(after).x, scene.PixelOf(after).y));
    const float litNow = Luma(img.At(scene.PixelOf(before).x, scene.PixelOf(before).y));
    EXPECT_GT(litBefore, shadowedNow + 0.15f) << "the shadow followed the pillar";
    EXPECT_GT(litNow, shadowedNow + 0.15f) << "and left its old place";
}

TEST(RenderShadowMap, SmallCastersAreLeftOutOfTheMap) {
    auto device = MakeDevice();
    ASSERT_NE(device, nullptr) << "no EGL surfaceless GL context";
    EconomyScene scene(*device);
    scene.list.meshes.resize(2);
    // A 0.6 m cube held above the ground: its shadow falls one metre to +x of it.
    scene.Add(scene.cube, Pose({0, 1.2f, 0}, Vec3::one * 0.6f), Color::White());
    const Vector2Int spot = scene.PixelOf({1.2f, 0, 0});
    device->SetOptions(RenderOptions::Plain());
    const float withShadow = Luma(scene.Frame().At(spot.x, spot.y));
    EXPECT_EQ(device->LastStats().shadowCastersTooSmall, 0);
    device->SetOptions(RenderOptions{});
    const float without = Luma(scene.Frame().At(spot.x, spot.y));
    EXPECT_EQ(device->LastStats().shadowCastersTooSmall, 1);
    EXPECT_GT(without, withShadow + 0.15f);
}

}  // namespace
}  // namespace engine
