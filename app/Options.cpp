/*
 * Turns the command line into an Options value with CLI11 and decides whether the program goes on.
 * Frame count and seed are first kept as text: validators check them during the parse, and the
 * same ParseWhole converts them once the parse has succeeded. The other options are bound directly
 * to the caller's Options, so it can already be partly filled when an exit code comes back.
 * --replay excludes the options whose values the replay file supplies.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <limits>
#include <system_error>

#include "game/progression/online/LocalClock.h"

namespace app {

namespace {

/// The whole of `text` as an unsigned number: no sign, no spaces, nothing after it, no wrapping.
template <typename T>
bool ParseWhole(const std::string& text, T& out) {
    // from_chars skips no spaces, takes no plus sign and, for an unsigned type, no minus, and it
    // reports overflow through ec. It stops at the first character that does not fit, so "12x"
    // yields 12 with ptr at the x and fails the last test.
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options& out) {
    CLI::App cli{"Rubble: a voxel destruction sandbox"};
    cli.footer(
        "Exit status: 0 when the run ended normally, 2 for a bad command line or scene, 3 when the "
        "screenshot or the recorded replay could not be written, 4 when the settings could not be flushed, "
        "130 or 143 when "
        "stopped by SIGINT (Ctrl-C) or SIGTERM at the end of a frame (settings flushed, screenshot "
        "written).");
    // Held as text so that the validators see what was typed. Text that is still empty after the
    // parse means the option was absent, because ParseWhole refuses an empty value.
    std::string framesText, seedText;
    cli.add_flag("--headless", out.headless, "Step the game without a window (fixed frame time)");
    CLI::Option* sceneOpt = cli.add_option("--scene", out.scene, "Scene to start in");
    CLI::Option* framesOpt =
        cli.add_option(
               "--frames", framesText,
               "Stop after this many frames; 0 runs until the game is closed or interrupted (Ctrl-C). "
               "Without it a window runs until closed and a headless run stops after " +
                   std::to_string(kDefaultHeadlessFrames) + " frames (ten minutes of game)")
            ->type_name("N")
            ->check(CLI::Validator(
                [](std::string& text) -> std::string {
                    unsigned value = 0;
                    // The value ends up in an int, so the limit is int's: 2147483647 passes, while
                    // 2147483648 fits the unsigned but is refused here.
                    if (ParseWhole(text, value) && value <= unsigned(std::numeric_limits<int>::max()))
                        return {};
                    return "'" + text +
                           "' is not a frame count: give a whole number from 0 (run until closed) "
                           "to about two billion";
                },
                ""));
    CLI::Option* seedOpt =
        cli.add_option("--seed", seedText,
                       "Seed of the random source, 0 to 2^64 - 1 (a run with the same seed repeats)")
            ->type_name("N")
            ->check(CLI::Validator(
                [](std::string& text) -> std::string {
                    // The full 64-bit range counts: 18446744073709551615 passes, one more
                    // overflows in from_chars and is refused, and "-1" is refused rather than
                    // wrapped to the largest seed.
                    uint64_t value = 0;
                    if (ParseWhole(text, value)) return {};
                    return "'" + text + "' is not a seed: give a whole number from 0 to 2^64 - 1";
                },
                ""));
    cli.add_option("--data-dir", out.dataDir, "Folder of the settings store (default under XDG_DATA_HOME)");
    CLI::Option* botOpt = cli.add_flag("--bot", out.bot, "An automatic player takes the controls");
    cli.add_option(
        "--screenshot", out.screenshot,
        "Write the last frame to this PNG file (with --bot, also FILE-<Mode>.png as each mode's goal is "
        "reached)");
    cli.add_flag("--stats", out.stats, "Print per-frame figures");
    cli.add_flag(
        "--log-writes", out.logWrites,
        "Log a line for every settings write once it is committed (the kill test stops the game on them)");
    CLI::Option* widthOpt =
        cli.add_option("--width", out.width, "Frame width in pixels")->check(CLI::Range(16, 8192));
    CLI::Option* heightOpt =
        cli.add_option("--height", out.height, "Frame height in pixels")->check(CLI::Range(16, 8192));
    CLI::Option* recordOpt = cli.add_option("--record", out.record,
                                            "Write the run's seed, scene, size and every input event to this "
                                            "replay file");
    CLI::Option* clockOpt =
        cli.add_option("--clock", out.clock,
                       "Start the game's local clock at this date and time (\"yyyy-MM-dd HH:mm:ss\"); it "
                       "then goes on with the run's time")
            ->check(CLI::Validator(
                [](const std::string& text) {
                    // For CLI11 an empty result accepts the value and any other text is the error
                    // message. The option stays a string; RunGameWith parses it again to start the
                    // clock.
                    return game::ParseDateTime(text) ? std::string()
                                                     : "expected a date and time as yyyy-MM-dd HH:mm:ss";
                },
                ""));
    // A replay brings its own seed, scene, bot, size and frame count: a second one on the command line
    // would make a different run, so it is refused rather than quietly ignored.
    cli.add_option("--replay", out.replay,
                   "Play a replay file back headless (same frames; prints \"Replay digest: ...\"). A file of "
                   "another build or a broken one is refused with exit status 2")
        ->excludes(sceneOpt)
        ->excludes(framesOpt)
        ->excludes(seedOpt)
        ->excludes(botOpt)
        ->excludes(widthOpt)
        ->excludes(heightOpt)
        ->excludes(recordOpt)
        ->excludes(clockOpt);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;  // --help is a success; every other parse failure a usage error
    }
    // An absent option leaves out.frames unset, so that FrameLimit picks the default, while
    // "--frames 0" stores 0 for no limit. The validator has already accepted this text, so the
    // result needs no second check and the cast to int fits.
    if (!framesText.empty()) {
        unsigned frames = 0;
        ParseWhole(framesText, frames);
        out.frames = int(frames);
    }
    if (!seedText.empty()) ParseWhole(seedText, out.seed);
    return std::nullopt;
}

}  // namespace app
