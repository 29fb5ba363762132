// The scene side of rendering: cameras, mesh renderers, the sun, particle and line components and
// the RenderSystem, drawn offscreen through EGL (and through the null device where no pixels matter).
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/render/ImageIO.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/Effects.h"
#include "engine/render/components/Lighting.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "tests/support/TestSupport.h"

namespace engine {
namespace {

// Each test gets a small lit scene drawn by a real offscreen device: a tagged camera, a sun, a
// grey plane and a red cube whose centre is at (0, 0.5, 0). Tests add to this scene, step frames
// and read pixels back.
class RenderComponents : public ::testing::Test {
protected:
    void SetUp() override {
        OffscreenDef def;
        // The tests name fixed pixels of a 160 by 90 image, such as (80, 0) at the top middle and
        // (2, 87) near the bottom left, so a change of size means new coordinates there.
        def.width = 160;
        def.height = 90;
        def.shadowMapSize = 512;
        device = CreateOffscreenRenderDevice(def);
        // A fatal failure here skips the test body, but gtest still runs TearDown, where resetting
        // the empty pointers does nothing.
        ASSERT_NE(device, nullptr) << "no EGL surfaceless GL context";
        runtime = std::make_unique<Runtime>();
        system = runtime->AddSystem(std::make_unique<RenderSystem>(*device));
        GameObject* camObj = GameObject::Create("Main Camera");
        // Camera::main() goes by this tag; a camera without it is not found, as the headless test
        // below checks.
        camObj->SetTag("MainCamera");
        camObj->transform()->SetPosition({0, 2, -8});
        camObj->transform()->LookAt({0, 0.5f, 0});
        camera = camObj->AddComponent<Camera>();
        GameObject* sunObj = GameObject::Create("Sun");
        sunObj->transform()->SetEulerAngles({50, 30, 0});
        sunObj->AddComponent<Light>();
        GameObject* ground = CreatePrimitive(PrimitiveType::Plane);
        ground->GetComponent<MeshRenderer>()->material().color = Color{0.6f, 0.6f, 0.6f};
        cube = CreatePrimitive(PrimitiveType::Cube);
        cube->transform()->SetPosition({0, 0.5f, 0});
        cube->GetComponent<MeshRenderer>()->material().color = Color{1, 0, 0};
    }
    void TearDown() override {
        // The runtime owns the RenderSystem, which was built on *device, so it has to go while the
        // device still exists.
        runtime.reset();
        device.reset();
    }
    // Gives the colour where a world point lands on screen. Screen y counts up from the bottom and
    // image rows count down from the top, so in a 90-row image a screen y of 2.5 becomes row 90 -
    // 1 - 2 = 87. The point must project into the image, and anything standing in front of it is
    // what gets sampled.
    Color PixelAt(const Image& img, const Vector3& world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return img.At(int(s.x), img.height - 1 - int(s.y));
    }
    std::unique_ptr<RenderDevice> device;
    std::unique_ptr<Runtime> runtime;
    // These three are borrowed from the runtime and its scene; use them only until TearDown resets
    // the runtime.
    RenderSystem* system = nullptr;
    Camera* camera = nullptr;
    GameObject* cube = nullptr;
};

TEST_F(RenderComponents, AScreenshotShowsThePrimitiveWhereItStands) {
    testing_support::TempDir dir;
    runtime->StepFrames(2);
    EXPECT_EQ(Camera::main(), camera);
    const std::string path = (dir.Path() / "shot.png").string();
    ASSERT_TRUE(SaveScreenshot(*system, *device, path));
    const Image img = ReadPng(path);
    ASSERT_EQ(img.width, 160);
    // With this variable set, a copy of the picture is also written to the named folder for
    // viewing; the checks are the same either way.
    if (const char* keep = std::getenv("RUBBLE_RENDER_PNG_DIR"))
        WritePng(std::string(keep) + "/components.png", img);
    // The cube's centre is at z = 0, so its face towards the camera is at z = -0.5. The low limit
    // on green tells the red cube from the grey plane, whose channels are equal.
    const Color c = PixelAt(img, {0, 0.5f, -0.5f});
    EXPECT_GT(c.r, 0.3f);
    EXPECT_LT(c.g, 0.05f);
    EXPECT_GT(img.At(80, 0).b, img.At(80, 0).r) << "sky at the top";
    // The two meshes are the plane and the cube.
    EXPECT_EQ(system->LastStats().meshesDrawn, 2);
}

TEST_F(RenderComponents, OverlayPassesDrawAfterTheCamerasUntilRemoved) {
    int calls = 0;
    // The pass holds calls by reference while the system outlives this body, so no frame may run
    // the pass after the test returns.
    const int id = system->AddOverlayPass([&](RenderDevice& d) {
        ++calls;
        OverlayList o;
        const Color c{1, 1, 0};
        // Two triangles of three vertices each cover the square from (0, 0) to (10, 10).
        for (Vector2 p :
             {Vector2{0, 0}, Vector2{0, 10}, Vector2{10, 10}, Vector2{0, 0}, Vector2{10, 10}, Vector2{10, 0}})
            o.vertices.push_back({p, {0, 0}, c});
        // The batch takes six vertices starting at 0. With a default texture handle and a zero
        // rect the square still shows whole and in its plain vertex colour, which the pixel check
        // relies on.
        o.batches.push_back({TextureHandle{}, 0, 6, Rect{0, 0, 0, 0}});
        d.RenderOverlay(o);
    });
    runtime->StepFrames(1);
    EXPECT_EQ(calls, 1);
    // Row 87 of 90 is two rows above the lowest, so overlay y grows upwards and the sample lies
    // inside the square.
    const Color corner = device->ReadScreen().At(2, 87);  // bottom left, where the pass drew
    EXPECT_GT(corner.r, 0.9f);
    EXPECT_GT(corner.g, 0.9f);
    EXPECT_LT(corner.b, 0.1f);
    system->RemoveOverlayPass(id);
    runtime->StepFrames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(RenderComponents, MeshesUploadOnceAndAgainOnlyWhenChanged) {
    auto mesh = MeshFromData(BuildBox({1, 1, 1}, Color{0, 0, 1}), "Voxels");
    GameObject* go = GameObject::Create("Voxel Mesh");
    go->transform()->SetPosition({2, 0.5f, 0});
    go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    go->AddComponent<MeshRenderer>();
    // MeshFor hands out a handle before any frame has run, and asking again without a change gives
    // the same one.
    const MeshHandle first = system->MeshFor(mesh);
    EXPECT_EQ(system->MeshFor(mesh), first);
    runtime->StepFrames(1);
    // Counted after a frame, when the plane and the cube are cached too, so the drop of one at the
    // end comes from this mesh alone.
    const size_t cached = system->CachedMeshCount();
    std::vector<Color> green(size_t(mesh->VertexCount()), Color{0, 1, 0});
    mesh->SetColors(green);  // bumps the version: the next frame uploads in place
    runtime->StepFrames(1);
    EXPECT_EQ(system->MeshFor(mesh), first);
    system->RenderNow();
    // This is the middle of the box's front face, whose first colour had no green in it.
    EXPECT_GT(PixelAt(device->ReadScreen(), {2, 0.5f, -0.5f}).g, 0.3f);
    // Both the object showing the mesh and the test's own pointer must let go before the mesh can
    // die.
    Destroy(go);
    mesh.reset();
    runtime->StepFrames(2);
    EXPECT_EQ(system->CachedMeshCount(), cached - 1) << "the GPU copy of a dead mesh is freed";
}

TEST_F(RenderComponents, CamerasRenderIntoTextureAndDisabledRenderersHide) {
    auto tex = std::make_shared<RenderTexture>(32, 32, 16);
    tex->name = "Target";
    GameObject* second = GameObject::Create("Second");
    // At the cube's height and straight in front of it, so the cube covers the centre pixel (16,
    // 16) of the 32 by 32 target.
    second->transform()->SetPosition({0, 0.5f, -3});
    Camera* rtCam = second->AddComponent<Camera>();
    rtCam->targetTexture = tex;
    // A black background makes the red at the centre vanish once the cube's renderer is disabled.
    rtCam->clearFlags = CameraClear::SolidColor;
    rtCam->backgroundColor = Color{0, 0, 0, 0};
    rtCam->depth = -1;
    runtime->StepFrames(1);
    EXPECT_EQ(Camera::allCameras().front(), rtCam) << "lower depth first";
    EXPECT_GT(tex->ReadPixels().At(16, 16).r, 0.3f);
    cube->GetComponent<MeshRenderer>()->SetEnabled(false);
    runtime->StepFrames(1);
    EXPECT_LT(tex->ReadPixels().At(16, 16).r, 0.3f);
    tex->Release();
    EXPECT_FALSE(tex->IsCreated());
}

TEST_F(RenderComponents, ParticleBurstsAndLinesAreDrawn) {
    GameObject* fx = GameObject::Create("Effect");
    fx->transform()->SetPosition({-1.5f, 1.5f, -2});
    auto* ps = fx->AddComponent<ParticleSystem>();
    // One burst of 20 at time 0 and no steady emission make the count exactly 20 after the first
    // frame.
    ps->def.emissionRate = 0;
    ps->def.bursts = {{0, 20}};
    ps->def.looping = false;
    // Without speed, and all born at one point, the particles stay stacked on the object, so the
    // pixel to sample is known.
    ps->def.startSpeed = {0, 0};
    ps->def.startSize = {0.8f, 0.8f};
    ps->def.shape = ParticleShape::Point;
    ps->SetStartColor(Color{1, 0, 1});
    auto* line = fx->AddComponent<LineRenderer>();
    line->useWorldSpace = false;
    line->SetPositions({{2.5f, 0, 0}, {4.5f, 0, 0}});  // local: right of the effect object
    line->startColor = line->endColor = Color{0, 1, 0};
    line->startWidth = line->endWidth = 0.3f;
    runtime->StepFrames(1);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 20);
    system->RenderNow();
    const Image img = device->ReadScreen();
    const Color p = PixelAt(img, {-1.5f, 1.5f, -2});
    EXPECT_GT(p.r, 0.6f);
    EXPECT_GT(p.b, 0.6f);
    // The object stands at x = -1.5, so the local line from 2.5 to 4.5 runs from 1 to 3 in the
    // world, and 2.5 falls on it.
    EXPECT_GT(PixelAt(img, {2.5f, 1.5f, -2}).g, 0.6f);
    // The particle lifetime is left at its default, which has to run out within these six seconds;
    // with looping off nothing replaces the dead particles.
    runtime->StepSeconds(6);
    EXPECT_FALSE(ps->IsAlive());
}

TEST(RenderSystemNull, HeadlessRunsDrawNothingButCount) {
    auto device = CreateNullRenderDevice();
    Runtime runtime;
    auto* system = runtime.AddSystem(std::make_unique<RenderSystem>(*device));
    // The camera stays at the origin looking along +z, so the sphere at z = 5 is drawn and the
    // capsule at z = -5 is culled. The null device makes no pixels, but the counts are still kept.
    GameObject::Create("Cam")->AddComponent<Camera>();
    GameObject* box = CreatePrimitive(PrimitiveType::Sphere);
    box->transform()->SetPosition({0, 0, 5});
    CreatePrimitive(PrimitiveType::Capsule)->transform()->SetPosition({0, 0, -5});  // behind
    RenderSystem::DebugLinesThisFrame().push_back({{0, 0, 0}, {1, 1, 1}, Color::White()});
    runtime.StepFrames(1);
    EXPECT_EQ(system->LastStats().meshesDrawn, 1);
    EXPECT_EQ(system->LastStats().meshesCulled, 1);
    EXPECT_TRUE(RenderSystem::DebugLinesThisFrame().empty()) << "debug lines last one frame";
    EXPECT_EQ(Camera::main(), nullptr) << "untagged cameras are not the main camera";
}

}  // namespace
}  // namespace engine
