#pragma once
// The base of everything an interface draws: a coloured mesh inside a RectTransform.
//
//   class Ring : public Graphic {                      // a custom widget mesh
//   protected:
//       void OnPopulateMesh(VertexHelper& vh) override {
//           const Rect r = rectTransform()->rect();
//           int a = vh.AddVert({r.x, r.y}, color());  ...  vh.AddTriangle(a, b, c);
//       }
//   };
//   ring->SetVerticesDirty();                          // after changing what the mesh depends on
//
// A graphic rebuilds its vertices only when it is marked dirty or its rectangle, its place or the
// alpha of its canvas groups changed; an unchanged graphic costs its canvas a few comparisons.
// Vertices are built in the element's own space (see RectTransform::rect) and kept in the canvas
// target's pixels.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Canvas;

/// One vertex of a widget mesh, in the element's own space.
struct UiVertex {
    Vector2 position{0, 0};
    Vector2 uv{0, 0};
    Color color = Color::White();
};

/// The mesh a graphic fills: vertices, triangles, and the textures its triangles use.
class VertexHelper {
public:
    void Clear();
    /// Returns the new vertex's index.
    int AddVert(Vector2 position, Color color, Vector2 uv = {0, 0});
    int AddVert(const UiVertex& v);
    void AddTriangle(int a, int b, int c);
    /// Two triangles over four vertices given bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const UiVertex& bl, const UiVertex& tl, const UiVertex& tr, const UiVertex& br);
    /// Triangles added from now on sample `texture` (text over several atlas pages). Before the first
    /// call they sample the graphic's mainTexture().
    void SetTexture(TextureHandle texture);

    int VertexCount() const { return int(verts.size()); }
    size_t IndexCount() const { return indices.size(); }
    std::vector<UiVertex>& Vertices() { return verts; }
    const std::vector<uint32_t>& Indices() const { return indices; }
    struct Run {
        TextureHandle texture;
        bool explicitTexture = false;
        uint32_t firstIndex = 0;
    };
    const std::vector<Run>& Runs() const { return runs; }
    /// Puts copies of every triangle behind the mesh, one set per offset, in `color` (times each
    /// vertex's alpha): drop shadows and outlines. Texture runs keep their textures.
    void AddCopiesBehind(const std::vector<Vector2>& offsets, Color color);

private:
    std::vector<UiVertex> verts;
    std::vector<uint32_t> indices;
    std::vector<Run> runs;
};

/// Accepts or refuses a hit at a screen point. Any component on a graphic's object or on one of its
/// parents may implement it; every one of them must accept for the graphic to be hit.
class IRaycastFilter {
public:
    /// `screen` in pixels of the canvas target, y up.
    virtual bool IsRaycastLocationValid(Vector2 screen) = 0;

protected:
    ~IRaycastFilter() = default;
};

/// Changes a graphic's mesh after the graphic filled it (shadows, outlines). Any component on the
/// graphic's object may implement it; it runs when the mesh is rebuilt.
class IMeshModifier {
public:
    virtual void ModifyMesh(VertexHelper& vh) = 0;

protected:
    ~IMeshModifier() = default;
};

class Graphic : public Component {
public:
    Color color() const { return baseColor; }
    void SetColor(Color c);
    /// Receives pointer hits (the event system's raycasts look only at targets).
    bool raycastTarget = true;

    RectTransform* rectTransform();
    /// The texture the mesh samples; null draws plain colour.
    virtual TextureHandle mainTexture() const { return {}; }

    /// The mesh must be rebuilt before the next draw.
    void SetVerticesDirty() { verticesDirty = true; }
    /// A colour that multiplies color() (selectables show their pressed and hover states with it).
    void SetTint(Color tint);
    Color tint() const { return tintColor; }

    /// True when a pointer at `screen` hits this graphic: inside its rectangle and accepted by every
    /// raycast filter on its object and its parents.
    bool Raycast(Vector2 screen);

    // ---- used by canvases ----
    struct DrawRun {
        TextureHandle texture;
        uint32_t first = 0, count = 0;  ///< into CachedVertices()
        Rect bounds;                    ///< target pixels
        bool visible = true;            ///< some vertex has alpha above zero
    };
    /// Rebuilds the cached vertices when something they depend on changed; true when it did.
    bool UpdateGeometry(float groupAlpha);
    const std::vector<OverlayVertex>& CachedVertices() const { return cached; }
    const std::vector<DrawRun>& CachedRuns() const { return runs; }
    /// How many times the mesh was rebuilt (tests and benchmarks).
    uint64_t RebuildCount() const { return rebuilds; }

protected:
    /// Fills the mesh in the element's own space. The default is the rectangle in color().
    virtual void OnPopulateMesh(VertexHelper& vh);
    /// The colour vertices get: color() times the tint.
    Color DrawColor() const;
    /// True when the mesh must be rebuilt for a reason of the graphic's own (checked every frame).
    virtual bool GeometryStale() { return false; }

private:
    Color baseColor = Color::White();
    Color tintColor = Color::White();
    bool verticesDirty = true;
    uint64_t lastTransform = 0, lastRect = 0;
    float lastAlpha = -1;
    std::vector<OverlayVertex> cached;
    std::vector<DrawRun> runs;
    VertexHelper scratch;
    uint64_t rebuilds = 0;
    Ref<RectTransform> rt;
};

/// A drop shadow behind the graphic on its object (texts on coloured buttons, icons).
class Shadow : public Component, public IMeshModifier {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};  ///< in the element's units
    void ModifyMesh(VertexHelper& vh) override { vh.AddCopiesBehind({effectDistance}, effectColor); }
};

/// An outline around the graphic on its object: four copies, one towards each corner.
class Outline : public Component, public IMeshModifier {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    void ModifyMesh(VertexHelper& vh) override {
        const Vector2 d = effectDistance;
        vh.AddCopiesBehind({{d.x, d.y}, {-d.x, d.y}, {d.x, -d.y}, {-d.x, -d.y}}, effectColor);
    }
};

/// Multiplies the alpha of everything under it, and can make a whole panel ignore pointers.
class CanvasGroup : public Component {
public:
    float alpha() const { return groupAlpha; }
    void SetAlpha(float a) { groupAlpha = a < 0 ? 0 : (a > 1 ? 1 : a); }
    /// False: nothing under it takes pointer hits.
    bool blocksRaycasts = true;
    /// False: selectables under it do not react.
    bool interactable = true;

private:
    float groupAlpha = 1;
};

/// Clips everything under it (not its own object's graphic) to its rectangle, through the draw
/// batches' clip rectangles; pointers outside the rectangle miss what it clips. Nested masks clip to
/// the overlap. Meant for upright rectangles: a turned mask clips to the box around it.
class RectMask : public Component {
public:
    RectTransform* rectTransform();

private:
    Ref<RectTransform> rt;
};

}  // namespace engine::ui
