/*
 * Draws a full-rectangle graphic with a hole over one target and takes the taps that fall outside
 * that target. Each frame Update marks a refresh as due, _RefreshView converts the target's bounds
 * into the mask's own space, and _SetTarget dirties the mesh if they moved. OnPopulateMesh then
 * builds the frame from the stored bounds, where two zero points mean that there is no hole.
 */
#include "game/tutorial/modeguide/GuideMask.h"

#include <algorithm>

namespace game {
namespace {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

float SquaredDistance(Vector3 a, Vector3 b) {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

bool IsZero(Vector3 v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

}  // namespace

void GuideMask::Awake() {
    _cacheTrans = rectTransform();
}

void GuideMask::SetTarget(engine::ui::RectTransform* rect) {
    _target = rect;
    // _RefreshView returns at once unless this is set, so the new target would otherwise wait for
    // the next Update.
    _canRefresh = true;
    _RefreshView();
}

void GuideMask::_SetTarget(Vector3 min, Vector3 max) {
    // Compared with squared distances, so a corner counts as moved from about 0.00001 units.
    constexpr float kSame = 1e-10f;
    if (SquaredDistance(min, _targetMin) < kSame && SquaredDistance(max, _targetMax) < kSame) return;
    _targetMin = min;
    _targetMax = max;
    SetVerticesDirty();
}

void GuideMask::_RefreshView() {
    if (!_canRefresh) return;
    _canRefresh = false;
    engine::ui::RectTransform* space = _cacheTrans.Get();
    engine::ui::RectTransform* rect = _target.Get();
    if (rect == nullptr || space == nullptr) {
        // Also reached when the target object is gone, which closes the hole again.
        _SetTarget({0, 0, 0}, {0, 0, 0});
        return;
    }
    // A box at (-50, 20) sized 100 by 40 is stored as (-50, 20) and (50, 60).
    const Rect box = rect->BoundsIn(*space);
    _SetTarget({box.x, box.y, 0}, {box.x + box.width, box.y + box.height, 0});
}

void GuideMask::Update() {
    _canRefresh = true;
    _RefreshView();
}

// Asks the target directly instead of using the stored bounds, so taps follow its present place
// even before the mesh is rebuilt.
bool GuideMask::IsRaycastLocationValid(Vector2 screen) {
    engine::ui::RectTransform* rect = _target.Get();
    if (rect == nullptr) return true;
    return !rect->ContainsScreenPoint(screen);
}

void GuideMask::OnPopulateMesh(engine::ui::VertexHelper& vh) {
    if (IsZero(_targetMin) && IsZero(_targetMax)) {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    // The triangles below refer to vertices by number, so the list must start empty and the
    // AddVert order must stay as it is.
    vh.Clear();
    const Rect r = rectTransform()->rect();
    const engine::Color c = DrawColor();
    // A target reaching past the mask's edge is cut at the edge, so the frame never folds over.
    const float x0 = std::clamp(_targetMin.x, r.x, r.x + r.width);
    // With a mask from -300 to 300, a target top at 340 becomes 300, and the triangles above the
    // hole shrink to nothing.
    const float y0 = std::clamp(_targetMin.y, r.y, r.y + r.height);
    const float x1 = std::clamp(_targetMax.x, r.x, r.x + r.width);
    const float y1 = std::clamp(_targetMax.y, r.y, r.y + r.height);
    // Outer corners 0-3, then the hole's 4-7, both bottom-left, top-left, top-right, bottom-right.
    vh.AddVert({r.x, r.y}, c);
    vh.AddVert({r.x, r.y + r.height}, c);
    vh.AddVert({r.x + r.width, r.y + r.height}, c);
    vh.AddVert({r.x + r.width, r.y}, c);
    vh.AddVert({x0, y0}, c);
    vh.AddVert({x0, y1}, c);
    vh.AddVert({x1, y1}, c);
    vh.AddVert({x1, y0}, c);
    // Two triangles on each side of the hole: left, top, right, bottom.
    vh.AddTriangle(4, 0, 1);
    vh.AddTriangle(4, 1, 5);
    vh.AddTriangle(5, 1, 2);
    vh.AddTriangle(5, 2, 6);
    vh.AddTriangle(6, 2, 3);
    vh.AddTriangle(6, 3, 7);
    vh.AddTriangle(7, 3, 0);
    vh.AddTriangle(7, 0, 4);
}

}  // namespace game
