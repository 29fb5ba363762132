// spritegen: draws every interface picture, renders the item pictures of the generated buildings
// and of every unit, weapon and vehicle the catalogue lists (offscreen, or in software without GL),
// and packs them into the "UI/ui" atlas under the assets folder (UI/ui.png and its index UI/ui.json).
//
//   spritegen --out build/assets --catalogue content/data/SandboxData/SandboxItemDataContainer.json
//                                           write the atlas (the build does this)
//   spritegen --out DIR --loose             also write each picture as its own PNG under DIR/UI/loose
//   spritegen --out DIR --software          draw the item pictures in software even where GL works

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "content/sprites/ItemIcons.h"
#include "content/sprites/Packer.h"
#include "content/sprites/Recipes.h"
#include "engine/fileio/AtomicFile.h"
#include "engine/render/ImageIO.h"

int main(int argc, char** argv) {
    engine::IgnoreFileSizeSignal();  // a file-size limit fails the write, which says so
    std::filesystem::path out, catalogue;
    bool loose = false, software = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
        else if (std::strcmp(argv[i], "--catalogue") == 0 && i + 1 < argc)
            catalogue = argv[++i];
        else if (std::strcmp(argv[i], "--loose") == 0)
            loose = true;
        else if (std::strcmp(argv[i], "--software") == 0)
            software = true;
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: spritegen --out ASSETS_DIR [--catalogue JSON] [--loose] [--software]\n");
        return 2;
    }
    std::vector<spritegen::SpriteImage> sprites = spritegen::UiSprites();
    // Item pictures are rendered on GL offscreen; without it the software renderer draws the same
    // pictures, so the atlas never lacks one.
    engine::OffscreenDef def;
    def.width = def.height = 4 * spritegen::style::kCellSize;
    const std::unique_ptr<engine::RenderDevice> device =
        software ? nullptr : engine::CreateOffscreenRenderDevice(def);
    if (!device && !software)
        std::fprintf(stderr, "spritegen: no offscreen GL; the item pictures are drawn in software\n");
    const spritegen::IconRenderer draw =
        device ? spritegen::GlIconRenderer(*device) : spritegen::SoftwareIconRenderer();
    for (spritegen::SpriteImage& icon : spritegen::BuildingIcons(draw))
        sprites.push_back(std::move(icon));
    // The unit, weapon and vehicle pictures are named by the catalogue itself, so its cells and the
    // atlas cannot drift apart.
    if (!catalogue.empty()) {
        std::ifstream in(catalogue, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (!in) std::fprintf(stderr, "spritegen: cannot read %s\n", catalogue.string().c_str());
        std::vector<std::string> warnings;
        for (spritegen::SpriteImage& icon : spritegen::CatalogueIcons(draw, text.str(), &warnings))
            sprites.push_back(std::move(icon));
        for (const std::string& w : warnings)
            std::fprintf(stderr, "spritegen: %s\n", w.c_str());
    }
    const std::filesystem::path dir = out / "UI";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (loose) {
        std::filesystem::create_directories(dir / "loose", ec);
        for (const auto& s : sprites)
            engine::WritePng(dir / "loose" / (s.name + ".png"), s.image);
    }
    const spritegen::PackResult packed = spritegen::PackAtlas(std::move(sprites));
    if (!packed.error.empty()) {
        std::fprintf(stderr, "spritegen: %s\n", packed.error.c_str());
        return 1;
    }
    if (!engine::WritePng(dir / "ui.png", packed.page.image)) return 1;
    // The index goes last: the build checks for it, so a half-written atlas is rebuilt next time.
    if (const engine::WriteResult r =
            engine::WriteFileAtomically(dir / "ui.json", spritegen::AtlasJson(packed.page, "ui.png"));
        !r) {
        std::fprintf(stderr, "spritegen: %s\n", r.error.c_str());
        return 1;
    }
    return 0;
}
