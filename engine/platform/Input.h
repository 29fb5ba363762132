#pragma once
// Keyboard, touches (the mouse acts as finger 0), mouse buttons and one game controller, as the
// game reads them once per frame, and the feed that windows, scripts and bots push events into.
//
//   if (Input::GetKeyDown(KeyCode::Space)) Jump();
//   float h = Input::GetAxis("Horizontal");          // A/D, arrows or the left stick, -1..1
//   for (int i = 0; i < Input::touchCount(); ++i) { Touch t = Input::GetTouch(i); ... }
//
//   InputState& feed = Input::State();               // a bot or a test
//   feed.KeyEvent(KeyCode::W, true);
//   feed.NewFrame(1.0f / 60);                         // the frame loop does this before Update
//
// Events fed between two NewFrame calls take effect together at the second one, so everything a
// frame's components read is one consistent picture. Screen positions are pixels with the origin
// at the bottom left (y up), as the camera's screen points are.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class KeyCode : uint16_t {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Tab,
    Backspace,
    Delete,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};       ///< pixels, bottom-left origin
    Vector2 deltaPosition{0, 0};  ///< moved since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class GamepadButton : uint8_t {
    South,
    East,
    West,
    North,  // A, B, X, Y on the common layout
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    LeftStick,
    RightStick,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

/// The state one frame reads, and the event feed that builds the next frame's state.
class InputState {
public:
    /// One event of the feed, as it was pushed (a recorder writes these and a replay feeds them back).
    struct Event {
        enum class Kind : uint8_t {
            Key,
            Touch,
            MouseButton,
            MouseMove,
            MouseRelative,
            PadConnect,
            PadButton,
            PadAxis,
            Release
        } kind;
        int code = 0;
        int phase = 0;
        bool down = false;
        float value = 0;
        Vector2 position{0, 0};
    };
    /// Sees each frame's events, the frame time and the pointer capture as NewFrame is about to apply
    /// them: what a recording needs to give the same frame again. Empty for none.
    using FrameTap = std::function<void(float dt, const std::vector<Event>& events, bool pointerCaptured)>;
    void SetFrameTap(FrameTap tap) { frameTap = std::move(tap); }
    /// Feeds one recorded event back; applied at the next NewFrame as any other.
    void Feed(const Event& e) { pending.push_back(e); }

    // --- the feed (window events, scripts, bots); applied at the next NewFrame ---
    void KeyEvent(KeyCode key, bool down);
    /// A finger touches, moves or leaves. Ids are the caller's; a finger that is already down
    /// and touches again is treated as a move.
    void TouchEvent(int fingerId, TouchPhase phase, Vector2 position);
    /// Mouse buttons 0 (left), 1 (right), 2 (middle); the left button also drives finger 0.
    void MouseButtonEvent(int button, bool down, Vector2 position);
    void MouseMoveEvent(Vector2 position);
    void GamepadConnected(bool connected);
    void GamepadButtonEvent(GamepadButton button, bool down);
    /// Sticks -1..1 (y up is positive), triggers 0..1.
    void GamepadAxisEvent(GamepadAxis axis, float value);
    /// Lifts every key, button and finger (the window lost focus).
    void ReleaseAll();
    /// Motion of a held pointer (pixels, y up): it moves "Mouse X"/"Mouse Y" but not the pointer.
    void MouseRelativeEvent(Vector2 delta);

    // --- pointer capture for mouse look: the game asks, the window layer answers ---
    void RequestPointerCapture(bool on) { captureWanted = on; }
    bool PointerCaptureRequested() const { return captureWanted; }
    /// Set by the window layer: the pointer is held (hidden, reporting relative motion). While it is
    /// held the left button does not act as finger 0, so clicks fire instead of pressing widgets.
    void SetPointerCaptured(bool on) { captured = on; }
    bool PointerCaptured() const { return captured; }

    /// Applies the events fed since the last call and advances edges, touch phases and the
    /// smoothed axes by `dt` seconds. Called once per frame before the frame's updates.
    void NewFrame(float dt);

    // --- what this frame reads ---
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;  ///< pressed during the last frame
    bool GetKeyUp(KeyCode key) const;
    bool AnyKey() const;
    /// "Horizontal", "Vertical" (keys smoothed, sticks direct), "Mouse X", "Mouse Y" (mouse motion);
    /// 0 and an error line for any other name.
    float GetAxis(std::string_view name) const;
    /// As GetAxis without keyboard smoothing: keys give -1, 0 or 1.
    float GetAxisRaw(std::string_view name) const;
    int TouchCount() const { return int(touches.size()); }
    /// The i-th touch of this frame; a default Touch (and an error line) for a bad index.
    Touch GetTouch(int index) const;
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vector2 MousePosition() const { return mouse; }
    bool GamepadIsConnected() const { return gamepad.connected; }
    bool GetGamepadButton(GamepadButton button) const;
    float GetGamepadAxis(GamepadAxis axis) const;

private:
    struct Gamepad {
        bool connected = false;
        std::array<bool, size_t(GamepadButton::Count)> buttons{};
        std::array<float, size_t(GamepadAxis::Count)> axes{};
    };
    struct TrackedTouch {
        Touch touch;
        bool endPending = false;  ///< began and ended within one frame: Ended shows next frame
        TouchPhase pendingPhase = TouchPhase::Ended;
    };
    void Apply(const Event& e);
    void ApplyTouch(int id, TouchPhase phase, Vector2 position);
    float KeyAxis(KeyCode negA, KeyCode negB, KeyCode posA, KeyCode posB) const;
    float StickAxis(GamepadAxis axis) const;

    std::vector<Event> pending;
    FrameTap frameTap;
    std::array<uint8_t, size_t(KeyCode::Count)> keys{};  ///< bit 0 held, bit 1 went down, bit 2 went up
    std::array<uint8_t, 3> mouseButtons{};
    std::vector<TrackedTouch> touches;
    Vector2 mouse{0, 0};
    Vector2 mouseAtLastFrame{0, 0};
    Vector2 mouseDelta{0, 0};
    Vector2 relativeMotion{0, 0};
    bool captureWanted = false, captured = false;
    Gamepad gamepad;
    float smoothHorizontal = 0, smoothVertical = 0;
};

/// The game's read access to the current InputState (one per run; tests may swap it).
class Input {
public:
    static InputState& State();
    /// Makes `state` current (null restores the built-in one). Not owned.
    static void SetState(InputState* state);

    static bool GetKey(KeyCode key) { return State().GetKey(key); }
    static bool GetKeyDown(KeyCode key) { return State().GetKeyDown(key); }
    static bool GetKeyUp(KeyCode key) { return State().GetKeyUp(key); }
    static bool anyKey() { return State().AnyKey(); }
    static float GetAxis(std::string_view name) { return State().GetAxis(name); }
    static float GetAxisRaw(std::string_view name) { return State().GetAxisRaw(name); }
    static int touchCount() { return State().TouchCount(); }
    static Touch GetTouch(int index) { return State().GetTouch(index); }
    static bool GetMouseButton(int button) { return State().GetMouseButton(button); }
    static bool GetMouseButtonDown(int button) { return State().GetMouseButtonDown(button); }
    static bool GetMouseButtonUp(int button) { return State().GetMouseButtonUp(button); }
    static Vector2 mousePosition() { return State().MousePosition(); }
};

/// "W", "Space", "UpArrow"... and back; KeyCode::None for an unknown name.
std::string_view KeyName(KeyCode key);
KeyCode KeyFromName(std::string_view name);

}  // namespace engine
