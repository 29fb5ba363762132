/*
 * Turns backend names into a running render device, an audio output and the engine systems of a
 * Runtime. The constructor opens device and audio first and writes any fallback over the requested
 * name, so the stored names describe what runs. Install then reuses a system the runtime already
 * has or adds it, and keeps raw pointers to four of them.
 */
#include "engine/systems/EngineSystems.h"

#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/render/debug/DebugViews.h"
#include "engine/scene/Runtime.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// "capture" passes silently; any other unknown name, such as "foo" or an empty one, also gives
// Capture but logs an error.
AudioOutput AudioOutputNamed(const std::string& name) {
    if (name == "device") return AudioOutput::Device;
    if (name == "dummy") return AudioOutput::Dummy;
    if (name != "capture")
        Debug::LogError("Unknown audio backend '" + name + "' (device, dummy or capture); using capture");
    return AudioOutput::Capture;
}

}  // namespace

EngineServices::EngineServices(ServiceBackends b) : backends(std::move(b)) {
    device = CreateRenderDevice(backends.render, backends.screen);
    if (!device) {
        // Logged before the next line overwrites the name that failed.
        Debug::LogError("The " + backends.render + " render device could not start; drawing nothing");
        backends.render = "null";
        device = CreateNullRenderDevice({backends.screen.width, backends.screen.height});
    }
    const AudioOutput output = AudioOutputNamed(backends.audio);
    // StartOutput runs for Capture too, as the left operand; the right one then replaces an
    // unknown name like "foo" with "capture".
    if (!Audio::StartOutput(output) || output == AudioOutput::Capture) backends.audio = "capture";
}

EngineServices::~EngineServices() {
    // Runs before the members are destroyed, so audio stops while the render device still exists.
    Audio::StopOutput();
}

void EngineServices::Install(Runtime& runtime) {
    if (!runtime.SystemNames().empty())
        Debug::LogWarning("Systems existed before the engine's were installed; they keep their places first");
    physics = runtime.GetSystem<PhysicsSystem>();
    if (!physics)
        physics = runtime.AddSystem(std::make_unique<PhysicsSystem>(physics::CreateWorld(backends.physics)));
    navigation = runtime.GetSystem<NavMeshSystem>();
    if (!navigation)
        navigation =
            runtime.AddSystem(std::make_unique<NavMeshSystem>(nav::CreateWorld(backends.navigation)));
    AddTweenSystem(runtime);
    if (!runtime.GetSystem<AnimatorSystem>()) runtime.AddSystem(std::make_unique<AnimatorSystem>());
    AddAudioSystem(runtime);
    if (!runtime.GetSystem<ui::UiSystem>()) runtime.AddSystem(std::make_unique<ui::UiSystem>());
    renderer = runtime.GetSystem<RenderSystem>();
    // A RenderSystem found in the runtime keeps the device it was built with.
    if (!renderer) renderer = runtime.AddSystem(std::make_unique<RenderSystem>(*device));
    // Looked up even with the flag off, so an existing system is still reported; otherwise the
    // pointer stays null.
    debugViews = runtime.GetSystem<DebugViewSystem>();
    if (backends.debugViews && !debugViews)
        debugViews = runtime.AddSystem(std::make_unique<DebugViewSystem>());
}

}  // namespace engine
