#pragma once
// The game's window: an SDL2 window with a GL context (desktop 3.3 core, or GLES 3.0 as on phones),
// turning SDL events into InputState events, and the frame loop that drives a run from it.
//
//   WindowDef def;  def.title = "Rubble";
//   auto window = Window::Create(def);                  // null (logged) without a display
//   auto device = CreateGlRenderDevice(window->DrawableSize());
//   RunFrameLoop(*window, Input::State(), [&](float dt) { runtime.Step(dt); return !runtime.QuitRequested();
//   });
//
// F11 and Alt+Enter toggle fullscreen. The window owns its GL context: destroy render devices made
// on it before the window.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/platform/Input.h"

namespace engine {

struct WindowDef {
    std::string title = "Rubble";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool fullscreen = false;  ///< borderless desktop-size fullscreen
    bool vsync = true;
    bool gles = false;  ///< ask for GLES 3.0 instead of desktop GL 3.3 core
};

class Window {
public:
    virtual ~Window() = default;
    /// An SDL window with its GL context current on this thread; null (and an error line) when SDL's
    /// video or the GL context cannot start.
    static std::unique_ptr<Window> Create(const WindowDef& def);

    /// Feeds every pending event into `input`; false once the user asked to close the window.
    virtual bool PollEvents(InputState& input) = 0;
    /// Shows the frame drawn into frame buffer 0.
    virtual void SwapBuffers() = 0;
    /// The drawable size in pixels (may differ from the window size on high-density screens).
    virtual Vector2Int DrawableSize() const = 0;
    /// True when the drawable size changed since the last call (the device's screen needs resizing).
    virtual bool ConsumeResized() = 0;
    virtual void SetFullscreen(bool fullscreen) = 0;
    virtual bool IsFullscreen() const = 0;
    void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }
    /// False when the driver refuses the swap interval.
    virtual bool SetVsync(bool on) = 0;
    /// True when the context is GLES.
    virtual bool IsGles() const = 0;
    virtual void SetTitle(const std::string& title) = 0;
};

/// Runs frames until the window closes or `frame` returns false: poll events, input.NewFrame(dt),
/// frame(dt) (the run's update and render), swap. `dt` is the real time of the last frame, clamped
/// to 0.25 s. `maxFrames` < 0 means no limit. Returns the number of frames run.
int RunFrameLoop(Window& window, InputState& input, const std::function<bool(float dt)>& frame,
                 int maxFrames = -1);

}  // namespace engine
