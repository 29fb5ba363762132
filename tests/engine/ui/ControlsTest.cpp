// Toggles, sliders, the scroll view and the movement joystick, driven by pointer events.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Transform.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "tests/engine/ui/UiFixture.h"

namespace uitest {
namespace {

using Controls = UiFixture;

TEST_F(Controls, TogglesFireWhenSetFromCodeAndGroupsKeepOneOn) {
    GameObject* groupGo = CreateUiObject("Tabs", root->transform());
    auto* group = groupGo->AddComponent<ToggleGroup>();
    std::vector<Toggle*> tabs;
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        Image* img = Panel("Tab" + std::to_string(i), {float(100 + i * 150), 500}, {120, 60}, groupGo);
        Image* mark = Panel("Mark", {float(100 + i * 150), 500}, {20, 20}, img->gameObject());
        mark->raycastTarget = false;
        auto* t = img->gameObject()->AddComponent<Toggle>();
        t->graphic = mark;
        t->SetGroup(group);
        t->onValueChanged.AddListener(
            [&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
        tabs.push_back(t);
    }
    Frame();                 // marks show each toggle's state from the start
    tabs[0]->SetIsOn(true);  // from code: handlers run
    EXPECT_EQ(log, std::vector<std::string>{"0+"});
    EXPECT_EQ(tabs[0]->graphic.Get()->color().a, 1.0f);
    EXPECT_EQ(tabs[1]->graphic.Get()->color().a, 0.0f);
    log.clear();
    events->PointerDown(0, {420, 520});  // tap the third tab
    events->PointerUp(0, {420, 520});
    EXPECT_EQ(log, (std::vector<std::string>{"0-", "2+"}));
    log.clear();
    events->PointerDown(0, {420, 520});  // tapping the one that is on leaves it on
    events->PointerUp(0, {420, 520});
    tabs[2]->SetIsOn(false);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{tabs[2]});
    group->allowSwitchOff = true;
    tabs[2]->SetIsOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());
    tabs[1]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(log, std::vector<std::string>{"2-"});
    // A lone toggle flips on each tap.
    Image* lone = Panel("Sound", {100, 100}, {60, 60});
    auto* sound = lone->gameObject()->AddComponent<Toggle>();
    for (int i = 0; i < 3; ++i) {
        events->PointerDown(1, {120, 120});
        events->PointerUp(1, {120, 120});
    }
    EXPECT_TRUE(sound->isOn());
}

TEST_F(Controls, SlidersFollowTheFingerWithinMinMaxAndWholeNumbers) {
    Image* track = Panel("Volume", {100, 100}, {400, 40});
    GameObject* fill = CreateUiObject("Fill", track->transform());
    fill->GetComponent<RectTransform>()->SetSizeDelta({0, 0});
    GameObject* handleArea = CreateUiObject("HandleArea", track->transform());
    handleArea->GetComponent<RectTransform>()->StretchToParent();
    GameObject* handle = CreateUiObject("Handle", handleArea->transform());
    handle->GetComponent<RectTransform>()->SetSizeDelta({20, 40});
    auto* slider = track->gameObject()->AddComponent<Slider>();
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->handleRect = handle->GetComponent<RectTransform>();
    slider->minValue = 0;
    slider->maxValue = 10;
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    Frame();
    struct Case {
        bool whole;
        float x;
        float expected;
    } cases[] = {
        // A tap past the track's end misses the slider and leaves the value.
        {false, 200, 2.5f}, {false, 500, 10}, {false, 700, 10},
        {false, 100, 0},    {true, 233, 3},   {true, 300, 5},
    };
    for (const Case& c : cases) {
        slider->wholeNumbers = c.whole;
        events->PointerDown(0, {c.x, 120});
        events->PointerUp(0, {c.x, 120});
        EXPECT_FLOAT_EQ(slider->value(), c.expected) << c.x;
    }
    // Dragging from the handle keeps the finger's offset; the fill and handle follow the value.
    slider->wholeNumbers = false;
    slider->SetValue(5);
    Frame();
    const Rect h = handle->GetComponent<RectTransform>()->WorldRect();
    EXPECT_NEAR(h.x + h.width / 2, 300, 1e-3f);
    EXPECT_NEAR(fill->GetComponent<RectTransform>()->WorldRect().width, 200, 1e-3f);
    events->PointerDown(0, {305, 120});  // 5 px right of the handle's centre
    EXPECT_FLOAT_EQ(slider->value(), 5);
    events->PointerMove(0, {345, 120});
    EXPECT_FLOAT_EQ(slider->value(), 6);
    events->PointerUp(0, {345, 120});
    // Setting the value from code runs the handlers once, and not for the same value again.
    values.clear();
    slider->SetValue(7);
    slider->SetValue(7);
    slider->SetValueWithoutNotify(8);
    EXPECT_EQ(values, std::vector<float>{7});
    // The focused slider moves with the arrows instead of passing the focus on.
    events->SetSelectedGameObject(track->gameObject());
    events->MoveFocus(MoveDirection::Right);
    EXPECT_FLOAT_EQ(slider->value(), 9);
    EXPECT_EQ(events->currentSelectedGameObject(), track->gameObject());
}

class Scrolling : public UiFixture {
protected:
    void Build(MovementType type) {
        Image* view = Panel("View", {100, 100}, {300, 400});
        view->gameObject()->AddComponent<RectMask>();
        GameObject* contentGo = CreateUiObject("Content", view->transform());
        content = contentGo->GetComponent<RectTransform>();
        content->SetAnchors({0, 1}, {1, 1});  // across the top of the view
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 1200});
        content->SetAnchoredPosition({0, 0});
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
        scroll->movementType = type;
    }
    void Drag(Vector2 from, Vector2 to, int steps = 4) {
        events->PointerDown(0, from);
        for (int i = 1; i <= steps; ++i) {
            events->PointerMove(0, from + (to - from) * (float(i) / float(steps)));
            Frame();
        }
        events->PointerUp(0, to);
    }
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(Scrolling, ClampedContentNeverLeavesTheView) {
    Build(MovementType::Clamped);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);  // at the top
    Drag({250, 300}, {250, 100});  // pull down at the top: nothing to show above
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
    Drag({250, 150}, {250, 450});  // push up by 300
    EXPECT_NEAR(content->anchoredPosition().y, 300, 1e-3f);
    Drag({250, 150}, {250, 490});
    Drag({250, 150}, {250, 490});
    Drag({250, 150}, {250, 490});  // far past the end: stops at 800 (1200 - 400)
    for (int i = 0; i < 120; ++i)
        Frame();  // inertia cannot carry it further either
    EXPECT_NEAR(content->anchoredPosition().y, 800, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition().y, 400, 1e-3f);
    EXPECT_FALSE(scroll->dragging());
}

TEST_F(Scrolling, ElasticContentStretchesWithResistanceAndSpringsBack) {
    Build(MovementType::Elastic);
    events->PointerDown(0, {250, 300});
    events->PointerMove(0, {250, 250});
    events->PointerMove(0, {250, 100});  // 200 px down at the top
    const float pulled = content->anchoredPosition().y;
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -200);  // resistance: less than the finger moved
    events->PointerUp(0, {250, 100});
    for (int i = 0; i < 120; ++i)
        Frame();
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
    EXPECT_EQ(scroll->velocity(), Vector2(0, 0));
}

TEST_F(Scrolling, AFlickGlidesOnAndSlowsDown) {
    Build(MovementType::Elastic);
    Drag({250, 150}, {250, 250});
    const float released = content->anchoredPosition().y;
    EXPECT_GT(scroll->velocity().y, 0);
    Frame();
    const float a = content->anchoredPosition().y;
    Frame();
    const float b = content->anchoredPosition().y;
    EXPECT_GT(a, released);
    EXPECT_LT(b - a, a - released + 1e-4f);  // slowing down
    for (int i = 0; i < 600; ++i)
        Frame();
    EXPECT_EQ(scroll->velocity(), Vector2(0, 0));
    EXPECT_LE(content->anchoredPosition().y, 800 + 1e-3f);
    // A finger on the gliding list stops it, also when it lands on a button in a row.
    scroll->SetVelocity({0, 500});
    events->PointerDown(0, {250, 300});
    EXPECT_EQ(scroll->velocity(), Vector2(0, 0));
    events->PointerUp(0, {250, 300});
    Image* row = Panel("Row", {120, 200}, {260, 80}, content->gameObject());
    row->gameObject()->AddComponent<Button>();
    scroll->SetVelocity({0, 500});
    events->PointerDown(0, {200, 240});
    EXPECT_EQ(scroll->velocity(), Vector2(0, 0));
    events->PointerUp(0, {200, 240});
}

class Sticks : public UiFixture {
protected:
    Joystick* Build(JoystickType type) {
        Image* area = Panel("Area", {0, 0}, {640, 720});
        area->SetColor({1, 1, 1, 0});  // invisible, still takes touches
        Image* ring = Panel("Ring", {100, 100}, {200, 200}, area->gameObject());
        ring->raycastTarget = false;
        Image* knob = Panel("Knob", {0, 0}, {60, 60}, ring->gameObject());
        knob->rectTransform()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        knob->rectTransform()->SetPivot({0.5f, 0.5f});
        knob->rectTransform()->SetAnchoredPosition({0, 0});
        knob->raycastTarget = false;
        auto* joy = area->gameObject()->AddComponent<Joystick>();
        joy->type = type;
        joy->background = ring->rectTransform();
        joy->handle = knob->rectTransform();
        Frame();  // Start: floating rings hide
        return joy;
    }
};

TEST_F(Sticks, FixedStickReadsAxesWithDeadZoneAndRange) {
    Joystick* joy = Build(JoystickType::Fixed);
    joy->deadZone = 0.2f;
    struct Case {
        Vector2 finger;
        Vector2 expected;
    } cases[] = {
        {{250, 200}, {0.5f, 0}},  // half the radius right
        {{200, 300}, {0, 1}},     // at the top edge
        {{200, 500}, {0, 1}},     // beyond it: clamped to the circle
        {{200 - 300, 200 - 300}, {-0.70711f, -0.70711f}},
        {{210, 200}, {0, 0}},  // inside the dead zone
    };
    for (const Case& c : cases) {
        events->PointerDown(2, {200, 200});
        events->PointerMove(2, c.finger);
        EXPECT_NEAR(joy->Horizontal(), c.expected.x, 1e-3f) << c.finger.x << "," << c.finger.y;
        EXPECT_NEAR(joy->Vertical(), c.expected.y, 1e-3f) << c.finger.x << "," << c.finger.y;
        events->PointerUp(2, c.finger);
        EXPECT_EQ(joy->Direction(), Vector2(0, 0));
    }
    // A touch on the area but off the ring does not take a fixed stick.
    events->PointerDown(3, {500, 600});
    events->PointerMove(3, {550, 600});
    EXPECT_EQ(joy->pointerId(), -1);
    events->PointerUp(3, {550, 600});
    // The knob shows the offset; half range halves the travel.
    joy->handleRange = 0.5f;
    events->PointerDown(2, {200, 200});
    events->PointerMove(2, {250, 200});
    EXPECT_NEAR(joy->Horizontal(), 1, 1e-3f);
    const Rect knob = joy->handle.Get()->WorldRect();
    EXPECT_NEAR(knob.x + knob.width / 2, 250, 1e-3f);
    events->PointerCancel(2);
    EXPECT_EQ(joy->Direction(), Vector2(0, 0));
}

TEST_F(Sticks, FloatingAndDynamicRingsComeToTheFinger) {
    for (JoystickType type : {JoystickType::Floating, JoystickType::Dynamic}) {
        Joystick* joy = Build(type);
        RectTransform* ring = joy->background.Get();
        EXPECT_FALSE(ring->gameObject()->activeSelf());
        events->PointerDown(1, {400, 500});
        EXPECT_TRUE(ring->gameObject()->activeSelf());
        Rect r = ring->WorldRect();
        EXPECT_NEAR(r.x + r.width / 2, 400, 1e-3f);
        EXPECT_NEAR(r.y + r.height / 2, 500, 1e-3f);
        events->PointerMove(1, {700, 500});  // 300 px right: three radii
        EXPECT_NEAR(joy->Horizontal(), 1, 1e-3f);
        r = ring->WorldRect();
        if (type == JoystickType::Floating) {
            EXPECT_NEAR(r.x + r.width / 2, 400, 1e-3f);  // stays where the finger landed
        } else {
            EXPECT_NEAR(r.x + r.width / 2, 600, 1e-3f);  // followed to one radius behind the finger
        }
        // Two fingers: the second one on the area does not steal the stick.
        events->PointerDown(2, {100, 100});
        EXPECT_EQ(joy->pointerId(), 1);
        events->PointerUp(2, {100, 100});
        events->PointerUp(1, {700, 500});
        EXPECT_FALSE(ring->gameObject()->activeSelf());
        EXPECT_EQ(joy->Direction(), Vector2(0, 0));
        DestroyImmediate(joy->gameObject());
    }
}

}  // namespace
}  // namespace uitest
