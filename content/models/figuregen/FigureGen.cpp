// Writes the units' voxel figures, one model file per part, into the assets' raw-file folder at
// build time: raw/Figures/<figure>/<part>.vox.
//   figuregen --out <assets dir>

#include <cstring>
#include <filesystem>

#include "content/models/FigureGenerator.h"
#include "engine/core/Log.h"
#include "engine/fileio/AtomicFile.h"
#include "engine/vox/VoxWriter.h"

int main(int argc, char** argv) {
    engine::IgnoreFileSizeSignal();  // a file-size limit fails the write, which says so
    std::filesystem::path out;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    if (out.empty()) {
        engine::Debug::LogError("usage: figuregen --out <assets dir>");
        return 2;
    }
    for (const std::string& name : content::FigureNames()) {
        const content::FigureModel figure = content::GenerateFigure(name);
        const std::filesystem::path dir = out / "raw" / "Figures" / name;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            engine::Debug::LogError("figuregen: cannot make " + dir.string() + ": " + ec.message());
            return 1;
        }
        for (const content::FigurePart& part : figure.parts) {
            engine::VoxWriter writer;
            writer.SetPalette(figure.palette);
            if (writer.AddModel(part.size, part.cells) < 0) return 1;
            if (!writer.WriteFile(dir / (part.name + ".vox"))) return 1;
        }
    }
    return 0;
}
