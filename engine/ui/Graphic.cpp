/*
 * Builds widget meshes and turns them into the triangle vertices a canvas draws. OnPopulateMesh
 * fills the scratch VertexHelper in the element's own space, enabled IMeshModifier components then
 * alter it, and UpdateGeometry transforms the result into target pixels, split into one run per
 * texture. Setters only mark the graphic dirty; the work waits for the next UpdateGeometry call,
 * which compares the flag, version numbers and group alpha first. Raycast is separate from the
 * mesh: it tests the rectangle and the filters up the parent chain.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::ui {

// ---- VertexHelper ----

void VertexHelper::Clear() {
    verts.clear();
    indices.clear();
    runs.clear();
}

// The index stays right until Clear or AddCopiesBehind; the latter moves the original vertices
// behind their copies.
int VertexHelper::AddVert(Vector2 position, Color color, Vector2 uv) {
    verts.push_back({position, uv, color});
    return int(verts.size()) - 1;
}

int VertexHelper::AddVert(const UiVertex& v) {
    verts.push_back(v);
    return int(verts.size()) - 1;
}

// Indices are stored unchecked; UpdateGeometry does the range test.
void VertexHelper::AddTriangle(int a, int b, int c) {
    indices.push_back(uint32_t(a));
    indices.push_back(uint32_t(b));
    indices.push_back(uint32_t(c));
}

// Both triangles share the bottom-left to top-right diagonal and wind the same way: in an empty
// helper the indices become 0, 1, 2 and 2, 3, 0.
void VertexHelper::AddQuad(const UiVertex& bl, const UiVertex& tl, const UiVertex& tr, const UiVertex& br) {
    const int a = AddVert(bl), b = AddVert(tl), c = AddVert(tr), d = AddVert(br);
    AddTriangle(a, b, c);
    AddTriangle(c, d, a);
}

void VertexHelper::SetTexture(TextureHandle texture) {
    // The last run has no triangles yet, so it is retextured instead of leaving an empty run
    // behind.
    if (!runs.empty() && runs.back().firstIndex == indices.size()) {
        runs.back().texture = texture;
        runs.back().explicitTexture = true;
        return;
    }
    if (!runs.empty() && runs.back().explicitTexture && runs.back().texture == texture) return;
    runs.push_back({texture, true, uint32_t(indices.size())});
}

// Rebuilds all three arrays with the originals last. One offset on a quad gives 8 vertices: the
// copy at 0 to 3, the original at 4 to 7, so index 2 is emitted as 2 and later as 6.
void VertexHelper::AddCopiesBehind(const std::vector<Vector2>& offsets, Color color) {
    if (offsets.empty() || indices.empty()) return;
    const size_t n = verts.size();
    std::vector<UiVertex> out;
    out.reserve(n * (offsets.size() + 1));
    for (const Vector2& o : offsets)
        for (const UiVertex& v : verts)
            out.push_back({v.position + o, v.uv, {color.r, color.g, color.b, color.a * v.color.a}});
    out.insert(out.end(), verts.begin(), verts.end());
    // Within each texture run: the copies' triangles first, then the originals.
    std::vector<Run> oldRuns = runs;
    // Triangles added before the first SetTexture belong to no run; a temporary one covers them so
    // the loop below copies them too.
    if (oldRuns.empty() || oldRuns.front().firstIndex > 0)
        oldRuns.insert(oldRuns.begin(), {TextureHandle{}, false, 0});
    std::vector<uint32_t> newIndices;
    std::vector<Run> newRuns;
    newIndices.reserve(indices.size() * (offsets.size() + 1));
    for (size_t k = 0; k < oldRuns.size(); ++k) {
        const size_t begin = oldRuns[k].firstIndex;
        const size_t end = k + 1 < oldRuns.size() ? oldRuns[k + 1].firstIndex : indices.size();
        Run run = oldRuns[k];
        run.firstIndex = uint32_t(newIndices.size());
        // The temporary run is not stored, so UpdateGeometry still gives those triangles
        // mainTexture().
        if (run.explicitTexture || k > 0) newRuns.push_back(run);
        // The last pass is the originals, which puts them after, and so on top of, the copies.
        for (size_t copy = 0; copy <= offsets.size(); ++copy)
            for (size_t i = begin; i < end; ++i)
                newIndices.push_back(uint32_t(copy * n) + indices[i]);
    }
    verts.swap(out);
    indices.swap(newIndices);
    runs.swap(newRuns);
}

// ---- Graphic ----

RectTransform* Graphic::rectTransform() {
    if (RectTransform* r = rt.Get()) return r;
    RectTransform* r = gameObject()->GetComponent<RectTransform>();
    if (!r) r = gameObject()->AddComponent<RectTransform>();
    rt = r;
    return r;
}

void Graphic::SetColor(Color c) {
    // Setting the same colour again costs no rebuild.
    if (c == baseColor) return;
    baseColor = c;
    verticesDirty = true;
}

void Graphic::SetTint(Color t) {
    if (t == tintColor) return;
    tintColor = t;
    verticesDirty = true;
}

// Channels multiply: alpha 0.8 with a tint alpha of 0.5 gives 0.4. The group alpha is left out
// here, as UpdateGeometry applies it per vertex.
Color Graphic::DrawColor() const {
    return {baseColor.r * tintColor.r, baseColor.g * tintColor.g, baseColor.b * tintColor.b,
            baseColor.a * tintColor.a};
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = rectTransform()->rect();
    const Color c = DrawColor();
    vh.AddQuad({{r.x, r.y}, {0, 0}, c}, {{r.x, r.y + r.height}, {0, 1}, c},
               {{r.x + r.width, r.y + r.height}, {1, 1}, c}, {{r.x + r.width, r.y}, {1, 0}, c});
}

bool Graphic::UpdateGeometry(float groupAlpha) {
    RectTransform* r = rectTransform();
    const uint64_t rectVersion = r->RectVersion();  // refreshes the rectangle (and so the Transform)
    const uint64_t transformVersion = transform()->Version();
    // GeometryStale comes last and is skipped once another reason is found, so an override can't
    // count on being called each time.
    if (!verticesDirty && transformVersion == lastTransform && rectVersion == lastRect &&
        groupAlpha == lastAlpha && !GeometryStale())
        return false;
    // Cleared before the mesh is filled, so a SetVerticesDirty call made while filling it holds
    // for the next update.
    verticesDirty = false;
    lastTransform = transformVersion;
    lastRect = rectVersion;
    lastAlpha = groupAlpha;
    ++rebuilds;

    scratch.Clear();
    OnPopulateMesh(scratch);
    // Modifiers run in component order, each on the previous result: a Shadow followed by an
    // Outline turns 4 vertices into 8, then 40.
    for (const auto& c : gameObject()->AllComponents())
        if (auto* m = dynamic_cast<IMeshModifier*>(c.get()); m && c->enabled()) m->ModifyMesh(scratch);
    const Matrix4x4 m = transform()->localToWorldMatrix();
    const auto& verts = scratch.Vertices();
    const auto& idx = scratch.Indices();
    cached.clear();
    runs.clear();
    // Indices are expanded to three vertices per triangle, so a quad takes 6 entries.
    cached.reserve(idx.size());
    // Runs of one texture; before the first SetTexture the graphic's own texture.
    std::vector<VertexHelper::Run> textureRuns = scratch.Runs();
    if (textureRuns.empty() || textureRuns.front().firstIndex > 0)
        textureRuns.insert(textureRuns.begin(), {mainTexture(), false, 0});
    for (size_t k = 0; k < textureRuns.size(); ++k) {
        const size_t begin = textureRuns[k].firstIndex;
        const size_t end = k + 1 < textureRuns.size() ? textureRuns[k + 1].firstIndex : idx.size();
        if (end <= begin) continue;
        DrawRun run;
        run.texture = textureRuns[k].texture;
        run.first = uint32_t(cached.size());
        // Starts as an inverted box, so the first vertex sets all four sides.
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        bool visible = false;
        for (size_t i = begin; i + 2 < end; i += 3) {
            // A custom mesh with an index past its vertices loses that triangle, not the frame.
            if (idx[i] >= verts.size() || idx[i + 1] >= verts.size() || idx[i + 2] >= verts.size()) continue;
            for (size_t k3 = 0; k3 < 3; ++k3) {
                const UiVertex& v = verts[idx[i + k3]];
                const Vector4 w = m * Vector4(v.position.x, v.position.y, 0.0f, 1.0f);
                OverlayVertex o;
                o.position = {w.x, w.y};
                o.uv = v.uv;
                o.color = v.color;
                o.color.a *= groupAlpha;
                visible = visible || o.color.a > 0;
                x0 = std::min(x0, w.x);
                y0 = std::min(y0, w.y);
                x1 = std::max(x1, w.x);
                y1 = std::max(y1, w.y);
                cached.push_back(o);
            }
        }
        run.count = uint32_t(cached.size()) - run.first;
        // Every triangle of the run was dropped, and its bounds would still be inverted.
        if (run.count == 0) continue;
        run.bounds = {x0, y0, x1 - x0, y1 - y0};
        run.visible = visible;
        runs.push_back(run);
    }
    return true;
}

// Checks the rectangle first, then walks to the root; one refusing filter is enough to miss. The
// raycastTarget flag is not consulted here.
bool Graphic::Raycast(Vector2 screen) {
    if (!rectTransform()->ContainsScreenPoint(screen)) return false;
    for (Transform* t = transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject()->AllComponents()) {
            auto* filter = dynamic_cast<IRaycastFilter*>(c.get());
            if (!filter || !c->enabled()) continue;
            if (!filter->IsRaycastLocationValid(screen)) return false;
        }
    }
    return true;
}

// ---- RectMask ----

RectTransform* RectMask::rectTransform() {
    if (RectTransform* r = rt.Get()) return r;
    RectTransform* r = gameObject()->GetComponent<RectTransform>();
    if (!r) r = gameObject()->AddComponent<RectTransform>();
    rt = r;
    return r;
}

}  // namespace engine::ui
