// Renders small known scenes offscreen (EGL surfaceless on Mesa, no display) and checks pixels.
// A machine without EGL fails here on purpose: the game's screenshots and this test need it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/CameraMath.h"
#include "engine/render/ImageIO.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderDevice.h"
#include "tests/support/TestSupport.h"

namespace engine {
namespace {

// The frame size is shared by the devices and by PixelOf, so a probe's world point lands on the
// right pixel only while both use these numbers.
constexpr int kWidth = 320, kHeight = 180;
const Color kSky{0.2f, 0.4f, 0.8f};
const Color kRed{1, 0, 0};

// Brightness as the eye weighs it. The weights add up to 1, so a grey of 0.7 stays 0.7 while pure
// red counts for 0.299. The shadow checks compare this instead of single channels.
float Luma(const Color& c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// Scales about the mesh's own centre first, then moves it, so `p` is where the centre ends up. The
// overload further down that takes an image reads a pixel instead.
Matrix4x4 At(const Vector3& p, const Vector3& scale = Vec3::one) {
    return glm::scale(glm::translate(Matrix4x4(1.0f), p), scale);
}

/// Ground, a pillar that throws a shadow on it, and a red cube; the sun comes from the left.
class RenderScene {
public:
    // The order of the Add calls fixes the indices: ground 0, pillar 1, red cube 2. Tests reach
    // the pillar as meshes[1], so a new mesh belongs at the end.
    explicit RenderScene(RenderDevice& d) : device(d) {
        ground = device.MeshCreate(BuildPlane(40, 40, 4, Color{0.7f, 0.7f, 0.7f}).View());
        cube = device.MeshCreate(BuildBox({2, 2, 2}).View());
        camera.position = {0, 6, -12};
        camera.rotation = LookRotation(Vector3{0, 0, 0} - camera.position);
        camera.fieldOfView = 60;
        camera.farClipPlane = 200;
        // Top and horizon share one colour and the sun's glow is off, so the sky has no gradient
        // and its pixels can be compared with kSky directly.
        list.environment.sky.top = list.environment.sky.horizon = kSky;
        list.environment.sky.sunGlow = 0;
        // This is the way the light travels: down and towards +x at 45 degrees. The pillar's right
        // side is at x = -4.5 and its top is 4 high, so its shadow reaches x = -0.5 in a strip
        // from z = -0.5 to 0.5. The probe at (-2.5, 0, 0) lies inside it and the one at z = -3
        // outside.
        list.environment.sun.direction = {1, -1, 0};
        list.environment.sun.shadowStrength = 1.0f;
        Add(ground, Matrix4x4(1.0f), Color::White());
        // The cube mesh is 2 units wide, so these factors give half, double and half of that. With
        // its centre at y = 2 the pillar stands exactly on the ground.
        Add(cube, At({-5, 2, 0}, {0.5f, 2, 0.5f}), Color{0.8f, 0.8f, 0.8f});  // pillar 1 x 4 x 1
        redCube = Add(cube, At({3, 1, 0}), kRed);
    }
    // Gives the meshes back through the device, so the scene has to be destroyed while the device
    // is still alive. In a test body, declaring it after the device ensures that.
    ~RenderScene() {
        device.MeshDestroy(ground);
        device.MeshDestroy(cube);
    }
    // Returns an index and not a pointer, because a later push_back may move the list's elements.
    size_t Add(MeshHandle mesh, const Matrix4x4& m, const Color& color) {
        MeshDraw d;
        d.mesh = mesh;
        d.localToWorld = m;
        d.color = color;
        list.meshes.push_back(d);
        return list.meshes.size() - 1;
    }
    /// The pixel (x from the left, y from the top) that shows `world`.
    Vector2Int PixelOf(const Vector3& world, Vector2Int size = {kWidth, kHeight}) const {
        // Screen points count y from the bottom and images count rows from the top, so y is
        // flipped: a point in the lowest row, y = 0, becomes row 179 of a frame 180 high.
        const Vector3 s = WorldToScreenPoint(camera, size, world);
        return {int(s.x), size.y - 1 - int(s.y)};
    }

    // Borrowed, not owned; it must outlive the scene.
    RenderDevice& device;
    MeshHandle ground, cube;
    CameraView camera;
    RenderList list;
    size_t redCube = 0;
};

// Returns null when no context can be made, and each caller asserts on that before using the
// device. The flag picks GLES when true and desktop GL when false.
std::unique_ptr<RenderDevice> MakeDevice(bool gles) {
    OffscreenDef def;
    def.width = kWidth;
    def.height = kHeight;
    def.preferGles = gles;
    def.shadowMapSize = 1024;
    return CreateOffscreenRenderDevice(def);
}

/// Keeps a copy of a frame for a person to look at when RUBBLE_RENDER_PNG_DIR names a folder.
void Keep(const Image& image, const std::string& name) {
    // With the variable unset nothing is written, so an ordinary run leaves no pictures behind.
    if (const char* dir = std::getenv("RUBBLE_RENDER_PNG_DIR"))
        WritePng(std::filesystem::path(dir) / name, image);
}

Color At(const Image& img, Vector2Int p) {
    return img.At(p.x, p.y);
}

// The parameter is MakeDevice's flag, so the same scene and the same limits are applied to both
// kinds of context.
class RenderPixels : public ::testing::TestWithParam<bool> {};

TEST_P(RenderPixels, KnownSceneShowsSkyLightShadowAndRedCube) {
    // Starts before the device is made, so messages logged while the context and its resources are
    // set up are captured too.
    LogCapture capture;
    auto device = MakeDevice(GetParam());
    ASSERT_NE(device, nullptr)
        << "no EGL surfaceless GL context: install libegl1-mesa-dev and libgl1-mesa-dri";
    EXPECT_EQ(device->BackendName(), GetParam() ? "gles" : "gl");
    RenderScene scene(*device);
    device->Render(scene.camera, scene.list);
    const Image img = device->ReadScreen();
    Keep(img, std::string("scene-") + device->BackendName() + ".png");
    ASSERT_EQ(img.width, kWidth);
    ASSERT_EQ(img.height, kHeight);

    // Sky at the top: a uniform sky colour, exactly.
    for (int x : {0, kWidth / 2, kWidth - 1}) {
        // Row 0 is the top of the picture. The two corners and the middle are sampled to show that
        // the sky is uniform across the whole width.
        const Color top = img.At(x, 0);
        EXPECT_NEAR(top.r, kSky.r, 0.02f);
        EXPECT_NEAR(top.g, kSky.g, 0.02f);
        EXPECT_NEAR(top.b, kSky.b, 0.02f);
    }
    // The red cube where it was put (its front face centre), and not red beside it.
    const Color red = At(img, scene.PixelOf({3, 1, -1}));
    // The sun's direction has no z part, so light only grazes this face, which looks towards -z.
    // The limit for red is low for that reason; the near-zero green and blue are what identify the
    // cube.
    EXPECT_GT(red.r, 0.3f);
    EXPECT_LT(red.g, 0.05f);
    EXPECT_LT(red.b, 0.05f);
    const Color beside = At(img, scene.PixelOf({6, 0, -1}));
    EXPECT_GT(beside.g, 0.3f) << "the ground right of the cube should be grey";
    // Ground in the pillar's shadow (it falls towards +x) is darker than lit ground.
    const Color shadowed = At(img, scene.PixelOf({-2.5f, 0, 0}));
    // The same x as the shadowed probe but three units nearer the camera. Both are the same grey
    // ground, so a difference in brightness comes from the pillar's shadow.
    const Color lit = At(img, scene.PixelOf({-2.5f, 0, -3}));
    EXPECT_GT(Luma(lit), Luma(shadowed) + 0.15f) << "lit " << Luma(lit) << " shadowed " << Luma(shadowed);
    // The cube's top faces the sun, its front face does not: the top is brighter.
    EXPECT_GT(Luma(At(img, scene.PixelOf({3, 2, 0}))), Luma(red) + 0.05f);

    // Ground, pillar and cube are all in view. The pillar and the cube must count as casters, and
    // the lower bound leaves open whether the ground does.
    const RenderStats stats = device->LastStats();
    EXPECT_EQ(stats.meshesDrawn, 3);
    EXPECT_GE(stats.shadowCasters, 2);
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "")) << "no error lines";
}

INSTANTIATE_TEST_SUITE_P(GlesAndDesktop, RenderPixels, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Gles3" : "DesktopCore33"; });

// Checks one feature at a time, on GLES. A fresh device and scene are built for each test, so a
// test may change the camera or the list freely without affecting the next.
class RenderFeatures : public ::testing::Test {
protected:
    // When the assertion fails, SetUp returns early with `scene` still null. GoogleTest then skips
    // the test's body, so the body may use both pointers unchecked.
    void SetUp() override {
        device = MakeDevice(true);
        ASSERT_NE(device, nullptr) << "no EGL surfaceless GL context";
        scene = std::make_unique<RenderScene>(*device);
    }
    // Drops the scene first, since its destructor still needs the device to free the meshes.
    void TearDown() override { scene.reset(); }
    // Draws the scene as it stands at this moment. Tests change the camera or the list and call
    // this again to compare two states.
    Image Frame(const char* name) {
        device->Render(scene->camera, scene->list);
        Image img = device->ReadScreen();
        Keep(img, name);
        return img;
    }
    std::unique_ptr<RenderDevice> device;
    std::unique_ptr<RenderScene> scene;
};

// Culling back faces must not change what is seen of closed shapes. With a reversed winding the
// front faces would vanish instead, and the probes on the cube's front, its top and the ground
// would show something else. The pixels must match exactly.
TEST_F(RenderFeatures, BackFaceCullingKeepsTheFrontFacesOfPrimitives) {
    const Image both = Frame("cull-off.png");
    for (MeshDraw& d : scene->list.meshes)
        d.cull = CullMode::Back;
    const Image culled = Frame("cull-back.png");
    for (const Vector3& p : {Vector3{3, 1, -1}, Vector3{3, 2, 0}, Vector3{-2.5f, 0, -3}}) {
        const Vector2Int px = scene->PixelOf(p);
        EXPECT_EQ(At(both, px), At(culled, px)) << "at " << p.x << "," << p.y << "," << p.z;
    }
}

TEST_F(RenderFeatures, FogTurnsFarPixelsToTheFogColour) {
    Fog& fog = scene->list.environment.fog;
    fog.enabled = true;
    fog.color = Color{0, 1, 0};
    fog.startDistance = 0;
    fog.endDistance = 1;  // everything past a metre is fully fogged
    // The cube is more than ten units from the camera, far past the fog's end at 1, so its red
    // must be replaced completely by the fog's green.
    const Image img = Frame("fog.png");
    const Color c = At(img, scene->PixelOf({3, 1, -1}));
    EXPECT_NEAR(c.r, 0, 0.02f);
    EXPECT_NEAR(c.g, 1, 0.02f);
}

TEST_F(RenderFeatures, CameraRendersIntoARenderTexture) {
    RenderTextureDef def;
    def.width = 64;
    def.height = 64;
    def.name = "TestTarget";
    RenderTextureHandle target = device->RenderTextureCreate(def);
    ASSERT_TRUE(device->RenderTextureIsValid(target));
    EXPECT_TRUE(device->RenderTextureGetTexture(target));
    CameraView cam = scene->camera;
    cam.targetTexture = target;
    cam.clearFlags = CameraClear::SolidColor;
    // Alpha 0 tells untouched background apart from drawn pixels; the corner check below depends
    // on it.
    cam.backgroundColor = Color{0, 0, 0, 0};  // transparent black, as a UI blur camera clears
    // The cube's front is 3 units away. A view of 60 degrees spans 2 x 3 x tan 30 = 3.46 units
    // there against the cube's 2, so the cube fills the middle of the target and leaves the
    // corners free.
    cam.position = {3, 1, -4};
    cam.rotation = kIdentity;  // looking straight at the red cube's front
    device->Render(cam, scene->list);
    const Image img = device->RenderTextureRead(target);
    ASSERT_EQ(img.width, 64);
    EXPECT_GT(img.At(32, 32).r, 0.3f);
    EXPECT_LT(img.At(32, 32).g, 0.05f);
    EXPECT_EQ(img.At(0, 0).a, 0.0f) << "the top corner sees past the cube onto the cleared background";
    // The screen was not touched by that camera: still the size it was made with.
    EXPECT_EQ(device->ScreenSize(), Vector2Int(kWidth, kHeight));
    device->RenderTextureDestroy(target);
    EXPECT_FALSE(device->RenderTextureIsValid(target));
    // `cam` still holds the old handle. The capture starts only now, so the warning must come from
    // the render that follows.
    LogCapture capture;
    device->Render(cam, scene->list);  // a destroyed target: warned, nothing drawn, no crash
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "render texture was destroyed"));
}

TEST_F(RenderFeatures, CullingMaskAndFrustumSkipMeshes) {
    // Clears bit 5 of the mask and leaves the others set, so the camera skips layer 5 and nothing
    // else.
    scene->camera.cullingMask = ~(1u << 5);
    scene->list.meshes[scene->redCube].layer = 5;
    scene->Add(scene->cube, At({0, 0, -50}), kRed);  // behind the camera
    const Image img = Frame("mask.png");
    EXPECT_LT(At(img, scene->PixelOf({3, 1, -1})).r, 0.9f * 1.0f);
    const Color where = At(img, scene->PixelOf({3, 1, -1}));
    EXPECT_GT(where.g, 0.2f) << "the red cube's layer is masked out: ground or sky shows instead";
    // One mesh is dropped by the mask and one by the frustum, and both count as culled. The ground
    // and the pillar remain as the two drawn.
    EXPECT_EQ(device->LastStats().meshesCulled, 2);
    EXPECT_EQ(device->LastStats().meshesDrawn, 2);
}

TEST_F(RenderFeatures, AShadowsOnlyMeshCastsButIsNotSeen) {
    // The centre of the pillar's front face. Its pixel and colour are taken while the pillar is
    // still visible, to compare with the frame where it only casts.
    const Vector2Int onPillar = scene->PixelOf({-5, 2, -0.5f});
    const Color seen = At(Frame("pillar.png"), onPillar);
    scene->list.meshes[1].shadowsOnly = true;
    const Image img = Frame("shadows-only.png");
    const Color where = At(img, onPillar);
    // Adds up the differences of the three channels, so a change of hue counts even when the
    // brightness stays the same.
    EXPECT_GT(std::abs(where.r - seen.r) + std::abs(where.g - seen.g) + std::abs(where.b - seen.b), 0.15f)
        << "what is behind the pillar shows where it stood";
    const Color shadowed = At(img, scene->PixelOf({-2.5f, 0, 0}));
    const Color lit = At(img, scene->PixelOf({-2.5f, 0, -3}));
    EXPECT_GT(Luma(lit), Luma(shadowed) + 0.15f) << "its shadow is still there";
}

TEST_F(RenderFeatures, LinesParticlesAndDebugLinesShowTheirColours) {
    LineStrip strip;
    strip.points = {{-3, 4, -2}, {3, 4, -2}};
    strip.startColor = strip.endColor = Color{0, 1, 0};
    strip.startWidth = strip.endWidth = 0.6f;
    scene->list.lines.push_back(strip);
    Billboard b;
    b.position = {0, 1, -6};
    b.size = 1.5f;
    b.color = Color{1, 0, 1};
    scene->list.billboards.push_back(b);
    // Lies slightly above the ground and is drawn on top, so neither the ground nor the objects in
    // front should hide it.
    scene->list.debugLines.push_back({{-20, 0.02f, -4}, {20, 0.02f, -4}, Color{1, 1, 0}});
    scene->list.debugLinesOnTop = true;
    const Image img = Frame("lines.png");
    const Color line = At(img, scene->PixelOf({0, 4, -2}));
    EXPECT_GT(line.g, 0.9f);
    EXPECT_LT(line.r, 0.1f);
    const Color particle = At(img, scene->PixelOf(b.position));
    EXPECT_GT(particle.r, 0.8f);
    EXPECT_GT(particle.b, 0.8f);
    EXPECT_LT(particle.g, 0.2f);
    // A one-pixel line: look a pixel either side of where it projects.
    const Vector2Int px = scene->PixelOf({1, 0.02f, -4});
    bool yellow = false;
    for (int dy = -1; dy <= 1; ++dy) {
        const Color c = img.At(px.x, px.y + dy);
        yellow = yellow || (c.r > 0.9f && c.g > 0.9f && c.b < 0.1f);
    }
    EXPECT_TRUE(yellow);
}

TEST_F(RenderFeatures, MeshUpdateReplacesDataAndSixteenBitIndicesDraw) {
    // A small red quad as a 16-bit mesh facing the camera.
    const float positions[] = {-1, -1, 0, -1, 1, 0, 1, 1, 0, 1, -1, 0};
    const float colors[] = {1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1};
    // Two clockwise triangles as seen from -z, where the camera stands, sharing the diagonal from
    // corner 0 to corner 2.
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    MeshDataView view;
    view.positions = positions;
    view.colors = colors;
    view.indices16 = indices;
    // A centre and a full size: corners from -1 to 1 make it 2 wide and 2 high, and a flat quad
    // has no depth.
    view.bounds = {Vec3::zero, {2, 2, 0}};
    MeshHandle quad = device->MeshCreate(view);
    ASSERT_TRUE(device->MeshIsValid(quad));
    // Empties the draw list but not the device: the scene still owns its meshes and frees them at
    // the end.
    scene->list.meshes.clear();
    MeshDraw d;
    d.mesh = quad;
    // Unlit, so sun and shadow leave the vertex colours alone and the limits can be as tight as
    // 0.95.
    d.unlit = true;
    d.localToWorld = At({0, 4, -6});
    scene->list.meshes.push_back(d);
    Image img = Frame("quad-red.png");
    EXPECT_GT(At(img, scene->PixelOf({0, 4, -6})).r, 0.95f);
    const float blue[] = {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1};
    // Swaps the colours and keeps the positions and indices of the view. The handle stays the
    // same, so the draw already in the list must show the new data without being touched.
    view.colors = blue;
    EXPECT_TRUE(device->MeshUpdate(quad, view));
    img = Frame("quad-blue.png");
    EXPECT_GT(At(img, scene->PixelOf({0, 4, -6})).b, 0.95f);
    // The test made this mesh itself, so the scene's destructor does not know of it.
    device->MeshDestroy(quad);
}

TEST_F(RenderFeatures, OverlayDrawsTexturedAndPlainQuadsInPixels) {
    // The overlay goes on top of a finished frame, so the scene is drawn first and the screen is
    // read again after RenderOverlay.
    Frame("overlay-base.png");
    // A 2 x 1 texture: red on the left, green on the right (top row first, as images are).
    Image tex;
    tex.width = 2;
    tex.height = 1;
    tex.pixels = {255, 0, 0, 255, 0, 255, 0, 255};
    const TextureHandle t = device->TextureCreate(tex);
    ASSERT_TRUE(t);
    OverlayList overlay;
    // Appends six vertices for the rectangle from `a`, bottom left, to `b`, top right, in screen
    // pixels counted from the bottom left. The batches below rely on that count: the first quad
    // takes vertices 0 to 5 and the second 6 to 11.
    auto quad = [&](Vector2 a, Vector2 b, Color c) {
        const OverlayVertex v[4] = {
            {a, {0, 0}, c}, {{a.x, b.y}, {0, 1}, c}, {b, {1, 1}, c}, {{b.x, a.y}, {1, 0}, c}};
        for (int i : {0, 1, 2, 0, 2, 3})
            overlay.vertices.push_back(v[i]);
    };
    quad({10, 10}, {50, 30}, Color::White());  // textured, bottom left of the screen
    quad({100, 100}, {140, 140}, Color{0, 0, 1, 1});
    // A batch names a texture, its first vertex, the number of vertices and a clip rectangle. A
    // rectangle of zero size leaves the quad unclipped, and an empty texture handle draws the
    // plain vertex colour.
    overlay.batches.push_back({t, 0, 6, Rect{0, 0, 0, 0}});
    overlay.batches.push_back({TextureHandle{}, 6, 6, Rect{100, 100, 20, 40}});  // clipped to its left half
    overlay.batches.push_back({TextureHandle{}, 6, 600, Rect{0, 0, 0, 0}});      // past the end: skipped
    device->RenderOverlay(overlay);
    const Image img = device->ReadScreen();
    Keep(img, "overlay.png");
    // Turns a height from the bottom, as the quads use it, into an image row from the top: 20
    // becomes row 159.
    auto pixel = [&](int x, int yFromBottom) { return img.At(x, kHeight - 1 - yFromBottom); };
    // The probes sit two pixels or so inside the quad's left and right ends, well away from the
    // middle where the two texels meet and may blend.
    EXPECT_GT(pixel(12, 20).r, 0.9f);
    EXPECT_GT(pixel(48, 20).g, 0.9f);
    EXPECT_GT(pixel(110, 120).b, 0.9f);
    // The quad covers x from 100 to 140 but the clip ends at 120, so 110 shows blue and 130 keeps
    // the scene's picture.
    EXPECT_LT(pixel(130, 120).b, 0.9f) << "outside the clip rectangle";
    device->TextureDestroy(t);
}

// An opaque image of one colour, four bytes per pixel, so `pixels` holds w x h x 4 bytes as an
// upload expects.
Image Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    Image img;
    img.width = w;
    img.height = h;
    for (int i = 0; i < w * h; ++i)
        img.pixels.insert(img.pixels.end(), {r, g, b, 255});
    return img;
}

TEST_F(RenderFeatures, TextureUpdateReplacesTheRectangleCountedFromTheTopLeft) {
    // A red 4 x 2 texture whose top-right 2 x 1 texels turn green: drawn over a 40 x 20 quad, only the
    // quad's upper-right quarter shows green (a flipped or offset upload shows it elsewhere).
    const TextureHandle t = device->TextureCreate(Solid(4, 2, 255, 0, 0));
    ASSERT_TRUE(t);
    ASSERT_TRUE(device->TextureUpdate(t, 2, 0, Solid(2, 1, 0, 255, 0)));
    OverlayList overlay;
    const Vector2 a{20, 20}, b{60, 40};
    const OverlayVertex v[4] = {{a, {0, 0}, Color::White()},
                                {{a.x, b.y}, {0, 1}, Color::White()},
                                {b, {1, 1}, Color::White()},
                                {{b.x, a.y}, {1, 0}, Color::White()}};
    for (int i : {0, 1, 2, 0, 2, 3})
        overlay.vertices.push_back(v[i]);
    overlay.batches.push_back({t, 0, 6, Rect{0, 0, 0, 0}});
    device->RenderOverlay(overlay);
    const Image img = device->ReadScreen();
    Keep(img, "texture-update.png");
    auto pixel = [&](int x, int yFromBottom) { return img.At(x, kHeight - 1 - yFromBottom); };
    // One probe in each quarter of the quad, where a texel covers 10 x 10 pixels. An upload
    // flipped top to bottom would turn (55, 25) green, and one mirrored left to right (25, 35).
    const struct {
        int x, y;
        bool green;
    } probes[] = {{55, 35, true}, {25, 35, false}, {55, 25, false}, {25, 25, false}};
    for (const auto& p : probes) {
        const Color c = pixel(p.x, p.y);
        // Green and red are both checked, so a blend of the two, or a colour from elsewhere, fails
        // as well.
        EXPECT_EQ(c.g > 0.9f, p.green) << p.x << "," << p.y;
        EXPECT_EQ(c.r > 0.9f, !p.green) << p.x << "," << p.y;
    }
    device->TextureDestroy(t);
}

// Runs the same calls on the null and the GLES device, because code tested against the null
// backend must meet the same refusals as on a real one.
TEST(TextureUpdate, TakesOnlyRectanglesInsideALiveTexture) {
    std::vector<std::unique_ptr<RenderDevice>> devices;
    devices.push_back(CreateNullRenderDevice());
    devices.push_back(MakeDevice(true));
    ASSERT_NE(devices.back(), nullptr) << "no EGL surfaceless GL context";
    for (auto& device : devices) {
        // A new capture for each device, so an error logged by the first cannot satisfy the check
        // for the second.
        LogCapture capture;
        const TextureHandle t = device->TextureCreate(Solid(8, 4, 0, 0, 0));
        const struct {
            int x, y, w, h;
            bool ok;
        } cases[] = {
            {0, 0, 8, 4, true},  {6, 3, 2, 1, true},   {7, 0, 2, 1, false},
            {0, 3, 1, 2, false}, {-1, 0, 1, 1, false}, {0, -1, 1, 1, false},
        };
        // On the 8 x 4 texture, the rectangle at (6, 3) of 2 x 1 ends exactly at the edges and is
        // accepted. The one at (7, 0) would reach column 9 and the one at (0, 3) row 5, so both
        // are refused, as are negative corners.
        for (const auto& c : cases)
            EXPECT_EQ(device->TextureUpdate(t, c.x, c.y, Solid(c.w, c.h, 9, 9, 9)), c.ok)
                << device->BackendName() << " " << c.x << "," << c.y << " " << c.w << "x" << c.h;
        // One byte short of the 16 that a 2 x 2 image needs. The size fits the texture, so the
        // refusal has to come from checking the pixel data.
        Image torn = Solid(2, 2, 1, 1, 1);
        torn.pixels.pop_back();
        EXPECT_FALSE(device->TextureUpdate(t, 0, 0, torn)) << device->BackendName();
        RenderTextureDef def;
        def.width = def.height = 4;
        const RenderTextureHandle rt = device->RenderTextureCreate(def);
        EXPECT_FALSE(device->TextureUpdate(device->RenderTextureGetTexture(rt), 0, 0, Solid(1, 1, 0, 0, 0)))
            << device->BackendName() << ": a render texture's colour is drawn into, not uploaded";
        device->RenderTextureDestroy(rt);
        device->TextureDestroy(t);
        // The handle is stale after the destroy, so even a rectangle that fitted before must be
        // refused.
        EXPECT_FALSE(device->TextureUpdate(t, 0, 0, Solid(1, 1, 0, 0, 0))) << device->BackendName();
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "TextureUpdate")) << device->BackendName();
    }
}

// PNG keeps pixels without loss, so the image read back must equal the rendered one byte for byte,
// alpha included.
TEST_F(RenderFeatures, ScreenshotRoundTripsThroughPng) {
    testing_support::TempDir dir;
    const Image img = Frame("png.png");
    const auto path = dir.Path() / "shot.png";
    ASSERT_TRUE(WritePng(path, img));
    const Image back = ReadPng(path);
    EXPECT_EQ(back.width, img.width);
    EXPECT_EQ(back.height, img.height);
    EXPECT_EQ(back.pixels, img.pixels);
}

}  // namespace
}  // namespace engine
