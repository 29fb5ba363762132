// voxtool: inspect and process .vox models from the command line. Subcommands register themselves
// (see Subcommand.h); this file only dispatches.
#include "engine/core/Log.h"
#include "engine/fileio/AtomicFile.h"
#include "tools/voxtool/Subcommand.h"

#include <algorithm>
#include <exception>
#include <map>
#include <new>

namespace voxtool {

namespace {
std::vector<Subcommand>& Registry() {
    static std::vector<Subcommand> all;
    return all;
}
}  // namespace

Registrar::Registrar(std::string name, std::string help, Setup setup) {
    Registry().push_back(Subcommand{std::move(name), std::move(help), std::move(setup)});
}

std::vector<Subcommand> Subcommands() {
    std::vector<Subcommand> sorted = Registry();
    std::sort(sorted.begin(), sorted.end(),
              [](const Subcommand& a, const Subcommand& b) { return a.name < b.name; });
    return sorted;
}

}  // namespace voxtool

int main(int argc, char** argv) {
    engine::IgnoreFileSizeSignal();  // a write past a file-size limit fails and says so
    CLI::App app{"voxtool: inspect and process .vox voxel models"};
    app.require_subcommand(1);
    std::map<CLI::App*, voxtool::Runner> runners;
    for (const voxtool::Subcommand& s : voxtool::Subcommands()) {
        CLI::App* sub = app.add_subcommand(s.name, s.help);
        runners[sub] = s.setup(*sub);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;  // --help is a success; every other parse failure a usage error
    }
    for (auto& [sub, run] : runners) {
        if (!sub->parsed()) continue;
        // Work that runs out of memory (or meets any other exception outside a job) is a failure
        // with its reason, never an abort.
        try {
            return run();
        } catch (const std::bad_alloc&) {
            engine::Debug::LogError("voxtool " + sub->get_name() + ": out of memory");
        } catch (const std::exception& e) {
            engine::Debug::LogError("voxtool " + sub->get_name() + ": " + e.what());
        }
        return 1;
    }
    return 2;
}
