#include "engine/core/Log.h"
#include "engine/vox/VoxReader.h"
#include "engine/vox/VoxWriter.h"
#include "fuzz/vox/VoxSeeds.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using engine::DecodeVox;
using engine::Vector3Int;
using engine::VoxCell;
using engine::VoxChunkWriter;
using engine::VoxColor;
using engine::VoxWriter;
using W = VoxChunkWriter;

std::vector<VoxCell> Cells(std::initializer_list<VoxCell> c) {
    return c;
}

TEST(VoxReader, RoundTripsModelsPaletteAndScene) {
    VoxWriter w;
    std::vector<VoxCell> a = {{0, 0, 0, 1}, {1, 2, 3, 200}, {3, 3, 3, 255}};
    std::vector<VoxCell> b = {{0, 0, 0, 9}};
    int ma = w.AddModel({4, 4, 4}, a);
    int mb = w.AddModel({1, 1, 1}, b);
    w.SetColor(1, {10, 20, 30, 40});
    w.SetColor(255, {1, 2, 3, 4});
    w.AddInstance(mb, {0, 0, 7}, "b");
    w.AddInstance(ma, {-3, 5, 1});

    engine::VoxReadResult r = DecodeVox(w.Write(), "round.vox");
    ASSERT_TRUE(r.file) << r.error;
    ASSERT_EQ(r.file->models.size(), 2u);
    const engine::VoxModel& first = r.file->models[0];
    const engine::VoxModel& second = r.file->models[1];
    EXPECT_EQ(first.shapeId, mb);
    EXPECT_EQ(first.position, (Vector3Int{0, 0, 7}));
    EXPECT_EQ(second.shapeId, ma);
    EXPECT_EQ(second.Size(), (Vector3Int{4, 4, 4}));
    EXPECT_EQ(second.position, (Vector3Int{-3, 5, 1}));
    ASSERT_EQ(second.CellCount(), 3u);
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(second.Cell(i), a[i]);
    EXPECT_EQ(second.ColorOf(0), (VoxColor{10, 20, 30, 40}));
    EXPECT_EQ(second.ColorOf(2), (VoxColor{1, 2, 3, 4}));
    EXPECT_EQ(second.ColorOf(1), engine::DefaultVoxPalette()[199]);
}

TEST(VoxReader, FileWithoutPaletteUsesTheDefaultPalette) {
    VoxWriter w;
    w.AddModel({2, 1, 1}, Cells({{0, 0, 0, 1}, {1, 0, 0, 216}}));
    w.SetWritePalette(false);
    auto r = DecodeVox(w.Write(), "nopal.vox");
    ASSERT_TRUE(r.file) << r.error;
    const auto& m = r.file->models[0];
    EXPECT_EQ(m.ColorOf(0), (VoxColor{255, 255, 255, 255}));  // colour index 1: white
    EXPECT_EQ(m.ColorOf(1), (VoxColor{0xee, 0, 0, 255}));     // first entry of the red ramp
    EXPECT_EQ(engine::DefaultVoxPalette()[1], (VoxColor{255, 255, 204, 255}));
}

TEST(VoxReader, ModelReferencedByTwoShapeNodesIsListedTwice) {
    VoxWriter w;
    int m = w.AddModel({1, 1, 1}, Cells({{0, 0, 0, 5}}));
    w.AddModel({2, 2, 2}, Cells({{1, 1, 1, 6}}));  // never placed: not listed
    w.AddInstance(m, {1, 0, 0});
    w.AddInstance(m, {2, 0, 0});
    auto r = DecodeVox(w.Write(), "twice.vox");
    ASSERT_TRUE(r.file) << r.error;
    ASSERT_EQ(r.file->models.size(), 2u);
    EXPECT_EQ(r.file->models[0].shapeId, 0);
    EXPECT_EQ(r.file->models[1].shapeId, 0);
    EXPECT_EQ(r.file->models[0].shape, r.file->models[1].shape);  // shared, not copied
}

TEST(VoxReader, ModelListFollowsTransformNodesInFileOrder) {
    // Transforms 10 and 4 both hold shapes; 10 comes first in the file. Shape 5 lists two models.
    std::vector<uint8_t> body;
    W::Size(body, {1, 1, 1});
    W::Xyzi(body, Cells({{0, 0, 0, 1}}));
    W::Size(body, {2, 1, 1});
    W::Xyzi(body, Cells({{1, 0, 0, 2}}));
    std::vector<int32_t> children = {10, 4, 8}, both = {1, 0}, first = {0};
    W::Transform(body, 0, 1, -1, {100, 0, 0});
    W::Group(body, 1, children);
    W::Transform(body, 10, 5, 0, {1, 2, 3});
    W::Shape(body, 5, both);
    W::Transform(body, 4, 6);
    W::Shape(body, 6, first);
    W::Transform(body, 8, 9);  // a transform holding an empty group contributes nothing
    W::Group(body, 9, {});
    auto r = DecodeVox(W::File(body), "order.vox");
    ASSERT_TRUE(r.file) << r.error;
    ASSERT_EQ(r.file->models.size(), 3u);
    EXPECT_EQ(r.file->models[0].shapeId, 1);
    EXPECT_EQ(r.file->models[1].shapeId, 0);
    EXPECT_EQ(r.file->models[2].shapeId, 0);
    EXPECT_EQ(r.file->models[0].position, (Vector3Int{101, 2, 3}));  // translations add up the chain
    EXPECT_EQ(r.file->models[2].position, (Vector3Int{100, 0, 0}));
}

TEST(VoxReader, HugeTranslationsSaturateInsteadOfOverflowing) {
    std::vector<uint8_t> body;
    W::Size(body, {1, 1, 1});
    W::Xyzi(body, Cells({{0, 0, 0, 1}}));
    std::vector<int32_t> one = {2}, model = {0};
    W::Transform(body, 0, 1, -1, {2000000000, -2000000000, 5});
    W::Group(body, 1, one);
    W::Transform(body, 2, 3, 0, {2000000000, -2000000000, 5});
    W::Shape(body, 3, model);
    auto r = DecodeVox(W::File(body), "far.vox");
    ASSERT_TRUE(r.file) << r.error;
    EXPECT_EQ(r.file->models[0].position, (Vector3Int{1 << 30, -(1 << 30), 10}));
}

TEST(VoxReader, FileWithoutSceneGraphListsModelsInFileOrder) {
    VoxWriter w;
    w.AddModel({1, 1, 1}, Cells({{0, 0, 0, 1}}));
    w.AddModel({3, 1, 1}, Cells({{2, 0, 0, 2}}));
    w.SetWriteSceneGraph(false);
    auto r = DecodeVox(w.Write(), "old.vox");
    ASSERT_TRUE(r.file) << r.error;
    EXPECT_FALSE(r.file->hasSceneGraph);
    ASSERT_EQ(r.file->models.size(), 2u);
    EXPECT_EQ(r.file->models[1].Size(), (Vector3Int{3, 1, 1}));
}

TEST(VoxReader, SkipsChunksItDoesNotUseAndAcceptsVersion150) {
    std::vector<uint8_t> body, content = {0, 0, 0, 0, 7, 7, 7}, nested;
    W::Chunk(nested, "XYZI", content);  // children of an unknown chunk are not models
    for (const char* id : {"PACK", "MATL", "MATT", "LAYR", "rOBJ", "rCAM", "NOTE", "IMAP", "QQQQ"})
        W::Chunk(body, id, content, nested);
    W::Size(body, {1, 1, 1});
    W::Xyzi(body, Cells({{0, 0, 0, 3}}));
    auto r = DecodeVox(W::File(body, 150), "extra.vox");
    ASSERT_TRUE(r.file) << r.error;
    EXPECT_EQ(r.file->shapes.size(), 1u);
    EXPECT_EQ(r.file->models.size(), 1u);
}

// --- malformed files -------------------------------------------------------------------------------

std::vector<uint8_t> OneModel(Vector3Int size, std::vector<VoxCell> cells,
                              std::optional<int32_t> count = std::nullopt) {
    std::vector<uint8_t> body;
    W::Size(body, size);
    W::Xyzi(body, cells, count);
    return body;
}

std::vector<uint8_t> WithGraph(std::vector<uint8_t> body, void (*graph)(std::vector<uint8_t>&)) {
    graph(body);
    return W::File(body);
}

struct Malformed {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
};

std::vector<Malformed> MalformedFiles() {
    auto good = OneModel({2, 2, 2}, {{0, 0, 0, 1}});
    auto cutMain = W::File(good);
    cutMain.resize(cutMain.size() - 3);
    std::vector<uint8_t> lyingChunk = W::File(good);
    lyingChunk[20 + 4] = 0x7f;  // SIZE content size byte: far more than the file holds
    std::vector<uint8_t> negativeChunk = W::File(good);
    negativeChunk[20 + 4 + 3] = 0xff;
    std::vector<uint8_t> notMain = W::File(good);
    notMain[8] = 'X';
    std::vector<uint8_t> shortRgba = good;
    W::Chunk(shortRgba, "RGBA", std::vector<uint8_t>(100, 1));
    std::vector<uint8_t> hugeDict = good;
    {
        std::vector<uint8_t> c;
        W::I32(c, 0);
        W::I32(c, 1000000);
        W::Chunk(hugeDict, "nGRP", c);
    }
    std::vector<uint8_t> longString = good;
    {
        std::vector<uint8_t> c;
        W::I32(c, 0);
        W::I32(c, 1);
        W::I32(c, 500);
        W::I32(c, 0);
        W::I32(c, 0);  // room for the one entry the count claims, but not for 500 bytes
        W::Chunk(longString, "nTRN", c);
    }
    std::vector<uint8_t> lyingChildren = good;
    {
        std::vector<uint8_t> c;
        W::I32(c, 0);
        W::Dict(c, {});
        W::I32(c, 77);
        W::Chunk(lyingChildren, "nGRP", c);
    }
    std::vector<uint8_t> xyziFirst;
    W::Xyzi(xyziFirst, Cells({{0, 0, 0, 1}}));
    std::vector<uint8_t> sizeTwice;
    W::Size(sizeTwice, {1, 1, 1});
    W::Size(sizeTwice, {1, 1, 1});
    std::vector<uint8_t> sizeLast = good;
    W::Size(sizeLast, {1, 1, 1});

    static constexpr int32_t kZero[] = {0}, kOne[] = {1}, kThree[] = {3};
    return {
        {"empty", {}, "file is 0 bytes, too short for a header"},
        {"header cut short", {'V', 'O', 'X', ' ', 200, 0, 0}, "file is 7 bytes, too short for a header"},
        {"wrong magic", W::File(good, 200, "VOXX"), "wrong magic 'VOXX'"},
        {"wrong version", W::File(good, 100), "unsupported version 100"},
        {"first chunk not MAIN", notMain, "expected MAIN"},
        {"truncated MAIN", cutMain, "chunk MAIN claims"},
        {"lying chunk size", lyingChunk, "chunk SIZE at offset 20 claims"},
        {"negative chunk size", negativeChunk, "chunk SIZE at offset 20 claims"},
        {"side over 256", W::File(OneModel({257, 1, 1}, {})), "size 257x1x1; each side must be 1..256"},
        {"side 0", W::File(OneModel({4, 0, 4}, {})), "size 4x0x4"},
        {"negative side", W::File(OneModel({4, 4, -2}, {})), "size 4x4x-2"},
        {"count beyond chunk", W::File(OneModel({4, 4, 4}, {{0, 0, 0, 1}}, 1000)),
         "model 0 claims 1000 cells but its XYZI chunk holds only 1"},
        {"negative count", W::File(OneModel({4, 4, 4}, {}, -1000)), "claims -1000 cells"},
        {"colour index 0", W::File(OneModel({4, 4, 4}, {{0, 0, 0, 1}, {1, 0, 0, 0}})),
         "model 0 cell 1 has colour index 0"},
        {"XYZI without SIZE", W::File(xyziFirst), "has no SIZE chunk before it"},
        {"SIZE after SIZE", W::File(sizeTwice), "follows a SIZE chunk without XYZI"},
        {"SIZE without XYZI", W::File(sizeLast), "has no XYZI chunk after it"},
        {"short RGBA", W::File(shortRgba), "holds 100 bytes, expected 1024"},
        {"lying dictionary count", W::File(hugeDict), "claims 1000000 dictionary entries"},
        {"lying string length", W::File(longString), "string longer than its chunk"},
        {"lying child count", W::File(lyingChildren), "claims 77 children"},
        {"cycle",
         WithGraph(good,
                   [](std::vector<uint8_t>& b) {
                       W::Transform(b, 0, 1);
                       W::Group(b, 1, kZero);
                   }),
         "cycle through node"},
        {"transform is its own child",
         WithGraph(good, [](std::vector<uint8_t>& b) { W::Transform(b, 0, 0); }), "cycle through node 0"},
        {"missing child",
         WithGraph(good,
                   [](std::vector<uint8_t>& b) {
                       W::Transform(b, 0, 1);
                       W::Group(b, 1, kThree);
                   }),
         "group node 1 refers to node 3, which does not exist"},
        {"missing model",
         WithGraph(good,
                   [](std::vector<uint8_t>& b) {
                       W::Transform(b, 0, 1);
                       W::Shape(b, 1, kThree);
                   }),
         "shape node 1 refers to model 3, but the file has 1 models"},
        {"duplicate node id",
         WithGraph(good,
                   [](std::vector<uint8_t>& b) {
                       W::Transform(b, 0, 1);
                       W::Shape(b, 1, kZero);
                       W::Shape(b, 1, kOne);
                   }),
         "node id 1 is used twice"},
    };
}

TEST(VoxReader, MalformedFilesGiveOneClearErrorAndNoFile) {
    for (const Malformed& m : MalformedFiles()) {
        SCOPED_TRACE(m.name);
        engine::LogCapture capture;
        engine::VoxReadResult r = engine::ReadVox(m.bytes, "Bad/File.vox");
        EXPECT_FALSE(r.file);
        EXPECT_EQ(r.error.rfind("Vox file Bad/File.vox: ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(m.message), std::string::npos) << r.error;
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, m.message));
    }
}

TEST(VoxReader, EveryPrefixOfAGoodFileIsRejectedCleanly) {
    VoxWriter w;
    int m = w.AddModel({3, 3, 3}, Cells({{0, 0, 0, 1}, {2, 2, 2, 2}}));
    w.AddInstance(m, {1, 2, 3}, "named");
    std::vector<uint8_t> bytes = w.Write();
    for (size_t n = 0; n < bytes.size(); ++n) {
        auto r = DecodeVox(std::span<const uint8_t>(bytes.data(), n), "cut.vox");
        EXPECT_FALSE(r.file) << n;
        EXPECT_FALSE(r.error.empty()) << n;
    }
}

TEST(VoxReader, SeedCorpusReplaysWithoutFault) {
    int good = 0;
    for (const voxfuzz::VoxSeed& seed : voxfuzz::MakeVoxSeeds()) {
        auto r = DecodeVox(seed.bytes, seed.name);
        good += r.file ? 1 : 0;
        EXPECT_EQ(r.file.has_value(), r.error.empty()) << seed.name;
    }
    EXPECT_EQ(good, 4);  // the first four seeds are well formed, the rest broken on purpose
}

TEST(VoxReader, ReadsFilesFromDiskAndReportsMissingOnes) {
    testing_support::TempDir dir;
    VoxWriter w;
    w.AddModel({1, 1, 1}, Cells({{0, 0, 0, 1}}));
    ASSERT_TRUE(w.WriteFile(dir.Path() / "a.vox"));
    EXPECT_TRUE(engine::ReadVoxFile(dir.Path() / "a.vox").file);

    engine::LogCapture capture;
    auto missing = engine::ReadVoxFile(dir.Path() / "none.vox");
    EXPECT_FALSE(missing.file);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "none.vox: cannot be opened"));
}

TEST(VoxWriter, RefusesModelsTheFormatCannotHold) {
    engine::LogCapture capture;
    VoxWriter w;
    EXPECT_EQ(w.AddModel({257, 1, 1}, {}), -1);
    EXPECT_EQ(w.AddModel({2, 2, 2}, Cells({{2, 0, 0, 1}})), -1);
    EXPECT_EQ(w.AddModel({2, 2, 2}, Cells({{0, 0, 0, 0}})), -1);
    w.AddInstance(0);
    EXPECT_EQ(capture.Count("VoxWriter"), 4u);
    EXPECT_TRUE(DecodeVox(w.Write(), "empty.vox").file);  // nothing added: a valid file with no models
}

}  // namespace
