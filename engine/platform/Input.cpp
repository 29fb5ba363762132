/*
 * Turns queued key, mouse, touch and gamepad events into per-frame state that game code polls. The
 * event methods only append to a pending queue; NewFrame retires last frame's edges and finished
 * touches, applies the queue in arrival order, then derives the mouse delta and the smoothed key
 * axes. The getters therefore read state that changes only at a frame boundary, and NewFrame has
 * to run once per frame before them. The left mouse button also drives a touch with finger id 0,
 * so touch code works with a mouse. The static Input accessors at the end choose which InputState
 * the program reads.
 */
#include "engine/platform/Input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Bits of one key or button. A press sets 1|2 = 3 and NewFrame trims it to 1; a release sets 4. A
// press and release within one frame leave 2|4 = 6: down and up both read true while held reads
// false.
constexpr uint8_t kHeld = 1, kWentDown = 2, kWentUp = 4;
constexpr float kStickDeadZone = 0.19f;
// At 3 units per second, a key axis takes a third of a second to go from 0 to 1.
constexpr float kKeySensitivity = 3.0f;  // units per second towards a pressed key's value
constexpr float kKeyGravity = 3.0f;      // units per second back to rest
constexpr float kMouseAxisScale = 0.1f;  // "Mouse X" per pixel moved

// Moves a smoothed axis one step. With value -0.5, target 1 and dt 0.02, the sign differs, so
// value restarts at 0 and the result is 0.06. A target of 0 causes no snap; the value glides back
// at the gravity rate.
float Approach(float value, float target, float dt) {
    if (target != 0 && value != 0 && (target > 0) != (value > 0)) value = 0;  // reversing snaps through zero
    const float rate = target != 0 ? kKeySensitivity : kKeyGravity;
    return MoveTowards(value, target, rate * dt);
}

}  // namespace

// The initialiser order is kind, code, phase, down, value, position, and fields an event does not
// use are zero. Apply gives them meaning by kind.
void InputState::KeyEvent(KeyCode key, bool down) {
    pending.push_back({Event::Kind::Key, int(key), 0, down, 0, {}});
}
void InputState::TouchEvent(int fingerId, TouchPhase phase, Vector2 position) {
    pending.push_back({Event::Kind::Touch, fingerId, int(phase), false, 0, position});
}
void InputState::MouseButtonEvent(int button, bool down, Vector2 position) {
    pending.push_back({Event::Kind::MouseButton, button, 0, down, 0, position});
}
void InputState::MouseMoveEvent(Vector2 position) {
    pending.push_back({Event::Kind::MouseMove, 0, 0, false, 0, position});
}
// The delta travels in the position field; Apply adds it up instead of storing it as a position.
void InputState::MouseRelativeEvent(Vector2 delta) {
    pending.push_back({Event::Kind::MouseRelative, 0, 0, false, 0, delta});
}
// The down field carries the connection state.
void InputState::GamepadConnected(bool connected) {
    pending.push_back({Event::Kind::PadConnect, 0, 0, connected, 0, {}});
}
void InputState::GamepadButtonEvent(GamepadButton button, bool down) {
    pending.push_back({Event::Kind::PadButton, int(button), 0, down, 0, {}});
}
void InputState::GamepadAxisEvent(GamepadAxis axis, float value) {
    pending.push_back({Event::Kind::PadAxis, int(axis), 0, false, value, {}});
}
// Queued like the other events, so presses that arrived earlier are released and presses that
// arrive later survive.
void InputState::ReleaseAll() {
    pending.push_back({Event::Kind::Release, 0, 0, false, 0, {}});
}

void InputState::NewFrame(float dt) {
    // The tap has to run before the swap below, which empties the queue.
    if (frameTap) frameTap(dt, pending, captured);
    // Last frame's edges end now; finished touches leave; live ones become stationary until moved.
    for (uint8_t& k : keys)
        k &= kHeld;
    for (uint8_t& b : mouseButtons)
        b &= kHeld;
    std::erase_if(touches, [](const TrackedTouch& t) {
        return !t.endPending && (t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled);
    });
    for (TrackedTouch& t : touches) {
        t.touch.deltaPosition = {0, 0};
        // Second half of a tap that began and ended within one frame: it read Began last frame,
        // reads its ending phase during this one, and is erased by the next NewFrame.
        if (t.endPending) {
            t.touch.phase = t.pendingPhase;
            t.endPending = false;
        } else {
            t.touch.phase = TouchPhase::Stationary;
        }
    }
    // Taken before the events are applied, because button events move the pointer too and their
    // movement must count in mouseDelta.
    mouseAtLastFrame = mouse;
    relativeMotion = {0, 0};
    std::vector<Event> events;
    events.swap(pending);
    for (const Event& e : events)
        Apply(e);
    // Absolute and relative motion add up: a pointer going from x 100 to 110 plus a relative 5
    // gives 15.
    mouseDelta = mouse - mouseAtLastFrame + relativeMotion;
    // A zero dt leaves the smoothed axes where they are, while edges, touches and the mouse still
    // advance. Running after the events lets a key pressed this frame move its axis at once.
    if (dt > 0) {
        smoothHorizontal = Approach(
            smoothHorizontal, KeyAxis(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow), dt);
        smoothVertical = Approach(smoothVertical,
                                  KeyAxis(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow), dt);
    }
}

void InputState::Apply(const Event& e) {
    switch (e.kind) {
        case Event::Kind::Key: {
            // Code 0 is the None key, so it never gets a state.
            if (e.code <= 0 || e.code >= int(KeyCode::Count)) return;
            uint8_t& k = keys[size_t(e.code)];
            // The held check swallows repeated down events, so a key kept down gives one kWentDown
            // edge. Likewise a release without a recorded press gives no kWentUp.
            if (e.down && !(k & kHeld)) k |= kHeld | kWentDown;
            if (!e.down && (k & kHeld)) k = uint8_t((k & ~kHeld) | kWentUp);
            return;
        }
        case Event::Kind::Touch:
            ApplyTouch(e.code, TouchPhase(e.phase), e.position);
            return;
        case Event::Kind::MouseButton: {
            if (e.code < 0 || e.code >= int(mouseButtons.size())) return;
            mouse = e.position;
            uint8_t& b = mouseButtons[size_t(e.code)];
            if (e.down && !(b & kHeld)) b |= kHeld | kWentDown;
            if (!e.down && (b & kHeld)) b = uint8_t((b & ~kHeld) | kWentUp);
            // A held pointer's clicks are the game's, not a finger's; a press made before the capture
            // still ends its finger.
            if (e.code == 0) {
                const bool fingerDown =
                    std::any_of(touches.begin(), touches.end(),
                                [](const TrackedTouch& t) { return t.touch.fingerId == 0; });
                if (!captured || (!e.down && fingerDown))
                    ApplyTouch(0, e.down ? TouchPhase::Began : TouchPhase::Ended, e.position);
            }
            return;
        }
        case Event::Kind::MouseMove:
            mouse = e.position;
            // Finger 0 follows the pointer only while the left button is held; plain hovering
            // makes no touch.
            if ((mouseButtons[0] & kHeld) && !captured) ApplyTouch(0, TouchPhase::Moved, e.position);
            return;
        case Event::Kind::MouseRelative:
            relativeMotion += e.position;
            return;
        case Event::Kind::PadConnect:
            // Reset on connecting as well as disconnecting, so no button or axis value carries
            // over from the previous pad.
            gamepad = Gamepad{};
            gamepad.connected = e.down;
            return;
        case Event::Kind::PadButton:
            if (e.code >= 0 && e.code < int(GamepadButton::Count)) gamepad.buttons[size_t(e.code)] = e.down;
            return;
        case Event::Kind::PadAxis:
            if (e.code >= 0 && e.code < int(GamepadAxis::Count))
                gamepad.axes[size_t(e.code)] =
                    std::isfinite(e.value) ? std::clamp(e.value, -1.0f, 1.0f) : 0.0f;
            return;
        case Event::Kind::Release:
            // Assigning kWentUp alone also drops a kWentDown from this frame: a key pressed just
            // before the release goes from 3 to 4, not 6, and only its up edge is seen.
            for (uint8_t& k : keys)
                if (k & kHeld) k = kWentUp;
            for (uint8_t& b : mouseButtons)
                if (b & kHeld) b = kWentUp;
            // Looping while calling ApplyTouch works because these finger ids are in the list, so
            // it never reaches its push_back, which could invalidate the iteration.
            for (TrackedTouch& t : touches)
                ApplyTouch(t.touch.fingerId, TouchPhase::Canceled, t.touch.position);
            // The connected flag stays set; axes read 0 until the pad sends new values.
            gamepad.buttons = {};
            gamepad.axes = {};
            return;
    }
}

// Advances one finger's touch. The list holds at most one entry per finger id, since an entry is
// added only when the id is not found.
void InputState::ApplyTouch(int id, TouchPhase phase, Vector2 position) {
    auto it = std::find_if(touches.begin(), touches.end(),
                           [&](const TrackedTouch& t) { return t.touch.fingerId == id; });
    const bool ending = phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
    if (it == touches.end()) {
        if (ending || phase == TouchPhase::Stationary) return;  // nothing to end or hold
        // A Moved for an unknown finger also starts a touch. This happens when the left button was
        // pressed during capture and the pointer moves after capture ends.
        touches.push_back({Touch{id, position, {0, 0}, TouchPhase::Began}, false, TouchPhase::Ended});
        return;
    }
    Touch& t = it->touch;
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
        if (ending) return;
        t = Touch{id, position, {0, 0}, TouchPhase::Began};  // the same finger again: a new touch
        return;
    }
    // Several moves in one frame accumulate: +3 then +4 gives a delta of 7, and NewFrame zeroes
    // it.
    t.deltaPosition += position - t.position;
    t.position = position;
    if (ending) {
        // A tap that began this very frame still shows Began now and ends on the next frame, so
        // that code looking for Began never misses it.
        if (t.phase == TouchPhase::Began) {
            it->endPending = true;
            it->pendingPhase = phase;
        } else {
            t.phase = phase;
        }
    } else if (t.phase != TouchPhase::Began) {
        // A touch that begins and moves in the same frame keeps Began, though its position and
        // delta are updated.
        t.phase = TouchPhase::Moved;
    }
}

bool InputState::GetKey(KeyCode key) const {
    return key < KeyCode::Count && (keys[size_t(key)] & kHeld);
}
bool InputState::GetKeyDown(KeyCode key) const {
    return key < KeyCode::Count && (keys[size_t(key)] & kWentDown);
}
bool InputState::GetKeyUp(KeyCode key) const {
    return key < KeyCode::Count && (keys[size_t(key)] & kWentUp);
}
// Counts held keys and mouse buttons; touches and the gamepad do not count.
bool InputState::AnyKey() const {
    return std::any_of(keys.begin(), keys.end(), [](uint8_t k) { return k & kHeld; }) ||
           std::any_of(mouseButtons.begin(), mouseButtons.end(), [](uint8_t b) { return b & kHeld; });
}

// Opposite keys cancel to 0, and two keys on the same side still give 1, not 2.
float InputState::KeyAxis(KeyCode negA, KeyCode negB, KeyCode posA, KeyCode posB) const {
    const bool neg = GetKey(negA) || GetKey(negB), pos = GetKey(posA) || GetKey(posB);
    return float(pos) - float(neg);
}

// Maps the range past the dead zone onto 0 to 1 and keeps the sign: 0.595 gives (0.595 - 0.19) /
// 0.81 = 0.5, and 1 stays 1.
float InputState::StickAxis(GamepadAxis axis) const {
    if (!gamepad.connected) return 0;
    const float v = gamepad.axes[size_t(axis)];
    if (std::abs(v) < kStickDeadZone) return 0;
    // Rescale past the dead zone so that the stick still reaches the full range smoothly.
    return std::copysign((std::abs(v) - kStickDeadZone) / (1.0f - kStickDeadZone), v);
}

// Keys and stick are not summed: the larger magnitude wins, and a tie goes to the keys. Other
// names fall through to GetAxisRaw.
float InputState::GetAxis(std::string_view name) const {
    auto stronger = [](float a, float b) { return std::abs(a) >= std::abs(b) ? a : b; };
    if (name == "Horizontal") return stronger(smoothHorizontal, StickAxis(GamepadAxis::LeftX));
    if (name == "Vertical") return stronger(smoothVertical, StickAxis(GamepadAxis::LeftY));
    return GetAxisRaw(name);
}

// Keys jump straight to -1, 0 or 1 here, without the ramp; the stick still has its dead zone. An
// unknown name logs an error on each call and reads 0.
float InputState::GetAxisRaw(std::string_view name) const {
    auto stronger = [](float a, float b) { return std::abs(a) >= std::abs(b) ? a : b; };
    if (name == "Horizontal")
        return stronger(KeyAxis(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow),
                        StickAxis(GamepadAxis::LeftX));
    if (name == "Vertical")
        return stronger(KeyAxis(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow),
                        StickAxis(GamepadAxis::LeftY));
    if (name == "Mouse X") return mouseDelta.x * kMouseAxisScale;
    if (name == "Mouse Y") return mouseDelta.y * kMouseAxisScale;
    Debug::LogError("Input Axis " + std::string(name) + " is not set up");
    return 0;
}

// Returns a copy. NewFrame erases finished touches, which shifts later indices, so follow a finger
// across frames by fingerId.
Touch InputState::GetTouch(int index) const {
    if (index < 0 || index >= TouchCount()) {
        Debug::LogError("Input.GetTouch: index " + std::to_string(index) + " out of bounds (touchCount " +
                        std::to_string(TouchCount()) + ")");
        return Touch{};
    }
    return touches[size_t(index)].touch;
}

bool InputState::GetMouseButton(int b) const {
    return b >= 0 && b < 3 && (mouseButtons[size_t(b)] & kHeld);
}
bool InputState::GetMouseButtonDown(int b) const {
    return b >= 0 && b < 3 && (mouseButtons[size_t(b)] & kWentDown);
}
bool InputState::GetMouseButtonUp(int b) const {
    return b >= 0 && b < 3 && (mouseButtons[size_t(b)] & kWentUp);
}
bool InputState::GetGamepadButton(GamepadButton b) const {
    return gamepad.connected && b < GamepadButton::Count && gamepad.buttons[size_t(b)];
}
// Gives the clamped axis value without the dead zone that GetAxis and GetAxisRaw apply.
float InputState::GetGamepadAxis(GamepadAxis a) const {
    return gamepad.connected && a < GamepadAxis::Count ? gamepad.axes[size_t(a)] : 0.0f;
}

namespace {
InputState gBuiltIn;
// Never null, since SetState replaces null with the built-in state; State relies on this.
InputState* gCurrent = &gBuiltIn;

// Indexed by KeyCode value, so the order must match the enum. The assert below checks only the
// number of names, not their order.
constexpr std::string_view kNames[] = {"None",
                                       "A",
                                       "B",
                                       "C",
                                       "D",
                                       "E",
                                       "F",
                                       "G",
                                       "H",
                                       "I",
                                       "J",
                                       "K",
                                       "L",
                                       "M",
                                       "N",
                                       "O",
                                       "P",
                                       "Q",
                                       "R",
                                       "S",
                                       "T",
                                       "U",
                                       "V",
                                       "W",
                                       "X",
                                       "Y",
                                       "Z",
                                       "Alpha0",
                                       "Alpha1",
                                       "Alpha2",
                                       "Alpha3",
                                       "Alpha4",
                                       "Alpha5",
                                       "Alpha6",
                                       "Alpha7",
                                       "Alpha8",
                                       "Alpha9",
                                       "Space",
                                       "Return",
                                       "Escape",
                                       "Tab",
                                       "Backspace",
                                       "Delete",
                                       "LeftShift",
                                       "RightShift",
                                       "LeftControl",
                                       "RightControl",
                                       "LeftAlt",
                                       "RightAlt",
                                       "UpArrow",
                                       "DownArrow",
                                       "LeftArrow",
                                       "RightArrow",
                                       "F1",
                                       "F2",
                                       "F3",
                                       "F4",
                                       "F5",
                                       "F6",
                                       "F7",
                                       "F8",
                                       "F9",
                                       "F10",
                                       "F11",
                                       "F12"};
static_assert(std::size(kNames) == size_t(KeyCode::Count), "one name per key");
}  // namespace

InputState& Input::State() {
    return *gCurrent;
}
// Keeps the bare pointer without taking ownership, so the state must outlive its use here. Passing
// null goes back to the built-in state.
void Input::SetState(InputState* state) {
    gCurrent = state ? state : &gBuiltIn;
}

std::string_view KeyName(KeyCode key) {
    return key < KeyCode::Count ? kNames[size_t(key)] : "None";
}

// Exact, case-sensitive match. An unknown name and "None" both give KeyCode::None, so callers
// cannot tell them apart.
KeyCode KeyFromName(std::string_view name) {
    for (size_t i = 1; i < std::size(kNames); ++i)
        if (kNames[i] == name) return KeyCode(i);
    return KeyCode::None;
}

}  // namespace engine
