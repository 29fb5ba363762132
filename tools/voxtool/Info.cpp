// voxtool info FILE.vox [--json]: the file's model list with sizes, solid-cell counts and palette sizes.
#include "engine/core/Log.h"
#include "engine/vox/VoxReader.h"
#include "game/voxel/data/VoxelData.h"
#include "tools/voxtool/JsonOut.h"
#include "tools/voxtool/Subcommand.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>

namespace {

struct InfoOptions {
    std::string file;
    bool json = false;
};

// Describes one entry of the model list. solid and paletteSize are set on each path, as null when
// no grid can be had, so a reader can test for null instead of a missing key; error exists only
// then.
nlohmann::json ModelInfo(size_t index, const engine::VoxModel& m) {
    nlohmann::json j;
    engine::Vector3Int s = m.Size();
    j["index"] = index;
    j["shape"] = m.shapeId;
    j["size"] = {s.x, s.y, s.z};
    j["position"] = {m.position.x, m.position.y, m.position.z};
    j["cells"] = m.CellCount();
    // Tested before FromModel, so that the reader's own fault text is reported rather than the
    // general one below.
    if (!m.Usable()) {  // the reader has logged why; the model stands in empty
        j["solid"] = nullptr;
        j["paletteSize"] = nullptr;
        j["error"] = m.shape->fault;
        return j;
    }
    // Solid cells and palette size as the game sees them: the grid built from the model.
    std::optional<game::VoxelData> grid = game::VoxelData::FromModel(m);
    if (grid) {
        j["solid"] = grid->GetActiveVoxelCount();
        j["paletteSize"] = grid->palette.size();
    } else {
        j["solid"] = nullptr;
        j["paletteSize"] = nullptr;
        j["error"] = "a cell lies outside the model's size";
    }
    return j;
}

// Builds one JSON document and prints it as it is or as text, so both forms show the same numbers.
// An unusable model is listed and does not change the exit code; a file that cannot be read
// returns 1.
int RunInfo(const InfoOptions& o) {
    engine::VoxReadResult r = engine::ReadVoxFile(o.file);
    if (!r.file) return 1;  // the reader has logged why
    nlohmann::json out;
    out["file"] = o.file;
    out["version"] = r.file->version;
    out["sceneGraph"] = r.file->hasSceneGraph;
    // These are the shapes held in the file, counted apart from the models list, whose entries
    // refer to a shape by shapeId.
    out["storedModels"] = r.file->shapes.size();
    out["models"] = nlohmann::json::array();
    for (size_t i = 0; i < r.file->models.size(); ++i)
        out["models"].push_back(ModelInfo(i, r.file->models[i]));
    if (o.json) {
        voxtool::PrintJson(out);
        return 0;
    }
    std::cout << fmt::format("{}: version {}, {} models ({} stored){}\n", o.file, r.file->version,
                             r.file->models.size(), r.file->shapes.size(),
                             r.file->hasSceneGraph ? "" : ", no scene graph: file order");
    for (const nlohmann::json& m : out["models"]) {
        // The null set by ModelInfo becomes "invalid" here and leaves the colour count out, as in
        // "27 cells, invalid".
        std::string solid = m["solid"].is_null() ? "invalid" : fmt::format("{} solid", m["solid"].get<int>());
        std::string colours =
            m["paletteSize"].is_null() ? "" : fmt::format(", {} colours", m["paletteSize"].get<int>());
        std::cout << fmt::format("  model {}: size {}x{}x{}, {} cells, {}{}\n", m["index"].get<int>(),
                                 m["size"][0].get<int>(), m["size"][1].get<int>(), m["size"][2].get<int>(),
                                 m["cells"].get<size_t>(), solid, colours);
    }
    return 0;
}

voxtool::Registrar info{"info", "List a .vox file's models: sizes, solid cells, palette sizes",
                        [](CLI::App& sub) -> voxtool::Runner {
                            // Shared with the returned runner, because parsing fills these fields
                            // after this lambda has ended.
                            auto o = std::make_shared<InfoOptions>();
                            sub.add_option("file", o->file, "the .vox file")->required();
                            sub.add_flag("--json", o->json, "print JSON");
                            return [o] { return RunInfo(*o); };
                        }};

}  // namespace
