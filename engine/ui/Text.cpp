/*
 * Lays out a string with the shared text engine and turns the glyphs into quads. Layout works in
 * screen pixels, with font size and box multiplied by the current scale, and results are divided
 * back into canvas units. Setters drop the cached layout through Changed, and Laid rebuilds it
 * when next asked, for drawing or for counting. Preferred sizes are measured separately and leave
 * that cache alone.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/scene/Transform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void Text::Changed() {
    layoutValid = false;
    SetVerticesDirty();
}

void Text::SetText(std::string value) {
    if (value == content) return;
    content = std::move(value);
    Changed();
}

void Text::SetFontSize(float size) {
    if (size == style.fontSize) return;
    // Zero and negative sizes become 1.
    style.fontSize = size > 0 ? size : 1;
    Changed();
}

void Text::SetAlignment(TextAlign align) {
    if (align == style.align) return;
    style.align = align;
    Changed();
}

void Text::SetWrap(bool on) {
    if (on == style.wrap) return;
    style.wrap = on;
    Changed();
}

void Text::SetVerticalOverflow(TextOverflow overflow) {
    if (overflow == style.verticalOverflow) return;
    style.verticalOverflow = overflow;
    Changed();
}

void Text::SetRichText(bool on) {
    if (on == style.richText) return;
    style.richText = on;
    Changed();
}

void Text::SetLineSpacing(float spacing) {
    if (spacing == style.lineSpacing) return;
    style.lineSpacing = spacing;
    Changed();
}

void Text::SetVisibleCharacters(int count) {
    // All negative counts are stored as -1, so going from -1 to -5 causes no new layout.
    if (count < 0) count = -1;
    if (count == visible) return;
    visible = count;
    Changed();
}

float Text::ScreenScale() {
    // Pixels per canvas unit along x: the canvas scale times any scaling on the way down.
    const Matrix4x4 m = transform()->localToWorldMatrix();
    // The length of the transformed x axis, so rotation does not affect it: scale 2 turned by 90
    // degrees gives (0, 2), still 2.
    const float s = std::sqrt(m[0][0] * m[0][0] + m[0][1] * m[0][1]);
    // Callers divide by this, so a collapsed transform yields 1 instead of zero.
    return s > 1e-6f ? s : 1.0f;
}

// Returns the cached layout while every input still matches. The reference is to the member
// itself, so a later call may change its contents.
const TextLayoutResult& Text::Laid(float scale, Vector2 box) {
    TextEngine* engine = UiSystem::Text();
    const Color c = DrawColor();
    // Colour is part of the key because the quads carry it. The atlas generation is too, since
    // quads hold texture coordinates into the atlas.
    if (layoutValid && engine == layoutEngine && scale == layoutScale && box == layoutBox &&
        c == layoutColor && (!engine || engine->AtlasGeneration() == layoutGeneration))
        return layout;
    layoutValid = true;
    layoutEngine = engine;
    layoutScale = scale;
    layoutBox = box;
    layoutColor = c;
    // The empty result is cached under a null engine, so once an engine exists the key differs and
    // layout runs.
    if (!engine) {
        layout = {};
        return layout;
    }
    TextStyle s = style;
    s.fontSize = style.fontSize * scale;
    s.color = c;
    layout = engine->Layout(content, s, box.x * scale, box.y * scale, visible);
    // Read after Layout, so a generation change during that call does not make the new result look
    // outdated.
    layoutGeneration = engine->AtlasGeneration();
    return layout;
}

// Reports whether the last layout was made with another engine or atlas generation; false when
// nothing valid is laid out.
bool Text::GeometryStale() {
    TextEngine* engine = TextEngine::Current();
    return layoutValid && engine && (engine != layoutEngine || engine->AtlasGeneration() != layoutGeneration);
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = rectTransform()->rect();
    const float scale = ScreenScale();
    const TextLayoutResult& result = Laid(scale, {r.width, r.height});
    if (result.quads.empty()) return;
    // Put the box's corner on a whole pixel, so that the glyphs (whole pixels inside the box) land on
    // whole pixels of the screen.
    const Matrix4x4 m = transform()->localToWorldMatrix();
    const Vector4 corner = m * Vector4(r.x, r.y, 0, 1);
    // With the corner at x = 10.3 and scale 2, the shift is (10 - 10.3) / 2 = -0.15 units, which
    // puts it on pixel 10.
    const Vector2 snap{(std::round(corner.x) - corner.x) / scale, (std::round(corner.y) - corner.y) / scale};
    const Vector2 origin = Vector2{r.x, r.y} + snap;
    const float inv = 1.0f / scale;
    for (const GlyphQuad& q : result.quads) {
        // Set for each quad, as glyphs of one text may come from different textures.
        vh.SetTexture(q.texture);
        const Vector2 p0 = origin + Vector2{q.rect.x, q.rect.y} * inv;
        const Vector2 p1 = origin + Vector2{q.rect.x + q.rect.width, q.rect.y + q.rect.height} * inv;
        const Rect& uv = q.uv;
        vh.AddQuad({p0, {uv.x, uv.y}, q.color}, {{p0.x, p1.y}, {uv.x, uv.y + uv.height}, q.color},
                   {p1, {uv.x + uv.width, uv.y + uv.height}, q.color},
                   {{p1.x, p0.y}, {uv.x + uv.width, uv.y}, q.color});
    }
}

// Measured at the size the text is drawn (whole-pixel glyphs do not scale exactly), rounded up to
// a whole pixel: a box of the preferred width never wraps the line it was measured for.
float Text::preferredWidth() {
    TextEngine* engine = UiSystem::Text();
    if (!engine) return 0;
    const float scale = ScreenScale();
    TextStyle s = style;
    s.fontSize = style.fontSize * scale;
    // At scale 2 a measured 100.2 pixels becomes 101, returned as 50.5 units.
    return std::ceil(engine->PreferredWidth(content, s)) / scale;
}

float Text::preferredHeight() {
    TextEngine* engine = UiSystem::Text();
    if (!engine) return 0;
    const float scale = ScreenScale();
    TextStyle s = style;
    s.fontSize = style.fontSize * scale;
    // Height depends on the box's width only when lines wrap, so otherwise 0 is passed.
    const float w = style.wrap ? rectTransform()->rect().width * scale : 0;
    return std::ceil(engine->PreferredHeight(content, s, w)) / scale;
}

int Text::characterCount() {
    const Rect r = rectTransform()->rect();
    // Uses the same key as drawing, so a count taken before the mesh is built leaves a layout that
    // drawing can reuse.
    return Laid(ScreenScale(), {r.width, r.height}).characterCount;
}

int Text::lineCount() {
    const Rect r = rectTransform()->rect();
    return Laid(ScreenScale(), {r.width, r.height}).lineCount;
}

LayoutSizes Text::GetLayoutSizes() {
    LayoutSizes s;
    // Zero minimums let a layout shrink the text below its preferred size.
    s.minWidth = 0;
    s.minHeight = 0;
    s.preferredWidth = preferredWidth();
    s.preferredHeight = preferredHeight();
    return s;
}

}  // namespace engine::ui
