#include "content/models/ModelFiles.h"

#include "engine/core/Log.h"
#include "engine/fileio/AtomicFile.h"
#include "engine/vox/VoxWriter.h"

namespace content {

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
        if (engine::WriteResult r = engine::WriteFileAtomically(file, bytes); !r) {
            engine::Debug::LogError(r.error);
            return false;
        }
    }
    const std::filesystem::path rig = assetsDir / "Rigs" / (set.rig.name + ".json");
    std::filesystem::create_directories(rig.parent_path(), ec);
    if (engine::WriteResult r = engine::WriteFileAtomically(rig, RigToJson(set.rig)); !r) {
        engine::Debug::LogError(r.error);
        return false;
    }
    return true;
}

}  // namespace content
