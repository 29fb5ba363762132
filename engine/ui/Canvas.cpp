/*
 * Turns a tree of interface objects into a short list of textured triangle batches, and finds the
 * graphics under a screen point. On each update a root canvas fits itself to its target, runs
 * pending layouts, and walks the hierarchy into a flat list of graphics with their clip and alpha.
 * That list is compared with the one from the last build, and Batch runs only when something
 * differs. Raycast uses the same walk, read backwards. A canvas below another enabled canvas does
 * not update itself; the root's walk picks up its graphics.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/components/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiNode.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {
namespace {

// Boxes that do not meet give a size of 0, never a negative one: 0..10 against 20..30 has x0 = 20
// and x1 = 10, so the width is 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Strict comparisons: boxes that only share an edge (0..10 and 10..20) do not overlap, so tiles
// side by side can share a depth.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Scissor boxes are whole pixels: round outwards so that a mask never eats a pixel row it covers.
Rect PixelAligned(const Rect& r) {
    // For x = 10.4 and width 5.2 the box runs from 10 to 16. The edges are rounded, not the width,
    // since 10 plus a rounded-up width is not sure to reach the right edge.
    const float x0 = std::floor(r.x), y0 = std::floor(r.y);
    const float x1 = std::ceil(r.x + r.width), y1 = std::ceil(r.y + r.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// One run of a graphic's triangles on its way into a batch.
struct BatchItem {
    // Points into the graphic's cached runs, so an item must not outlive the Batch call that made
    // it.
    const Graphic::DrawRun* run;
    const Graphic* graphic;
    Rect clip;
    int key;  ///< index of its texture and clip
    int depth;
    size_t order;
};

// Depth: an item must come after every earlier item it overlaps; it may share that item's depth (and
// so its batch) when it uses the same texture and clip. Sorted by depth, then by key, the items keep
// the hierarchy's order wherever it shows and group by texture everywhere else.
void SortForBatching(std::vector<BatchItem>& items) {
    // Example: A, then B over A with another texture, then C with A's texture away from both. The
    // depths are 0, 1, 0 and the order becomes A, C, B: two batches instead of three. Each item is
    // tested against all earlier ones, so the cost grows with the square of the count.
    for (size_t i = 0; i < items.size(); ++i) {
        int depth = 0;
        for (size_t j = 0; j < i; ++j) {
            if (!Overlaps(items[i].run->bounds, items[j].run->bounds)) continue;
            depth = std::max(depth, items[j].depth + (items[j].key == items[i].key ? 0 : 1));
        }
        items[i].depth = depth;
    }
    // The sort must be stable: overlapping items with the same key share a depth, and only their
    // original order keeps the later one on top.
    std::stable_sort(items.begin(), items.end(), [](const BatchItem& a, const BatchItem& b) {
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.key < b.key;
    });
}

// Disabled canvases above do not count, so a canvas becomes a root when the ones over it are
// switched off.
bool IsRootCanvas(const Canvas& c) {
    for (Transform* t = c.transform()->parent(); t; t = t->parent())
        if (Canvas* up = t->gameObject()->GetComponent<Canvas>(); up && up->enabled()) return false;
    return true;
}

}  // namespace

// Climbs all the way up instead of stopping at the first canvas, so the topmost enabled one wins;
// `t` itself counts too.
Canvas* FindRootCanvas(const Transform* t) {
    Canvas* found = nullptr;
    for (; t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) found = c;
    return found;
}

GameObject* CreateUiObject(std::string name, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    go->AddComponent<RectTransform>();
    return go;
}

// ---- CanvasScaler ----

float CanvasScaler::ScaleFor(Vector2 pixels) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // Keeps zero sizes, such as an empty target, out of the divisions and logarithms below.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || pixels.x <= 0 || pixels.y <= 0) return 1;
    const float w = pixels.x / referenceResolution.x;
    const float h = pixels.y / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            // The smaller ratio: 2560x720 against 1280x720 gives 2 and 1, so the scale is 1 and
            // the canvas is 2560x720 units, with the whole reference inside.
            return std::min(w, h);
        case ScreenMatchMode::Shrink:
            // The larger ratio: the same target gets scale 2 and a canvas of 1280x360 units.
            return std::max(w, h);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            // Blend in log space, so that doubling one side and halving the other cancel out.
            const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            // With w = 2, h = 0.5 and m = 0.5 the exponent is 0.5 - 0.5 = 0 and the scale is 1; a
            // plain average would give 1.25.
            return std::exp2(std::log2(w) * (1 - m) + std::log2(h) * m);
        }
    }
}

// ---- Canvas ----

RectTransform* Canvas::rectTransform() {
    if (RectTransform* r = rt.Get()) return r;
    RectTransform* r = gameObject()->GetComponent<RectTransform>();
    if (!r) r = gameObject()->AddComponent<RectTransform>();
    rt = r;
    return r;
}

void Canvas::Awake() {
    rectTransform();
    UiSystem::Get();  // make sure the frame updates and draws canvases
    PlaceRoot();
}

void Canvas::OnEnable() {
    UiSystem::Register(this);
}

void Canvas::OnDisable() {
    UiSystem::Unregister(this);
}

void Canvas::SetScaleFactor(float s) {
    // Must stay above zero, because PlaceRoot divides by it.
    scale = s > 0 ? s : 1.0f;
}

// A camera canvas without a camera falls through to the whole screen, as an overlay does.
Rect Canvas::PixelRect() const {
    if (renderMode == RenderMode::ScreenSpaceCamera) {
        if (const Camera* cam = worldCamera.Get()) {
            const Vector2Int target = cam->targetTexture ? cam->TargetSize() : UiSystem::ScreenSize();
            return ViewportPixels(cam->View(), target);
        }
    }
    const Vector2Int s = UiSystem::ScreenSize();
    return {0, 0, float(s.x), float(s.y)};
}

RenderTextureHandle Canvas::Target() const {
    if (renderMode != RenderMode::ScreenSpaceCamera) return {};
    const Camera* cam = worldCamera.Get();
    if (!cam || !cam->targetTexture) return {};
    return cam->targetTexture->Handle();
}

bool Canvas::DrawsOffscreen() const {
    if (renderMode != RenderMode::ScreenSpaceCamera) return false;
    const Camera* cam = worldCamera.Get();
    return cam && cam->targetTexture != nullptr;
}

void Canvas::PlaceRoot() {
    if (!IsRootCanvas(*this)) return;
    const Rect px = PixelRect();
    // The scale has to be settled before the size is derived from it.
    if (auto* scaler = gameObject()->GetComponent<CanvasScaler>())
        SetScaleFactor(scaler->ScaleFor({px.width, px.height}));
    RectTransform* r = rectTransform();
    Transform* t = transform();
    // The root fills the target: anchors and pivot in the middle, one canvas unit = `scale` pixels.
    const Vector2 size{px.width / scale, px.height / scale};
    // Each setter here is called only on a difference, so a frame with the same target writes
    // nothing. For 1280x720 pixels at scale 2 the size is 640x360 units and the centre lies at
    // pixel (640, 360).
    if (r->anchorMin() != Vector2{0.5f, 0.5f} || r->anchorMax() != Vector2{0.5f, 0.5f})
        r->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    if (r->pivot() != Vector2{0.5f, 0.5f}) r->SetPivot({0.5f, 0.5f});
    if (r->sizeDelta() != size) r->SetSizeDelta(size);
    const Vector3 centre{px.x + px.width * 0.5f, px.y + px.height * 0.5f, 0};
    if (t->parent() == nullptr) {
        if (t->localPosition() != centre) t->SetLocalPosition(centre);
        if (t->localScale() != Vector3{scale, scale, scale}) t->SetLocalScale({scale, scale, scale});
        if (t->localRotation() != kIdentity) t->SetLocalRotation(kIdentity);
    } else {
        // Under a plain scene object: place it in world terms.
        if (t->position() != centre) t->SetPosition(centre);
    }
    r->Refresh();
}

// Goes depth first, parent before children, so a graphic's index in `out` is its place in the draw
// order. Clip and alpha are passed by value: a change reaches the subtree below but not the
// siblings.
void Canvas::Collect(Transform* t, Rect clip, bool clipped, float alpha, bool raycasting,
                     std::vector<Node>& out) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    const UiNode& node = UiNodeOf(go);
    if (RectTransform* r = node.rect.Get()) r->Refresh();  // keeps the Transforms of plain containers current
    Graphic* graphic = node.graphic.Get();
    RectMask* mask = node.mask.Get();
    if (mask && !mask->enabled()) mask = nullptr;
    if (CanvasGroup* group = node.group.Get(); group && group->enabled()) {
        alpha *= group->alpha();
        // Drops the whole subtree from hit tests while it still draws; a group further down cannot
        // bring it back.
        if (raycasting && !group->blocksRaycasts) return;
    }
    // A disabled graphic is left out, but its children are still visited.
    if (graphic && graphic->isActiveAndEnabled())
        out.push_back({graphic, graphic->GetInstanceID(), clip, clipped, alpha});
    // Applied after the object's own graphic is stored, so a mask clips its children and not
    // itself.
    if (mask) {
        const Rect box = mask->rectTransform()->WorldRect();
        // Until the first mask `clip` has no meaning; intersecting with it would leave nothing
        // visible.
        clip = clipped ? Intersect(clip, box) : box;
        clipped = true;
    }
    for (int i = 0; i < t->childCount(); ++i)
        Collect(t->GetChild(i), clip, clipped, alpha, raycasting, out);
}

void Canvas::UpdateCanvas() {
    if (!isActiveAndEnabled() || !IsRootCanvas(*this)) return;
    PlaceRoot();
    // Comes before Collect, which reads the mask boxes that layouts may move.
    LayoutRebuilder::RebuildDirtyUnder(*rectTransform());
    // Set on each update, because a new target alone does not count as a change below.
    overlay.target = Target();
    nodes.clear();
    Collect(transform(), {}, false, 1.0f, false, nodes);
    PruneUiNodes(nodes.size());
    // A different count sets `changed` at once, which also keeps lastNodes[i] below within its
    // range.
    bool changed = nodes.size() != lastNodes.size();
    for (size_t i = 0; i < nodes.size(); ++i) {
        Node& n = nodes[i];
        // Called for every graphic even after a change is found, since Batch reads all the cached
        // meshes.
        if (n.graphic->UpdateGeometry(n.alpha)) changed = true;
        if (!changed) {
            // Compared by id: the pointers in lastNodes may belong to graphics destroyed since, so
            // they must not be followed.
            const Node& o = lastNodes[i];
            changed = o.id != n.id || o.clipped != n.clipped || (n.clipped && !SameRect(o.clip, n.clip));
        }
    }
    // The count check makes the first update build even when the canvas is empty and nothing
    // differs.
    if (!changed && batchBuilds > 0) return;
    Batch();
    lastNodes.swap(nodes);
}

void Canvas::Batch() {
    ++batchBuilds;
    overlay.Clear();
    struct Key {
        TextureHandle texture;
        Rect clip;
    };
    std::vector<Key> keys;
    std::vector<BatchItem> items;
    for (const Node& n : nodes) {
        // Unclipped runs all carry the zero rectangle, so they share a key whenever their texture
        // is the same.
        const Rect clip = n.clipped ? PixelAligned(n.clip) : Rect{0, 0, 0, 0};
        for (const Graphic::DrawRun& run : n.graphic->CachedRuns()) {
            if (!run.visible) continue;
            // The `clipped` test must come first, or the zero rectangle of unclipped runs would
            // discard them.
            if (n.clipped && (clip.width <= 0 || clip.height <= 0 || !Overlaps(run.bounds, clip))) continue;
            int key = -1;
            for (size_t k = 0; k < keys.size(); ++k)
                if (keys[k].texture == run.texture && SameRect(keys[k].clip, clip)) {
                    key = int(k);
                    break;
                }
            if (key < 0) {
                keys.push_back({run.texture, clip});
                key = int(keys.size()) - 1;
            }
            items.push_back({&run, n.graphic, clip, key, 0, items.size()});
        }
    }
    SortForBatching(items);
    for (const BatchItem& it : items) {
        const auto& verts = it.graphic->CachedVertices();
        const uint32_t first = uint32_t(overlay.vertices.size());
        overlay.vertices.insert(overlay.vertices.end(), verts.begin() + it.run->first,
                                verts.begin() + it.run->first + it.run->count);
        if (!overlay.batches.empty()) {
            OverlayBatch& last = overlay.batches.back();
            // Runs merge only when their vertices follow on directly: a batch at 0 with 6 vertices
            // takes a run that starts at 6 and grows by its count.
            if (last.texture == it.run->texture && SameRect(last.clip, it.clip) &&
                last.firstVertex + last.vertexCount == first) {
                last.vertexCount += it.run->count;
                continue;
            }
        }
        overlay.batches.push_back({it.run->texture, first, it.run->count, it.clip});
    }
}

void Canvas::Raycast(Vector2 screen, std::vector<RaycastResult>& out) {
    if (!isActiveAndEnabled() || DrawsOffscreen()) return;
    std::vector<Node> hits;
    Collect(transform(), {}, false, 1.0f, true, hits);
    // Backwards through the draw order, so the topmost hit comes first.
    for (size_t i = hits.size(); i-- > 0;) {
        const Node& n = hits[i];
        if (!n.graphic->raycastTarget) continue;
        // Tests the mask's exact box, edges included, and not the pixel-aligned one used for
        // drawing.
        if (n.clipped && !(screen.x >= n.clip.x && screen.y >= n.clip.y &&
                           screen.x <= n.clip.x + n.clip.width && screen.y <= n.clip.y + n.clip.height))
            continue;
        if (!n.graphic->Raycast(screen)) continue;
        out.push_back({n.graphic, n.graphic->gameObject(), screen, sortingOrder, int(i)});
    }
}

std::vector<Canvas*> Canvas::AllCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : UiSystem::Canvases())
        if (c->isActiveAndEnabled() && IsRootCanvas(*c)) out.push_back(c);
    // Camera canvases come first, and one without a camera counts as an overlay. Equal sorting
    // orders keep the order in which UiSystem lists them.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        const bool ao = a->renderMode == RenderMode::ScreenSpaceOverlay || !a->worldCamera.Get();
        const bool bo = b->renderMode == RenderMode::ScreenSpaceOverlay || !b->worldCamera.Get();
        if (ao != bo) return !ao;
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : AllCanvases())
        c->UpdateCanvas();
}

}  // namespace engine::ui
