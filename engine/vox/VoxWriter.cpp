/*
 * Collects models, placements and a palette, then serialises them into the bytes of a `.vox` file.
 * AddModel and AddInstance check their input as it arrives, so Write can emit it without checking
 * again. A placement refers to its model by index, so the model has to be added first. Write
 * appends chunk after chunk to one body buffer and File wraps that in MAIN last, because a chunk's
 * header states the size of what follows it.
 */
#include "engine/vox/VoxWriter.h"

#include "engine/core/Log.h"
#include "engine/fileio/AtomicFile.h"

#include <fmt/format.h>

namespace engine {

using W = VoxChunkWriter;

// The body is passed as MAIN's children, not its content, so MAIN states a content size of 0. With
// an empty body the result is 20 bytes: 4 of magic, 4 of version and a 12-byte chunk header.
std::vector<uint8_t> VoxChunkWriter::File(std::span<const uint8_t> body, int32_t version,
                                          std::string_view magic) {
    std::vector<uint8_t> out(magic.begin(), magic.end());
    I32(out, version);
    Chunk(out, "MAIN", {}, body);
    return out;
}

void VoxChunkWriter::Chunk(std::vector<uint8_t>& out, std::string_view id, std::span<const uint8_t> content,
                           std::span<const uint8_t> children) {
    // Short ids are padded with spaces and long ones cut, so the header is 12 bytes whatever the
    // id.
    for (size_t i = 0; i < 4; ++i)
        out.push_back(i < id.size() ? uint8_t(id[i]) : uint8_t(' '));
    I32(out, int32_t(content.size()));
    I32(out, int32_t(children.size()));
    out.insert(out.end(), content.begin(), content.end());
    out.insert(out.end(), children.begin(), children.end());
}

void VoxChunkWriter::Size(std::vector<uint8_t>& out, Vector3Int size) {
    std::vector<uint8_t> c;
    I32(c, size.x);
    I32(c, size.y);
    I32(c, size.z);
    Chunk(out, "SIZE", c);
}

void VoxChunkWriter::Xyzi(std::vector<uint8_t>& out, std::span<const VoxCell> cells,
                          std::optional<int32_t> count) {
    std::vector<uint8_t> c;
    // Only the stored number changes with `count`; the chunk size still follows the real cells.
    // One cell with a count of 1000 gives a content size of 8.
    I32(c, count.value_or(int32_t(cells.size())));
    for (const VoxCell& cell : cells)
        c.insert(c.end(), {cell.x, cell.y, cell.z, cell.colorIndex});
    Chunk(out, "XYZI", c);
}

void VoxChunkWriter::Rgba(std::vector<uint8_t>& out, const VoxPalette& palette) {
    std::vector<uint8_t> c;
    for (const VoxColor& col : palette)
        c.insert(c.end(), {col.r, col.g, col.b, col.a});
    Chunk(out, "RGBA", c);
}

void VoxChunkWriter::Transform(std::vector<uint8_t>& out, int32_t id, int32_t child, int32_t layer,
                               Vector3Int translation, std::string_view name) {
    std::vector<uint8_t> c;
    I32(c, id);
    if (name.empty()) {
        // An empty dictionary still takes four bytes, its entry count of 0; without them a reader
        // would take the child id for the count.
        Dict(c, {});
    } else {
        Dict(c, {{"_name", name}});
    }
    I32(c, child);
    I32(c, -1);  // reserved
    I32(c, layer);
    I32(c, 1);  // one frame
    if (translation == Vector3Int{0, 0, 0}) {
        Dict(c, {});
    } else {
        // The offset is stored as decimal text, so {5, 0, 0} becomes "5 0 0".
        std::string t = fmt::format("{} {} {}", translation.x, translation.y, translation.z);
        Dict(c, {{"_t", t}});
    }
    Chunk(out, "nTRN", c);
}

void VoxChunkWriter::Group(std::vector<uint8_t>& out, int32_t id, std::span<const int32_t> children) {
    std::vector<uint8_t> c;
    I32(c, id);
    Dict(c, {});
    I32(c, int32_t(children.size()));
    for (int32_t child : children)
        I32(c, child);
    Chunk(out, "nGRP", c);
}

void VoxChunkWriter::Shape(std::vector<uint8_t>& out, int32_t id, std::span<const int32_t> models) {
    std::vector<uint8_t> c;
    I32(c, id);
    Dict(c, {});
    I32(c, int32_t(models.size()));
    for (int32_t model : models) {
        I32(c, model);
        Dict(c, {});
    }
    Chunk(out, "nSHP", c);
}

void VoxChunkWriter::I32(std::vector<uint8_t>& out, int32_t v) {
    // Going through unsigned keeps the bit pattern of negative values: -1 is written as four FF
    // bytes, and 200 as C8 00 00 00.
    uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(u >> (8 * i)));
}

void VoxChunkWriter::String(std::vector<uint8_t>& out, std::string_view s) {
    // The length goes first and no terminator follows, so a string may hold zero bytes.
    I32(out, int32_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

void VoxChunkWriter::Dict(std::vector<uint8_t>& out,
                          std::initializer_list<std::pair<std::string_view, std::string_view>> entries) {
    I32(out, int32_t(entries.size()));
    for (auto& [k, v] : entries) {
        String(out, k);
        String(out, v);
    }
}

// Starting from the default palette lets SetColor change single entries while the others keep
// their default colour.
VoxWriter::VoxWriter() : palette(DefaultVoxPalette()) {}

int VoxWriter::AddModel(Vector3Int size, std::span<const VoxCell> cells) {
    // Both checks run before anything is stored, so a refused model uses up no id and ids stay
    // equal to positions in `models`. Two cells at the same position are accepted as they are.
    for (int s : {size.x, size.y, size.z}) {
        if (s < 1 || s > 256) {
            Debug::LogError(
                fmt::format("VoxWriter: model size {}x{}x{} is outside 1..256", size.x, size.y, size.z));
            return -1;
        }
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        const VoxCell& c = cells[i];
        if (c.x >= size.x || c.y >= size.y || c.z >= size.z || c.colorIndex == 0) {
            Debug::LogError(
                fmt::format("VoxWriter: cell {} ({}, {}, {}) colour {} does not fit a {}x{}x{} model", i, c.x,
                            c.y, c.z, c.colorIndex, size.x, size.y, size.z));
            return -1;
        }
    }
    VoxShape& shape = models.emplace_back();
    shape.size = size;
    shape.cells.assign(cells.begin(), cells.end());
    return int(models.size()) - 1;
}

void VoxWriter::AddInstance(int modelId, Vector3Int position, std::string name) {
    if (modelId < 0 || size_t(modelId) >= models.size()) {
        Debug::LogError(fmt::format("VoxWriter: instance of model {}, but only {} models were added", modelId,
                                    models.size()));
        return;
    }
    instances.push_back(Instance{modelId, position, std::move(name)});
}

void VoxWriter::SetColor(int colorIndex, VoxColor color) {
    // Index 1 sets entry 0 and index 255 sets entry 254; anything outside 1..255 is ignored
    // without a log line.
    if (colorIndex >= 1 && colorIndex <= 255) palette[size_t(colorIndex - 1)] = color;
}

std::vector<uint8_t> VoxWriter::Write() const {
    std::vector<uint8_t> body;
    for (const VoxShape& m : models) {
        W::Size(body, m.size);
        W::Xyzi(body, m.cells);
    }
    if (writeSceneGraph && !models.empty()) {
        // Works on a copy, so the default placements last for this call only. An AddInstance after
        // a Write then still starts from an empty list.
        std::vector<Instance> placed = instances;
        if (placed.empty())
            for (size_t i = 0; i < models.size(); ++i)
                placed.push_back(Instance{int(i), {0, 0, 0}, {}});
        // Node ids: 0 root transform, 1 root group, then 2 + 2k transform and 3 + 2k shape per instance,
        // the layout editors write themselves.
        std::vector<int32_t> children;
        // With two placements the group lists nodes 2 and 4, whose shapes are nodes 3 and 5. These
        // ids must match the ones the loop below writes.
        for (size_t k = 0; k < placed.size(); ++k)
            children.push_back(int32_t(2 + 2 * k));
        W::Transform(body, 0, 1, -1);
        W::Group(body, 1, children);
        for (size_t k = 0; k < placed.size(); ++k) {
            const int32_t model = placed[k].modelId;
            W::Transform(body, int32_t(2 + 2 * k), int32_t(3 + 2 * k), 0, placed[k].position, placed[k].name);
            // The span points at a local of this loop pass, which is enough because Shape copies
            // the id into `body` before it returns.
            W::Shape(body, int32_t(3 + 2 * k), std::span<const int32_t>(&model, 1));
        }
        // Describes layer 0, the one the instance transforms above name.
        std::vector<uint8_t> layer;
        W::I32(layer, 0);
        W::Dict(layer, {});
        W::I32(layer, -1);
        W::Chunk(body, "LAYR", layer);
    }
    if (writePalette) W::Rgba(body, palette);
    return W::File(body);
}

bool VoxWriter::WriteFile(const std::filesystem::path& path) const {
    if (WriteResult r = WriteFileAtomically(path, Write()); !r) {
        Debug::LogError("VoxWriter: " + r.error);
        return false;
    }
    return true;
}

}  // namespace engine
