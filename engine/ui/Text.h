#pragma once
// A text widget: UTF-8 (Chinese, English, digits) with colour tags, laid out in its rectangle by the
// text engine.
//
//   auto* label = go->AddComponent<Text>();
//   label->SetText("生命 <color=#FF4040>100</color>");
//   label->SetFontSize(28);
//   label->SetAlignment(TextAlign::MiddleCenter);
//   label->SetVisibleCharacters(n);          // typing effect: the first n characters, layout fixed
//
// The text is laid out at its size on the screen (font size times the canvas scale) and placed on
// whole pixels, so it stays crisp at every screen size. A layout is kept until the text, the style,
// the box, the scale or the glyph atlas changes; moving the widget only moves the quads.
// With a ContentSizeFitter or a layout group the text asks for its preferred width (one line) and
// its preferred height at its current width.

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/text/TextEngine.h"

namespace engine::ui {

class Text : public Graphic, public ILayoutElement {
public:
    const std::string& text() const { return content; }
    void SetText(std::string value);
    float fontSize() const { return style.fontSize; }
    void SetFontSize(float size);
    TextAlign alignment() const { return style.align; }
    void SetAlignment(TextAlign align);
    /// True: lines wrap at the rectangle's width; false: they run on.
    bool wrap() const { return style.wrap; }
    void SetWrap(bool on);
    TextOverflow verticalOverflow() const { return style.verticalOverflow; }
    void SetVerticalOverflow(TextOverflow overflow);
    bool richText() const { return style.richText; }
    void SetRichText(bool on);
    float lineSpacing() const { return style.lineSpacing; }
    void SetLineSpacing(float spacing);
    /// < 0: all characters.
    int visibleCharacters() const { return visible; }
    void SetVisibleCharacters(int count);

    /// Width of the longest line unwrapped, in canvas units.
    float preferredWidth();
    /// Height of all lines wrapped at the current width, in canvas units.
    float preferredHeight();
    /// Visible characters of the whole text (tags excluded).
    int characterCount();
    int lineCount();

    LayoutSizes GetLayoutSizes() override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    bool GeometryStale() override;

private:
    void Changed();
    /// Lays out again if something the layout depends on changed.
    const TextLayoutResult& Laid(float scale, Vector2 box);
    float ScreenScale();

    std::string content;
    TextStyle style;
    int visible = -1;
    TextLayoutResult layout;
    bool layoutValid = false;
    float layoutScale = 0;
    Vector2 layoutBox{-1, -1};
    Color layoutColor;
    uint64_t layoutGeneration = 0;
    TextEngine* layoutEngine = nullptr;
};

}  // namespace engine::ui
