#include "app/Game.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/FrameStats.h"
#include "app/GoalPictures.h"
#include "app/Replay.h"
#include "app/StopSignals.h"
#include "app/StoreNotice.h"
#include "content/boot/Content.h"
#include "content/templates/voxel/VoxelTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/jobs/JobSystem.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Time.h"
#include "engine/store/SettingsStore.h"
#include "engine/systems/EngineSystems.h"
#include "game/core/sound/SoundMgr.h"
#include "game/progression/online/LocalClock.h"
#include "game/voxel/objects/VoxelSystem.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// CPU time of the calling thread, in milliseconds. A shared machine's load stretches wall time but
/// not this, so the frame's own cost shows (headless runs do their worker jobs on this thread too).
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// The one place where a run's backends are chosen, by name. A window gets GL and the sound card.
// A run without one mixes sound only as frames pass, so that it repeats exactly with no sound
// card, and draws (offscreen) only when a picture or render figures are asked for.
engine::ServiceBackends ChooseBackends(const Options& options, const engine::Window* window) {
    engine::ServiceBackends b;
    b.physics = "bullet";
    b.navigation = "recast";
    b.render = window ? "gl" : (!options.screenshot.empty() || options.stats ? "offscreen" : "null");
    b.audio = window ? "device" : "capture";
    const engine::Vector2Int size =
        window ? window->DrawableSize() : engine::Vector2Int{options.width, options.height};
    b.screen.width = size.x;
    b.screen.height = size.y;
    b.debugViews = window != nullptr;
    return b;
}

// What one run draws and sounds with. Made before the Runtime and destroyed after it: components
// release GPU resources and voices on destruction.
struct Presentation {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::EngineServices> services;
    engine::RenderSystem* renderer = nullptr;  ///< null when the run draws nothing
};

Presentation OpenPresentation(const Options& options, bool windowed) {
    Presentation p;
    if (windowed) {
        engine::WindowDef def;
        def.width = options.width;
        def.height = options.height;
        p.window = engine::Window::Create(def);
    }
    p.services = std::make_unique<engine::EngineServices>(ChooseBackends(options, p.window.get()));
    if (p.window && p.services->Backends().render != "gl") p.window.reset();  // no GL: run headless
    return p;
}

// Every system of the run, in the one order documented in engine/systems/EngineSystems.h: the
// engine's, then the game's. None is left to be created by whichever component asks first.
void InstallSystems(Presentation& p, engine::Runtime& runtime) {
    p.services->Install(runtime);
    runtime.AddSystem(std::make_unique<game::VoxelSystem>());
    runtime.FixSystemOrder();
    if (p.services->Backends().render == "null") return;
    p.renderer = p.services->Renderer();
    // The app draws each frame itself so that drawing can be timed apart from simulation.
    p.renderer->SetRenderEveryFrame(false);
}

class FrameRunner {
public:
    FrameRunner(const Options& o, engine::Runtime& r, Presentation& p, const Replay* playback,
                StoreNotice& notice)
        : options(o),
          runtime(r),
          present(p),
          playback(playback),
          notice(notice),
          limit(o.FrameLimit(p.window != nullptr)) {}

    /// One frame of `dt` real seconds; false when the run should end.
    bool Frame(float dt) {
        if (!present.window) {
            engine::InputState& input = engine::Input::State();
            if (playback && size_t(frames) < playback->frames.size()) {
                // The recorded frame again: its events, its pointer capture and its frame time.
                const ReplayFrame& f = playback->frames[size_t(frames)];
                for (const engine::InputState::Event& e : f.events)
                    input.Feed(e);
                input.SetPointerCaptured(f.pointerCaptured);
                dt = f.dt;
            }
            input.NewFrame(dt);
        }
        const auto start = Clock::now();
        const double cpuStart = ThreadCpuMs();
        runtime.Step(dt);
        const double sim = MsSince(start);
        const double simCpu = ThreadCpuMs() - cpuStart;
        notice.Poll();
        const auto renderStart = Clock::now();
        if (present.renderer && (present.window || options.stats)) present.renderer->RenderNow();
        if (options.stats) Print(sim, simCpu, MsSince(renderStart));
        ++frames;
        if (limit > 0 && frames >= limit) return false;
        // Ctrl-C or SIGTERM: the frame is complete, the run ends as it would at its last frame.
        if (StopSignal() != 0) return false;
        return !runtime.QuitRequested();
    }
    int Frames() const { return frames; }

private:
    void Print(double sim, double simCpu, double render) {
        FrameFigures f;
        f.frame = engine::Time::frameCount();
        f.simulationMs = sim;
        f.simulationCpuMs = simCpu;
        f.renderMs = render;
        if (present.renderer) {
            const engine::RenderStats s = present.renderer->LastStats();
            f.drawCalls = s.drawCalls;
            f.triangles = s.triangles;
        }
        const content::VoxelCensus census = content::CountVoxelObjects();
        f.voxelObjects = census.voxelObjects;
        f.fragments = census.fragments;
        std::printf("%s\n", FormatFigures(f).c_str());
    }

    const Options& options;
    engine::Runtime& runtime;
    Presentation& present;
    const Replay* playback = nullptr;  ///< the replay being played back, or null
    StoreNotice& notice;
    int limit = 0;  ///< 0: until the game quits, the window closes or a stop signal comes
    int frames = 0;
};

int RunFrames(const Options& options, engine::Runtime& runtime, Presentation& present, const Replay* playback,
              StoreNotice& notice) {
    FrameRunner runner(options, runtime, present, playback, notice);
    if (present.window) {
        engine::RunFrameLoop(*present.window, engine::Input::State(), [&](float dt) {
            if (present.window->ConsumeResized())
                present.services->Device().SetScreenSize(present.window->DrawableSize());
            return runner.Frame(dt);
        });
    } else {
        // Headless: a fixed frame time, so that the same seed and input give the same run. The
        // runner ends at the frame limit (by default ten minutes of game), a quit or a stop signal.
        const float dt = runtime.Def().fixedFrameTime;
        while (runner.Frame(dt)) {
        }
    }
    return runner.Frames();
}

// The generated assets sit beside the build's programs: <build>/assets next to <build>/app/rubble.
// RUBBLE_ASSETS overrides that (tests and installed copies).
void FindAssets() {
    if (const char* env = std::getenv("RUBBLE_ASSETS"); env && *env) return;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return;
    const std::filesystem::path assets = exe.parent_path().parent_path() / "assets";
    if (std::filesystem::is_directory(assets, ec)) {
        engine::Resources::SetRoot(assets);
    } else {
        engine::Debug::LogWarning("Assets folder not found at " + assets.string() + "; set RUBBLE_ASSETS");
    }
}

// A replay's run: headless, with the recorded seed, scene, bot, size and frame count. The picture,
// the figures and the settings folder are this run's own choice.
Options ReplayOptions(const Options& given, const Replay& replay) {
    Options run = given;
    run.headless = true;
    run.seed = replay.seed;
    run.scene = replay.scene;
    run.bot = replay.bot;
    run.width = replay.width;
    run.height = replay.height;
    run.frames = int(replay.frames.size());
    return run;
}

// A replay that is not given a settings folder starts from an empty one of its own, so that it
// neither reads nor changes the player's progress.
struct ScratchDataDir {
    std::filesystem::path path;
    ~ScratchDataDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

int RunGameWith(const Options& options, const Replay* playback);

}  // namespace

int RunGame(const Options& given) {
    FindAssets();
    if (given.replay.empty()) return RunGameWith(given, nullptr);
    ReplayParse parsed = ReadReplayFile(given.replay, BuildVersion());
    if (!parsed.replay) {
        engine::Debug::LogError(parsed.error);
        return 2;
    }
    Options run = ReplayOptions(given, *parsed.replay);
    ScratchDataDir scratch;
    if (run.dataDir.empty()) {
        std::error_code ec;
        scratch.path =
            std::filesystem::temp_directory_path(ec) / ("rubble-replay-" + std::to_string(getpid()));
        std::filesystem::remove_all(scratch.path, ec);
        run.dataDir = scratch.path.string();
    }
    engine::Debug::Log("Replaying " + given.replay + ": scene " + run.scene + ", seed " +
                       std::to_string(run.seed) + ", " + std::to_string(parsed.replay->frames.size()) +
                       " frames");
    return RunGameWith(run, &*parsed.replay);
}

namespace {

int RunGameWith(const Options& options, const Replay* playback) {
    engine::Random::InitState(options.seed);
    const std::filesystem::path dataDir =
        options.dataDir.empty() ? engine::DefaultDataDir() : std::filesystem::path(options.dataDir);
    engine::SetLogCommittedWrites(options.logWrites);
    auto store = engine::OpenSettingsStore(dataDir);
    engine::ScopedSettings settings(*store);
    // Headless runs finish every worker job within its frame, so that a run with the same seed and
    // input is the same run (tests, bots, screenshots); a window gets the thread pool.
    const bool wantsWindow = !options.headless && options.screenshot.empty();
    const bool windowed = wantsWindow && HasDisplay();
    if (wantsWindow && !windowed) engine::Debug::Log("No display: running headless with a fixed frame time");
    std::unique_ptr<engine::JobSystem> jobs =
        windowed ? engine::CreateThreadPoolJobSystem() : engine::CreateInlineJobSystem();
    engine::ScopedJobSystem useJobs(*jobs);

    content::LaunchOptions launch;
    launch.bot = options.bot;
    launch.headless = !windowed;
    content::RegisterContent(launch);

    const std::string scene = options.scene.empty() ? content::FirstScene() : options.scene;
    if (!engine::SceneManager::HasScene(scene)) {
        engine::Debug::LogError("No scene named '" + scene + "'");
        return 2;
    }

    // The run's local clock (the daily reset of the online rewards reads it). A run that must
    // repeat (headless, recorded, replayed) starts it at one reading and moves it with the run's
    // time, so the replay crosses 04:00 at the frame the recording did; a window keeps the device's.
    std::optional<game::LocalDateTime> clockStart;
    if (playback)
        clockStart = playback->clock;
    else if (!options.clock.empty())
        clockStart = game::ParseDateTime(options.clock);
    else if (!windowed || !options.record.empty())
        clockStart = game::SystemLocalClock::Get().Now();
    std::optional<game::RunLocalClock> runClock;
    if (clockStart) runClock.emplace(*clockStart);
    game::SetGameLocalClock(runClock ? &*runClock : nullptr);

    int frames = 0;
    int exitCode = 0;
    {
        Presentation present = OpenPresentation(options, windowed);
        engine::Runtime runtime;
        InstallSystems(present, runtime);
        game::SoundMgr::Instance();  // the music partner, so that the Music switch works before the first
                                     // sound
        Replay recording;
        if (!options.record.empty()) {
            recording.build = BuildVersion();
            recording.seed = options.seed;
            recording.scene = scene;
            recording.bot = options.bot;
            recording.width = options.width;
            recording.height = options.height;
            recording.clock = clockStart.value_or(game::SystemLocalClock::Get().Now());
            engine::Input::State().SetFrameTap(
                [&recording](float dt, const std::vector<engine::InputState::Event>& events, bool captured) {
                    recording.frames.push_back(ReplayFrame{dt, captured, events});
                });
        }
        engine::SceneManager::LoadScene(scene);
        if (options.bot && !options.screenshot.empty() && present.renderer)
            engine::GameObject::Create("GoalPictures")
                ->AddComponent<GoalPictures>()
                ->Setup(*present.renderer, present.services->Device(), options.screenshot);
        StoreNotice notice(*store);
        frames = RunFrames(options, runtime, present, playback, notice);
        engine::Input::State().SetFrameTap({});
        if (!options.screenshot.empty()) {
            if (!present.renderer) {
                engine::Debug::LogError("No renderer for the screenshot: GL could not start");
                exitCode = 3;
            } else if (!engine::SaveScreenshot(*present.renderer, present.services->Device(),
                                               options.screenshot)) {
                exitCode = 3;  // the reason is logged
            } else {
                engine::Debug::Log("Wrote " + options.screenshot);
            }
        }
        if (playback || !options.record.empty())
            engine::Debug::Log("Replay digest: " + StateDigest(runtime, *store));
        if (!options.record.empty()) {
            if (WriteReplayFile(options.record, recording))
                engine::Debug::Log("Recorded " + std::to_string(recording.frames.size()) + " frames to " +
                                   options.record);
            else if (exitCode == 0)
                exitCode = 3;  // the reason is logged
        }
        runtime.Quit();
    }
    game::SetGameLocalClock(nullptr);
    // The settings are flushed however the run ended (a failed screenshot, a stop signal).
    if (!store->Save() && exitCode == 0) exitCode = 4;
    engine::Debug::Log("Ran " + std::to_string(frames) + " frames");
    if (const int sig = StopSignal(); sig != 0) {
        engine::Debug::Log(std::string("Stopped by ") + (sig == SIGINT ? "SIGINT" : "SIGTERM"));
        if (exitCode == 0) exitCode = 128 + sig;
    }
    return exitCode;
}

}  // namespace
}  // namespace app
