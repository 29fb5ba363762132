#pragma once
// The run's engine services, each with its backend chosen by name in this one place, and the
// engine systems installed at start in one fixed order, so that the order of work within a frame
// never depends on which component a scene happens to create first.
//
//   engine::ServiceBackends backends;            // Bullet, Recast, null render, capture audio
//   backends.render = "offscreen";
//   engine::EngineServices services(backends);   // before the Runtime, and outliving it
//   engine::Runtime runtime;
//   services.Install(runtime);
//   runtime.AddSystem(...);                      // the game's systems follow the engine's
//   runtime.FixSystemOrder();
//
// The fixed order, with each system's part of the frame:
//   1. physics      FixedStep: moved transforms go to the world, the world steps, contacts and
//                   moved bodies come back to the components
//   2. navigation   Update: moved obstacles carve their tiles, agents move
//   3. tweens       Update: tweens on game and real time
//   4. animator     Update: the awake animators pose their parts; FixedStep (after physics): those
//                   that animate with physics
//   5. audio        LateUpdate: sources follow their objects (after cameras and listeners moved);
//                   EndFrame: a capture output mixes the frame's time
//   6. ui           LateUpdate: canvases lay out and batch what changed (drawn in render's overlay pass)
//   7. render       Render: draws when asked, frees the uploads of meshes that are gone
//   8. debug views  LateUpdate: collider and navigation lines (only when asked for)
// Physics is the fixed-step system the animator's physics animators follow; navigation runs before
// tweens so that a tween may still move what an agent placed, and animators pose a figure after
// its agent and tweens moved it; audio and render come last, seeing where everything ended up.
// Tests that need only part of this add their own systems or let components create them.

#include <memory>
#include <string>

#include "engine/render/RenderDevice.h"

namespace engine {

class Runtime;
class RenderSystem;
class PhysicsSystem;
class NavMeshSystem;
class DebugViewSystem;

/// The backend of each service, by name.
struct ServiceBackends {
    std::string physics = "bullet";     ///< "bullet" or "null"
    std::string navigation = "recast";  ///< "recast" or "null"
    /// "gl" (on the context current on this thread: a window's), "offscreen" (EGL, no display) or
    /// "null" (keeps handles and counters, draws nothing)
    std::string render = "null";
    std::string audio = "capture";  ///< "device" (sound card), "dummy" (SDL's dummy driver) or "capture"
    /// Screen size of the render device; the GL device's shadow map size.
    OffscreenDef screen{.width = 1280, .height = 720};
    bool debugViews = false;  ///< add the collider and navigation views (window runs)
};

/// Opens the render device and the audio output of a run and installs the engine systems. Make it
/// before the Runtime and destroy it after: components release their GPU resources and voices as
/// they are destroyed.
class EngineServices {
public:
    explicit EngineServices(ServiceBackends backends);
    ~EngineServices();
    EngineServices(const EngineServices&) = delete;
    EngineServices& operator=(const EngineServices&) = delete;

    /// Adds every engine system to `runtime` in the fixed order above. The app then adds the game's
    /// systems and calls Runtime::FixSystemOrder, so that one created on first use is logged.
    void Install(Runtime& runtime);

    /// The render device; a null device when the named one could not start (logged).
    RenderDevice& Device() { return *device; }
    /// The backends in use: the render entry says "null" when a GL device could not start, the audio
    /// entry "capture" when SDL could not open the named output.
    const ServiceBackends& Backends() const { return backends; }

    /// The systems of the last Install (null before it).
    PhysicsSystem* Physics() const { return physics; }
    NavMeshSystem* Navigation() const { return navigation; }
    RenderSystem* Renderer() const { return renderer; }
    DebugViewSystem* DebugViews() const { return debugViews; }

private:
    ServiceBackends backends;
    std::unique_ptr<RenderDevice> device;
    PhysicsSystem* physics = nullptr;
    NavMeshSystem* navigation = nullptr;
    RenderSystem* renderer = nullptr;
    DebugViewSystem* debugViews = nullptr;
};

}  // namespace engine
