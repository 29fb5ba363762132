#pragma once
// voxtool's subcommands register themselves: each lives in its own .cpp in this folder and adds one
// registrar at namespace scope. main() gives every registered subcommand its CLI11 sub-app.
//
//   // Mesh.cpp
//   static voxtool::Registrar mesh{"mesh", "Mesh a model and print face counts",
//       [](CLI::App& sub) -> voxtool::Runner {
//           auto opts = std::make_shared<MeshOptions>();
//           sub.add_option("file", opts->file, "the .vox file")->required();
//           return [opts] { return RunMesh(*opts); };    // exit code
//       }};
//
// Output conventions: results on stdout (JSON with --json), diagnostics on stderr, exit code 0 on
// success, 1 when the input cannot be used, 2 for a usage error (CLI11 handles those).

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

namespace voxtool {

/// Runs a parsed subcommand; returns the process exit code.
using Runner = std::function<int()>;
/// Declares the subcommand's options on `sub` and returns what runs it once the line is parsed.
using Setup = std::function<Runner(CLI::App& sub)>;

struct Subcommand {
    std::string name;
    std::string help;
    Setup setup;
};

/// Every registered subcommand, in name order.
std::vector<Subcommand> Subcommands();

/// Registers a subcommand when constructed (use one static instance per subcommand).
struct Registrar {
    Registrar(std::string name, std::string help, Setup setup);
};

}  // namespace voxtool
