/*
 * Implements the gallery's custom widgets: a frame mesh with a hole that also filters taps, a
 * texture owner and an animator. The frame keeps one hole rectangle, which both its mesh and its
 * tap test read, so the visible opening and the tappable one stay together.
 */
#include "content/scenes/ui_gallery/GalleryWidgets.h"

#include <cmath>
#include <cstdio>

#include "engine/render/RenderDevice.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

namespace content {

using engine::Rect;
using engine::Vector2;

void HoleFrame::SetHole(Rect hole) {
    holeRect = hole;
    SetVerticesDirty();
}

void HoleFrame::OnPopulateMesh(engine::ui::VertexHelper& vh) {
    const Rect r = rectTransform()->rect();
    const engine::Color c = DrawColor();
    // Outer corners 0-3, hole corners 4-7 (both bottom-left, top-left, top-right, bottom-right); the
    // band between them is four quads.
    const float hx0 = std::max(r.x, holeRect.x), hy0 = std::max(r.y, holeRect.y);
    // The hole is cut down to the frame's own rectangle: in a frame from -100 to 100, a hole from
    // -140 to 140 is drawn from -100 to 100.
    const float hx1 = std::min(r.x + r.width, holeRect.x + holeRect.width);
    const float hy1 = std::min(r.y + r.height, holeRect.y + holeRect.height);
    const Vector2 outer[4] = {
        {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    const Vector2 inner[4] = {{hx0, hy0}, {hx0, hy1}, {hx1, hy1}, {hx1, hy0}};
    int o[4], in[4];
    for (int i = 0; i < 4; ++i) {
        o[i] = vh.AddVert(outer[i], c);
        in[i] = vh.AddVert(inner[i], c);
    }
    for (int i = 0; i < 4; ++i) {
        // Wraps round, so the last quad joins corner 3 back to corner 0.
        const int j = (i + 1) % 4;
        vh.AddTriangle(o[i], o[j], in[j]);
        vh.AddTriangle(in[j], in[i], o[i]);
    }
}

bool HoleFrame::IsRaycastLocationValid(Vector2 screen) {
    Vector2 p;
    // A point that cannot be mapped into the frame counts as a hit on it, so the tap is stopped
    // rather than let through.
    if (!rectTransform()->ScreenToLocal(screen, p)) return true;
    const bool inHole = p.x >= holeRect.x && p.y >= holeRect.y && p.x <= holeRect.x + holeRect.width &&
                        p.y <= holeRect.y + holeRect.height;
    return !inHole;
}

void GalleryTexture::OnDestroy() {
    if (engine::RenderDevice* device = engine::GetRenderDevice()) device->TextureDestroy(texture);
}

void GalleryAnimator::Update() {
    // Unscaled time keeps the demo moving while the game's time scale is zero. The sine maps to
    // fills between 0 and 1, and each index is shifted by 0.9 radians.
    time += engine::Time::unscaledDeltaTime();
    // Each fill sweeps at its own pace, so that the screen shows several amounts at once.
    for (size_t i = 0; i < fills.size(); ++i)
        if (engine::ui::Image* img = fills[i].Get())
            img->SetFillAmount(0.5f + 0.5f * std::sin(time * 0.8f + float(i) * 0.9f));
    if (engine::ui::Joystick* joy = joystick.Get())
        if (engine::ui::Text* t = axes.Get()) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "H %+.2f  V %+.2f", joy->Horizontal(), joy->Vertical());
            // The text is set only when the formatted axes differ from the last ones shown.
            if (shown != buf) {
                shown = buf;
                t->SetText(shown);
            }
        }
}

}  // namespace content
