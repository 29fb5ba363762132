// The floating health bar of sandbox units: taken from the pool above the unit when its health is
// armed, filled by the unit's health over its catalogue health, in its side's colour, and back to
// the pool when the unit dies.

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/partners/Partners.h"
#include "game/player/health/HealthBar.h"
#include "game/player/health/HealthItem.h"
#include "tests/support/TestSupport.h"

using namespace game;

namespace {

// The same name registers the template and is set on the health items, which is how a health finds
// its bar.
constexpr const char* kBar = "Test/HealthBar";

// Supplies what a bar asks of its unit. The catalogue health of 200 differs on purpose from the
// 100 the tests arm with, so a bar filled by the wrong figure would show 1 instead of 0.5.
class FakeUnit final : public engine::Component, public IHealthBarUnit {
public:
    bool enemy = true;
    float catalogue = 200;
    bool BarIsEnemy() const override { return enemy; }
    float CatalogueHealth() const override { return catalogue; }
    float BarBaseHeight() const override { return 1.5f; }
};

struct HealthBarTest : ::testing::Test {
    testing_support::TempDir dir;
    std::unique_ptr<engine::SettingsStore> store = engine::OpenSettingsStore(dir.Path());
    engine::ScopedSettings use{*store};
    std::unique_ptr<engine::Runtime> runtime;

    HealthBarTest() {
        GameMsg::Clear();
        Partners::Clear();
        runtime = std::make_unique<engine::Runtime>();
        // Builds the smallest bar that works: a child whose x scale shows the amount and whose
        // renderer carries the side's colour. Both references are set here because no scene does
        // it.
        engine::Prefabs::Register(kBar, [](engine::GameObject& root) {
            auto* bar = root.AddComponent<HealthBar>();
            engine::GameObject* fill = engine::GameObject::Create("Fill", root.transform());
            bar->fill = fill->transform();
            bar->healthBarImage = fill->AddComponent<engine::MeshRenderer>();
        });
    }
    // Ends the scene before the static registries are cleared, so the next test starts with
    // neither.
    ~HealthBarTest() override {
        runtime.reset();
        GameMsg::Clear();
        Partners::Clear();
    }
    // Returns the health unarmed: the bar is taken only at Init, so the caller can still change
    // the unit first. The unit stands at y 0, so a bar's world height is also its height above the
    // unit.
    HealthItem* Unit(bool enemy, FakeUnit** unitOut = nullptr) {
        engine::GameObject* go = engine::GameObject::Create("Unit");
        go->transform()->SetPosition({4, 0, 7});
        FakeUnit* unit = go->AddComponent<FakeUnit>();
        unit->enemy = enemy;
        if (unitOut) *unitOut = unit;
        auto* health = go->AddComponent<HealthItem>();
        health->barTemplate = kBar;
        return health;
    }
};

}  // namespace

TEST_F(HealthBarTest, TheBarShowsHealthOverTheCatalogueHealthAndGoesBackOnDeath) {
    HealthItem* health = Unit(true);
    int deaths = 0;
    health->Init(
        100, [&] { ++deaths; }, nullptr);  // armed with another figure than the catalogue's
    // The plain pointer stays usable after the death below, because the bar is hidden in the pool
    // rather than destroyed.
    HealthBar* bar = health->healthBar.Get();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->healthSlider, 0.5f) << "100 of the catalogue's 200";
    EXPECT_FLOAT_EQ(bar->fill->localScale().x, 0.5f);
    EXPECT_EQ(bar->transform()->parent(), health->transform()) << "rides along with the unit";
    EXPECT_NEAR(bar->transform()->position().y, 1.5f + 2, 1e-4f) << "2 m above the collider's top";

    // 100 - 50 leaves 50, and 50 / 200 is 0.25.
    health->Hurt(50);
    EXPECT_FLOAT_EQ(bar->healthSlider, 0.25f);
    // Armed again while alive: the health is now 200 of 200, so the same bar has to fill up to 1.
    health->Init(
        200, [&] { ++deaths; }, nullptr);
    EXPECT_EQ(health->healthBar.Get(), bar) << "re-arming keeps the bar shown";
    EXPECT_FLOAT_EQ(bar->healthSlider, 1.0f);

    // More than the 200 left, yet the death is told once; both callbacks add to the same counter,
    // so a call to the earlier one would show too.
    health->Hurt(500);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(health->healthBar.Get(), nullptr) << "forgotten";
    EXPECT_FALSE(bar->gameObject()->activeSelf()) << "back in the pool";
    // The pooled bar is full again and has let go of its unit, so the next unit to take it does
    // not inherit this one's state.
    EXPECT_FLOAT_EQ(bar->healthSlider, 1.0f);
    EXPECT_FALSE(bar->healthItem);
}

TEST_F(HealthBarTest, TheSideDecidesTheColourAndOnlyUnitsShowABar) {
    const struct { bool enemy; } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        HealthItem* health = Unit(c.enemy);
        health->Init(100, nullptr, nullptr);
        HealthBar* bar = health->healthBar.Get();
        ASSERT_NE(bar, nullptr);
        // The expected colour comes from the bar's own fields, so the test holds if the colours
        // are changed.
        const engine::Color want = c.enemy ? bar->enemyHealthColor : bar->allieHealthColor;
        const engine::Color got = bar->healthBarImage->sharedMaterial()->color;
        EXPECT_EQ(got.r, want.r) << (c.enemy ? "enemy" : "ally");
        EXPECT_EQ(got.g, want.g);
    }
    // The player's health has no unit beside it: no bar, even with a template set.
    auto* player = engine::GameObject::Create("Player")->AddComponent<HealthItem>();
    player->barTemplate = kBar;
    // Init is the step that gives a unit its bar, so the absence of one means something only after
    // this call.
    player->Init(100, nullptr, nullptr);
    EXPECT_EQ(player->healthBar.Get(), nullptr);
}
