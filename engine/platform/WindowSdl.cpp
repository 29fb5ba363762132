// Backend file: the SDL2 window, its GL context and the translation of SDL events into input events.
#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/platform/Window.h"

namespace engine {

namespace {

// Scancodes name physical key positions, so KeyCode::W is the key in W's place whatever the
// keyboard layout. The range tests rely on both enumerations listing these keys consecutively:
// SDL_SCANCODE_C is two past SDL_SCANCODE_A and so gives KeyCode::C. A key without a counterpart
// gives None, which Translate drops.
KeyCode FromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return KeyCode(int(KeyCode::A) + (s - SDL_SCANCODE_A));
    // SDL lists the digits as 1 to 9 and then 0, while KeyCode starts at Alpha0, so 0 cannot join
    // this range and has its own case below.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return KeyCode(int(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return KeyCode(int(KeyCode::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_DELETE:
            return KeyCode::Delete;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_LALT:
            return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT:
            return KeyCode::RightAlt;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        default:
            return KeyCode::None;
    }
}

// Looks the button up in a small table. `out` is written only when the result is true, so a caller
// must not read it after false, which is the answer for a button the table lacks.
bool FromControllerButton(Uint8 b, GamepadButton& out) {
    static const std::pair<SDL_GameControllerButton, GamepadButton> map[] = {
        {SDL_CONTROLLER_BUTTON_A, GamepadButton::South},
        {SDL_CONTROLLER_BUTTON_B, GamepadButton::East},
        {SDL_CONTROLLER_BUTTON_X, GamepadButton::West},
        {SDL_CONTROLLER_BUTTON_Y, GamepadButton::North},
        {SDL_CONTROLLER_BUTTON_BACK, GamepadButton::Back},
        {SDL_CONTROLLER_BUTTON_START, GamepadButton::Start},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GamepadButton::LeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, GamepadButton::RightShoulder},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, GamepadButton::LeftStick},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, GamepadButton::RightStick},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, GamepadButton::DpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamepadButton::DpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadButton::DpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamepadButton::DpadRight},
    };
    for (const auto& [sdl, ours] : map)
        if (sdl == b) {
            out = ours;
            return true;
        }
    return false;
}

// Owns the SDL window, its GL context and the one open controller. PollEvents drains SDL's queue
// through Translate, which turns each event into calls on the InputState feed; pointer capture is
// then settled once per poll.
class SdlWindow final : public Window {
public:
    // Taking the size here makes the first ConsumeResized report only a change that came after
    // construction.
    SdlWindow(SDL_Window* w, SDL_GLContext c, bool gles_) : window(w), context(c), gles(gles_) {
        lastSize = DrawableSize();
    }
    // The context goes before the window it was made for, and the controller is closed while its
    // subsystem is still running. The final call balances the SDL_InitSubSystem in Create.
    ~SdlWindow() override {
        if (controller) SDL_GameControllerClose(controller);
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }

    bool PollEvents(InputState& input) override {
        SDL_Event e;
        // The queue is drained even after a close request, so events behind it still reach the
        // input. `open` is never set back to true, so later polls keep returning false.
        while (SDL_PollEvent(&e))
            if (!Translate(e, input)) open = false;
        // Runs after the events so that a request withdrawn by a focus loss in this same poll
        // takes effect at once.
        SyncPointerCapture(input);
        return open;
    }
    void SwapBuffers() override { SDL_GL_SwapWindow(window); }
    Vector2Int DrawableSize() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        // At least 1 by 1, so that code dividing by the size or shaping a viewport from it never
        // meets zero.
        return {std::max(w, 1), std::max(h, 1)};
    }
    bool ConsumeResized() override {
        // Compares sizes instead of counting resize events: several changes between two calls are
        // reported once, and a size that went back to its old value is not reported.
        const Vector2Int now = DrawableSize();
        const bool changed = now != lastSize;
        lastSize = now;
        return changed;
    }
    void SetFullscreen(bool on) override {
        if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            Debug::LogWarning(std::string("Window: cannot change fullscreen: ") + SDL_GetError());
    }
    bool IsFullscreen() const override {
        // SDL's desktop-fullscreen flag includes the plain fullscreen bit, so a nonzero result
        // covers either kind of fullscreen.
        return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    }
    // An interval of 1 waits for the vertical retrace and 0 swaps at once. SDL applies it to the
    // current GL context, so one must be current.
    bool SetVsync(bool on) override { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }
    bool IsGles() const override { return gles; }
    void SetTitle(const std::string& title) override { SDL_SetWindowTitle(window, title.c_str()); }

private:
    /// Window pixels (top-left origin) -> drawable pixels with a bottom-left origin.
    Vector2 ToScreen(float x, float y) const {
        // Mouse events come in window units, which on a high-density screen are larger than
        // drawable pixels. With a 1280x720 window and a 2560x1440 drawable both scales are 2, so
        // (100, 50) becomes (200, 1440 - 100) = (200, 1340).
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        const Vector2Int d = DrawableSize();
        const float sx = float(d.x) / float(std::max(ww, 1)), sy = float(d.y) / float(std::max(wh, 1));
        return {x * sx, float(d.y) - y * sy};
    }
    // Holds or lets go of the pointer as the game asks, and tells the game what it got.
    void SyncPointerCapture(InputState& input) {
        const bool want = input.PointerCaptureRequested();
        // SDL is called only when the wish and the actual state differ, not on every poll.
        if (want != pointerHeld) {
            if (want) {
                pointerHeld = SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
                if (!pointerHeld) {
                    Debug::LogWarning(std::string("Window: the pointer cannot be held: ") + SDL_GetError());
                    // The request is withdrawn on failure; left standing, it would be tried and
                    // logged again on every poll.
                    input.RequestPointerCapture(false);
                }
            } else {
                SDL_SetRelativeMouseMode(SDL_FALSE);
                pointerHeld = false;
            }
        }
        // Sent on every poll, changed or not, so an InputState that has just been passed in learns
        // the state as well.
        input.SetPointerCaptured(pointerHeld);
    }
    int FingerSlot(SDL_FingerID id, bool create);
    bool Translate(const SDL_Event& e, InputState& input);
    void TranslateController(const SDL_Event& e, InputState& input);

    SDL_Window* window;
    SDL_GLContext context;
    // Null while no controller is open. The first one to open is kept, and others are ignored as
    // long as it stays.
    SDL_GameController* controller = nullptr;
    bool gles;
    bool open = true;
    bool pointerHeld = false;  ///< relative mouse mode is on
    Vector2Int lastSize;
    std::vector<SDL_FingerID> fingers;  ///< slot = our finger id; 0 is left to the mouse when possible
};

// Gives SDL's finger ids small, stable numbers. An entry of -1 is a free slot, and entries are
// never erased, so a finger keeps its number while it is down. The first finger gets 1 and the
// second 2; if the first lifts, the next new finger gets 1 again. Without `create` an unknown
// finger gives -1.
int SdlWindow::FingerSlot(SDL_FingerID id, bool create) {
    for (size_t i = 0; i < fingers.size(); ++i)
        if (fingers[i] == id) return int(i);
    if (!create) return -1;
    // Real fingers take the lowest free id from 1: id 0 is the mouse's.
    for (size_t i = 1; i < fingers.size(); ++i)
        if (fingers[i] == -1) {
            fingers[i] = id;
            return int(i);
        }
    // Fills slot 0 with a placeholder, so that the first real finger lands in slot 1.
    if (fingers.empty()) fingers.push_back(-1);
    fingers.push_back(id);
    return int(fingers.size() - 1);
}

// Returns false only when the user asked to close. An event handled or ignored gives true, and
// types not listed here go on to TranslateController.
bool SdlWindow::Translate(const SDL_Event& e, InputState& input) {
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            // Once focus is gone, releases may go to another window, so everything held is lifted
            // here instead of staying down.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                input.ReleaseAll();
                input.RequestPointerCapture(false);  // a click in the window takes it again
            }
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            const SDL_Scancode s = e.key.keysym.scancode;
            // Ignoring repeats keeps a held F11 from flipping the mode over and over. The key is
            // not swallowed: it still goes to the input below as F11 or Return.
            if (down && !e.key.repeat &&
                (s == SDL_SCANCODE_F11 || (s == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT))))
                ToggleFullscreen();
            // Auto-repeat is dropped, so a key held down feeds a single press.
            if (!e.key.repeat)
                if (const KeyCode k = FromScancode(s); k != KeyCode::None) input.KeyEvent(k, down);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;  // a finger already reported as a touch
            // SDL counts left, middle, right, while the feed wants left 0, right 1, middle 2.
            // Further buttons become -1 and are dropped.
            const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                               : e.button.button == SDL_BUTTON_RIGHT  ? 1
                               : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                      : -1;
            if (button >= 0)
                input.MouseButtonEvent(button, e.type == SDL_MOUSEBUTTONDOWN,
                                       ToScreen(float(e.button.x), float(e.button.y)));
            return true;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            // `pointerHeld` changes only in SyncPointerCapture, after the queue is drained, so one
            // poll treats all its motion alike. The y motion is negated because SDL's grows
            // downwards.
            if (pointerHeld) {
                input.MouseRelativeEvent({float(e.motion.xrel), -float(e.motion.yrel)});
            } else {
                input.MouseMoveEvent(ToScreen(float(e.motion.x), float(e.motion.y)));
            }
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Only a touch-down may claim a slot; a move or lift of a finger that has none is
            // ignored.
            const int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) return true;
            const Vector2Int d = DrawableSize();
            // Touch positions are fractions of the window, so they scale straight to the drawable:
            // on 1000x2000, (0.25, 0.25) becomes (250, 1500).
            const Vector2 pos{e.tfinger.x * float(d.x),
                              (1.0f - e.tfinger.y) * float(d.y)};  // normalised, top-left
            const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
            input.TouchEvent(slot, phase, pos);
            // Freed only after the event has gone out under this id. The next finger to land may
            // take the same number, even within this poll.
            if (e.type == SDL_FINGERUP) fingers[size_t(slot)] = -1;
            return true;
        }
        default:
            TranslateController(e, input);
            return true;
    }
}

void SdlWindow::TranslateController(const SDL_Event& e, InputState& input) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            if (!controller) {
                // For an added device `which` is a device index, good for opening it; for a
                // removed one it is an instance id, which is why the case below compares it with
                // the open controller's own id.
                controller = SDL_GameControllerOpen(e.cdevice.which);
                if (controller) input.GamepadConnected(true);
            }
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (controller &&
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) == e.cdevice.which) {
                SDL_GameControllerClose(controller);
                controller = nullptr;
                input.GamepadConnected(false);
            }
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            GamepadButton b;
            if (FromControllerButton(e.cbutton.button, b))
                input.GamepadButtonEvent(b, e.type == SDL_CONTROLLERBUTTONDOWN);
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // SDL's axis values run from -32768 to 32767. Dividing by 32767 makes the top exactly
            // 1, but -32768 would land just below -1, hence the clamp. Triggers start at 0 and so
            // stay within 0..1.
            const float v = std::max(-1.0f, float(e.caxis.value) / 32767.0f);
            switch (e.caxis.axis) {
                // SDL's stick y grows downwards; ours grows upwards.
                case SDL_CONTROLLER_AXIS_LEFTX:
                    input.GamepadAxisEvent(GamepadAxis::LeftX, v);
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    input.GamepadAxisEvent(GamepadAxis::LeftY, -v);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    input.GamepadAxisEvent(GamepadAxis::RightX, v);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    input.GamepadAxisEvent(GamepadAxis::RightY, -v);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    input.GamepadAxisEvent(GamepadAxis::LeftTrigger, v);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    input.GamepadAxisEvent(GamepadAxis::RightTrigger, v);
                    break;
                default:
                    break;
            }
            return;
        }
        default:
            return;
    }
}

}  // namespace

// Brings up the subsystems, the window and the context in that order; a step that fails undoes the
// ones before it, logs SDL's reason and returns null.
std::unique_ptr<Window> Window::Create(const WindowDef& def) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        Debug::LogError(std::string("Window: SDL video does not start: ") + SDL_GetError());
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        def.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, def.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* w = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     std::max(def.width, 1), std::max(def.height, 1), flags);
    if (!w) {
        Debug::LogError(std::string("Window: SDL cannot open a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        return nullptr;
    }
    SDL_GLContext c = SDL_GL_CreateContext(w);
    if (!c) {
        Debug::LogError(std::string("Window: no ") + (def.gles ? "GLES 3.0" : "GL 3.3 core") +
                        " context: " + SDL_GetError());
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        return nullptr;
    }
    // The context must be current before SetVsync below, which acts on the current one. From the
    // next line on, the SdlWindow owns both handles and its destructor releases them.
    SDL_GL_MakeCurrent(w, c);
    auto window = std::make_unique<SdlWindow>(w, c, def.gles);
    // A refused swap interval does not fail the creation, and it is worth a warning only when
    // vsync was asked for.
    if (!window->SetVsync(def.vsync) && def.vsync) Debug::LogWarning("Window: vsync is not available");
    return window;
}

int RunFrameLoop(Window& window, InputState& input, const std::function<bool(float dt)>& frame,
                 int maxFrames) {
    using Clock = std::chrono::steady_clock;
    // Taken just before the loop, so the first frame's dt covers little more than the first poll.
    auto last = Clock::now();
    int frames = 0;
    while (maxFrames < 0 || frames < maxFrames) {
        // A close request ends the loop before the frame is counted or run.
        if (!window.PollEvents(input)) break;
        const auto now = Clock::now();
        // After a stall of 2 s the frame gets 0.25 s. `last` still moves to the real time, so the
        // other 1.75 s are dropped and not carried into later frames.
        const float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.25f);
        last = now;
        // Must come after the poll and before `frame`, so that the frame reads the events just
        // fed.
        input.NewFrame(dt);
        // Counted before it runs, so a frame that returns false is included in the result although
        // it is never swapped to the screen.
        ++frames;
        if (!frame(dt)) break;
        window.SwapBuffers();
    }
    return frames;
}

}  // namespace engine
