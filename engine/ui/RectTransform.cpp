/*
 * Derives an element's rectangle and its Transform's local position from the anchors, pivot,
 * sizeDelta and the parent's rectangle, and caches the result. Shape setters go through Changed
 * and position or size queries through Refresh; both lead to RefreshFromParent, which has the
 * parent refresh itself first, so an update climbs the tree and is applied on the way down. The
 * shared rectangle count and the Transform's version let Refresh stop early, while the element's
 * own version tells children that their parent's rectangle changed.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::ui {
namespace {

bool Same(Vector2 a, Vector2 b) {
    return a.x == b.x && a.y == b.y;
}

// Bumped whenever any element's rectangle changes (or one appears or goes). An element whose Transform
// has not moved since it last looked, at the same count, cannot have changed: it skips the walk up its
// parents. Positions need no count: a moved parent changes its children's Transform versions.
uint64_t gRectEpoch = 1;

}  // namespace

void RectTransform::Awake() {
    // A new RectTransform can give existing children a parent rectangle they lacked, so the count
    // makes them look again.
    ++gRectEpoch;
    Refresh();
}

void RectTransform::OnDestroy() {
    ++gRectEpoch;
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform()->parent();
    if (!p) return nullptr;
    // Cached: this runs for every element every frame. A destroyed parent takes its children with
    // it, so a matching parent Transform with a live handle is the same parent.
    if (p == cachedParentTransform) {
        if (RectTransform* r = cachedParentRect.Get()) return r;
    }
    // A parent without a RectTransform leaves a null handle in the cache, so the lookup repeats
    // and finds one added later.
    RectTransform* r = p->gameObject()->GetComponent<RectTransform>();
    cachedParentTransform = p;
    cachedParentRect = r;
    return r;
}

void RectTransform::Changed() {
    dirty = true;
    Refresh();
}

void RectTransform::Refresh() {
    if (!dirty && placed && checkedEpoch == gRectEpoch && checkedTransform == transform()->Version()) return;
    RefreshFromParent();
    // Both marks are taken after the work, because RefreshFromParent can raise the count and write
    // the Transform itself. Taken before, they would already be stale at the next call.
    checkedEpoch = gRectEpoch;
    checkedTransform = transform()->Version();
}

void RectTransform::RefreshFromParent() {
    RectTransform* parent = parentRect();
    // rect() refreshes the parent, so its version has to be read after this line.
    const Rect pr = parent ? parent->rect() : Rect{0, 0, 0, 0};
    const uint64_t pid = parent ? parent->GetInstanceID() : 0;
    const uint64_t pv = parent ? parent->version : 0;
    Transform* t = transform();
    const Vector3 local = t->localPosition();
    const bool moved = !Same({local.x, local.y}, lastLocal);
    if (!dirty && placed && pid == parentId && pv == parentVersion && !moved) return;

    // Example: a 200x100 parent with a centred pivot has its rectangle at (-100, -50). Anchors
    // both at (0, 1) give amin = amax = ref = (-100, 50), and the size is then just sizeDelta. An
    // anchoredPosition of (20, -20) puts the local position at (-80, 30).
    const Vector2 pMin{pr.x, pr.y};
    const Vector2 pSize{pr.width, pr.height};
    const Vector2 amin = pMin + aMin * pSize;
    const Vector2 amax = pMin + aMax * pSize;
    const Vector2 sz = (amax - amin) + delta;
    const Vector2 ref = amin + (amax - amin) * piv;

    // Measured from the old reference point, so a Transform moved from outside becomes a new
    // anchoredPosition.
    Vector2 anchored = Vector2{local.x, local.y} - anchorRef;
    // After a re-parent that kept the world place (the Transform moved the local position), the
    // element stays where it is; any other change keeps its offset from the anchors.
    if (placed && pid != parentId && moved) anchored = Vector2{local.x, local.y} - ref;
    // The first placement has no earlier reference point, so the local position itself is taken as
    // the anchoredPosition.
    if (!placed) anchored = Vector2{local.x, local.y};

    const Rect r{-piv.x * sz.x, -piv.y * sz.y, sz.x, sz.y};
    // The origin is compared too, so a pivot change at the same size also raises the version.
    if (r.x != cachedRect.x || r.y != cachedRect.y || r.width != cachedRect.width ||
        r.height != cachedRect.height) {
        ++version;
        ++gRectEpoch;
    }
    cachedRect = r;
    anchorRef = ref;
    parentId = pid;
    parentVersion = pv;
    placed = true;
    dirty = false;
    const Vector2 want = ref + anchored;
    if (!Same(want, {local.x, local.y})) t->SetLocalPosition({want.x, want.y, local.z});
    // Remembered so that the next refresh does not mistake this write for a move from outside.
    lastLocal = want;
}

Rect RectTransform::rect() {
    Refresh();
    return cachedRect;
}

uint64_t RectTransform::RectVersion() {
    Refresh();
    return version;
}

void RectTransform::SetAnchorMin(Vector2 v) {
    if (Same(v, aMin)) return;
    aMin = v;
    Changed();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    if (Same(v, aMax)) return;
    aMax = v;
    Changed();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (Same(min, aMin) && Same(max, aMax)) return;
    aMin = min;
    aMax = max;
    Changed();
}
// The anchoredPosition stays, so the element shifts around its pivot point: at a fixed width of
// 100, going from pivot 0.5 to 0 moves the left edge from 50 before that point onto it.
void RectTransform::SetPivot(Vector2 v) {
    if (Same(v, piv)) return;
    piv = v;
    Changed();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    if (Same(v, delta)) return;
    delta = v;
    Changed();
}

Vector2 RectTransform::anchoredPosition() {
    Refresh();
    const Vector3 p = transform()->localPosition();
    return Vector2{p.x, p.y} - anchorRef;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    // Brings anchorRef up to date before the offset is added to it.
    Refresh();
    const Vector3 p = transform()->localPosition();
    const Vector2 want = anchorRef + v;
    if (!Same(want, {p.x, p.y})) transform()->SetLocalPosition({want.x, want.y, p.z});
    lastLocal = want;
}

// Example: sizeDelta (200, 80), pivot (0, 1) and anchoredPosition (20, -20) give offsetMin (20,
// -100) and offsetMax (220, -20).
Vector2 RectTransform::offsetMin() {
    const Vector2 ap = anchoredPosition();
    return ap - delta * piv;
}

Vector2 RectTransform::offsetMax() {
    const Vector2 ap = anchoredPosition();
    return ap + delta * (Vector2{1, 1} - piv);
}

// Moves the lower-left corner and keeps offsetMax: the size loses what the corner gained, and the
// pivot shifts by its share. With size 100, pivot 0.5 and position 0, going from -50 to -30 gives
// size 80 and position 10, so the far side stays at 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 off = v - offsetMin();
    const Vector2 ap = anchoredPosition();
    delta -= off;
    Changed();
    SetAnchoredPosition(ap + off * (Vector2{1, 1} - piv));
}

// The mirror case: the size grows by the shift and the pivot moves by its own fraction of it,
// which keeps offsetMin.
void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 off = v - offsetMax();
    const Vector2 ap = anchoredPosition();
    delta += off;
    Changed();
    SetAnchoredPosition(ap + off * piv);
}

void RectTransform::StretchToParent(Vector2 insetMin, Vector2 insetMax) {
    aMin = {0, 0};
    aMax = {1, 1};
    // Insets of 10 and 30 in a parent 200 wide give a sizeDelta of -40, hence a width of 160.
    delta = -(insetMin + insetMax);
    Changed();
    // offsetMin = anchoredPosition - sizeDelta * pivot = insetMin
    SetAnchoredPosition(insetMin + delta * piv);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float sz) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    RectTransform* parent = parentRect();
    const Rect pr = parent ? parent->rect() : Rect{0, 0, 0, 0};
    const float parentSize = i == 0 ? pr.width : pr.height;
    Vector2 d = delta;
    // Subtracts the span the anchors already cover: a size of 150 stretched over a 200 wide parent
    // needs -50. Without a parent rectangle the span is 0.
    d[i] = sz - parentSize * (aMax[i] - aMin[i]);
    SetSizeDelta(d);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float sz) {
    const int i = (edge == Edge::Left || edge == Edge::Right) ? 0 : 1;
    const bool fromEnd = edge == Edge::Right || edge == Edge::Top;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    aMin[i] = anchor;
    aMax[i] = anchor;
    delta[i] = sz;
    // Recomputes anchorRef for the new anchors before the position is read and set; the other axis
    // keeps its anchoredPosition.
    Changed();
    Vector2 ap = anchoredPosition();
    // Right edge, inset 10, size 50, pivot 0.5: the pivot goes to -35, which leaves the element's
    // right side at -10.
    ap[i] = fromEnd ? -inset - sz * (1.0f - piv[i]) : inset + sz * piv[i];
    SetAnchoredPosition(ap);
}

void RectTransform::GetLocalCorners(Vector3 out[4]) {
    const Rect r = rect();
    out[0] = {r.x, r.y, 0};
    out[1] = {r.x, r.y + r.height, 0};
    out[2] = {r.x + r.width, r.y + r.height, 0};
    out[3] = {r.x + r.width, r.y, 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) {
    // Comes first because it refreshes the element, which may write the local position that the
    // matrix below is built from.
    GetLocalCorners(out);
    const Matrix4x4 m = transform()->localToWorldMatrix();
    for (int i = 0; i < 4; ++i)
        out[i] = Vector3(m * Vector4(out[i], 1.0f));
}

Rect RectTransform::WorldRect() {
    Vector3 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ScreenToLocal(Vector2 screen, Vector2& local) const {
    // Seen straight on: solve m * (x, y, 0, 1) = (screen.x, screen.y, *) for x and y.
    const Matrix4x4 m = transform()->localToWorldMatrix();
    // The matrix is indexed column first, so m[3] holds the translation. With scale 2 and
    // translation (100, 50), the point (120, 60) gives px = 20, py = 10, det = 4 and the local
    // point (10, 5).
    const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    const float px = screen.x - m[3][0], py = screen.y - m[3][1];
    local = {(d * px - b * py) / det, (-c * px + a * py) / det};
    return true;
}

// Maps the four world corners into the other space and grows a box around them, so an element
// turned relative to that space gets a box larger than itself.
Rect RectTransform::BoundsIn(RectTransform& space) {
    Vector3 c[4];
    GetWorldCorners(c);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vector3& w : c) {
        Vector2 p;
        if (!space.ScreenToLocal({w.x, w.y}, p)) return {0, 0, 0, 0};
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) {
    Vector2 p;
    // A degenerate element has no inverse mapping and so contains no point.
    if (!ScreenToLocal(screen, p)) return false;
    const Rect r = rect();
    return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.width && p.y <= r.y + r.height;
}

}  // namespace engine::ui
