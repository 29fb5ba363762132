#pragma once
// Pictures: Image draws a sprite (or plain colour) simple, nine-sliced or partly filled; RawImage
// draws any texture (a render texture, a generated picture).
//
//   auto* ring = go->AddComponent<Image>();
//   ring->SetSprite(atlas->Find("ring"));            // the atlas must outlive the image
//   ring->type = ImageType::Filled;
//   ring->fillMethod = FillMethod::Radial360;
//   ring->SetFillAmount(energy / 10);
//   ring->alphaHitTestMinimumThreshold = 0.1f;       // taps on transparent pixels fall through
//
// Fill origins (fillOrigin): Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90 the
// corner 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right; Radial180 the edge 0 bottom,
// 1 left, 2 top, 3 right; Radial360 where the sweep starts: 0 bottom, 1 right, 2 top, 3 left.
// Changing a field directly needs SetVerticesDirty(); the setters do it themselves.

#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

enum class ImageType : uint8_t { Simple, Sliced, Filled };
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic, public IRaycastFilter, public ILayoutElement {
public:
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;  ///< Simple and Filled: fit the sprite's shape inside the rectangle
    bool fillCenter = true;       ///< Sliced: draw the middle cell
    /// Taps where the sprite's alpha is below this miss (0: every tap inside the rectangle hits).
    float alphaHitTestMinimumThreshold = 0;

    /// Not owned: the sprite's atlas must outlive the image. Null draws plain colour.
    void SetSprite(const Sprite* sprite);
    /// Shared: the image keeps the sprite alive.
    void SetSprite(std::shared_ptr<const Sprite> sprite);
    const Sprite* sprite() const { return spr.get(); }
    float fillAmount() const { return fill; }
    void SetFillAmount(float amount);
    void SetType(ImageType t);
    /// Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    TextureHandle mainTexture() const override { return spr ? spr->texture : TextureHandle{}; }
    bool IsRaycastLocationValid(Vector2 screen) override;
    LayoutSizes GetLayoutSizes() override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Rect DrawRect();
    void Simple(VertexHelper& vh, const Rect& r, Color c);
    void Sliced(VertexHelper& vh, const Rect& r, Color c);
    void Filled(VertexHelper& vh, const Rect& r, Color c);
    void Radial(VertexHelper& vh, const Rect& r, Color c);
    Vector2 UvAt(const Rect& r, Vector2 p) const;

    std::shared_ptr<const Sprite> spr;
    float fill = 1;
};

class RawImage : public Graphic {
public:
    TextureHandle texture;
    Rect uvRect{0, 0, 1, 1};
    void SetTexture(TextureHandle t) {
        texture = t;
        SetVerticesDirty();
    }
    TextureHandle mainTexture() const override { return texture; }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
};

}  // namespace engine::ui
