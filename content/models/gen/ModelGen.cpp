// Writes the game's generated voxel models into the assets' raw-file folder at build time, and
// the rigs of the figures made of several models into "Rigs/".
//   modelgen --out <assets dir>

#include <cstring>
#include <filesystem>
#include <string>

#include "content/models/BuildingGenerator.h"
#include "content/models/CityGenerator.h"
#include "content/models/ModelFiles.h"
#include "content/models/Models.h"
#include "engine/core/Log.h"
#include "engine/fileio/AtomicFile.h"
#include "engine/vox/VoxWriter.h"

namespace {

constexpr int kBuildingCount = 8;

bool WriteBuilding(const std::filesystem::path& dir, int index) {
    const content::BuildingModel model =
        content::GenerateBuilding(content::RandomBuildingPlan(uint64_t(index + 1)));
    engine::VoxWriter writer;
    writer.SetPalette(model.palette);
    if (writer.AddModel(model.size, model.cells) < 0) return false;
    return writer.WriteFile(dir / ("Building" + std::to_string(index + 1) + ".vox"));
}

// The City's buildings, one model per lot: "City/Building<n>".
bool WriteCity(const std::filesystem::path& out) {
    const std::filesystem::path dir = out / "raw" / "City";
    std::filesystem::create_directories(dir);
    for (const content::CityLot& lot : content::ShippedCityPlan().lots) {
        const content::BuildingModel model = content::GenerateCityBuilding(lot.plan);
        engine::VoxWriter writer;
        writer.SetPalette(model.palette);
        if (writer.AddModel(model.size, model.cells) < 0) return false;
        if (!writer.WriteFile(dir / ("Building" + std::to_string(lot.index + 1) + ".vox"))) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    engine::IgnoreFileSizeSignal();  // a file-size limit fails the write, which says so
    std::filesystem::path out;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    if (out.empty()) {
        engine::Debug::LogError("usage: modelgen --out <assets dir>");
        return 2;
    }
    const std::filesystem::path buildings = out / "raw" / "Buildings";
    std::filesystem::create_directories(buildings);
    for (int i = 0; i < kBuildingCount; ++i)
        if (!WriteBuilding(buildings, i)) return 1;
    if (!WriteCity(out)) return 1;
    // Figures, weapons, vehicles and bosses: one model per part and a rig each.
    for (const content::ModelSet& set : content::GenerateModelSets(content::kShippedModelSeed))
        if (!content::WriteModelSet(set, out)) return 1;
    return 0;
}
