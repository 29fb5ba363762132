#include "content/models/ModelFiles.h"

#include <fstream>

#include "engine/core/Log.h"
#include "engine/vox/VoxWriter.h"

namespace content {
namespace {

// A plain checked write, not a synced atomic one: these are build outputs, and the build step
// marks itself done only after every file was written, so a run cut short is simply run again.
// Syncing each of a few hundred small files made the step ten times slower.
bool WriteWhole(const std::filesystem::path& path, const char* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, std::streamsize(size));
    out.close();
    if (!out) {
        engine::Debug::LogError("cannot write " + path.string());
        return false;
    }
    return true;
}

}  // namespace

std::vector<uint8_t> PartModelFile(const PartModel& model) {
    engine::VoxWriter writer;
    writer.SetPalette(ModelPalette());
    if (writer.AddModel(model.size, model.cells) < 0) return {};
    return writer.Write();
}

bool WriteModelSet(const ModelSet& set, const std::filesystem::path& assetsDir) {
    std::error_code ec;
    for (size_t i = 0; i < set.models.size() && i < set.rig.parts.size(); ++i) {
        const std::filesystem::path file = assetsDir / "raw" / (set.rig.parts[i].model + ".vox");
        std::filesystem::create_directories(file.parent_path(), ec);
        const std::vector<uint8_t> bytes = PartModelFile(set.models[i]);
        if (bytes.empty()) return false;  // the writer said why
        if (!WriteWhole(file, reinterpret_cast<const char*>(bytes.data()), bytes.size())) return false;
    }
    const std::filesystem::path rig = assetsDir / "Rigs" / (set.rig.name + ".json");
    std::filesystem::create_directories(rig.parent_path(), ec);
    const std::string text = RigToJson(set.rig);
    return WriteWhole(rig, text.data(), text.size());
}

}  // namespace content
