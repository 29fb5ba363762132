// voxtool isolate FILE.vox [--origin YNeg|...|None] [--model N] [--json]: what an isolation pass would
// do to a model: how many solid cells stay anchored, and each loose part's lowest corner, box size and
// solid cells, in the order the pass cuts them.
#include "engine/core/Log.h"
#include "engine/vox/VoxReader.h"
#include "game/voxel/data/VoxelData.h"
#include "game/voxel/isolation/IsolationSummary.h"
#include "game/voxel/isolation/IsolationTypes.h"
#include "tools/voxtool/JsonOut.h"
#include "tools/voxtool/Subcommand.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>
#include <string>

namespace {

struct IsolateOptions {
    std::string file;
    std::string origin = "YNeg";
    int model = 0;
    bool json = false;
};

nlohmann::json Triple(const engine::Vector3Int& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

// Reads the file, picks the model, builds its grid and labels it, then prints JSON or text.
// Returns 2 for an unknown origin, 1 when a step on the data fails, 0 otherwise.
int RunIsolate(const IsolateOptions& o) {
    const std::optional<game::IsolationOrigin> origin = game::ParseIsolationOrigin(o.origin);
    if (!origin) {  // the option's check refuses unknown names first; kept for safety
        std::cerr << fmt::format("voxtool isolate: unknown origin '{}'\n", o.origin);
        return 2;
    }
    engine::VoxReadResult r = engine::ReadVoxFile(o.file);
    if (!r.file) return 1;  // the reader has logged why
    // A negative number would turn into a huge size_t in the cast, so it is refused by its sign
    // first. With 2 models the valid values are 0 and 1.
    if (o.model < 0 || static_cast<size_t>(o.model) >= r.file->models.size()) {
        engine::Debug::LogError(fmt::format("voxtool isolate: {} has no model {} ({} models)", o.file,
                                            o.model, r.file->models.size()));
        return 1;
    }
    std::optional<game::VoxelData> grid =
        game::VoxelData::FromModel(r.file->models[static_cast<size_t>(o.model)]);
    if (!grid) return 1;  // logged by the grid builder
    const auto summary = game::SummarizeIsolation(grid->voxels.AsSpan(), grid->length, *origin);
    // Nothing can be reported without the labelling, so this ends the command, whereas carve still
    // prints its other results.
    if (!summary) return 1;  // logged by the labelling

    if (o.json) {
        nlohmann::json out;
        out["file"] = o.file;
        out["model"] = o.model;
        out["origin"] = std::string(game::IsolationOriginName(*origin));
        out["size"] = Triple(grid->length);
        out["solidCells"] = summary->solidCells;
        out["anchoredCells"] = summary->anchoredCells;
        // Created as an array up front so that a model without loose parts prints [] rather than
        // null or no key.
        out["looseParts"] = nlohmann::json::array();
        for (const auto& part : summary->looseParts) {
            // The position is called "lowest" here but "corner" in carve's output; scripts that
            // read both need to tell them apart.
            out["looseParts"].push_back(
                {{"lowest", Triple(part.lowest)}, {"size", Triple(part.size)}, {"cells", part.cells}});
        }
        voxtool::PrintJson(out);
        return 0;
    }
    const engine::Vector3Int l = grid->length;
    // The ending follows the count: 0 loose parts, 1 loose part, 2 loose parts.
    std::cout << fmt::format(
        "{} model {} ({}x{}x{}), origin {}: {} of {} solid cells anchored, {} loose part{}\n", o.file,
        o.model, l.x, l.y, l.z, game::IsolationOriginName(*origin), summary->anchoredCells,
        summary->solidCells, summary->looseParts.size(), summary->looseParts.size() == 1 ? "" : "s");
    // The number printed is the part's position in the summary, counted from 0, and matches its
    // index in the JSON array.
    for (size_t i = 0; i < summary->looseParts.size(); ++i) {
        const auto& part = summary->looseParts[i];
        std::cout << fmt::format("  part {}: lowest ({}, {}, {}), size {}x{}x{}, {} cells\n", i,
                                 part.lowest.x, part.lowest.y, part.lowest.z, part.size.x, part.size.y,
                                 part.size.z, part.cells);
    }
    return 0;
}

// This global's constructor registers the subcommand before main runs; main later calls the lambda
// to declare the options and keeps the runner it returns.
voxtool::Registrar isolate{
    "isolate", "Label a model's solid cells: anchored cells and the loose parts an isolation pass would cut",
    [](CLI::App& sub) -> voxtool::Runner {
        auto o = std::make_shared<IsolateOptions>();
        sub.add_option("file", o->file, "the .vox file")->required();
        // The default YNeg comes from IsolateOptions, and the accepted names have to be ones
        // ParseIsolationOrigin knows, or RunIsolate returns 2.
        sub.add_option("--origin", o->origin, "anchored face, or None for the first solid cell's part")
            ->check(CLI::IsMember({"XPos", "XNeg", "YPos", "YNeg", "ZPos", "ZNeg", "None"}))
            ->capture_default_str();
        sub.add_option("--model", o->model, "model index in the file's model list")->capture_default_str();
        sub.add_flag("--json", o->json, "print JSON");
        return [o] { return RunIsolate(*o); };
    }};

}  // namespace
