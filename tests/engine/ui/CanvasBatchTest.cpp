// Batching: how many draws a known tree takes, and that an unchanged frame rebuilds nothing.

#include <gtest/gtest.h>

#include <functional>

#include "engine/render/components/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace uitest {
namespace {

class Batching : public UiFixture {
protected:
    // Sprites on two "atlas pages" (handles are compared, never drawn: no device here).
    std::shared_ptr<Sprite> OnPage(uint32_t page) {
        auto s = std::make_shared<Sprite>();
        s->texture = TextureHandle{page, 1};
        s->width = s->height = 32;
        return s;
    }
};

TEST_F(Batching, DrawCountForKnownTrees) {
    const auto pageA = OnPage(1), pageB = OnPage(2);
    struct Item {
        int page;  // 0 plain colour, 1 or 2 an atlas page
        Vector2 at, size;
        int maskParent = -1;  // index of an earlier item that masks it
    };
    struct Case {
        const char* name;
        std::vector<Item> items;
        std::vector<int> masks;  // items that carry a RectMask
        int draws;
    } cases[] = {
        {"ten plain panels",
         {{0, {0, 0}, {50, 50}},
          {0, {60, 0}, {50, 50}},
          {0, {120, 0}, {50, 50}},
          {0, {180, 0}, {50, 50}},
          {0, {240, 0}, {50, 50}},
          {0, {300, 0}, {50, 50}},
          {0, {360, 0}, {50, 50}},
          {0, {420, 0}, {50, 50}},
          {0, {480, 0}, {50, 50}},
          {0, {540, 0}, {50, 50}}},
         {},
         1},
        // Cells side by side, each a frame (page A) with an icon (page B) on it: the frames share one
        // draw and the icons another, because no icon overlaps another cell's frame.
        {"cells of frame and icon",
         {{1, {0, 0}, {100, 100}},
          {2, {10, 10}, {80, 80}},
          {1, {120, 0}, {100, 100}},
          {2, {130, 10}, {80, 80}},
          {1, {240, 0}, {100, 100}},
          {2, {250, 10}, {80, 80}}},
         {},
         2},
        // Overlapping stacks must keep their order: A, B over it, A over that.
        {"overlapping stack",
         {{1, {0, 0}, {100, 100}}, {2, {10, 10}, {100, 100}}, {1, {20, 20}, {100, 100}}},
         {},
         3},
        // A mask makes its children a batch of their own (a clip rectangle), the rest merge.
        {"masked list",
         {{0, {0, 0}, {300, 300}},
          {0, {10, 10}, {50, 50}, 0},
          {0, {10, 70}, {50, 50}, 0},
          {0, {400, 0}, {50, 50}}},
         {0},
         2},
        // A child entirely outside its mask is not drawn at all.
        {"clipped away", {{0, {0, 0}, {100, 100}}, {1, {500, 500}, {50, 50}, 0}}, {0}, 1},
    };
    for (const Case& c : cases) {
        GameObject* holder = CreateUiObject(c.name, root->transform());
        holder->GetComponent<RectTransform>()->StretchToParent();
        std::vector<Image*> made;
        for (const Item& it : c.items) {
            GameObject* parent = it.maskParent >= 0 ? made[size_t(it.maskParent)]->gameObject() : holder;
            Image* img = Panel(c.name, it.at, it.size, parent);
            if (it.page == 1) img->SetSprite(pageA);
            if (it.page == 2) img->SetSprite(pageB);
            made.push_back(img);
        }
        for (int m : c.masks)
            made[size_t(m)]->gameObject()->AddComponent<RectMask>();
        canvas->UpdateCanvas();
        EXPECT_EQ(canvas->DrawCallCount(), c.draws) << c.name;
        // Every batch is whole triangles inside the vertex list.
        for (const OverlayBatch& b : canvas->Overlay().batches) {
            EXPECT_EQ(b.vertexCount % 3, 0u) << c.name;
            EXPECT_LE(b.firstVertex + b.vertexCount, canvas->Overlay().vertices.size()) << c.name;
        }
        DestroyImmediate(holder);
    }
}

TEST_F(Batching, OrderIsKeptWhereElementsOverlap) {
    // Back (plain) under Front (page A): Front's vertices must come after Back's.
    const auto page = OnPage(1);
    Image* back = Panel("Back", {0, 0}, {200, 200});
    Image* front = Panel("Front", {50, 50}, {50, 50});
    front->SetSprite(page);
    Image* far = Panel("Far", {600, 600}, {50, 50});  // plain, overlaps nothing: joins Back's batch
    canvas->UpdateCanvas();
    const OverlayList& o = canvas->Overlay();
    ASSERT_EQ(o.batches.size(), 2u);
    EXPECT_FALSE(o.batches[0].texture);
    EXPECT_EQ(o.batches[0].vertexCount, 12u);  // Back and Far together
    EXPECT_EQ(o.batches[1].texture, page->texture);
    (void)back;
    (void)far;
}

TEST_F(Batching, AnUnchangedFrameRebuildsNothingAndAChangeRebuildsOnlyItsGraphic) {
    std::vector<Image*> images;
    for (int i = 0; i < 20; ++i)
        images.push_back(Panel("P" + std::to_string(i), {float(i * 60), 100}, {50, 50}));
    Frame();
    const uint64_t builds = canvas->BatchBuildCount();
    std::vector<uint64_t> rebuilds;
    for (Image* img : images)
        rebuilds.push_back(img->RebuildCount());
    Frame();
    Frame();
    EXPECT_EQ(canvas->BatchBuildCount(), builds);
    for (size_t i = 0; i < images.size(); ++i)
        EXPECT_EQ(images[i]->RebuildCount(), rebuilds[i]);

    // Each of these changes one graphic: that one rebuilds and the batches are rebuilt once.
    struct Change {
        const char* name;
        std::function<void(Image*)> apply;
    } changes[] = {
        {"colour",
         [](Image* g) {
             g->SetColor({1, 0, 0, 1});
         }},
        {"size",
         [](Image* g) {
             g->rectTransform()->SetSizeDelta({40, 40});
         }},
        {"moved by its transform",
         [](Image* g) {
             g->transform()->Translate({5, 0, 0});
         }},
        {"fill",
         [](Image* g) {
             g->SetType(ImageType::Filled);
             g->SetFillAmount(0.5f);
         }},
    };
    for (const Change& c : changes) {
        const uint64_t before = canvas->BatchBuildCount();
        const uint64_t mine = images[5]->RebuildCount(), other = images[6]->RebuildCount();
        c.apply(images[5]);
        Frame();
        EXPECT_EQ(canvas->BatchBuildCount(), before + 1) << c.name;
        EXPECT_EQ(images[5]->RebuildCount(), mine + 1) << c.name;
        EXPECT_EQ(images[6]->RebuildCount(), other) << c.name;
    }
    // Structure changes rebuild the batches without touching the graphics' meshes.
    const uint64_t before = canvas->BatchBuildCount();
    images[3]->gameObject()->SetActive(false);
    Frame();
    EXPECT_EQ(canvas->BatchBuildCount(), before + 1);
    images[3]->transform()->SetAsFirstSibling();
    images[3]->gameObject()->SetActive(true);
    Frame();
    EXPECT_EQ(canvas->BatchBuildCount(), before + 2);
    images[10]->transform()->SetAsLastSibling();
    Frame();
    EXPECT_EQ(canvas->BatchBuildCount(), before + 3);
}

// A custom widget mesh: a triangle fan from its own vertices, one triangle with a bad index.
class Fan : public Graphic {
protected:
    void OnPopulateMesh(VertexHelper& vh) override {
        const Rect r = rectTransform()->rect();
        const int c = vh.AddVert({r.x + r.width / 2, r.y + r.height / 2}, color());
        const int a = vh.AddVert({r.x, r.y}, color());
        const int b = vh.AddVert({r.x + r.width, r.y}, color());
        const int d = vh.AddVert({r.x + r.width, r.y + r.height}, color());
        vh.AddTriangle(c, a, b);
        vh.AddTriangle(c, b, d);
        vh.AddTriangle(c, d, 99);  // past the vertices: this triangle is dropped, not the mesh
    }
};

TEST_F(Batching, CustomMeshesDrawTheirOwnTrianglesAndDropBadOnes) {
    Fan* fan = Panel<Fan>("Fan", {100, 100}, {200, 100});
    fan->SetColor({0, 1, 0, 1});
    canvas->UpdateCanvas();
    const auto& v = fan->CachedVertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].position, Vector2(200, 150));  // the centre, in screen pixels
    EXPECT_EQ(v[1].position, Vector2(100, 100));
    EXPECT_EQ(v[5].position, Vector2(300, 200));
    EXPECT_EQ(v[0].color, Color(0, 1, 0, 1));
    EXPECT_EQ(canvas->DrawCallCount(), 1);
}

TEST_F(Batching, ShadowsAndOutlinesDrawCopiesBehindTheMesh) {
    Image* img = Panel("Icon", {100, 100}, {100, 100});
    img->SetColor({1, 1, 1, 0.8f});
    auto* shadow = img->gameObject()->AddComponent<Shadow>();
    shadow->effectDistance = {2, -3};
    shadow->effectColor = {0, 0, 0, 0.5f};
    img->SetVerticesDirty();
    canvas->UpdateCanvas();
    const auto& v = img->CachedVertices();
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].position, Vector2(102, 97));  // the copy first, so it lies behind
    EXPECT_EQ(v[0].color, Color(0, 0, 0, 0.4f));
    EXPECT_EQ(v[6].position, Vector2(100, 100));
    EXPECT_EQ(v[6].color, Color(1, 1, 1, 0.8f));
    EXPECT_EQ(canvas->DrawCallCount(), 1);

    shadow->SetEnabled(false);
    img->gameObject()->AddComponent<Outline>()->effectDistance = {1, 1};
    img->SetVerticesDirty();
    canvas->UpdateCanvas();
    EXPECT_EQ(img->CachedVertices().size(), 30u);  // four copies and the original

    // On text the copies keep the glyphs' atlas page and stay in one batch with them.
    GameObject* label = CreateUiObject("Label", root->transform());
    label->GetComponent<RectTransform>()->SetSizeDelta({300, 50});
    auto* text = label->AddComponent<Text>();
    text->SetText("OK 12");
    label->AddComponent<Shadow>();
    canvas->UpdateCanvas();
    const auto& t = text->CachedVertices();
    ASSERT_EQ(t.size(), 2u * 4 * 6);
    EXPECT_EQ(t[0].position + Vector2(-1, 1), t[t.size() / 2].position);
    EXPECT_EQ(text->CachedRuns().size(), 1u);
}

TEST_F(Batching, CanvasGroupAlphaReachesTheVerticesAndHidesAtZero) {
    GameObject* panel = CreateUiObject("Panel", root->transform());
    auto* group = panel->AddComponent<CanvasGroup>();
    Image* img = Panel("Img", {10, 10}, {50, 50}, panel);
    img->SetColor({1, 1, 1, 0.8f});
    group->SetAlpha(0.5f);
    canvas->UpdateCanvas();
    ASSERT_FALSE(canvas->Overlay().vertices.empty());
    EXPECT_NEAR(canvas->Overlay().vertices[0].color.a, 0.4f, 1e-5f);
    group->SetAlpha(0);
    canvas->UpdateCanvas();
    EXPECT_EQ(canvas->DrawCallCount(), 0);
    // Hidden, yet still a raycast target unless the group blocks raycasts.
    std::vector<RaycastResult> hits;
    EventSystem::RaycastAll({20, 20}, hits);
    EXPECT_EQ(hits.size(), 1u);
    group->blocksRaycasts = false;
    EventSystem::RaycastAll({20, 20}, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(Batching, CameraCanvasesDrawIntoTheirCamerasViewportBeforeOverlays) {
    GameObject* camGo = GameObject::Create("Cam");
    auto* cam = camGo->AddComponent<Camera>();
    cam->rect = {0.5f, 0, 0.5f, 1};  // the right half of the screen
    GameObject* second = GameObject::Create("CameraCanvas");
    auto* c2 = second->AddComponent<Canvas>();
    c2->renderMode = RenderMode::ScreenSpaceCamera;
    c2->worldCamera = cam;
    c2->sortingOrder = 10;
    Image* img = Panel("Full", {0, 0}, {0, 0}, second);
    img->rectTransform()->StretchToParent();
    Canvas::ForceUpdateCanvases();
    ExpectNear(img->rectTransform()->WorldRect(), {640, 0, 640, 720});
    const auto all = Canvas::AllCanvases();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], c2);  // camera canvases first, whatever their sorting order
    // A corner of a widget on a camera canvas is already a screen point.
    Vector3 corners[4];
    img->rectTransform()->GetWorldCorners(corners);
    EXPECT_EQ(FindRootCanvas(img->transform()), c2);
    EXPECT_EQ(c2->WorldToScreenPoint(corners[3]), Vector2(1280, 0));
    std::vector<RaycastResult> hits;
    EventSystem::RaycastAll({1000, 300}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits.front().gameObject, img->gameObject());
    // Rendering into a texture, the canvas is off the screen: screen pointers pass it by.
    cam->targetTexture = std::make_shared<RenderTexture>(256, 256);
    EventSystem::RaycastAll({100, 100}, hits);
    EXPECT_TRUE(hits.empty());
}

}  // namespace
}  // namespace uitest
