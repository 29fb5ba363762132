/*
 * Builds small `.vox` files in memory as named byte vectors. Valid files mostly come from
 * VoxWriter, while those it would refuse or never produce are put together chunk by chunk with
 * VoxChunkWriter. The seed generator uses each name as a file name, so names must stay distinct.
 */
#include "fuzz/vox/VoxSeeds.h"

#include "engine/vox/VoxWriter.h"

namespace voxfuzz {

using engine::VoxCell;
using engine::VoxChunkWriter;
using engine::VoxWriter;

namespace {

// Colours cycle through `color` to `color` + 2 along the diagonals: with 1, cell (0, 0, 2) gets 3
// and (1, 1, 1) gets 1 again. `color` must be 1..253, as 254 + 2 would wrap to the invalid index
// 0.
std::vector<VoxCell> Cube(int side, uint8_t color) {
    std::vector<VoxCell> cells;
    for (int z = 0; z < side; ++z)
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                cells.push_back(
                    VoxCell{uint8_t(x), uint8_t(y), uint8_t(z), uint8_t(color + (x + y + z) % 3)});
    return cells;
}

std::vector<uint8_t> Chunks(std::initializer_list<const char*> ids) {
    std::vector<uint8_t> body;
    // The same four bytes serve for every id, so they are no real content for any of them.
    std::vector<uint8_t> content = {1, 2, 3, 4};
    for (const char* id : ids)
        VoxChunkWriter::Chunk(body, id, content);
    return body;
}

void AddWellFormed(std::vector<VoxSeed>& seeds) {
    VoxWriter one;
    one.AddModel({3, 3, 3}, Cube(3, 1));
    seeds.push_back({"single", one.Write()});

    VoxWriter shared;
    // Model 0 is placed twice and model 1 once, so two stored models give three list entries.
    int m = shared.AddModel({2, 2, 2}, Cube(2, 10));
    shared.AddModel({1, 2, 3}, std::vector<VoxCell>{{0, 1, 2, 7}});
    shared.AddInstance(m, {5, 0, 0}, "a");
    shared.AddInstance(m, {-5, 0, 0}, "b");
    shared.AddInstance(1, {0, 0, 9});
    seeds.push_back({"shared-model", shared.Write()});

    VoxWriter old;
    old.AddModel({2, 2, 2}, Cube(2, 3));
    old.AddModel({4, 1, 1}, std::vector<VoxCell>{{3, 0, 0, 255}});
    old.SetWriteSceneGraph(false);
    old.SetWritePalette(false);
    seeds.push_back({"no-graph-no-palette", old.Write()});

    std::vector<uint8_t> body =
        Chunks({"PACK", "MATL", "MATT", "LAYR", "rOBJ", "rCAM", "NOTE", "IMAP", "ZZZZ"});
    VoxChunkWriter::Size(body, {2, 1, 1});
    VoxChunkWriter::Xyzi(body, std::vector<VoxCell>{{0, 0, 0, 1}, {1, 0, 0, 2}});
    std::vector<int32_t> group = {2, 4}, model = {0};
    VoxChunkWriter::Transform(body, 0, 1, -1);
    VoxChunkWriter::Group(body, 1, group);
    VoxChunkWriter::Transform(body, 2, 3, 0, {1, 2, 3});
    VoxChunkWriter::Shape(body, 3, model);
    VoxChunkWriter::Transform(body, 4, 5, 0);
    // Node 5 is a group without children, so the branch through transform 4 leads to no model.
    VoxChunkWriter::Group(body, 5, {});
    seeds.push_back({"skipped-chunks", VoxChunkWriter::File(body, 150)});
}

void AddBroken(std::vector<VoxSeed>& seeds) {
    std::vector<int32_t> self = {0}, model = {0};
    std::vector<uint8_t> body;
    VoxChunkWriter::Size(body, {1, 1, 1});
    VoxChunkWriter::Xyzi(body, std::vector<VoxCell>{{0, 0, 0, 1}});
    std::vector<uint8_t> cycle = body;
    VoxChunkWriter::Transform(cycle, 0, 1);
    // Transform 0 leads to group 1, whose only child is transform 0 again.
    VoxChunkWriter::Group(cycle, 1, self);
    seeds.push_back({"cycle", VoxChunkWriter::File(cycle)});

    std::vector<uint8_t> missing = body;
    // No node 9 is written, and shape 1 is left without a parent.
    VoxChunkWriter::Transform(missing, 0, 9);
    VoxChunkWriter::Shape(missing, 1, model);
    seeds.push_back({"missing-node", VoxChunkWriter::File(missing)});

    std::vector<uint8_t> lying;
    VoxChunkWriter::Size(lying, {4, 4, 4});
    // Claims 1000 cells, which would take 4000 bytes, but holds 4 bytes of them.
    VoxChunkWriter::Xyzi(lying, std::vector<VoxCell>{{0, 0, 0, 1}}, 1000);
    seeds.push_back({"lying-count", VoxChunkWriter::File(lying)});

    std::vector<uint8_t> big;
    VoxChunkWriter::Size(big, {257, 1, 1});
    VoxChunkWriter::Xyzi(big, {});
    seeds.push_back({"too-big", VoxChunkWriter::File(big)});

    // One shape node placed by many transforms: a model list that grows with the square of the file.
    std::vector<uint8_t> amplifying = body;
    // 300 transforms each place a shape listing model 0 300 times: 90,000 entries, above the limit
    // of 65,536.
    VoxChunkWriter::Shape(amplifying, 0, std::vector<int32_t>(300, 0));
    for (int32_t t = 1; t <= 300; ++t)
        VoxChunkWriter::Transform(amplifying, t, 0);
    seeds.push_back({"amplifying", VoxChunkWriter::File(amplifying)});

    VoxWriter w;
    w.AddModel({3, 3, 3}, Cube(3, 1));
    std::vector<uint8_t> cut = w.Write();
    // MAIN's header still states the full size, so it promises more bytes than remain.
    cut.resize(cut.size() / 2);
    seeds.push_back({"truncated", cut});
}

}  // namespace

std::vector<VoxSeed> MakeVoxSeeds() {
    std::vector<VoxSeed> seeds;
    AddWellFormed(seeds);
    AddBroken(seeds);
    return seeds;
}

}  // namespace voxfuzz
