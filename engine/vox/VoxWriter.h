#pragma once
// Writes `.vox` files: models (SIZE/XYZI), the palette (RGBA) and a scene graph (a root transform and
// group with one transform + shape node per instance) that this reader and common voxel editors read.
//
//   engine::VoxWriter w;
//   int house = w.AddModel({8, 8, 12}, cells);          // cells: engine::VoxCell list, colour 1..255
//   w.SetColor(1, {200, 40, 40, 255});
//   w.AddInstance(house, {0, 0, 6});                     // optional: default is one instance per model
//   std::vector<uint8_t> bytes = w.Write();
//
// VoxChunkWriter writes single chunks, for files that must be malformed on purpose (tests, fuzz seeds).

#include "engine/vox/VoxFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class VoxWriter {
public:
    VoxWriter();
    /// Adds a model; returns its model id, or -1 (and logs an error) when a side is outside 1..256,
    /// a cell lies outside the size or a cell has colour index 0.
    int AddModel(Vector3Int size, std::span<const VoxCell> cells);
    /// Places model `modelId` (added before) once more in the scene; a model may be placed any number
    /// of times. An unknown id logs an error and places nothing.
    /// When no instance is added, Write places every model once, in model order.
    void AddInstance(int modelId, Vector3Int position = {0, 0, 0}, std::string name = {});
    /// Colour of colour index 1..255.
    void SetColor(int colorIndex, VoxColor color);
    /// The whole palette, in file layout (entry i = colour index i + 1).
    void SetPalette(const VoxPalette& p) { palette = p; }
    /// Leave the RGBA chunk out (readers then use the default palette).
    void SetWritePalette(bool on) { writePalette = on; }
    /// Leave the scene graph out, as older writers did.
    void SetWriteSceneGraph(bool on) { writeSceneGraph = on; }

    /// The file's bytes.
    std::vector<uint8_t> Write() const;
    /// Writes the file whole or not at all; false (and an error line saying why) when it cannot be
    /// written.
    bool WriteFile(const std::filesystem::path& path) const;

private:
    struct Instance {
        int modelId;
        Vector3Int position;
        std::string name;
    };
    std::vector<VoxShape> models;
    std::vector<Instance> instances;
    VoxPalette palette;
    bool writePalette = true;
    bool writeSceneGraph = true;
};

/// Low-level chunk writer: little-endian values, strings, dictionaries and whole chunks. Nothing is
/// checked here, so tests and fuzz seeds can write malformed files on purpose.
class VoxChunkWriter {
public:
    /// "VOX ", the version, and a MAIN chunk whose children are `body`.
    static std::vector<uint8_t> File(std::span<const uint8_t> body, int32_t version = 200,
                                     std::string_view magic = "VOX ");
    /// Appends a chunk: id, content size, children size, content, children.
    static void Chunk(std::vector<uint8_t>& out, std::string_view id, std::span<const uint8_t> content,
                      std::span<const uint8_t> children = {});
    static void Size(std::vector<uint8_t>& out, Vector3Int size);
    /// XYZI with the given cells; `count` overrides the stored cell count (to write a lying one).
    static void Xyzi(std::vector<uint8_t>& out, std::span<const VoxCell> cells,
                     std::optional<int32_t> count = std::nullopt);
    static void Rgba(std::vector<uint8_t>& out, const VoxPalette& palette);
    /// nTRN with one frame; `translation` is written as "_t" unless zero.
    static void Transform(std::vector<uint8_t>& out, int32_t id, int32_t child, int32_t layer = 0,
                          Vector3Int translation = {0, 0, 0}, std::string_view name = {});
    static void Group(std::vector<uint8_t>& out, int32_t id, std::span<const int32_t> children);
    static void Shape(std::vector<uint8_t>& out, int32_t id, std::span<const int32_t> models);
    static void I32(std::vector<uint8_t>& out, int32_t v);
    static void String(std::vector<uint8_t>& out, std::string_view s);
    static void Dict(std::vector<uint8_t>& out,
                     std::initializer_list<std::pair<std::string_view, std::string_view>> entries);
};

}  // namespace engine
