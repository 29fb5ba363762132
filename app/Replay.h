#pragma once
// Recorded runs: the seed, the options that shape the run and every input event of every frame,
// so that a headless replay steps the same frames again; and the digest that shows it did.
//
//   rubble --record run.replay --scene Arena --bot --seed 7 --headless --frames 300
//   rubble --replay run.replay      # same frames; both print "Replay digest: ..."
//
// The file is text, one record a line, floats as their bit patterns so nothing is rounded:
//   rubble-replay 2
//   build <version of the program that wrote it>
//   seed <n> / scene <name> / bot <0|1> / size <w> <h>
//   clock <yyyy-MM-dd HH:mm:ss>: the local date and time the run's clock started at
//   frame <dt bits> <pointer captured 0|1> <event count>, then one "event ..." line per event
//   end <frame count> <checksum of every byte before this line>
// A file whose build differs from this program's, or that is cut short or altered, is refused: a
// replay of a different program or of half a file would quietly give a different run.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Input.h"
#include "game/progression/online/LocalClock.h"

namespace engine {
class Runtime;
class SettingsStore;
}  // namespace engine

namespace app {

struct ReplayFrame {
    float dt = 0;
    bool pointerCaptured = false;
    std::vector<engine::InputState::Event> events;
};

struct Replay {
    std::string build;
    uint64_t seed = 0;
    std::string scene;
    bool bot = false;
    int width = 1280, height = 720;
    /// The reading of the run's local clock at its start: the replay starts its clock there.
    game::LocalDateTime clock;
    std::vector<ReplayFrame> frames;
};

/// This program's build: the version and the linker's build id (or a hash of the executable), so
/// that any rebuild that changes the code changes it.
std::string BuildVersion();

std::string FormatReplay(const Replay& replay);

struct ReplayParse {
    std::optional<Replay> replay;
    std::string error;  ///< why the text was refused, when replay is empty
};
/// Reads a replay's text; refuses (with the reason) a broken or altered text or one whose build is
/// not `expectedBuild`.
ReplayParse ParseReplay(const std::string& text, const std::string& expectedBuild);

/// Writes the file whole (a temporary beside it, then renamed); false and an error line on failure.
bool WriteReplayFile(const std::string& path, const Replay& replay);
/// Reads and parses the file; the error says which file and why.
ReplayParse ReadReplayFile(const std::string& path, const std::string& expectedBuild);

/// The state a replay must reproduce: every active object's name and local pose in both scenes, in
/// hierarchy order, the frame count and game time, and from the settings store the diamond count,
/// the online seconds and the online rewards' last daily reset.
std::string StateDigest(engine::Runtime& runtime, const engine::SettingsStore& store);

}  // namespace app
