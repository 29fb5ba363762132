// soundgen: writes every clip of the game's sound table as a WAV file under the assets folder.
//
//   soundgen --out build/assets            write all clips (the build does this)
//   soundgen --out DIR --report            also print each clip's length and loudness
//
// The table of names and resource paths is the game's own (game/core/sound/Sounds.h), so a clip
// that the game asks for and the generator does not know fails the build here, not at run time.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "content/sounds/Recipes.h"
#include "engine/fileio/AtomicFile.h"
#include "game/core/sound/Sounds.h"

namespace {

soundgen::Samples Make(std::string_view name, bool& known) {
    known = true;
    if (name == game::Sounds::Bgm1) return soundgen::MakeMusic(1);
    if (name == game::Sounds::Bgm2) return soundgen::MakeMusic(2);
    if (name == game::Sounds::Bgm3) return soundgen::MakeMusic(3);
    const auto& recipes = soundgen::EffectRecipes();
    const auto it = recipes.find(name);
    if (it == recipes.end()) {
        known = false;
        return {};
    }
    return it->second(soundgen::Seed(name));
}

void Report(std::string_view name, const soundgen::Samples& s) {
    double sum = 0, peak = 0;
    for (float v : s) {
        sum += static_cast<double>(v) * v;
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
    }
    const double rms = s.empty() ? 0 : std::sqrt(sum / s.size());
    std::printf("%-20s %7.3f s  rms %6.1f dBFS  peak %5.1f dBFS\n", std::string(name).c_str(),
                static_cast<double>(s.size()) / soundgen::kRate, 20 * std::log10(std::max(rms, 1e-9)),
                20 * std::log10(std::max(peak, 1e-9)));
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out;
    bool report = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
        else if (std::strcmp(argv[i], "--report") == 0)
            report = true;
    }
    engine::IgnoreFileSizeSignal();  // a file-size limit fails the write, which says so
    if (out.empty()) {
        std::fprintf(stderr, "usage: soundgen --out ASSETS_DIR [--report]\n");
        return 2;
    }
    int failures = 0;
    for (const game::SoundEntry& e : game::Sounds::kAll) {
        bool known = false;
        const soundgen::Samples s = Make(e.name, known);
        if (!known) {
            std::fprintf(stderr, "soundgen: no recipe for %s\n", std::string(e.name).c_str());
            ++failures;
            continue;
        }
        const std::filesystem::path file = out / (std::string(e.path) + ".wav");
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (!soundgen::WriteWav(file, s)) ++failures;
        if (report) Report(e.name, s);
    }
    return failures == 0 ? 0 : 1;
}
