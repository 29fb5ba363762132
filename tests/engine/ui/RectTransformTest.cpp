// Rect transforms: anchors, pivots, sizes, corners and the conversions between spaces, and the
// canvas scaler at a desktop and a phone resolution.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Transform.h"
#include "tests/engine/ui/UiFixture.h"

namespace uitest {
namespace {

void ExpectRect(const Rect& r, float x, float y, float w, float h, const std::string& what = {}) {
    EXPECT_NEAR(r.x, x, 1e-3f) << what;
    EXPECT_NEAR(r.y, y, 1e-3f) << what;
    EXPECT_NEAR(r.width, w, 1e-3f) << what;
    EXPECT_NEAR(r.height, h, 1e-3f) << what;
}

using RectTransforms = UiFixture;

TEST_F(RectTransforms, AnchorsPivotAndSizePlaceTheElementInItsParent) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect world;  // expected box in screen pixels on the 1280x720 canvas
    } cases[] = {
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {540, 310, 200, 100}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 100}, {20, 590, 200, 100}},
        {"bottom-right, pivot centre",
         {1, 0},
         {1, 0},
         {0.5f, 0.5f},
         {-100, 50},
         {200, 100},
         {1080, 0, 200, 100}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1240, 700}},
        {"stretched across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 640, 1280, 80}},
        {"left half", {0, 0}, {0.5f, 1}, {0, 0}, {10, 0}, {-20, 0}, {10, 0, 620, 720}},
    };
    for (const Case& c : cases) {
        GameObject* go = CreateUiObject(c.name, root->transform());
        auto* rt = go->GetComponent<RectTransform>();
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.anchoredPosition);
        ExpectRect(rt->WorldRect(), c.world.x, c.world.y, c.world.width, c.world.height, c.name);
        EXPECT_EQ(rt->anchoredPosition(), c.anchoredPosition) << c.name;
        Vector3 corners[4];
        rt->GetWorldCorners(corners);  // bottom-left, top-left, top-right, bottom-right
        EXPECT_NEAR(corners[0].x, c.world.x, 1e-3f) << c.name;
        EXPECT_NEAR(corners[1].y, c.world.y + c.world.height, 1e-3f) << c.name;
        EXPECT_NEAR(corners[2].x, c.world.x + c.world.width, 1e-3f) << c.name;
        EXPECT_NEAR(corners[3].y, c.world.y, 1e-3f) << c.name;
    }
}

TEST_F(RectTransforms, ChildrenFollowTheirAnchorsWhenTheParentResizes) {
    GameObject* panel = CreateUiObject("Panel", root->transform());
    auto* p = panel->GetComponent<RectTransform>();
    p->SetSizeDelta({400, 300});
    GameObject* close = CreateUiObject("Close", panel->transform());
    auto* c = close->GetComponent<RectTransform>();
    c->SetAnchors({1, 1}, {1, 1});
    c->SetPivot({1, 1});
    c->SetSizeDelta({40, 40});
    c->SetAnchoredPosition({-10, -10});
    GameObject* body = CreateUiObject("Body", panel->transform());
    auto* b = body->GetComponent<RectTransform>();
    b->StretchToParent({10, 10}, {10, 60});
    ExpectRect(c->WorldRect(), 640 + 200 - 50, 360 + 150 - 50, 40, 40, "close before");
    ExpectRect(b->WorldRect(), 640 - 200 + 10, 360 - 150 + 10, 380, 230, "body before");

    p->SetSizeDelta({600, 400});
    ExpectRect(c->WorldRect(), 640 + 300 - 50, 360 + 200 - 50, 40, 40, "close after");
    ExpectRect(b->WorldRect(), 640 - 300 + 10, 360 - 200 + 10, 580, 330, "body after");
    EXPECT_EQ(c->anchoredPosition(), Vector2(-10, -10));
    EXPECT_EQ(b->offsetMin(), Vector2(10, 10));
    EXPECT_EQ(b->offsetMax(), Vector2(-10, -60));

    // Three levels down, asked first: the grandchild sees its grandparent's new size at once.
    GameObject* inner = CreateUiObject("Inner", body->transform());
    inner->GetComponent<RectTransform>()->StretchToParent({5, 5}, {5, 5});
    GameObject* deepest = CreateUiObject("Deepest", inner->transform());
    auto* d = deepest->GetComponent<RectTransform>();
    d->StretchToParent();
    EXPECT_NEAR(d->rect().width, 580 - 10, 1e-3f);
    p->SetSizeDelta({500, 400});
    EXPECT_NEAR(d->rect().width, 480 - 10, 1e-3f);
    ExpectRect(d->WorldRect(), 640 - 250 + 15, 360 - 200 + 15, 470, 400 - 70 - 10, "deepest");
    p->SetSizeDelta({600, 400});

    // The screen resizes: the canvas follows, and so does everything anchored in it.
    UiSystem::SetScreenSizeOverride({1000, 500});
    canvas->UpdateCanvas();
    ExpectRect(c->WorldRect(), 500 + 300 - 50, 250 + 200 - 50, 40, 40, "close on the new screen");
}

TEST_F(RectTransforms, TheTransformStaysTheTruthForPositionScaleAndRotation) {
    GameObject* go = CreateUiObject("Icon", root->transform());
    auto* rt = go->GetComponent<RectTransform>();
    rt->SetSizeDelta({100, 100});
    // A tween or game code moves the object through its Transform.
    go->transform()->SetLocalPosition({50, 20, 0});
    EXPECT_EQ(rt->anchoredPosition(), Vector2(50, 20));
    ExpectRect(rt->WorldRect(), 640 + 50 - 50, 360 + 20 - 50, 100, 100);
    go->transform()->SetLocalScale({2, 2, 1});
    ExpectRect(rt->WorldRect(), 640 + 50 - 100, 360 + 20 - 100, 200, 200);
    go->transform()->SetLocalScale({1, 1, 1});
    go->transform()->SetLocalEulerAngles({0, 0, 90});
    // Turned a quarter: the point to the right of the centre maps to local "down".
    Vector2 local;
    ASSERT_TRUE(rt->ScreenToLocal({640 + 50 + 30, 360 + 20}, local));
    EXPECT_NEAR(local.x, 0, 1e-3f);
    EXPECT_NEAR(local.y, -30, 1e-3f);
    EXPECT_TRUE(rt->ContainsScreenPoint({640 + 50 + 45, 360 + 20}));
    EXPECT_FALSE(rt->ContainsScreenPoint({640 + 50 + 55, 360 + 20}));
}

TEST_F(RectTransforms, AReparentKeepsTheWorldPlaceOrTheAnchoredPositionAsAsked) {
    GameObject* a = CreateUiObject("A", root->transform());
    a->GetComponent<RectTransform>()->SetSizeDelta({400, 400});
    a->GetComponent<RectTransform>()->SetAnchoredPosition({-300, 0});
    GameObject* item = CreateUiObject("Item", root->transform());
    auto* rt = item->GetComponent<RectTransform>();
    rt->SetSizeDelta({50, 50});
    rt->SetAnchoredPosition({100, 100});
    const Rect before = rt->WorldRect();
    item->transform()->SetParent(a->transform(), true);  // stays where it is on screen
    ExpectRect(rt->WorldRect(), before.x, before.y, before.width, before.height, "kept world place");
    item->transform()->SetParent(root->transform(), true);
    // Without keeping the world place the element keeps its offset from its new anchors.
    rt->SetAnchoredPosition({10, 10});
    item->transform()->SetParent(a->transform(), false);
    EXPECT_EQ(rt->anchoredPosition(), Vector2(10, 10));
    ExpectRect(rt->WorldRect(), 640 - 300 + 10 - 25, 360 + 10 - 25, 50, 50, "kept anchored position");
}

TEST_F(RectTransforms, BoundsOfOneRectInAnothersSpace) {
    // A mask scaled 2x and moved; a target elsewhere: the target's box in the mask's own units.
    GameObject* maskGo = CreateUiObject("Mask", root->transform());
    auto* mask = maskGo->GetComponent<RectTransform>();
    mask->SetSizeDelta({400, 300});
    mask->SetAnchoredPosition({100, 0});
    maskGo->transform()->SetLocalScale({2, 2, 1});
    GameObject* targetGo = CreateUiObject("Target", root->transform());
    auto* target = targetGo->GetComponent<RectTransform>();
    target->SetSizeDelta({80, 40});
    target->SetAnchoredPosition({300, 100});
    // The target's centre sits 200 px right and 100 px up of the mask's pivot: 100, 50 in mask units.
    ExpectRect(target->BoundsIn(*mask), 100 - 20, 50 - 10, 40, 20);
    maskGo->transform()->SetLocalScale({0, 0, 1});
    ExpectRect(target->BoundsIn(*mask), 0, 0, 0, 0);
}

TEST_F(RectTransforms, EdgeInsetsAndSizesWithCurrentAnchors) {
    GameObject* go = CreateUiObject("Bar", root->transform());
    auto* rt = go->GetComponent<RectTransform>();
    rt->SetInsetAndSizeFromParentEdge(Edge::Top, 20, 60);
    rt->SetInsetAndSizeFromParentEdge(Edge::Left, 30, 300);
    ExpectRect(rt->WorldRect(), 30, 720 - 20 - 60, 300, 60);
    rt->SetAnchors({0, 0}, {1, 0});
    rt->SetSizeWithCurrentAnchors(Axis::Horizontal, 1000);
    EXPECT_NEAR(rt->rect().width, 1000, 1e-3f);
    EXPECT_NEAR(rt->sizeDelta().x, 1000 - 1280, 1e-3f);
}

TEST_F(RectTransforms, TheScalerKeepsTheReferenceLayoutAtDesktopAndPhoneSizes) {
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;
    // A 300x200 panel pinned 20 px in from the top-right corner, and a bar across the bottom.
    GameObject* go = CreateUiObject("Panel", root->transform());
    auto* rt = go->GetComponent<RectTransform>();
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetPivot({1, 1});
    rt->SetSizeDelta({300, 200});
    rt->SetAnchoredPosition({-20, -20});
    GameObject* barGo = CreateUiObject("Bar", root->transform());
    auto* bar = barGo->GetComponent<RectTransform>();
    bar->SetAnchors({0, 0}, {1, 0});
    bar->SetPivot({0.5f, 0});
    bar->SetSizeDelta({0, 100});
    struct Case {
        Vector2Int screen;
        float scale;
    } cases[] = {
        {{1280, 720}, 1.0f},
        {{2278, 804}, std::sqrt((2278.0f / 1280) * (804.0f / 720))},
        {{1920, 1080}, 1.5f},
        {{640, 360}, 0.5f},
    };
    for (const Case& c : cases) {
        UiSystem::SetScreenSizeOverride(c.screen);
        canvas->UpdateCanvas();
        const std::string what = std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << what;
        const Rect canvasRect = root->GetComponent<RectTransform>()->rect();
        EXPECT_NEAR(canvasRect.width * c.scale, float(c.screen.x), 1e-2f) << what;
        EXPECT_NEAR(canvasRect.height * c.scale, float(c.screen.y), 1e-2f) << what;
        // The panel keeps its reference size in canvas units and its corner on every screen.
        const Rect w = rt->WorldRect();
        EXPECT_NEAR(w.x + w.width, c.screen.x - 20 * c.scale, 1e-2f) << what;
        EXPECT_NEAR(w.y + w.height, c.screen.y - 20 * c.scale, 1e-2f) << what;
        EXPECT_NEAR(w.width, 300 * c.scale, 1e-2f) << what;
        const Rect b = bar->WorldRect();
        EXPECT_NEAR(b.width, float(c.screen.x), 1e-2f) << what;
        EXPECT_NEAR(b.height, 100 * c.scale, 1e-2f) << what;
        EXPECT_GE(b.y + b.height, 0) << what;
        EXPECT_LT(b.y + b.height, w.y) << what;  // the bar and the panel never overlap
    }
    // The other matching modes: Expand keeps the whole reference area visible, Shrink fills it.
    UiSystem::SetScreenSizeOverride({2278, 804});
    scaler->screenMatchMode = ScreenMatchMode::Expand;
    EXPECT_NEAR(scaler->ScaleFor({2278, 804}), 804.0f / 720, 1e-4f);
    scaler->screenMatchMode = ScreenMatchMode::Shrink;
    EXPECT_NEAR(scaler->ScaleFor({2278, 804}), 2278.0f / 1280, 1e-4f);
    scaler->screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    scaler->matchWidthOrHeight = 1;
    EXPECT_NEAR(scaler->ScaleFor({2278, 804}), 804.0f / 720, 1e-4f);
}

}  // namespace
}  // namespace uitest
