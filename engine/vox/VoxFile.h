#pragma once
// The models of one `.vox` file as the engine sees them: sizes, cells with palette colours, and the
// model list in scene order.
//
//   engine::VoxReadResult r = engine::ReadVox(bytes, "Buildings/House.vox");
//   if (!r.file) return;                                   // r.error says why (already logged)
//   const engine::VoxModel& m = r.file->models[0];
//   for (size_t i = 0; i < m.CellCount(); ++i) Use(m.Cell(i).x, m.ColorOf(i).r);

#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// One palette colour, four channels 0..255.
struct VoxColor {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    friend constexpr bool operator==(const VoxColor&, const VoxColor&) = default;
    /// Packed as 0xAABBGGRR (the file's byte order read little-endian).
    constexpr uint32_t Packed() const {
        return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
    }
    static constexpr VoxColor FromPacked(uint32_t v) {
        return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    }
};

/// The file palette: entry i is the colour of colour index i + 1 (index 0 means "no cell").
using VoxPalette = std::array<VoxColor, 256>;

/// The palette a file without an RGBA chunk uses, in the same layout as VoxPalette.
const VoxPalette& DefaultVoxPalette();

/// One stored cell: position inside its model (0..255 per axis, file axes) and colour index 1..255.
struct VoxCell {
    uint8_t x = 0, y = 0, z = 0;
    uint8_t colorIndex = 1;
    friend constexpr bool operator==(const VoxCell&, const VoxCell&) = default;
};

/// One SIZE + XYZI pair of the file (a "shape" in the file's own numbering).
struct VoxShape {
    Vector3Int size{0, 0, 0};  ///< x, y, z sizes in file order
    std::vector<VoxCell> cells;
    /// Why the file's model could not be used (a bad side, a cell of colour index 0, a reference to a
    /// model the file lacks); empty for a good one. A bad model is read as an empty 1x1x1 model, so
    /// that the rest of the file loads and model indices keep their meaning.
    std::string fault{};
};

/// One entry of the model list. Entries that reference the same shape share its cells.
struct VoxModel {
    int shapeId = -1;                       ///< which SIZE/XYZI pair of the file
    std::shared_ptr<const VoxShape> shape;  ///< never null in a list returned by the reader
    std::shared_ptr<const VoxPalette> palette;
    Vector3Int position{0, 0, 0};  ///< scene position (sum of translations); the game ignores it

    /// False for a model the reader could not use (see VoxShape::fault): it stands in empty.
    bool Usable() const { return shape->fault.empty(); }
    /// The model's size from its SIZE chunk.
    Vector3Int Size() const { return shape->size; }
    size_t CellCount() const { return shape->cells.size(); }
    const VoxCell& Cell(size_t i) const { return shape->cells[i]; }
    std::span<const VoxCell> Cells() const { return shape->cells; }
    /// Colour of a cell: the file palette's entry at (colour index - 1).
    VoxColor ColorOf(const VoxCell& c) const { return (*palette)[uint8_t(c.colorIndex - 1)]; }
    VoxColor ColorOf(size_t i) const { return ColorOf(Cell(i)); }
    /// Scene position of a cell (model position + cell - size / 2, as editors place it).
    Vector3Int GlobalPosition(const VoxCell& c) const {
        return position + Vector3Int{c.x, c.y, c.z} - Size() / 2;
    }
};

/// A decoded file.
struct VoxFile {
    int version = 0;
    std::shared_ptr<const VoxPalette> palette;            ///< never null in a read file
    std::vector<std::shared_ptr<const VoxShape>> shapes;  ///< SIZE/XYZI pairs in file order
    std::vector<VoxModel> models;                         ///< the model list: what "model index" counts in
    bool hasSceneGraph = false;  ///< false: models listed in file order (older writers)
};

}  // namespace engine
