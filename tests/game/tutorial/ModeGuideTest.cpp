// The mode guides over a small headless HUD: the mask's frame mesh and its tap filter through the
// real event system, the steps with the stored flags, Burst's end panel, skip, and missing targets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameModeMgr.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/tutorial/modeguide/GuideMask.h"
#include "game/tutorial/modeguide/GuideMgr.h"
#include "tests/game/core/game/GameTestSupport.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using engine::ui::RectTransform;
using game::GuideMask;
using game::GuideMgr;
using game::GuideType;

// Counts the clicks that reach its object.
class Clicks : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    int count = 0;
    void OnPointerClick(engine::ui::PointerEventData&) override { ++count; }
};

// Three steps over the weapon, melee and box buttons, in every mode (the modes differ only in
// how they end); the box step keeps only the box button among the controls and takes no taps.
constexpr const char* kSteps = R"({
  "City":   {"controls": ["WeaponItem", "MeleeWeaponItem", "BoxBtn"], "steps": [
      {"name": "a", "target": "WeaponItem", "tips": "点击武器栏，拿起武器", "offset": [-100, 50, 0], "size": [300, 80]},
      {"name": "b", "target": "MeleeWeaponItem"},
      {"name": "c", "target": "BoxBtn", "raycast": false, "control": false, "controlName": "BoxBtn"}]},
  "Burst":  {"controls": ["WeaponItem", "MeleeWeaponItem", "BoxBtn"], "steps": [
      {"name": "a", "target": "WeaponItem", "tips": "点击武器栏，拿起武器", "offset": [-100, 50, 0], "size": [300, 80]},
      {"name": "b", "target": "MeleeWeaponItem"},
      {"name": "c", "target": "BoxBtn", "raycast": false, "control": false, "controlName": "BoxBtn"}]},
  "FlyCar": {"controls": ["WeaponItem", "MeleeWeaponItem", "BoxBtn"], "steps": [
      {"name": "a", "target": "WeaponItem", "tips": "点击武器栏，拿起武器", "offset": [-100, 50, 0], "size": [300, 80]},
      {"name": "b", "target": "MeleeWeaponItem"},
      {"name": "c", "target": "BoxBtn", "raycast": false, "control": false, "controlName": "BoxBtn"}]}
})";

class ModeGuide : public gametest::GameFixture {
protected:
    ModeGuide() {
        engine::ui::UiSystem::SetScreenSizeOverride({1280, 720});
        game::LocalizationManager::Reset();
        game::LocalizationManager::GetInstance().setLang("zh");
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        events = GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
        events->readInput = false;
        weapon = Button("WeaponItem", {100, 50}, {200, 100});
        melee = Button("MeleeWeaponItem", {400, 50}, {200, 100});
        box = Button("BoxBtn", {1100, 600}, {120, 80});
        GameObject* maskGo = engine::ui::CreateUiObject("Mask", canvas->transform());
        maskGo->GetComponent<RectTransform>()->StretchToParent();
        mask = maskGo->AddComponent<GuideMask>();
        mask->SetColor({0, 0, 0, 0.6f});
        hand = engine::ui::CreateUiObject("Hand", canvas->transform())->transform();
        GameObject* tipGo = engine::ui::CreateUiObject("Tips", canvas->transform());
        tipBox = tipGo->GetComponent<RectTransform>();
        tipText = engine::ui::CreateUiObject("Text", tipGo->transform())->AddComponent<engine::ui::Text>();
        endPanel = engine::ui::CreateUiObject("End", canvas->transform());
    }
    ~ModeGuide() override {
        runtime.reset();
        game::LocalizationManager::Reset();
        engine::ui::UiSystem::SetScreenSizeOverride({0, 0});
    }

    // A button of `size` whose bottom-left corner is at `at` (screen pixels).
    RectTransform* Button(const std::string& name, Vector2 at, Vector2 size) {
        GameObject* go = engine::ui::CreateUiObject(name, canvas->transform());
        auto* rt = go->GetComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(at);
        go->AddComponent<engine::ui::Image>();
        go->AddComponent<Clicks>();
        return rt;
    }
    int ClicksOn(RectTransform* rt) { return rt->gameObject()->GetComponent<Clicks>()->count; }

    GuideMgr* MakeGuide(GuideType type, bool skip = false) {
        guide = GameObject::Create("GuideMgr")->AddComponent<GuideMgr>();
        guide->type = type;
        guide->skip = skip;
        guide->mask = mask;
        guide->hand = hand;
        guide->tips = tipBox;
        guide->tipsText = tipText;
        guide->guideEnd = endPanel;
        EXPECT_TRUE(guide->LoadSteps(kSteps, "test steps", canvas->transform()));
        Frame();  // Start: the stored flag
        return guide;
    }
    void Frame() { runtime->StepFrames(1); }
    void Tap(Vector2 at) {
        events->PointerDown(0, at);
        events->PointerUp(0, at);
    }
    std::vector<Vector2> Positions(engine::ui::VertexHelper& vh) {
        std::vector<Vector2> out;
        for (const engine::ui::UiVertex& v : vh.Vertices())
            out.push_back(v.position);
        return out;
    }

    GameObject* canvas = nullptr;
    engine::ui::EventSystem* events = nullptr;
    RectTransform *weapon = nullptr, *melee = nullptr, *box = nullptr;
    GuideMask* mask = nullptr;
    engine::Transform* hand = nullptr;
    RectTransform* tipBox = nullptr;
    engine::ui::Text* tipText = nullptr;
    GameObject* endPanel = nullptr;
    GuideMgr* guide = nullptr;
};

void ExpectPoints(const std::vector<Vector2>& got, const std::vector<Vector2>& want,
                  const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3f) << what << " vertex " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3f) << what << " vertex " << i;
    }
}

// ---- the mask ----

TEST_F(ModeGuide, TheMaskIsAFrameOfEightTrianglesAroundItsTarget) {
    Frame();
    // The mask fills the 1280x720 canvas with its pivot in the middle: its own space runs from
    // (-640,-360) to (640,360).
    const std::vector<Vector2> outer = {{-640, -360}, {-640, 360}, {640, 360}, {640, -360}};
    struct Case {
        const char* what;
        Vector2 at, size;           // the target, screen pixels
        std::vector<Vector2> hole;  // expected vertices 4-7
        Vector3 min, max;           // expected hole bounds
    };
    const Case cases[] = {
        {"inside",
         {100, 50},
         {200, 100},
         {{-540, -310}, {-540, -210}, {-340, -210}, {-340, -310}},
         {-540, -310, 0},
         {-340, -210, 0}},
        // The hole's bounds follow the target; the drawn frame stops at the mask's edge.
        {"past the right edge",
         {1200, 600},
         {200, 200},
         {{560, 240}, {560, 360}, {640, 360}, {640, 240}},
         {560, 240, 0},
         {760, 440, 0}},
    };
    const std::vector<uint32_t> frame = {4, 0, 1, 4, 1, 5, 5, 1, 2, 5, 2, 6,
                                         6, 2, 3, 6, 3, 7, 7, 3, 0, 7, 0, 4};
    for (const Case& c : cases) {
        RectTransform* target = Button(std::string("Target ") + c.what, c.at, c.size);
        mask->SetTarget(target);
        EXPECT_NEAR(mask->targetMin().x, c.min.x, 1e-3f) << c.what;
        EXPECT_NEAR(mask->targetMin().y, c.min.y, 1e-3f) << c.what;
        EXPECT_NEAR(mask->targetMax().x, c.max.x, 1e-3f) << c.what;
        EXPECT_NEAR(mask->targetMax().y, c.max.y, 1e-3f) << c.what;
        engine::ui::VertexHelper vh;
        mask->FillMesh(vh);
        std::vector<Vector2> want = outer;
        want.insert(want.end(), c.hole.begin(), c.hole.end());
        ExpectPoints(Positions(vh), want, c.what);
        EXPECT_EQ(vh.Indices(), frame) << c.what;
        for (const engine::ui::UiVertex& v : vh.Vertices())
            EXPECT_FLOAT_EQ(v.color.a, 0.6f) << c.what;
    }
    // No target: the hole is empty and the mask is its plain rectangle.
    mask->SetTarget(nullptr);
    EXPECT_EQ(mask->targetMin().x, 0);
    EXPECT_EQ(mask->targetMax().y, 0);
    engine::ui::VertexHelper vh;
    mask->FillMesh(vh);
    ExpectPoints(Positions(vh), outer, "no target");
    EXPECT_EQ(vh.Indices().size(), 6u);
}

TEST_F(ModeGuide, TheMaskRebuildsOnlyWhenTheHoleMoves) {
    mask->SetTarget(weapon);
    Frame();
    const uint64_t built = mask->RebuildCount();
    // Every frame looks at the target again; an unchanged rectangle changes nothing.
    for (int i = 0; i < 5; ++i)
        Frame();
    mask->SetTarget(weapon);
    Frame();
    EXPECT_EQ(mask->RebuildCount(), built);
    // The target moves (a layout, a tween): the hole follows on the next frame, with one rebuild.
    weapon->SetAnchoredPosition({150, 50});
    Frame();
    EXPECT_EQ(mask->RebuildCount(), built + 1);
    EXPECT_NEAR(mask->targetMin().x, 150 - 640, 1e-3f);
    // Another target of the same rectangle is the same hole: no rebuild.
    RectTransform* twin = Button("Twin", {150, 50}, {200, 100});
    mask->SetTarget(twin);
    Frame();
    EXPECT_EQ(mask->RebuildCount(), built + 1);
}

TEST_F(ModeGuide, TapsInsideTheHoleReachTheControlAndTheFrameEatsTheRest) {
    Frame();
    struct Case {
        const char* what;
        RectTransform* target;
        bool maskTakesTaps;
        Vector2 tap;
        int weaponClicks, meleeClicks;
    };
    const Case cases[] = {
        {"inside the hole", weapon, true, {200, 100}, 1, 0},
        {"on the hole's edge", weapon, true, {300, 150}, 1, 0},
        {"on the frame, over another control", weapon, true, {500, 100}, 0, 0},
        {"no target: the whole mask blocks", nullptr, true, {200, 100}, 0, 0},
        {"a step without raycast lets every tap through", weapon, false, {500, 100}, 0, 1},
    };
    for (const Case& c : cases) {
        const int w0 = ClicksOn(weapon), m0 = ClicksOn(melee);
        mask->SetTarget(c.target);
        mask->raycastTarget = c.maskTakesTaps;
        Frame();
        Tap(c.tap);
        EXPECT_EQ(ClicksOn(weapon) - w0, c.weaponClicks) << c.what;
        EXPECT_EQ(ClicksOn(melee) - m0, c.meleeClicks) << c.what;
    }
}

// ---- the manager ----

TEST_F(ModeGuide, StepsMoveTheHoleHandAndTipAndTheEndClearsTheStoredFlag) {
    struct Case {
        GuideType type;
        const char* key;
        bool initStartsAtOnce;
        bool endPanel;  // one more NextStep from the end panel before the flag is cleared
    };
    const Case cases[] = {
        {GuideType::BurstMode, "BurstGuided", false, true},
        {GuideType::FlyCarMode, "FlyCarGuided", true, false},
        {GuideType::CityMode, "CityGuided", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        engine::LogCapture log;
        MakeGuide(c.type);
        EXPECT_TRUE(GuideMgr::Guided);
        EXPECT_TRUE(log.Contains("引导状态：True"));
        EXPECT_FALSE(mask->gameObject()->activeSelf());
        EXPECT_EQ(game::Partners::Find<game::IModeGuidePartner>(), guide);
        guide->GuideInit();
        if (!c.initStartsAtOnce) {
            EXPECT_FALSE(mask->gameObject()->activeSelf());
            guide->GuideStart();
        }
        // Step 0: the hole over the weapon button, the hand at its bottom-right corner, the tip
        // beside the hand in the table's language.
        EXPECT_TRUE(mask->gameObject()->activeSelf());
        EXPECT_EQ(mask->target(), weapon);
        EXPECT_EQ(guide->guideIndex, 0);
        EXPECT_NEAR(hand->position().x, 300, 1e-3f);
        EXPECT_NEAR(hand->position().y, 50, 1e-3f);
        EXPECT_NEAR(tipBox->transform()->position().x, 200, 1e-3f);
        EXPECT_NEAR(tipBox->transform()->position().y, 100, 1e-3f);
        EXPECT_NEAR(tipBox->sizeDelta().x, 300, 1e-3f);
        EXPECT_EQ(tipText->text(), "点击武器栏，拿起武器");
        EXPECT_TRUE(log.Contains("引导：0"));

        guide->NextStep();
        EXPECT_EQ(mask->target(), melee);
        guide->NextStep();
        EXPECT_EQ(mask->target(), box);
        EXPECT_EQ(store->GetInt(c.key, 1), 1) << "still to be shown until its last step is passed";

        guide->NextStep();  // past the last step
        EXPECT_FALSE(mask->gameObject()->activeSelf());
        if (c.endPanel) {
            EXPECT_TRUE(endPanel->activeSelf());
            EXPECT_TRUE(GuideMgr::Guided);
            EXPECT_EQ(store->GetInt(c.key, 1), 1);
            guide->NextStep();  // from the end panel
            EXPECT_FALSE(endPanel->activeSelf());
        } else {
            EXPECT_FALSE(endPanel->activeSelf());
        }
        EXPECT_FALSE(GuideMgr::Guided);
        EXPECT_FALSE(GuideMgr::MoveDisabled);
        EXPECT_EQ(store->GetInt(c.key, 1), 0);
        // Finished: later calls change nothing.
        const int index = guide->guideIndex;
        guide->NextStep();
        EXPECT_EQ(guide->guideIndex, index);
        engine::DestroyImmediate(guide->gameObject());
    }
    // The next scene start reads the stored flags: every guide is done.
    for (GuideType t : {GuideType::BurstMode, GuideType::FlyCarMode, GuideType::CityMode}) {
        MakeGuide(t);
        EXPECT_FALSE(GuideMgr::Guided);
        engine::DestroyImmediate(guide->gameObject());
    }
}

TEST_F(ModeGuide, TheTipOffsetIsInCanvasUnits) {
    // A canvas drawn at half scale (a small screen): the tip keeps its place beside the hand.
    auto* scaler = canvas->AddComponent<engine::ui::CanvasScaler>();
    scaler->scaleFactor = 0.5f;
    Frame();
    MakeGuide(GuideType::BurstMode);
    guide->GuideStart();
    const Vector3 at = hand->position();
    EXPECT_NEAR(tipBox->transform()->position().x - at.x, -50, 1e-3f);
    EXPECT_NEAR(tipBox->transform()->position().y - at.y, 25, 1e-3f);
}

TEST_F(ModeGuide, SkipShowsNothingAndIgnoresNextStep) {
    engine::LogCapture log;
    MakeGuide(GuideType::BurstMode, /*skip=*/true);
    EXPECT_FALSE(GuideMgr::Guided);
    EXPECT_TRUE(log.Contains("引导状态：False"));
    for (int i = 0; i < 5; ++i)
        guide->NextStep();
    EXPECT_EQ(guide->guideIndex, 0);
    EXPECT_FALSE(mask->gameObject()->activeSelf());
    EXPECT_FALSE(endPanel->activeSelf());
    EXPECT_FALSE(log.Contains("引导：1"));
    EXPECT_EQ(store->GetInt("BurstGuided", 1), 1) << "a skipped guide stays pending for the next launch";
}

TEST_F(ModeGuide, AStepKeepsOnlyItsControlAndTheGameModeStartsTheGuide) {
    MakeGuide(GuideType::FlyCarMode);
    // The game-mode manager reaches the guide through its partner once the scene has loaded (with
    // no loading screen, on its own first frame).
    auto* modes = GameObject::Create("GameModeMgr")->AddComponent<game::GameModeMgr>();
    modes->mode = game::GameMode::FlyCar;
    Frame();
    EXPECT_EQ(mask->target(), weapon);
    EXPECT_EQ(guide->guideIndex, 0);
    EXPECT_TRUE(weapon->gameObject()->activeSelf());
    EXPECT_FALSE(GuideMgr::MoveDisabled);
    guide->NextStep();
    guide->NextStep();  // the box step: only the box button stays, and the player may not move
    EXPECT_EQ(mask->target(), box);
    EXPECT_TRUE(box->gameObject()->activeSelf());
    EXPECT_FALSE(weapon->gameObject()->activeSelf());
    EXPECT_FALSE(melee->gameObject()->activeSelf());
    EXPECT_TRUE(GuideMgr::MoveDisabled);
    Frame();
    Tap({1150, 640});
    EXPECT_EQ(ClicksOn(box), 1);
    // The guide ends: every control it hid is back.
    guide->NextStep();
    EXPECT_FALSE(GuideMgr::Guided);
    EXPECT_FALSE(GuideMgr::MoveDisabled);
    EXPECT_TRUE(weapon->gameObject()->activeSelf());
    EXPECT_TRUE(melee->gameObject()->activeSelf());
}

TEST_F(ModeGuide, AMissingTargetIsLoggedOnceAndItsStepPassedOver) {
    engine::DestroyImmediate(melee->gameObject());
    melee = nullptr;
    engine::LogCapture log;
    MakeGuide(GuideType::BurstMode);
    guide->GuideStart();
    guide->NextStep();  // the melee step has no control: straight on to the box step
    EXPECT_EQ(mask->target(), box);
    EXPECT_EQ(guide->guideIndex, 2);
    EXPECT_EQ(log.Count("MeleeWeaponItem"), 2u);  // once for the controls list, once for the step
    // Running the guide again passes over it without a second line.
    guide->Show(0);
    guide->NextStep();
    EXPECT_EQ(log.Count("MeleeWeaponItem"), 2u);
}

TEST_F(ModeGuide, BrokenStepDataLeavesAGuideWithoutSteps) {
    guide = GameObject::Create("GuideMgr")->AddComponent<GuideMgr>();
    guide->type = GuideType::BurstMode;
    guide->mask = mask;
    guide->guideEnd = endPanel;
    engine::LogCapture log;
    for (const char* text : {"not json", R"({"FlyCar": {"steps": []}})", R"({"Burst": {"steps": 3}})"}) {
        EXPECT_FALSE(guide->LoadSteps(text, "broken", canvas->transform())) << text;
        EXPECT_TRUE(guide->parmes.empty()) << text;
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "broken"));
    Frame();
    // With no steps the guide goes straight to its end panel and then finishes.
    guide->GuideStart();
    EXPECT_TRUE(endPanel->activeSelf());
    guide->NextStep();
    EXPECT_FALSE(GuideMgr::Guided);
}

TEST_F(ModeGuide, TheShippedStepsNameTheirTextsInBothLanguages) {
    for (GuideType t : {GuideType::BurstMode, GuideType::FlyCarMode}) {
        guide = GameObject::Create("GuideMgr")->AddComponent<GuideMgr>();
        guide->type = t;
        engine::LogCapture log;
        ASSERT_TRUE(guide->LoadSteps(canvas->transform()));
        EXPECT_FALSE(guide->parmes.empty());
        for (const game::GuideParme& p : guide->parmes) {
            EXPECT_FALSE(p.target.empty()) << p.name;
            auto& texts = game::LocalizationManager::GetInstance();
            EXPECT_TRUE(texts.dic1.count(p.tips) && texts.dic2.count(p.tips)) << p.tips;
        }
        engine::DestroyImmediate(guide->gameObject());
    }
}

}  // namespace
