// The SDL window on SDL's offscreen video driver (no display): GL context, event translation and a
// frame drawn through the render device on the window's context.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/Window.h"
#include "engine/render/RenderDevice.h"

// When SDL's EGL display is terminated, Mesa unloads its software driver while two small blocks of
// the driver are still referenced only from the driver's own globals; the sanitizer's leak checker
// then reports them as lost. Keeping the driver loaded for the life of the test program (it is
// mapped anyway) leaves nothing to report; where the file is elsewhere this does nothing.
static const bool kMesaDriverPinned =
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE) != nullptr;

namespace engine {
namespace {

class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);  // ctest sets it too; this keeps a direct run headless
        WindowDef def;
        def.width = 160;
        def.height = 90;
        window = Window::Create(def);
        ASSERT_NE(window, nullptr) << "SDL's offscreen driver should give a GL context through EGL";
    }
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    std::unique_ptr<Window> window;
};

TEST_F(SdlWindowTest, TranslatesKeysMouseFingersAndQuit) {
    InputState in;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_W;
    Push(key);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 10;
    click.button.y = 0;  // top row of the window
    Push(click);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 777;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    Push(finger);
    EXPECT_TRUE(window->PollEvents(in));
    in.NewFrame(1.0f / 60);
    EXPECT_TRUE(in.GetKeyDown(KeyCode::W));
    EXPECT_EQ(in.GetAxisRaw("Vertical"), 1.0f);
    ASSERT_EQ(in.TouchCount(), 2);
    const Touch mouse = in.GetTouch(0), real = in.GetTouch(1);
    EXPECT_EQ(mouse.fingerId, 0);
    EXPECT_NEAR(mouse.position.y, float(window->DrawableSize().y), 1.0f) << "y grows upwards from the bottom";
    EXPECT_EQ(real.fingerId, 1) << "real fingers leave id 0 to the mouse";
    EXPECT_NEAR(real.position.x, 0.5f * float(window->DrawableSize().x), 1.0f);
    EXPECT_NEAR(real.position.y, 0.75f * float(window->DrawableSize().y), 1.0f);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(window->PollEvents(in));
}

TEST_F(SdlWindowTest, TheRenderDeviceDrawsOnTheWindowContext) {
    auto device = CreateGlRenderDevice(window->DrawableSize());
    ASSERT_NE(device, nullptr);
    CameraView cam;
    cam.clearFlags = CameraClear::SolidColor;
    cam.backgroundColor = Color{0, 1, 0, 1};
    device->Render(cam, RenderList{});
    const Image img = device->ReadScreen();
    ASSERT_EQ(img.width, window->DrawableSize().x);
    EXPECT_GT(img.At(img.width / 2, img.height / 2).g, 0.9f);
    InputState in;
    int frames = RunFrameLoop(
        *window, in, [&](float) { return true; }, 3);
    EXPECT_EQ(frames, 3);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(SdlWindowGles, AGlesContextRunsTheSameShaders) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowDef def;
    def.width = 64;
    def.height = 64;
    def.gles = true;
    auto window = Window::Create(def);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsGles());
    auto device = CreateGlRenderDevice(window->DrawableSize());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->BackendName(), "gles");
    CameraView cam;
    cam.clearFlags = CameraClear::Skybox;
    RenderList list;
    list.environment.sky.top = list.environment.sky.horizon = list.environment.sky.ground = Color{1, 0, 0};
    list.environment.sky.sunGlow = 0;
    device->Render(cam, list);
    EXPECT_GT(device->ReadScreen().At(32, 32).r, 0.95f);
}

}  // namespace
}  // namespace engine
