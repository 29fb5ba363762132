// The interface drawn for real: through the renderer's overlay pass into an offscreen GL frame.

#include <gtest/gtest.h>

#include "engine/render/RenderDevice.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;
using engine::ui::Canvas;
using engine::ui::CreateUiObject;
using engine::ui::RawImage;
using engine::ui::RectMask;
using engine::ui::RectTransform;
using engine::ui::UiSystem;

// The canvases here carry no scaler, so one canvas unit is one pixel of this 320x180 frame and the
// numbers given to Place can be compared directly with the sampled pixels.
constexpr int kW = 320, kH = 180;

// The colour at (x, y) counted from the bottom-left, as the interface counts.
Color Pixel(const Image& img, int x, int y) {
    // Images hold their top row first, so y is flipped: y = 10 reads row 180 - 1 - 10 = 169. This
    // holds only for images exactly kH tall.
    return img.At(x, kH - 1 - y);
}

// Alpha is left out, and 0.02 leaves room for about five steps of an 8-bit channel.
bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}

// With anchors and pivot all at the bottom-left, `at` is the element's lower-left corner measured
// from its parent's, and the size delta is its full size. {200, 100} with {100, 60} covers x 200
// to 300 and y 100 to 160.
RectTransform* Place(GameObject* go, Vector2 at, Vector2 size) {
    auto* rt = go->GetComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return rt;
}

TEST(OverlayDraw, PanelsTexturesAndMasksLandOnTheRightPixels) {
    OffscreenDef def;
    def.width = kW;
    def.height = kH;
    auto device = CreateOffscreenRenderDevice(def);
    if (!device) GTEST_SKIP() << "no EGL surfaceless GL context on this machine";
    {
        // The inner scope destroys the runtime, and the render system that was handed a reference
        // to the device, before the device itself goes.
        Runtime runtime;
        auto* renderer = runtime.AddSystem(std::make_unique<RenderSystem>(*device));
        GameObject* camGo = GameObject::Create("Camera");
        auto* cam = camGo->AddComponent<Camera>();
        cam->clearFlags = CameraClear::SolidColor;
        cam->backgroundColor = Color::Black();

        GameObject* root = GameObject::Create("Canvas");
        root->AddComponent<Canvas>();
        // A red panel in the bottom-left corner.
        GameObject* red = CreateUiObject("Red", root->transform());
        Place(red, {0, 0}, {100, 50});
        red->AddComponent<ui::Image>()->SetColor({1, 0, 0, 1});
        // A 2x2 texture: its top row (first in the image) blue and white, bottom row red and green.
        Image tex;
        tex.width = tex.height = 2;
        // Four bytes per pixel, red first and alpha last: blue, white, then red, green.
        tex.pixels = {0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255};
        GameObject* raw = CreateUiObject("Raw", root->transform());
        Place(raw, {200, 100}, {100, 60});
        // The handle is created by hand and released by hand below, after the last read of the
        // frame.
        const TextureHandle texture = device->TextureCreate(tex);
        raw->AddComponent<RawImage>()->SetTexture(texture);
        // A mask: a 40x40 window over a big yellow child.
        GameObject* mask = CreateUiObject("Mask", root->transform());
        // The window covers x 120 to 160 and y 20 to 60.
        Place(mask, {120, 20}, {40, 40});
        mask->AddComponent<RectMask>();
        GameObject* yellow = CreateUiObject("Yellow", mask->transform());
        // Placed relative to the mask, the child spans x 20 to 420 and y -80 to 320. The two
        // points tested outside the mask lie within it, so they stay black only if clipping works.
        Place(yellow, {-100, -100}, {400, 400});
        yellow->AddComponent<ui::Image>()->SetColor({1, 1, 0, 1});

        runtime.StepFrames(1);
        renderer->RenderNow();
        const Image frame = device->ReadScreen();
        EXPECT_TRUE(Near(Pixel(frame, 10, 10), {1, 0, 0})) << "red panel";
        EXPECT_TRUE(Near(Pixel(frame, 110, 10), {0, 0, 0})) << "right of the red panel";
        EXPECT_TRUE(Near(Pixel(frame, 10, 60), {0, 0, 0})) << "above the red panel";
        // Each texel covers 50x30 pixels. The four samples sit 15 px and 10 px in from the
        // corners, well away from the seams at x = 250 and y = 130.
        EXPECT_TRUE(Near(Pixel(frame, 215, 110), {1, 0, 0})) << "texture bottom-left";
        EXPECT_TRUE(Near(Pixel(frame, 285, 110), {0, 1, 0})) << "texture bottom-right";
        EXPECT_TRUE(Near(Pixel(frame, 215, 150), {0, 0, 1})) << "texture top-left";
        EXPECT_TRUE(Near(Pixel(frame, 285, 150), {1, 1, 1})) << "texture top-right";
        EXPECT_TRUE(Near(Pixel(frame, 140, 40), {1, 1, 0})) << "inside the mask";
        EXPECT_TRUE(Near(Pixel(frame, 140, 70), {0, 0, 0})) << "above the mask";
        EXPECT_TRUE(Near(Pixel(frame, 170, 40), {0, 0, 0})) << "right of the mask";
        EXPECT_EQ(UiSystem::LastDrawCalls(), 3);  // plain colour, the texture, the masked child
        device->TextureDestroy(texture);
    }
}

TEST(OverlayDraw, ACameraCanvasDrawsIntoItsCamerasRenderTextureBeforeTheOverlayShowsIt) {
    OffscreenDef def;
    def.width = kW;
    def.height = kH;
    auto device = CreateOffscreenRenderDevice(def);
    if (!device) GTEST_SKIP() << "no EGL surfaceless GL context on this machine";
    {
        Runtime runtime;
        auto* renderer = runtime.AddSystem(std::make_unique<RenderSystem>(*device));
        GameObject* screenCam = GameObject::Create("ScreenCamera");
        auto* sc = screenCam->AddComponent<Camera>();
        sc->clearFlags = CameraClear::SolidColor;
        sc->backgroundColor = Color::Black();
        GameObject* texCam = GameObject::Create("TextureCamera");
        auto* tc = texCam->AddComponent<Camera>();
        tc->clearFlags = CameraClear::SolidColor;
        tc->backgroundColor = {0, 0, 1, 1};
        tc->depth = -1;
        // Only one frame is rendered, so this texture must be filled before the overlay samples it
        // in that same frame.
        tc->targetTexture = std::make_shared<RenderTexture>(64, 32);
        ASSERT_TRUE(tc->targetTexture->Create());

        // The camera canvas: a green left half in the 64x32 texture.
        GameObject* camCanvas = GameObject::Create("CameraCanvas");
        auto* cc = camCanvas->AddComponent<Canvas>();
        cc->renderMode = ui::RenderMode::ScreenSpaceCamera;
        cc->worldCamera = tc;
        GameObject* half = CreateUiObject("Half", camCanvas->transform());
        // Half the width, full height and a zero size delta give x 0 to 32 in the 64x32 target.
        half->GetComponent<RectTransform>()->SetAnchors({0, 0}, {0.5f, 1});
        half->GetComponent<RectTransform>()->SetSizeDelta({0, 0});
        half->AddComponent<ui::Image>()->SetColor({0, 1, 0, 1});
        // The overlay shows the texture over the whole screen.
        GameObject* overlay = GameObject::Create("Overlay");
        overlay->AddComponent<Canvas>();
        GameObject* view = CreateUiObject("View", overlay->transform());
        view->GetComponent<RectTransform>()->StretchToParent();
        view->AddComponent<RawImage>()->SetTexture(tc->targetTexture->ColorTexture());

        runtime.StepFrames(1);
        renderer->RenderNow();
        const Image target = tc->targetTexture->ReadPixels();
        ASSERT_EQ(target.width, 64);
        // Read with At directly, since Pixel flips by the screen's height. The green half spans
        // the full height, so row order does not matter here.
        EXPECT_TRUE(Near(target.At(10, 16), {0, 1, 0})) << "the canvas in the texture";
        EXPECT_TRUE(Near(target.At(50, 16), {0, 0, 1})) << "the camera's own clear colour";
        const Image frame = device->ReadScreen();
        // The 64 texels stretch over 320 pixels, five each: x = 40 shows texel 8, in the green
        // half, and x = 280 shows texel 56, in the blue.
        EXPECT_TRUE(Near(Pixel(frame, 40, 90), {0, 1, 0})) << "the texture on screen, left";
        EXPECT_TRUE(Near(Pixel(frame, 280, 90), {0, 0, 1})) << "the texture on screen, right";
    }
}

}  // namespace
