// Layout groups, fitters and the immediate rebuild; the text widget inside layouts.

#include <gtest/gtest.h>

#include "engine/scene/Transform.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace uitest {
namespace {

using Layouts = UiFixture;

// The child's box relative to its parent's top-left corner: x right, y down (as layouts count).
Rect FromTopLeft(RectTransform* parent, RectTransform* child) {
    const Rect p = parent->WorldRect(), c = child->WorldRect();
    return {c.x - p.x, (p.y + p.height) - (c.y + c.height), c.width, c.height};
}

RectTransform* Child(GameObject* parent, const std::string& name, Vector2 size) {
    GameObject* go = CreateUiObject(name, parent->transform());
    auto* rt = go->GetComponent<RectTransform>();
    rt->SetSizeDelta(size);
    return rt;
}

TEST_F(Layouts, AVerticalListWithAFitterGrowsWithItsRowsAtOnce) {
    GameObject* list = CreateUiObject("List", root->transform());
    auto* listRect = list->GetComponent<RectTransform>();
    listRect->SetAnchors({0, 1}, {0, 1});
    listRect->SetPivot({0, 1});
    listRect->SetSizeDelta({300, 10});
    auto* group = list->AddComponent<VerticalLayoutGroup>();
    group->padding = {10, 10, 20, 5};
    group->spacing = 8;
    group->childControlHeight = false;
    group->childForceExpandHeight = false;
    auto* fit = list->AddComponent<ContentSizeFitter>();
    fit->verticalFit = FitMode::PreferredSize;
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i)
        rows.push_back(Child(list, "Row" + std::to_string(i), {50, float(40 + i * 10)}));
    LayoutRebuilder::ForceRebuildLayoutImmediate(*listRect);
    EXPECT_NEAR(listRect->rect().height, 20 + 40 + 8 + 50 + 8 + 60 + 5, 1e-3f);
    ExpectNear(FromTopLeft(listRect, rows[0]), {10, 20, 280, 40},
               "row 0");  // width controlled: 300 - padding
    ExpectNear(FromTopLeft(listRect, rows[1]), {10, 68, 280, 50}, "row 1");
    ExpectNear(FromTopLeft(listRect, rows[2]), {10, 126, 280, 60}, "row 2");

    // Rows added, hidden or resized are picked up by the next frame's rebuild.
    RectTransform* extra = Child(list, "Row3", {50, 30});
    rows[0]->gameObject()->SetActive(false);
    rows[1]->SetSizeDelta({50, 70});
    Frame();
    EXPECT_NEAR(listRect->rect().height, 20 + 70 + 8 + 60 + 8 + 30 + 5, 1e-3f);
    ExpectNear(FromTopLeft(listRect, rows[1]), {10, 20, 280, 70}, "row 1 moved up");
    ExpectNear(FromTopLeft(listRect, extra), {10, 20 + 70 + 8 + 60 + 8, 280, 30}, "new row");
    // A row with a layout element that ignores layout keeps its own place.
    auto* le = extra->gameObject()->AddComponent<LayoutElement>();
    le->ignoreLayout = true;
    Frame();
    EXPECT_NEAR(listRect->rect().height, 20 + 70 + 8 + 60 + 5, 1e-3f);
}

TEST_F(Layouts, ARowSharesSpareRoomByFlexibilityAndAligns) {
    GameObject* bar = CreateUiObject("Bar", root->transform());
    auto* barRect = bar->GetComponent<RectTransform>();
    barRect->SetSizeDelta({500, 100});
    auto* row = bar->AddComponent<HorizontalLayoutGroup>();
    row->spacing = 10;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    row->childAlignment = Alignment::MiddleCenter;
    RectTransform* a = Child(bar, "A", {100, 40});
    RectTransform* b = Child(bar, "B", {100, 60});
    auto* bPrefs = b->gameObject()->AddComponent<LayoutElement>();
    bPrefs->sizes.preferredWidth = 120;
    bPrefs->sizes.flexibleWidth = 1;
    bPrefs->sizes.preferredHeight = 60;
    RectTransform* c = Child(bar, "C", {80, 50});
    LayoutRebuilder::ForceRebuildLayoutImmediate(*barRect);
    // Preferred widths 100 + 120 + 80 + 2 gaps = 320; B takes the 180 spare.
    ExpectNear(FromTopLeft(barRect, a), {0, 30, 100, 40}, "A");
    ExpectNear(FromTopLeft(barRect, b), {110, 20, 300, 60}, "B");
    ExpectNear(FromTopLeft(barRect, c), {420, 25, 80, 50}, "C");
    // Without any flexible child the row sits in the middle.
    bPrefs->sizes.flexibleWidth = 0;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*barRect);
    ExpectNear(FromTopLeft(barRect, a), {90, 30, 100, 40}, "A centred");
    // Too little room: children shrink from preferred towards their minimum.
    bPrefs->sizes.minWidth = 60;
    barRect->SetSizeDelta({240, 100});
    LayoutRebuilder::ForceRebuildLayoutImmediate(*barRect);
    // mins 0 + 60 + 0 + 20 = 80, preferred 320: (240 - 80) / (320 - 80) = 2/3 of the way.
    EXPECT_NEAR(b->rect().width, 60 + 60 * 2.0f / 3, 1e-3f);
    EXPECT_NEAR(a->rect().width + b->rect().width + c->rect().width + 20, 240, 1e-3f);
}

TEST_F(Layouts, AGridFillsRowsFromTheTopLeft) {
    GameObject* gridGo = CreateUiObject("Grid", root->transform());
    auto* gridRect = gridGo->GetComponent<RectTransform>();
    gridRect->SetSizeDelta({340, 10});
    auto* grid = gridGo->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 80};
    grid->spacing = {10, 5};
    grid->padding = {5, 5, 5, 5};
    auto* fit = gridGo->AddComponent<ContentSizeFitter>();
    fit->verticalFit = FitMode::PreferredSize;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 7; ++i)
        cells.push_back(Child(gridGo, "Cell" + std::to_string(i), {10, 10}));
    LayoutRebuilder::ForceRebuildLayoutImmediate(*gridRect);
    // (340 - 10 + 10) / 110 = 3 columns, 3 rows.
    EXPECT_NEAR(gridRect->rect().height, 5 + 3 * 80 + 2 * 5 + 5, 1e-3f);
    ExpectNear(FromTopLeft(gridRect, cells[0]), {5, 5, 100, 80}, "cell 0");
    ExpectNear(FromTopLeft(gridRect, cells[2]), {225, 5, 100, 80}, "cell 2");
    ExpectNear(FromTopLeft(gridRect, cells[4]), {115, 90, 100, 80}, "cell 4");
    ExpectNear(FromTopLeft(gridRect, cells[6]), {5, 175, 100, 80}, "cell 6");
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*gridRect);
    EXPECT_NEAR(gridRect->rect().height, 5 + 4 * 80 + 3 * 5 + 5, 1e-3f);
    ExpectNear(FromTopLeft(gridRect, cells[3]), {115, 90, 100, 80}, "two columns");
}

using Texts = UiFixture;

TEST_F(Texts, AChineseParagraphWrapsAndItsBoxGrowsToItsPreferredHeight) {
    GameObject* box = CreateUiObject("Tip", root->transform());
    auto* rect = box->GetComponent<RectTransform>();
    rect->SetSizeDelta({240, 10});
    auto* text = box->AddComponent<Text>();
    text->SetFontSize(24);
    text->SetText("拆掉城里的每一栋楼，收集钻石，解锁新的武器和载具。");
    auto* fit = box->AddComponent<ContentSizeFitter>();
    fit->verticalFit = FitMode::PreferredSize;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    const float tall = text->preferredHeight();
    EXPECT_GE(text->lineCount(), 3);  // 25 ideographs of 24 px in 240 px: 10 a line
    EXPECT_NEAR(rect->rect().height, tall, 1e-3f);
    EXPECT_GT(text->preferredWidth(), 240);
    // Twice as wide: fewer lines, a shorter box.
    rect->SetSizeDelta({480, rect->sizeDelta().y});
    Frame();
    EXPECT_LT(rect->rect().height, tall);
    EXPECT_EQ(text->lineCount(), 2);
    // Every glyph lies inside the box, on whole pixels.
    const Rect w = rect->WorldRect();
    for (const OverlayVertex& v : text->CachedVertices()) {
        EXPECT_GE(v.position.x, w.x - 0.01f);
        EXPECT_LE(v.position.x, w.x + w.width + 0.01f);
        EXPECT_GE(v.position.y, w.y - 0.01f);
        EXPECT_LE(v.position.y, w.y + w.height + 0.01f);
        EXPECT_NEAR(v.position.x, std::round(v.position.x), 1e-3f);
        EXPECT_NEAR(v.position.y, std::round(v.position.y), 1e-3f);
    }
}

TEST_F(Texts, RichTextColoursVisibleCharactersAndScaledCanvases) {
    GameObject* go = CreateUiObject("Label", root->transform());
    go->GetComponent<RectTransform>()->SetSizeDelta({400, 60});
    auto* text = go->AddComponent<Text>();
    text->SetColor({1, 1, 1, 1});
    text->SetText("HP <color=#FF0000>99</color>");
    canvas->UpdateCanvas();
    const auto& v = text->CachedVertices();
    ASSERT_EQ(v.size(), 4u * 6);  // H, P, 9, 9 (the space draws nothing)
    EXPECT_EQ(v[0].color, Color(1, 1, 1, 1));
    EXPECT_EQ(v[v.size() - 1].color, Color(1, 0, 0, 1));
    EXPECT_EQ(text->characterCount(), 5);
    // Typing out: only the first characters get quads, where the whole text puts them.
    const float firstX = v[0].position.x;
    text->SetVisibleCharacters(2);
    canvas->UpdateCanvas();
    ASSERT_EQ(text->CachedVertices().size(), 2u * 6);
    EXPECT_EQ(text->CachedVertices()[0].position.x, firstX);
    // Tags shown as typed when rich text is off.
    text->SetVisibleCharacters(-1);
    text->SetRichText(false);
    EXPECT_EQ(text->characterCount(), int(std::string("HP <color=#FF0000>99</color>").size()));

    // On a canvas scaled 1.5x the text is laid out at 1.5x its size: the same layout in canvas units
    // within a pixel, and glyph edges on whole screen pixels.
    text->SetRichText(true);
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    canvas->UpdateCanvas();
    const float unscaledWidth = text->preferredWidth();
    UiSystem::SetScreenSizeOverride({1920, 1080});
    canvas->UpdateCanvas();
    EXPECT_NEAR(canvas->scaleFactor(), 1.5f, 1e-5f);
    EXPECT_NEAR(text->preferredWidth(), unscaledWidth, 1.0f);
    for (const OverlayVertex& q : text->CachedVertices())
        EXPECT_NEAR(q.position.x, std::round(q.position.x), 1e-3f);
}

}  // namespace
}  // namespace uitest
