// voxtool carve FILE.vox --sphere X,Y,Z,R | --cube X,Y,Z,H | --line X,Y,Z,X,Y,Z,R
//                        [--mode remove|single|sphere|voxel] [--seed S] [--model N] [--origin O] [--json]
// One carve of a model as the game makes it, without a window: the shape test (cell space), the early
// whole-object rules, the fragments the mode's fragmenter cuts from the carved solid cells (corner, size,
// cells; single-cell positions in voxel mode), and what an isolation pass then drops as loose parts.
#include "engine/core/Log.h"
#include "engine/jobs/JobSystem.h"
#include "engine/vox/VoxReader.h"
#include "game/voxel/data/DestructionData.h"
#include "game/voxel/data/VoxelData.h"
#include "game/voxel/destruction/CarveRules.h"
#include "game/voxel/destruction/VoxelDestructor.h"
#include "game/voxel/fragments/Fragmenters.h"
#include "game/voxel/isolation/IsolationSummary.h"
#include "game/voxel/isolation/IsolationTypes.h"
#include "tools/voxtool/JsonOut.h"
#include "tools/voxtool/Subcommand.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Values bound to the command-line options. An empty sphere, cube or line means that shape was not
// given; RunCarve insists that exactly one is set.
struct CarveOptions {
    std::string file;
    std::string sphere, cube, line;
    std::string mode = "sphere";
    uint32_t seed = 1;
    int model = 0;
    std::string origin = "YNeg";
    bool json = false;
};

// RunCarve looks the mode up with at(), which throws for an unknown key, so these keys must match
// the names that the --mode check accepts.
const std::map<std::string, game::DestructionMode> kModes = {
    {"remove", game::DestructionMode::Remove},
    {"single", game::DestructionMode::SingleFragment},
    {"sphere", game::DestructionMode::SphereBasedFragments},
    {"voxel", game::DestructionMode::VoxelFragment}};

nlohmann::json Triple(const engine::Vector3Int& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

// "1,2,3,4" -> exactly `count` finite numbers, or nothing.
std::optional<std::vector<float>> ParseNumbers(const std::string& text, size_t count) {
    std::vector<float> values;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        size_t used = 0;
        float v = 0;
        // stof throws when an item holds no number, as the empty one in "1,,3", or when the value
        // is out of float's range; both count as bad input.
        try {
            v = std::stof(item, &used);
        } catch (...) {
            return std::nullopt;
        }
        // stof stops at the first character it cannot use: "2x" gives used = 1 against size 2 and
        // is refused. It also reads "inf" and "nan", which isfinite turns away.
        if (used != item.size() || !std::isfinite(v)) return std::nullopt;
        values.push_back(v);
    }
    if (values.size() != count) return std::nullopt;
    return values;
}

// Turns the one given shape into a request, testing sphere, then cube, and taking line otherwise.
// With more than one set the first would silently win, so RunCarve counts them before calling.
// Nothing comes back when the numbers do not parse.
std::optional<game::DestructionData> ParseRequest(const CarveOptions& o) {
    using game::DestructionType;
    if (!o.sphere.empty()) {
        auto v = ParseNumbers(o.sphere, 4);
        if (!v) return std::nullopt;
        // The fourth number becomes the range; a sphere has no second point, so that argument
        // stays default: "8,8,8,3" is centre (8, 8, 8) and range 3.
        return game::DestructionData(DestructionType::Sphere, {(*v)[0], (*v)[1], (*v)[2]}, {}, (*v)[3]);
    }
    if (!o.cube.empty()) {
        auto v = ParseNumbers(o.cube, 4);
        if (!v) return std::nullopt;
        return game::DestructionData(DestructionType::Cube, {(*v)[0], (*v)[1], (*v)[2]}, {}, (*v)[3]);
    }
    auto v = ParseNumbers(o.line, 7);
    if (!v) return std::nullopt;
    return game::DestructionData(DestructionType::Line, {(*v)[0], (*v)[1], (*v)[2]},
                                 {(*v)[3], (*v)[4], (*v)[5]}, (*v)[6]);
}

const char* ShapeName(game::DestructionType t) {
    switch (t) {
        case game::DestructionType::Sphere:
            return "sphere";
        case game::DestructionType::Cube:
            return "cube";
        default:
            return "line";
    }
}

// Fragments from the mode's fragmenter, the carved cells emptied, the isolation summary afterwards.
nlohmann::json Carve(game::VoxelData& grid, const game::DestructionData& d, game::DestructionMode mode,
                     const CarveOptions& o, game::IsolationOrigin origin) {
    engine::InlineJobsScope inlineJobs;  // a tool: every job runs where it is scheduled
    nlohmann::json out;
    // Counted before ApplyCarve, because afterwards the carved cells are empty and the isolation
    // pass sees the smaller grid.
    const int solid = grid.GetActiveVoxelCount();
    game::VoxelDestructor destructor(grid.length);
    destructor.Prepare(d);
    const engine::NativeList<int>& cells = destructor.GetData();
    game::DynSettings settings;
    settings.destructionMode = mode;
    out["solidCells"] = solid;
    out["shapeCells"] = cells.size();
    std::unique_ptr<game::FragmenterBase> fragmenter = game::MakeFragmenter(mode, grid);
    // The seed has to be in place before ApplyCarve, which may start the fragmenter.
    // MakeFragmenter can return null, hence the check here and the plain pointer passed on.
    if (fragmenter) fragmenter->fixedSeed = o.seed;
    const game::CarveOutcome outcome = game::ApplyCarve(grid, cells.AsSpan(), settings, {}, fragmenter.get());
    out["destroyedWhole"] = outcome.destroyWhole;
    // removedCells, fragments, pieces and isolation are absent from the result in this case, so a
    // reader must look at destroyedWhole first, as PrintText does.
    if (outcome.destroyWhole) return out;  // the object goes as it is: no cell carved, no fragment
    out["removedCells"] = outcome.removedSolid;
    out["fragments"] = nlohmann::json::array();
    out["pieces"] = nlohmann::json::array();
    if (outcome.fragmenterStarted) {
        std::vector<engine::Vector3> positions;
        // A started fragmenter is one that exists, so it is dereferenced without a check.
        // positions runs parallel to grids: entry f is the corner of fragment f.
        std::vector<game::VoxelData> grids = fragmenter->CreateFragments(grid, positions);
        for (size_t f = 0; f < grids.size(); ++f)
            out["fragments"].push_back({{"corner", Triple(engine::Vector3Int(positions[f]))},
                                        {"size", Triple(grids[f].length)},
                                        {"cells", grids[f].GetActiveVoxelCount()}});
        if (fragmenter->UseVoxelFragments())
            for (const engine::Vector3& p : positions)
                out["pieces"].push_back(Triple(engine::Vector3Int(p)));
        fragmenter->Dispose();
    }
    // The grid now lacks the carved cells, so parts that the carve cut off from the anchored cells
    // count as loose.
    const auto summary = game::SummarizeIsolation(grid.voxels.AsSpan(), grid.length, origin);
    nlohmann::json iso;
    iso["origin"] = std::string(game::IsolationOriginName(origin));
    // Without a summary the isolation object holds the origin alone; PrintText takes the missing
    // anchoredCells as the sign to stop.
    if (summary) {
        iso["anchoredCells"] = summary->anchoredCells;
        iso["looseParts"] = nlohmann::json::array();
        for (const auto& part : summary->looseParts)
            iso["looseParts"].push_back(
                {{"corner", Triple(part.lowest)}, {"size", Triple(part.size)}, {"cells", part.cells}});
    }
    out["isolation"] = std::move(iso);  // moved: a copy of a large summary could run out of memory
    return out;
}

// Prints the document Carve began and RunCarve completed. operator[] on a const json object must
// not be given a missing key, so whatever is read here has to be set on the path that leads to it.
void PrintText(const nlohmann::json& out) {
    std::cout << fmt::format(
        "{} model {}: {} {} (mode {}, seed {}): {} cell positions in the shape, {} solid\n",
        out["file"].get<std::string>(), out["model"].get<int>(), out["request"]["shape"].get<std::string>(),
        out["request"]["args"].dump(), out["mode"].get<std::string>(), out["seed"].get<uint32_t>(),
        out["shapeCells"].get<size_t>(), out["solidCells"].get<int>());
    if (out["destroyedWhole"].get<bool>()) {
        std::cout << "  the object is destroyed whole: nothing carved, no fragment\n";
        return;
    }
    std::cout << fmt::format("  removed {} solid cells, {} fragments, {} single-cell pieces\n",
                             out["removedCells"].get<int>(), out["fragments"].size(), out["pieces"].size());
    for (const auto& f : out["fragments"])
        std::cout << fmt::format("  fragment corner ({}, {}, {}) size {}x{}x{}: {} cells\n",
                                 f["corner"][0].get<int>(), f["corner"][1].get<int>(),
                                 f["corner"][2].get<int>(), f["size"][0].get<int>(), f["size"][1].get<int>(),
                                 f["size"][2].get<int>(), f["cells"].get<int>());
    const auto& iso = out["isolation"];
    if (!iso.contains("anchoredCells")) return;
    std::cout << fmt::format("  isolation ({}): {} cells stay anchored, {} loose parts drop\n",
                             iso["origin"].get<std::string>(), iso["anchoredCells"].get<size_t>(),
                             iso["looseParts"].size());
    for (const auto& p : iso["looseParts"])
        std::cout << fmt::format("  loose part corner ({}, {}, {}) size {}x{}x{}: {} cells\n",
                                 p["corner"][0].get<int>(), p["corner"][1].get<int>(),
                                 p["corner"][2].get<int>(), p["size"][0].get<int>(), p["size"][1].get<int>(),
                                 p["size"][2].get<int>(), p["cells"].get<size_t>());
}

// Checks the request before touching the file, then reads the model, builds its grid, carves it
// and prints the result. Returns 2 for wrong usage, 1 when the range, file, model or grid is
// refused, and 0 on success; main hands this on as the exit code.
int RunCarve(const CarveOptions& o) {
    const int shapes = int(!o.sphere.empty()) + int(!o.cube.empty()) + int(!o.line.empty());
    if (shapes != 1) {
        std::cerr << "voxtool carve: give exactly one of --sphere, --cube, --line\n";
        return 2;
    }
    const std::optional<game::DestructionData> request = ParseRequest(o);
    if (!request) {
        std::cerr << "voxtool carve: a shape takes comma-separated finite numbers: --sphere X,Y,Z,R, "
                     "--cube X,Y,Z,H or --line X,Y,Z,X,Y,Z,R\n";
        return 2;
    }
    if (!request->IsValidData()) {
        std::cerr << fmt::format("voxtool carve: range {} is below one cell: the game refuses it\n",
                                 request->range);
        return 1;
    }
    const std::optional<game::IsolationOrigin> origin = game::ParseIsolationOrigin(o.origin);
    if (!origin) return 2;  // the option's check refuses unknown names first
    engine::VoxReadResult r = engine::ReadVoxFile(o.file);
    if (!r.file) return 1;  // the reader has logged why
    // The sign is tested before the cast, since size_t is unsigned. A file with 3 models accepts
    // 0, 1 and 2.
    if (o.model < 0 || size_t(o.model) >= r.file->models.size()) {
        engine::Debug::LogError(fmt::format("voxtool carve: {} has no model {} ({} models)", o.file, o.model,
                                            r.file->models.size()));
        return 1;
    }
    std::optional<game::VoxelData> grid = game::VoxelData::FromModel(r.file->models[size_t(o.model)]);
    if (!grid) return 1;  // logged by the grid builder

    // Carve works on *grid in place and returns the results alone; the lines below add the
    // request, so both output forms come from one document.
    nlohmann::json out = Carve(*grid, *request, kModes.at(o.mode), o, *origin);
    out["file"] = o.file;
    out["model"] = o.model;
    out["size"] = Triple(grid->length);
    out["mode"] = o.mode;
    out["seed"] = o.seed;
    const game::DestructionData& d = *request;
    // Echoes the numbers in the order the option takes them: four for a sphere or cube, seven for
    // a line, whose end point goes in before the range.
    nlohmann::json args = {d.start.x, d.start.y, d.start.z};
    if (d.destructionType == game::DestructionType::Line)
        for (float v : {d.end.x, d.end.y, d.end.z})
            args.push_back(v);
    args.push_back(d.range);
    out["request"] = {{"shape", ShapeName(d.destructionType)}, {"args", args}};
    if (o.json) {
        voxtool::PrintJson(out);
    } else {
        PrintText(out);
    }
    return 0;
}

// Constructed during static initialization, which puts the subcommand in the registry before main
// reads it. The lambda runs later, when main builds the parser, and returns the runner to call if
// carve was chosen.
voxtool::Registrar carve{
    "carve", "Carve a model once: removed cells, fragments and the loose parts isolation then drops",
    [](CLI::App& sub) -> voxtool::Runner {
        // The options write into this object during parsing, after this lambda has returned. The
        // runner's shared copy of the pointer keeps it alive until then.
        auto o = std::make_shared<CarveOptions>();
        sub.add_option("file", o->file, "the .vox file")->required();
        auto* s = sub.add_option("--sphere", o->sphere, "sphere X,Y,Z,R in cells");
        auto* c = sub.add_option("--cube", o->cube, "cube X,Y,Z,H (half-extent) in cells");
        auto* l = sub.add_option("--line", o->line, "line X,Y,Z,X,Y,Z,R in cells");
        // Covers all three pairs, so giving two shapes is a parse error; giving none passes and is
        // caught in RunCarve.
        s->excludes(c)->excludes(l);
        c->excludes(l);
        sub.add_option("--mode", o->mode, "what becomes of carved cells")
            ->check(CLI::IsMember({"remove", "single", "sphere", "voxel"}))
            ->capture_default_str();
        sub.add_option("--seed", o->seed, "seed of the fragmenter's generator")->capture_default_str();
        sub.add_option("--model", o->model, "model index in the file's model list")->capture_default_str();
        sub.add_option("--origin", o->origin, "anchored face for the isolation pass")
            ->check(CLI::IsMember({"XPos", "XNeg", "YPos", "YNeg", "ZPos", "ZNeg", "None"}))
            ->capture_default_str();
        sub.add_flag("--json", o->json, "print JSON");
        return [o] { return RunCarve(*o); };
    }};

}  // namespace
