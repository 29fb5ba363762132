// Images: the area each fill covers, nine-slice borders, and hit tests on the sprite's alpha.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/UiFixture.h"

namespace uitest {
namespace {

// Area of the image's triangles in screen pixels.
float Area(const Graphic& g) {
    const auto& v = g.CachedVertices();
    float area = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const Vector2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

// True when the point lies in one of the image's triangles.
bool Covers(const Graphic& g, Vector2 p) {
    const auto& v = g.CachedVertices();
    auto side = [](Vector2 a, Vector2 b, Vector2 c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const float d1 = side(v[i].position, v[i + 1].position, p);
        const float d2 = side(v[i + 1].position, v[i + 2].position, p);
        const float d3 = side(v[i + 2].position, v[i].position, p);
        const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

using Images = UiFixture;

TEST_F(Images, FillsCoverTheRightShareOfTheRectangle) {
    Image* img = Panel("Ring", {100, 100}, {200, 100});
    img->SetType(ImageType::Filled);
    const float full = 200 * 100;
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        float share;      // of the rectangle
        Vector2 in, out;  // a point that must be covered, one that must not (offsets from the corner)
    } cases[] = {
        {FillMethod::Horizontal, 0, true, 0.25f, 0.25f, {10, 50}, {190, 50}},
        {FillMethod::Horizontal, 1, true, 0.25f, 0.25f, {190, 50}, {10, 50}},
        {FillMethod::Vertical, 0, true, 0.5f, 0.5f, {100, 10}, {100, 90}},
        {FillMethod::Vertical, 1, true, 0.3f, 0.3f, {100, 95}, {100, 10}},
        // Radial360 from the bottom, clockwise: a quarter covers the lower-left quarter.
        {FillMethod::Radial360, 0, true, 0.25f, 0.25f, {20, 20}, {180, 20}},
        {FillMethod::Radial360, 0, false, 0.25f, 0.25f, {180, 20}, {20, 20}},
        {FillMethod::Radial360, 2, true, 0.5f, 0.5f, {180, 80}, {20, 50}},
        {FillMethod::Radial360, 0, true, 1.0f, 1.0f, {5, 95}, {-5, 50}},
        // Radial180 over the bottom edge: half is the left half.
        {FillMethod::Radial180, 0, true, 0.5f, 0.5f, {20, 80}, {180, 80}},
        {FillMethod::Radial180, 0, false, 0.5f, 0.5f, {180, 80}, {20, 80}},
        // Radial90 from the bottom-left corner, clockwise from the left edge: half sweeps to 45 degrees.
        {FillMethod::Radial90, 0, true, 0.5f, 0.5f, {20, 90}, {190, 10}},
        {FillMethod::Radial90, 2, true, 1.0f, 1.0f, {5, 5}, {205, 5}},
        {FillMethod::Radial360, 0, true, 0.0f, 0.0f, {-1, -1}, {100, 50}},
    };
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->SetFillAmount(c.amount);
        img->SetVerticesDirty();
        canvas->UpdateCanvas();
        const std::string what = "method " + std::to_string(int(c.method)) + " origin " +
                                 std::to_string(c.origin) + (c.clockwise ? " cw " : " ccw ") +
                                 std::to_string(c.amount);
        // Radial90 on a non-square rectangle sweeps angles, not area: its share is checked when full.
        if (!(c.method == FillMethod::Radial90 && c.amount != 1.0f)) {
            EXPECT_NEAR(Area(*img) / full, c.share, 1e-3f) << what;
        }
        if (c.in.x >= 0) {
            EXPECT_TRUE(Covers(*img, Vector2{100, 100} + c.in)) << what;
        }
        EXPECT_FALSE(Covers(*img, Vector2{100, 100} + c.out)) << what;
    }
}

TEST_F(Images, NineSliceKeepsBordersAtTheirPixelSize) {
    auto sprite = std::make_shared<Sprite>();
    sprite->width = 64;
    sprite->height = 64;
    sprite->uv = {0.5f, 0.5f, 0.25f, 0.25f};
    sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 16;
    Image* img = Panel("Frame", {0, 0}, {300, 100});
    img->SetSprite(sprite);
    img->SetType(ImageType::Sliced);
    canvas->UpdateCanvas();
    const auto& v = img->CachedVertices();
    ASSERT_EQ(v.size(), 9u * 6);
    // Distinct x positions: 0, 16, 284, 300; uv: the sprite's border fractions inside its atlas rect.
    std::vector<float> xs, us;
    for (const auto& vert : v) {
        if (std::find(xs.begin(), xs.end(), vert.position.x) == xs.end()) xs.push_back(vert.position.x);
        if (std::find(us.begin(), us.end(), vert.uv.x) == us.end()) us.push_back(vert.uv.x);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(us.begin(), us.end());
    EXPECT_EQ(xs, (std::vector<float>{0, 16, 284, 300}));
    ASSERT_EQ(us.size(), 4u);
    EXPECT_FLOAT_EQ(us[1], 0.5f + 0.25f * 16 / 64);
    EXPECT_FLOAT_EQ(us[2], 0.5f + 0.25f * 48 / 64);
    EXPECT_NEAR(Area(*img), 300 * 100, 1e-2f);
    // Smaller than its borders: they squeeze evenly, nothing folds over.
    img->rectTransform()->SetSizeDelta({20, 100});
    canvas->UpdateCanvas();
    EXPECT_NEAR(Area(*img), 20 * 100, 1e-2f);
    // Without the middle cell.
    img->fillCenter = false;
    img->rectTransform()->SetSizeDelta({300, 100});
    img->SetVerticesDirty();
    canvas->UpdateCanvas();
    EXPECT_NEAR(Area(*img), 300 * 100 - 268 * 68, 1e-2f);
}

TEST_F(Images, AlphaHitTestingIgnoresTransparentPixels) {
    // A 4x4 sprite whose left half is opaque and right half transparent, and whose top-right pixel
    // is faint.
    auto alpha = std::make_shared<SpriteAlpha>();
    alpha->width = alpha->height = 4;
    alpha->alpha = {255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 20};
    auto sprite = std::make_shared<Sprite>();
    sprite->width = sprite->height = 4;
    sprite->alpha = alpha;
    Image* back = Panel("Back", {0, 0}, {1280, 720});
    Image* hand = Panel("Hand", {100, 100}, {400, 400});
    hand->SetSprite(sprite);
    auto top = [&](Vector2 p) {
        std::vector<RaycastResult> hits;
        EventSystem::RaycastAll(p, hits);
        return hits.empty() ? std::string("nothing") : hits.front().gameObject->name();
    };
    struct Case {
        float threshold;
        Vector2 at;
        const char* expected;
    } cases[] = {
        {0.0f, {400, 200}, "Hand"},   // no threshold: the rectangle decides
        {0.1f, {150, 200}, "Hand"},   // opaque half
        {0.1f, {400, 200}, "Back"},   // transparent half falls through
        {0.05f, {480, 110}, "Back"},  // bottom-right pixel is clear (rows are stored bottom first)
        {0.05f, {480, 480}, "Hand"},  // the faint top-right pixel (20/255) passes a low threshold
        {0.1f, {480, 480}, "Back"},   // ... but not a higher one
        {0.1f, {600, 200}, "Back"},   // outside the rectangle
    };
    for (const Case& c : cases) {
        hand->alphaHitTestMinimumThreshold = c.threshold;
        EXPECT_EQ(top(c.at), c.expected) << c.threshold << " at " << c.at.x << "," << c.at.y;
    }
    // A sprite without CPU alpha counts as opaque.
    hand->alphaHitTestMinimumThreshold = 0.5f;
    auto plain = std::make_shared<Sprite>();
    hand->SetSprite(plain);
    EXPECT_EQ(top({400, 200}), "Hand");
    (void)back;
}

}  // namespace
}  // namespace uitest
