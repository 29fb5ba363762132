/*
 * Shows one layer of the scene inside a raw image by way of a camera and a render texture owned by
 * this component. Setup makes whichever of the two is missing, so a repeated call does not double
 * them, and then hands the texture's colour to the image. OnDisable lets go of the camera first,
 * then the image's texture, then the render texture itself, so the next Setup starts afresh.
 */
#include "game/ui/menus/UIBackgroundBlur.h"

#include "engine/core/Log.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"

namespace game {

void UIBackgroundBlur::Setup() {
    rawImage = gameObject()->GetComponent<engine::ui::RawImage>();
    if (!blurTexture) {
        blurTexture = std::make_shared<engine::RenderTexture>(textureWidth, textureHeight, 16);
        blurTexture->name = "UIBackgroundBlurTex";
        blurTexture->Create();
    }
    if (!blurCamera.Get()) {
        engine::GameObject* go = engine::GameObject::Create("BlurCamera");
        go->transform()->SetParent(transform(), false);
        auto* cam = go->AddComponent<engine::Camera>();
        cam->clearFlags = engine::CameraClear::SolidColor;
        cam->backgroundColor = {0, 0, 0, 0};
        const int layer = engine::LayerMask::NameToLayer(blurLayerName);
        if (layer < 0)
            engine::Debug::LogWarning("UIBackgroundBlur: no layer named " + blurLayerName +
                                      "; it sees nothing");
        // The mask holds one bit per layer, so layer 5 gives 1 << 5 = 32. The zero for an unknown
        // name also avoids a shift by a negative count.
        cam->cullingMask = layer < 0 ? 0u : (1u << layer);
        cam->targetTexture = blurTexture;
        cam->orthographic = true;
        cam->orthographicSize = 5;
        blurCamera = cam;
    }
    if (engine::ui::RawImage* raw = rawImage.Get()) raw->SetTexture(blurTexture->ColorTexture());
}

void UIBackgroundBlur::OnDisable() {
    if (engine::Camera* cam = blurCamera.Get()) engine::Destroy(cam->gameObject());
    blurCamera = {};
    if (engine::ui::RawImage* raw = rawImage.Get()) raw->SetTexture({});
    if (blurTexture) blurTexture->Release();
    blurTexture.reset();
}

}  // namespace game
