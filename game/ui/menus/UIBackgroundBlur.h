#pragma once
// A raw image that shows what a camera of its own sees on one layer (the menu's backdrop scene
// behind a dialog): when enabled it makes a render texture and a child camera "BlurCamera" that
// renders only the layer `blurLayerName` into it; when disabled both go at once.
//
//   auto* blur = rawImageObject->AddComponent<UIBackgroundBlur>();   // Setup runs when enabled
//
// The engine's raw images draw without a material, so `blurMaterial` has no counterpart here: the
// picture is shown as rendered.

#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Camera;
class RenderTexture;
namespace ui {
class RawImage;
}
}  // namespace engine

namespace game {

class UIBackgroundBlur final : public engine::Component {
public:
    engine::Ref<engine::Camera> blurCamera;
    std::shared_ptr<engine::RenderTexture> blurTexture;
    int textureWidth = 1024;
    int textureHeight = 1024;
    std::string blurLayerName = "UIBackground";
    engine::Ref<engine::ui::RawImage> rawImage;

    void OnEnable() override { Setup(); }
    void OnDisable() override;
    /// Takes the raw image of this object and makes what is missing of the texture and the camera.
    void Setup();
};

}  // namespace game
