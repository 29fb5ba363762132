#pragma once
// Small pieces the gallery shows off: a custom widget mesh (a frame with a hole that only passes taps
// through the hole), and the animator of the fill demos.

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"

namespace content {

/// A darkened rectangle with a rectangular hole (a custom mesh: eight triangles around the hole).
/// Taps on the dark part stop here; taps inside the hole pass to what lies below.
class HoleFrame : public engine::ui::Graphic, public engine::ui::IRaycastFilter {
public:
    /// The hole in the frame's own space.
    void SetHole(engine::Rect hole);
    bool IsRaycastLocationValid(engine::Vector2 screen) override;

protected:
    void OnPopulateMesh(engine::ui::VertexHelper& vh) override;

private:
    engine::Rect holeRect{0, 0, 0, 0};
};

/// Releases a texture the gallery made when its object goes.
class GalleryTexture : public engine::Component {
public:
    engine::TextureHandle texture;
    void OnDestroy() override;
};

/// Sweeps the fill amount of its images back and forth, and shows the joystick's axes in a text.
class GalleryAnimator : public engine::Component {
public:
    std::vector<engine::Ref<engine::ui::Image>> fills;
    engine::Ref<engine::ui::Joystick> joystick;
    engine::Ref<engine::ui::Text> axes;
    void Update() override;

private:
    float time = 0;
    std::string shown;
};

}  // namespace content
