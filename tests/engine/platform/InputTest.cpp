// The input state a frame reads: key edges, axes, touches (with the mouse as finger 0), controller.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Input.h"

namespace engine {
namespace {

// One 60 Hz frame in seconds. Tests that wait count in it: 30 frames make half a second, which the
// smoothing checks rely on.
constexpr float kDt = 1.0f / 60.0f;

TEST(InputState, KeyEdgesLastOneFrameAndEventsWaitForTheNextFrame) {
    InputState in;
    in.KeyEvent(KeyCode::Space, true);
    EXPECT_FALSE(in.GetKey(KeyCode::Space)) << "not before the frame begins";
    in.NewFrame(kDt);
    EXPECT_TRUE(in.GetKey(KeyCode::Space));
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(in.AnyKey());
    // With no event queued, this frame keeps the held state but drops the edge, so a held key
    // reports down once.
    in.NewFrame(kDt);
    EXPECT_TRUE(in.GetKey(KeyCode::Space));
    EXPECT_FALSE(in.GetKeyDown(KeyCode::Space));
    in.KeyEvent(KeyCode::Space, false);
    in.NewFrame(kDt);
    EXPECT_FALSE(in.GetKey(KeyCode::Space));
    EXPECT_TRUE(in.GetKeyUp(KeyCode::Space));
    // Pressed and released within one frame: both edges show, the key is not held.
    in.KeyEvent(KeyCode::E, true);
    in.KeyEvent(KeyCode::E, false);
    // Both events are applied by one NewFrame. The edges add up while the held state takes the
    // last event, so a quick tap is still noticed by code that checks only GetKeyDown.
    in.NewFrame(kDt);
    EXPECT_TRUE(in.GetKeyDown(KeyCode::E));
    EXPECT_TRUE(in.GetKeyUp(KeyCode::E));
    EXPECT_FALSE(in.GetKey(KeyCode::E));
}

TEST(InputState, HorizontalAndVerticalFromKeysAndTheLeftStick) {
    struct Case {
        const char* name;
        KeyCode key;
        const char* axis;
        float raw;
    } cases[] = {
        {"D", KeyCode::D, "Horizontal", 1},
        {"A", KeyCode::A, "Horizontal", -1},
        {"Right", KeyCode::RightArrow, "Horizontal", 1},
        {"Left", KeyCode::LeftArrow, "Horizontal", -1},
        {"W", KeyCode::W, "Vertical", 1},
        {"S", KeyCode::S, "Vertical", -1},
        {"Up", KeyCode::UpArrow, "Vertical", 1},
        {"Down", KeyCode::DownArrow, "Vertical", -1},
    };
    for (const Case& c : cases) {
        // A fresh state for each case, so no held key or half-smoothed axis carries over into the
        // next one.
        InputState in;
        in.KeyEvent(c.key, true);
        in.NewFrame(kDt);
        EXPECT_EQ(in.GetAxisRaw(c.axis), c.raw) << c.name;
        // Smoothed: part of the way after one frame, all the way within half a second.
        const float first = in.GetAxis(c.axis);
        // Multiplying by the raw value folds both directions into one check: for A the axis is
        // negative and raw is -1, so the product is positive again.
        EXPECT_GT(first * c.raw, 0.0f) << c.name;
        EXPECT_LT(first * c.raw, 1.0f) << c.name;
        for (int i = 0; i < 30; ++i)
            in.NewFrame(kDt);
        // Compared as equal, not merely near: the smoothing has to land on its target, not creep
        // towards it for ever. The same holds for the return to 0 below.
        EXPECT_FLOAT_EQ(in.GetAxis(c.axis), c.raw) << c.name;
        in.KeyEvent(c.key, false);
        for (int i = 0; i < 30; ++i)
            in.NewFrame(kDt);
        EXPECT_FLOAT_EQ(in.GetAxis(c.axis), 0.0f) << c.name << " returns to rest";
    }
    InputState in;
    in.GamepadConnected(true);
    in.GamepadAxisEvent(GamepadAxis::LeftX, 0.1f);  // inside the dead zone
    in.GamepadAxisEvent(GamepadAxis::LeftY, 1.0f);
    in.NewFrame(kDt);
    EXPECT_EQ(in.GetAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 1.0f) << "sticks are not smoothed";
    in.GamepadAxisEvent(GamepadAxis::LeftX, -0.6f);
    in.NewFrame(kDt);
    // The stick's range restarts from zero at the edge of the dead zone, so a reading comes out
    // smaller than the push. If the zone were 0.2 and the rescale linear, 0.6 would read (0.6 -
    // 0.2) / (1 - 0.2) = 0.5.
    EXPECT_LT(in.GetAxisRaw("Horizontal"), -0.4f);
    EXPECT_GT(in.GetAxisRaw("Horizontal"), -0.6f) << "rescaled past the dead zone";
    // The capture has to exist before the call that logs. An unknown axis name reads as 0 and
    // reports an error that includes the name.
    LogCapture capture;
    EXPECT_EQ(in.GetAxis("Jumpiness"), 0.0f);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Jumpiness"));
}

TEST(InputState, TouchPhasesAndATapWithinOneFrame) {
    InputState in;
    in.TouchEvent(3, TouchPhase::Began, {10, 20});
    in.NewFrame(kDt);
    ASSERT_EQ(in.TouchCount(), 1);
    // GetTouch takes an index into the current touches, not a finger id: finger 3 is at index 0
    // here.
    EXPECT_EQ(in.GetTouch(0).fingerId, 3);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    in.NewFrame(kDt);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    in.TouchEvent(3, TouchPhase::Moved, {15, 22});
    in.NewFrame(kDt);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    // The change since the previous position: 15 - 10 and 22 - 20.
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(5, 2));
    in.TouchEvent(3, TouchPhase::Ended, {15, 22});
    in.NewFrame(kDt);
    // An ended touch stays listed for one more frame, so that its Ended phase can be read, and
    // drops out of the count on the next.
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    in.NewFrame(kDt);
    EXPECT_EQ(in.TouchCount(), 0);
    // A tap that begins and ends between two frames shows Began, then Ended, then is gone.
    in.TouchEvent(1, TouchPhase::Began, {1, 1});
    in.TouchEvent(1, TouchPhase::Ended, {1, 1});
    // A key can show both edges in one frame, but a touch has a single phase, so the Ended is held
    // over to the following frame.
    in.NewFrame(kDt);
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    in.NewFrame(kDt);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    in.NewFrame(kDt);
    EXPECT_EQ(in.TouchCount(), 0);
    LogCapture capture;
    // A bad index gives a touch with finger id 0, which is also the mouse's id. Callers must go by
    // TouchCount, not by the id.
    EXPECT_EQ(in.GetTouch(5).fingerId, 0);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "out of bounds"));
}

TEST(InputState, TheMouseActsAsFingerZero) {
    InputState in;
    in.MouseMoveEvent({5, 5});
    in.NewFrame(kDt);
    EXPECT_EQ(in.TouchCount(), 0) << "hovering is not touching";
    in.MouseButtonEvent(0, true, {100, 50});
    in.NewFrame(kDt);
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).fingerId, 0);
    EXPECT_EQ(in.GetTouch(0).position, Vector2(100, 50));
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    in.MouseMoveEvent({110, 40});
    in.NewFrame(kDt);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    // The pointer moved from (100, 50) to (110, 40), and the axes report a tenth of that: 10
    // becomes 1 and -10 becomes -1.
    EXPECT_FLOAT_EQ(in.GetAxisRaw("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(in.GetAxisRaw("Mouse Y"), -1.0f);
    in.MouseButtonEvent(1, true, {110, 40});  // the right button is no finger
    in.MouseButtonEvent(0, false, {110, 40});
    in.NewFrame(kDt);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(in.GetMouseButton(1));
    in.NewFrame(kDt);
    EXPECT_EQ(in.TouchCount(), 0);
}

TEST(InputState, ReleaseAllLiftsEverythingHeld) {
    InputState in;
    in.KeyEvent(KeyCode::W, true);
    in.TouchEvent(2, TouchPhase::Began, {1, 1});
    in.GamepadConnected(true);
    in.GamepadButtonEvent(GamepadButton::South, true);
    in.NewFrame(kDt);
    EXPECT_TRUE(in.GetGamepadButton(GamepadButton::South));
    in.ReleaseAll();
    in.NewFrame(kDt);
    EXPECT_FALSE(in.GetKey(KeyCode::W));
    EXPECT_TRUE(in.GetKeyUp(KeyCode::W));
    // Canceled, not Ended, lets a reader tell a touch that was cut off from one that the finger
    // finished.
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_FALSE(in.GetGamepadButton(GamepadButton::South));
    // Only held input is dropped; the controller itself stays connected.
    EXPECT_TRUE(in.GamepadIsConnected());
}

TEST(InputState, ATappedFrameFedBackGivesTheSameStateFrameByFrame) {
    // What a recording sees of each frame, fed into a second state, must give the second state what
    // the first one read: keys, the held pointer's clicks (no finger), motion, the stick and a tap.
    struct Frame {
        float dt;
        std::vector<InputState::Event> events;
        bool captured;
    };
    std::vector<Frame> tapped;
    InputState live;
    // The tap runs once per NewFrame. It receives the events by reference, so the frame stores its
    // own copy, and it captures `tapped` by reference, so that vector must outlive the tap.
    live.SetFrameTap([&](float dt, const std::vector<InputState::Event>& events, bool captured) {
        tapped.push_back({dt, events, captured});
    });
    // Each entry is the input of one frame. The last is empty because the tap before it needs a
    // further frame to show its end.
    const std::vector<std::function<void(InputState&)>> script = {
        [](InputState& in) { in.KeyEvent(KeyCode::W, true); },
        [](InputState& in) {
            in.SetPointerCaptured(true);
            in.MouseButtonEvent(0, true, {30, 20});
            in.MouseRelativeEvent({4, -2});
        },
        [](InputState& in) {
            in.MouseButtonEvent(0, false, {30, 20});
            in.GamepadConnected(true);
            in.GamepadAxisEvent(GamepadAxis::LeftX, 0.5f);
        },
        [](InputState& in) {
            in.SetPointerCaptured(false);
            in.TouchEvent(3, TouchPhase::Began, {7, 8});
            in.TouchEvent(3, TouchPhase::Ended, {7, 8});
            in.ReleaseAll();
        },
        [](InputState&) {},
    };
    InputState replayed;
    for (size_t i = 0; i < script.size(); ++i) {
        SCOPED_TRACE(i);
        script[i](live);
        const float dt = kDt * float(i + 1);  // frames of different lengths, as a window's are
        live.NewFrame(dt);
        // Stops the test before back() could be called on an empty vector.
        ASSERT_EQ(tapped.size(), i + 1);
        const Frame& f = tapped.back();
        EXPECT_EQ(f.dt, dt);
        for (const InputState::Event& e : f.events)
            replayed.Feed(e);
        // Events and the capture flag must both be in place before NewFrame, and the recorded
        // length must be used, since the smoothed axes depend on it.
        replayed.SetPointerCaptured(f.captured);
        replayed.NewFrame(f.dt);
        EXPECT_EQ(replayed.GetKey(KeyCode::W), live.GetKey(KeyCode::W));
        EXPECT_EQ(replayed.GetKeyDown(KeyCode::W), live.GetKeyDown(KeyCode::W));
        EXPECT_EQ(replayed.GetMouseButtonDown(0), live.GetMouseButtonDown(0));
        EXPECT_EQ(replayed.GetMouseButtonUp(0), live.GetMouseButtonUp(0));
        EXPECT_EQ(replayed.TouchCount(), live.TouchCount());
        // Floats are compared exactly: the same events and frame lengths must give the same bits,
        // not just close values.
        EXPECT_EQ(replayed.GetAxis("Vertical"), live.GetAxis("Vertical"));
        EXPECT_EQ(replayed.GetAxis("Mouse X"), live.GetAxis("Mouse X"));
        EXPECT_EQ(replayed.GetGamepadAxis(GamepadAxis::LeftX), live.GetGamepadAxis(GamepadAxis::LeftX));
        EXPECT_EQ(replayed.PointerCaptured(), live.PointerCaptured());
    }
    EXPECT_FALSE(tapped[1].events.empty());
    EXPECT_TRUE(tapped[1].captured) << "the capture is part of the frame";
    live.SetFrameTap({});
    live.NewFrame(kDt);
    EXPECT_EQ(tapped.size(), script.size()) << "a removed tap sees nothing";
}

TEST(Input, ReadsTheCurrentStateAndKeyNamesRoundTrip) {
    InputState mine;
    // Input reads through this pointer to a local, so it is reset to null before `mine` goes out
    // of scope. With no state set, keys read as not held.
    Input::SetState(&mine);
    mine.KeyEvent(KeyCode::F, true);
    mine.NewFrame(kDt);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F));
    Input::SetState(nullptr);
    EXPECT_FALSE(Input::GetKey(KeyCode::F));
    // Two keys sharing a name would fail here, as a name leads back to one code only.
    for (int k = 1; k < int(KeyCode::Count); ++k)
        EXPECT_EQ(KeyFromName(KeyName(KeyCode(k))), KeyCode(k));
    EXPECT_EQ(KeyFromName("NoSuchKey"), KeyCode::None);
}

}  // namespace
}  // namespace engine
