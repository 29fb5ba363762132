// The City tutorial's sequencer over a small headless interface: steps stepped at time scale 0,
// taps on the mask and through its hole, hooks that come early or twice, the stored group flags,
// the fake image over overlay and camera canvases, the typewriter's pace and the position arrow.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/bus/Msg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/tutorial/guide/GuideManager.h"
#include "tests/game/core/game/GameTestSupport.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::ui::RectTransform;
using game::GuideGroup;
using game::GuideManager;
using game::GuideStepData;

// Put on the target so that a tap let through the mask can be told from one the mask took: only
// the former raises `count`.
class Clicks : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    int count = 0;
    void OnPointerClick(engine::ui::PointerEventData&) override { ++count; }
};

// The defaults give the commonest step: no text to type, no wait, a fading mask, and a tap on the
// mask ends it. Tests override only what they are about.
GuideStepData Step(std::string text = {}, bool click = true, bool fade = true, float delay = 0) {
    GuideStepData s;
    s.textContent = std::move(text);
    s.clickToNextStep = click;
    s.useFadeAnimation = fade;
    s.delayBeforeStep = delay;
    return s;
}

class CityGuide : public gametest::GameFixture {
protected:
    // The target is created before the mask, so the mask lies over it and a tap reaches the target
    // only where the mask's filter gives way. The guide comes last because its fields point at the
    // widgets made before it.
    CityGuide() {
        engine::ui::UiSystem::SetScreenSizeOverride({1280, 720});
        game::LocalizationManager::Reset();
        game::LocalizationManager::GetInstance().setLang("zh");
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        events = GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
        // Pointer events are fed in by Tap(), so the event system must not read input of its own.
        events->readInput = false;
        target = Widget("Target", {100, 50}, {200, 100});
        target->gameObject()->AddComponent<Clicks>();
        GameObject* maskGo = engine::ui::CreateUiObject("Mask", canvas->transform());
        maskGo->GetComponent<RectTransform>()->StretchToParent();
        mask = maskGo->AddComponent<engine::ui::Image>();
        // Starts fully transparent, so that any alpha a test reads later was put there by the
        // guide's fade.
        mask->SetColor({0, 0, 0, 0});
        maskBtn = maskGo->AddComponent<engine::ui::Button>();
        through = maskGo->AddComponent<game::ClickThroughMask>();
        fake = engine::ui::CreateUiObject("Fake", canvas->transform())->AddComponent<engine::ui::Image>();
        // The fake image and the bubble are created after the mask and lie over it; as raycast
        // targets they could swallow taps meant for the mask or the target.
        fake->raycastTarget = false;
        GameObject* bubble = engine::ui::CreateUiObject("Bubble", canvas->transform());
        bubble->AddComponent<engine::ui::Image>()->raycastTarget = false;
        tip = engine::ui::CreateUiObject("Tip", bubble->transform())->AddComponent<engine::ui::Text>();
        tip->gameObject()->GetComponent<RectTransform>()->SetSizeDelta({400, 40});
        guide = GameObject::Create("GuideManager")->AddComponent<GuideManager>();
        guide->maskImage = mask;
        guide->maskBtn = maskBtn;
        guide->currentFakeImage = fake;
        guide->currentTextTip = tip;
        guide->textBackgroundRect = bubble->GetComponent<RectTransform>();
    }
    // Time scale, language and screen size are global and would leak into the next test. Resetting
    // the runtime here, in the destructor's body, also ends the scene while `handlers`, which the
    // step hooks write to, still exists.
    ~CityGuide() override {
        engine::Time::SetTimeScale(1);
        runtime.reset();
        game::LocalizationManager::Reset();
        engine::ui::UiSystem::SetScreenSizeOverride({0, 0});
    }

    // With anchors and pivot at the bottom left, `at` is the rect's lower-left corner in canvas
    // units, which are screen pixels on the unscaled 1280x720 canvas. The fixture's target thus
    // spans x 100 to 300 and y 50 to 150. A null parent means the shared canvas.
    RectTransform* Widget(const std::string& name, Vector2 at, Vector2 size, GameObject* parent = nullptr) {
        GameObject* go = engine::ui::CreateUiObject(name, (parent ? parent : canvas)->transform());
        auto* rt = go->GetComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(at);
        go->AddComponent<engine::ui::Image>();
        return rt;
    }
    /// Groups with these step lists, named as the stored flags, bound to a log of the handlers.
    void Groups(std::vector<std::vector<GuideStepData>> groups) {
        // One name per stored flag, indexed by group, so a test may pass at most three step lists.
        const char* names[] = {"CityGuidedGroup1", "CityGuidedGroup2", "CityGuidedGroup3"};
        guide->guideGroups.clear();
        for (size_t g = 0; g < groups.size(); ++g) {
            GuideGroup group;
            group.groupName = names[g];
            group.steps = std::move(groups[g]);
            for (size_t s = 0; s < group.steps.size(); ++s) {
                // The id is "group.step", both counted from 0: the second step of the first group
                // logs "start 0.1" and "end 0.1". The hooks capture it by value because they run
                // long after this loop.
                const std::string id = std::to_string(g) + "." + std::to_string(s);
                group.steps[s].onStepStart.push_back([this, id] { handlers.push_back("start " + id); });
                group.steps[s].onStepEnd.push_back([this, id] { handlers.push_back("end " + id); });
            }
            guide->guideGroups.push_back(std::move(group));
        }
    }
    // Goes over the message bus, so tests using it also depend on the guide having subscribed to
    // GUIDE_INIT.
    void Init() { game::GameMsg::Send(game::Msg::GUIDE_INIT); }
    void Frames(int n) { runtime->StepFrames(n); }
    // Down and up with the same pointer id at the same place make one click.
    void Tap(Vector2 at) {
        events->PointerDown(0, at);
        events->PointerUp(0, at);
    }
    // The point (900, 500) is well outside the target's rect, so the tap falls on the mask whether
    // or not the target is highlighted.
    void TapMask() { Tap({900, 500}); }
    // The index counts within the current group and goes back to 0 when the next group starts.
    int Index() const { return guide->currentStepIndex; }

    GameObject* canvas = nullptr;
    engine::ui::EventSystem* events = nullptr;
    RectTransform* target = nullptr;
    engine::ui::Image *mask = nullptr, *fake = nullptr;
    engine::ui::Button* maskBtn = nullptr;
    game::ClickThroughMask* through = nullptr;
    engine::ui::Text* tip = nullptr;
    GuideManager* guide = nullptr;
    // Step hooks in the order they ran; comparing the whole list catches repeated, skipped and
    // misordered steps at once.
    std::vector<std::string> handlers;
};

TEST_F(CityGuide, WithEveryGroupStoredInitSaysAllIsDoneAndGuidesNothing) {
    Groups({{Step()}, {Step()}, {Step()}});
    game::DataMgr::SetCityGuidedGroup1(true);
    game::DataMgr::SetCityGuidedGroup2(true);
    game::DataMgr::SetCityGuidedGroup3(true);
    // Capturing has to begin before Init(), which is where the message is expected to come from.
    engine::LogCapture log;
    Init();
    Frames(2);
    EXPECT_TRUE(log.Contains("所有教程已完成!"));
    EXPECT_FALSE(GuideManager::guideing);
    EXPECT_FALSE(guide->IsGuiding());
    EXPECT_TRUE(handlers.empty());
}

TEST_F(CityGuide, AtTimeScaleZeroDelaysFadesAndTypingStillRun) {
    // A 40-character text types out in 0.8 s; the step waits 0.5 s first; the mask fades in over 0.5 s.
    const std::string forty(40, 'x');
    Groups({{Step(forty, true, true, 0.5f), Step()}});
    // Stopped before Init(), so the delay, the fade and the typing all begin with scaled time
    // standing still.
    engine::Time::SetTimeScale(0);
    Init();
    Frames(1);
    EXPECT_TRUE(handlers.empty()) << "the delay has not passed";
    runtime->StepSeconds(0.5f);
    ASSERT_EQ(handlers, std::vector<std::string>{"start 0.0"});
    EXPECT_TRUE(guide->isStepShowing);
    // 0.45 s into the step the fade is nearly over, but at 0.02 s a character only about 22 of the
    // 40 are out. Another 0.45 s makes 0.9 s, past both the 0.5 s fade and the 0.8 s of typing.
    runtime->StepSeconds(0.45f);
    EXPECT_GT(mask->color().a, 0.4f);
    EXPECT_LT(tip->text().size(), 40u) << "still typing";
    runtime->StepSeconds(0.45f);
    EXPECT_NEAR(mask->color().a, 0.6f, 1e-4f);
    EXPECT_EQ(tip->text(), forty);
    EXPECT_FALSE(guide->isStepShowing);
    // The guide has to run on unscaled time, not get its way by setting the scale back to 1.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(CityGuide, TheTypewriterCountsCharactersNotBytes) {
    const std::string text = "敌人入侵！按住开火按钮攻击敌人";  // 15 characters, 45 bytes
    Groups({{Step(text)}});
    Init();
    // Seven and a half characters' time, so a small timing error can't tip the count to 6 or 8.
    // Counting bytes would show 7 of the 45, which is two characters and a torn third.
    runtime->StepSeconds(0.02f * 7.5f);
    EXPECT_EQ(tip->text(), "敌人入侵！按住") << "half way: seven characters";
    runtime->StepSeconds(0.2f);
    EXPECT_EQ(tip->text(), text);
}

TEST_F(CityGuide, TapsEndOnlyStepsThatTakeThemAndAStepEndsOnceForADoubleTap) {
    Groups({{Step({}, true), Step({}, false), Step({}, true)}});
    Init();
    Frames(2);
    ASSERT_EQ(Index(), 0);
    // Two taps and a hook while the first fades out: the step ends once.
    TapMask();
    guide->NextStep();
    TapMask();
    // Long enough for the fade-out begun by the first tap to finish and the next step to start.
    // Had the later requests counted too, the guide would have gone beyond step 1 or logged "end
    // 0.0" again.
    runtime->StepSeconds(0.6f);
    EXPECT_EQ(Index(), 1);
    EXPECT_EQ(handlers, (std::vector<std::string>{"start 0.0", "end 0.0", "start 0.1"}));
    // The second step takes no taps: only a hook moves it on.
    TapMask();
    runtime->StepSeconds(0.6f);
    EXPECT_EQ(Index(), 1);
    guide->NextStep();
    guide->NextStep();
    runtime->StepSeconds(0.6f);
    EXPECT_EQ(Index(), 2);
    EXPECT_EQ(std::count(handlers.begin(), handlers.end(), "end 0.1"), 1);
}

TEST_F(CityGuide, HooksWhileAStepStillShowsAreIgnored) {
    // Thirty characters take 0.6 s to type, so the step is still showing after one frame.
    Groups({{Step(std::string(30, 'y')), Step()}});
    Init();
    Frames(1);
    ASSERT_TRUE(guide->isStepShowing);
    guide->NextStep();  // the bubble is still typing
    // Waits until the typing is long over: a hook that had been queued instead of dropped would
    // have moved the index by now.
    runtime->StepSeconds(1.2f);
    EXPECT_EQ(Index(), 0);
    guide->NextStep();
    runtime->StepSeconds(0.6f);
    EXPECT_EQ(Index(), 1);
}

TEST_F(CityGuide, AStepWithoutFadingShowsNoMaskAndMovesOnAtOnce) {
    Groups({{Step({}, false, false), Step({}, false, false)}});
    Init();
    Frames(1);
    EXPECT_FALSE(mask->gameObject()->activeSelf());
    guide->NextStep();
    // With no fade-out to wait for, a single frame takes the guide from the end of one step to the
    // start of the next; fading steps are given 0.6 s elsewhere.
    Frames(1);
    EXPECT_EQ(Index(), 1);
    EXPECT_EQ(handlers, (std::vector<std::string>{"start 0.0", "end 0.0", "start 0.1"}));
}

TEST_F(CityGuide, TapsReachThroughTheMaskOnlyInsideTheHighlightedControl) {
    GuideStepData s = Step({}, true);
    s.fakeTarget = target;
    Groups({{s, Step()}});
    Init();
    Frames(2);
    // The hole is set from the step's `fakeTarget` when the step starts, hence the frames run
    // beforehand.
    ASSERT_EQ(through->clickThroughArea.Get(), target);
    Tap({150, 100});  // on the control: it is clicked, the mask is not
    Frames(1);
    EXPECT_EQ(target->gameObject()->GetComponent<Clicks>()->count, 1);
    EXPECT_EQ(Index(), 0);
    Tap({900, 500});  // elsewhere: the mask takes it and the step ends
    runtime->StepSeconds(0.6f);
    EXPECT_EQ(target->gameObject()->GetComponent<Clicks>()->count, 1);
    EXPECT_EQ(Index(), 1);
    // With no area every tap is the mask's.
    through->clickThroughArea = {};
    // True means the mask takes the hit. This point is inside the target, so it would pass through
    // if the area were still set.
    EXPECT_TRUE(through->IsRaycastLocationValid({150, 100}));
}

TEST_F(CityGuide, AGroupsLastStepStoresItsFlagAndTheNextRunStartsAtTheNextGroup) {
    Groups({{Step(), Step()}, {Step()}});
    // The flag is stored by a hook on the group's last step, so it is written when that step ends
    // and not when the group starts.
    guide->guideGroups[0].steps[1].onStepEnd.push_back([this] { guide->StoreGroup(0); });
    Init();
    // One round per step of the first group: two frames for the step to come up, since NextStep()
    // is ignored while it is still showing, then time for its fade-out.
    for (int i = 0; i < 2; ++i) {
        Frames(2);
        guide->NextStep();
        runtime->StepSeconds(0.6f);
    }
    Frames(2);
    EXPECT_TRUE(game::DataMgr::CityGuidedGroup1());
    EXPECT_EQ(guide->currentGroupIndex, 1);
    EXPECT_EQ(Index(), 0);
    // A fresh guide skips the stored group.
    GuideManager* again = GameObject::Create("Again")->AddComponent<GuideManager>();
    // Copied before the old guide is destroyed. Destroy() takes effect with the next frame, so one
    // is run before the new guide starts.
    again->guideGroups = guide->guideGroups;
    engine::Destroy(guide->gameObject());
    Frames(1);
    again->Init();
    Frames(1);
    EXPECT_EQ(again->currentGroupIndex, 1);
}

TEST_F(CityGuide, TheFakeImageCoversItsTargetOnOverlayAndCameraCanvases) {
    // The fake image stays on the fixture's overlay canvas in both rounds; only the target's
    // canvas changes.
    for (bool cameraCanvas : {false, true}) {
        SCOPED_TRACE(cameraCanvas ? "camera canvas" : "overlay canvas");
        GameObject* other = GameObject::Create(cameraCanvas ? "CameraCanvas" : "OverlayCanvas");
        auto* c = other->AddComponent<engine::ui::Canvas>();
        if (cameraCanvas) {
            auto* cam = GameObject::Create("UiCamera")->AddComponent<engine::Camera>();
            c->renderMode = engine::ui::RenderMode::ScreenSpaceCamera;
            c->worldCamera = cam;
        }
        RectTransform* t = Widget("Button", {900, 500}, {160, 90}, other);
        // The pivot now lies 0.25 * 160 = 40 units from the left edge and 0.75 * 90 = 67.5 from
        // the bottom, so a fake image that copied position and size but not the pivot's effect
        // would miss the corners.
        t->SetPivot({0.25f, 0.75f});
        // The layout has to be current before the guide reads the target's rect, and again before
        // the fake image's own corners are read.
        engine::ui::Canvas::ForceUpdateCanvases();
        guide->UpdateFakeImage(t, "");
        engine::ui::Canvas::ForceUpdateCanvases();
        engine::Vector3 want[4], got[4];
        t->GetWorldCorners(want);
        fake->rectTransform()->GetWorldCorners(got);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(got[k].x, want[k].x, 0.01f) << k;
            EXPECT_NEAR(got[k].y, want[k].y, 0.01f) << k;
        }
        // No frame runs between the rounds, so a deferred destroy would leave the first canvas
        // alive during the second.
        engine::DestroyImmediate(other);
    }
}

TEST(PositionArrow, TurnsByTheSignedAngleBetweenTheViewAndTheTarget) {
    struct Case {
        engine::Vector3 forward, player, target;
        float degrees;
    };
    // Angles are measured on the ground plane, negative to the left and positive to the right:
    // (-10, 5, 0) flattens to (-10, 0, 0) and gives -90. In the last two cases the view or the
    // target direction flattens to nothing, and the angle must come out as 0 rather than NaN.
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, 0}, {0, 0, 10}, 0},     // straight ahead
        {{0, 0, 1}, {0, 0, 0}, {-10, 5, 0}, -90},  // to the left (height ignored)
        {{0, 0, 1}, {0, 0, 0}, {10, 0, 0}, 90},    // to the right
        {{0, 0, 1}, {0, 0, 0}, {0, 0, -3}, 180},   // behind
        {{0, 1, 0}, {0, 0, 0}, {5, 0, 5}, 0},      // looking straight down: no heading
        {{0, 0, 1}, {2, 0, 2}, {2, 9, 2}, 0},      // the target right above
    };
    for (const Case& c : cases)
        EXPECT_NEAR(game::PositionGuidance::ArrowAngle(c.forward, c.player, c.target), c.degrees, 1e-3f);
    // This test has no fixture, so it sets the language the unit comes from and resets it itself.
    game::LocalizationManager::Reset();
    game::LocalizationManager::GetInstance().setLang("zh");
    // Whole metres are cut off, not rounded: 12.9 gives 12, not 13.
    EXPECT_EQ(game::PositionGuidance::DistanceText(12.9f), "12米");
    game::LocalizationManager::Reset();
}

}  // namespace
