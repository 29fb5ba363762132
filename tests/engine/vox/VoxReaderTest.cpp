/*
 * Checks the decoding of .vox bytes against files built in memory. VoxWriter builds whole,
 * well-formed files; the static helpers of VoxChunkWriter (W) append raw chunks to a byte vector,
 * which lets a test state false counts or broken node links, and W::File then wraps that body into
 * a file. DecodeVox is judged by its file, error and warnings, and ReadVox also by what it logs,
 * so a LogCapture has to exist before the read. Damage to the chunk structure refuses the whole
 * file, while a bad model or a dangling scene link costs a warning and leaves the rest loaded.
 */
#include "engine/core/Log.h"
#include "engine/vox/VoxReader.h"
#include "engine/vox/VoxWriter.h"
#include "fuzz/vox/VoxSeeds.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

namespace {

using engine::DecodeVox;
using engine::Vector3Int;
using engine::VoxCell;
using engine::VoxChunkWriter;
using engine::VoxColor;
using engine::VoxWriter;
using W = VoxChunkWriter;

// Gives a braced list the concrete type std::vector<VoxCell>. The temporary lives until the end of
// the full expression, so the callee can read it during the call, but a view kept past that
// statement would dangle.
std::vector<VoxCell> Cells(std::initializer_list<VoxCell> c) {
    return c;
}

// The two models are placed in the reverse of the order they were added, so the test can tell
// placement order from model order: models[0] must carry shapeId mb, and models[1] shapeId ma.
TEST(VoxReader, RoundTripsModelsPaletteAndScene) {
    VoxWriter w;
    // Colour indices 1 and 255 get their own colours below and 200 does not, so one model covers
    // both ends of the palette and an entry left at its default. The cell at 3,3,3 is the far
    // corner of the 4x4x4 box.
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
    // Colour indices start at 1 and palette entries at 0, so index 200 reads entry 199.
    EXPECT_EQ(second.ColorOf(1), engine::DefaultVoxPalette()[199]);
}

TEST(VoxReader, FileWithoutPaletteUsesTheDefaultPalette) {
    VoxWriter w;
    // With the same shift by one, index 1 reads palette entry 0 and index 216 reads entry 215.
    w.AddModel({2, 1, 1}, Cells({{0, 0, 0, 1}, {1, 0, 0, 216}}));
    w.SetWritePalette(false);
    auto r = DecodeVox(w.Write(), "nopal.vox");
    ASSERT_TRUE(r.file) << r.error;
    const auto& m = r.file->models[0];
    EXPECT_EQ(m.ColorOf(0), (VoxColor{255, 255, 255, 255}));  // colour index 1: white
    EXPECT_EQ(m.ColorOf(1), (VoxColor{0xee, 0, 0, 255}));     // first entry of the red ramp
    // Entry 1 belongs to colour index 2. It differs from the white before it in blue alone, which
    // pins down both the channel order and the direction in which the default colours run.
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

// Sorting the transforms by id would visit 4 before 10 and list models 0, 1, 0. The expected list
// is 1, 0, 0: shape 5 gives its two models in its own order, then shape 6 gives model 0.
TEST(VoxReader, ModelListFollowsTransformNodesInFileOrder) {
    // Transforms 10 and 4 both hold shapes; 10 comes first in the file. Shape 5 lists two models.
    std::vector<uint8_t> body;
    W::Size(body, {1, 1, 1});
    W::Xyzi(body, Cells({{0, 0, 0, 1}}));
    W::Size(body, {2, 1, 1});
    W::Xyzi(body, Cells({{1, 0, 0, 2}}));
    std::vector<int32_t> children = {10, 4, 8}, both = {1, 0}, first = {0};
    // The root's offset reaches each model below it: 100,0,0 plus transform 10's 1,2,3 makes
    // 101,2,3, while transform 4 has no offset of its own and leaves its model at 100,0,0.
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

// Added as 32-bit integers, 2000000000 + 2000000000 would pass 2147483647 and overflow, which is
// undefined behaviour for signed values. The reader is expected to hold each axis within plus or
// minus 2^30 (1073741824); z, at 5 + 5 = 10, stays exact.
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
    // With no nodes to place them, models are listed once each in the order of their chunks, where
    // a file with a scene graph would leave out an unplaced model.
    w.SetWriteSceneGraph(false);
    auto r = DecodeVox(w.Write(), "old.vox");
    ASSERT_TRUE(r.file) << r.error;
    EXPECT_FALSE(r.file->hasSceneGraph);
    ASSERT_EQ(r.file->models.size(), 2u);
    EXPECT_EQ(r.file->models[1].Size(), (Vector3Int{3, 1, 1}));
}

// Each unknown chunk carries an XYZI chunk as its child. A reader that stepped into the children
// would meet XYZI without a SIZE before it, which refuses the whole file, so a successful load
// shows that content and children are both skipped.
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
    // A given count replaces the one stored in the XYZI chunk while the cells written stay the
    // same, so the chunk can claim 1000 cells and hold one.
    std::vector<uint8_t> body;
    W::Size(body, size);
    W::Xyzi(body, cells, count);
    return body;
}

// Takes the body by value, so the shared good model stays unchanged for the next case. The graph
// callback is a plain function pointer, so a lambda passed here cannot capture anything.
std::vector<uint8_t> WithGraph(std::vector<uint8_t> body, void (*graph)(std::vector<uint8_t>&)) {
    graph(body);
    return W::File(body);
}

// One broken file and a piece of the error it must give. The message is matched as a substring, so
// it can stop before details that are not being tested.
struct Malformed {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
};

// Most cases start from one good model and break a single thing, so the expected message can be
// put down to that change. Byte positions follow from the layout: 8 bytes of magic and version,
// then MAIN's 12-byte chunk header, so the SIZE chunk starts at 20 and its content size at 24.
std::vector<Malformed> MalformedFiles() {
    auto good = OneModel({2, 2, 2}, {{0, 0, 0, 1}});
    auto cutMain = W::File(good);
    cutMain.resize(cutMain.size() - 3);
    std::vector<uint8_t> lyingChunk = W::File(good);
    lyingChunk[20 + 4] = 0x7f;  // SIZE content size byte: far more than the file holds
    std::vector<uint8_t> negativeChunk = W::File(good);
    // Byte 27 is the top byte of the little-endian content size. Setting it to 0xff turns 12 into
    // a negative number, which a check for too large a size alone would let through.
    negativeChunk[20 + 4 + 3] = 0xff;
    std::vector<uint8_t> notMain = W::File(good);
    notMain[8] = 'X';
    std::vector<uint8_t> shortRgba = good;
    W::Chunk(shortRgba, "RGBA", std::vector<uint8_t>(100, 1));
    std::vector<uint8_t> hugeDict = good;
    {
        // Node id 0, then a dictionary count of a million with no entries behind it. The count has
        // to be held against the bytes left in the chunk before anything is reserved or looped
        // over.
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
        // The dictionary is valid and empty, so parsing gets as far as the child count, which
        // claims 77 ids where no bytes remain.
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

    // Static constants can be named inside a lambda without a capture, which the function pointer
    // taken by WithGraph requires.
    static constexpr int32_t kZero[] = {0}, kOne[] = {1};
    return {
        {"empty", {}, "file is 0 bytes, too short for a header"},
        {"header cut short", {'V', 'O', 'X', ' ', 200, 0, 0}, "file is 7 bytes, too short for a header"},
        {"wrong magic", W::File(good, 200, "VOXX"), "wrong magic 'VOXX'"},
        {"wrong version", W::File(good, 100), "unsupported version 100"},
        {"first chunk not MAIN", notMain, "expected MAIN"},
        {"truncated MAIN", cutMain, "chunk MAIN claims"},
        {"lying chunk size", lyingChunk, "chunk SIZE at offset 20 claims"},
        {"negative chunk size", negativeChunk, "chunk SIZE at offset 20 claims"},
        {"count beyond chunk", W::File(OneModel({4, 4, 4}, {{0, 0, 0, 1}}, 1000)),
         "model 0 claims 1000 cells but its XYZI chunk holds only 1"},
        {"negative count", W::File(OneModel({4, 4, 4}, {}, -1000)), "claims -1000 cells"},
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
                       // Transform 0 holds group 1, whose one child is transform 0 again, so a
                       // walk without cycle detection would not end.
                       W::Transform(b, 0, 1);
                       W::Group(b, 1, kZero);
                   }),
         "cycle through node"},
        {"transform is its own child",
         WithGraph(good, [](std::vector<uint8_t>& b) { W::Transform(b, 0, 0); }), "cycle through node 0"},
        {"duplicate node id",
         WithGraph(good,
                   [](std::vector<uint8_t>& b) {
                       // Both shapes use id 1 but list different models, so keeping either one
                       // would be a guess; the reader must refuse the file instead.
                       W::Transform(b, 0, 1);
                       W::Shape(b, 1, kZero);
                       W::Shape(b, 1, kOne);
                   }),
         "node id 1 is used twice"},
    };
}

// Uses ReadVox rather than DecodeVox because the error must also reach the log at Error level. The
// rfind(prefix, 0) == 0 form tests that the text starts with the file name prefix.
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

// A bad model spoils only itself: the other models load at their usual places in the model list,
// the bad one stands in empty, and one warning line names it.
TEST(VoxReader, BadModelIsLeftOutAndTheOthersLoad) {
    const std::vector<VoxCell> a = {{0, 0, 0, 5}}, b = {{1, 1, 0, 6}}, c = {{0, 1, 1, 7}, {1, 0, 1, 8}};
    // Builds models 0, 1 and 2 with no scene graph, so they are listed in file order. The middle
    // one takes the given cells, and the given size if there is one; its neighbours stay good and
    // show whether reading picks up again after it.
    auto threeModels = [&](std::optional<Vector3Int> badSize, std::vector<VoxCell> badCells) {
        std::vector<uint8_t> body;
        W::Size(body, {2, 2, 2});
        W::Xyzi(body, a);
        W::Size(body, badSize.value_or(Vector3Int{2, 2, 2}));
        W::Xyzi(body, badCells);
        W::Size(body, {2, 2, 2});
        W::Xyzi(body, c);
        return body;
    };
    // Root transform 0 -> group 1 -> transforms 2, 4, 6 holding shape nodes 3, 5, 7 (models 0, 1, 2).
    auto placed = [&](int32_t secondChild, int32_t secondModel, int32_t groupsMiddle) {
        // The defaults for a sound file are 5, 1, 4. Each argument breaks one link: secondChild is
        // the node transform 4 holds, secondModel the model shape 5 lists, and groupsMiddle the
        // middle child of group 1.
        std::vector<uint8_t> body = threeModels(std::nullopt, b);
        const std::vector<int32_t> children = {2, groupsMiddle, 6};
        const int32_t m0[] = {0}, m1[] = {secondModel}, m2[] = {2};
        W::Transform(body, 0, 1);
        W::Group(body, 1, children);
        W::Transform(body, 2, 3);
        W::Shape(body, 3, m0);
        W::Transform(body, 4, secondChild);
        W::Shape(body, 5, m1);
        W::Transform(body, 6, 7);
        W::Shape(body, 7, m2);
        return W::File(body);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string list;  ///< the expected model list: 'a', 'b', 'c' for those models, '-' for a stand-in
        // Part of the one expected warning, or null when the file must load without any.
        const char* message;
    };
    const std::vector<Case> cases = {
        {"side 0", W::File(threeModels(Vector3Int{4, 0, 4}, b)), "a-c", "model 1 has size 4x0x4"},
        {"side over 256", W::File(threeModels(Vector3Int{257, 1, 1}, b)), "a-c",
         "model 1 has size 257x1x1; each side must be 1..256"},
        {"negative side", W::File(threeModels(Vector3Int{4, 4, -2}, b)), "a-c", "model 1 has size 4x4x-2"},
        {"colour index 0", W::File(threeModels(std::nullopt, {{0, 0, 0, 1}, {1, 0, 0, 0}})), "a-c",
         "model 1 cell 1 has colour index 0"},
        {"good file", placed(5, 1, 4), "abc", nullptr},
        {"shape node places a missing model", placed(5, 7, 4), "a-c",
         "shape node 5 refers to model 7, but the file has 3 models"},
        {"transform holds a missing node", placed(99, 1, 4), "ac",
         "transform node 4 refers to node 99, which does not exist"},
        // Transform 4, no longer in the group, is a root of its own and still places its model.
        {"group holds a missing node", placed(5, 1, 42), "abc",
         "group node 1 refers to node 42, which does not exist"},
    };
    const std::map<char, std::vector<VoxCell>> cellsOf = {{'a', a}, {'b', b}, {'c', c}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        engine::LogCapture capture;
        engine::VoxReadResult r = engine::ReadVox(k.bytes, "Mixed.vox");
        ASSERT_TRUE(r.file) << r.error;
        ASSERT_EQ(r.file->models.size(), k.list.size());
        for (size_t i = 0; i < k.list.size(); ++i) {
            const engine::VoxModel& m = r.file->models[i];
            if (k.list[i] == '-') {
                EXPECT_FALSE(m.Usable()) << i;
                EXPECT_EQ(m.CellCount(), 0u) << i;
                EXPECT_EQ(m.Size(), (Vector3Int{1, 1, 1})) << i;
                continue;
            }
            EXPECT_TRUE(m.Usable()) << i;
            EXPECT_TRUE(std::ranges::equal(m.Cells(), cellsOf.at(k.list[i]))) << i;
        }
        if (k.message == nullptr) {
            EXPECT_TRUE(r.warnings.empty());
            EXPECT_FALSE(capture.Contains(engine::LogLevel::Warning, "Mixed.vox"));
            continue;
        }
        ASSERT_EQ(r.warnings.size(), 1u);
        EXPECT_EQ(r.warnings[0].rfind("Vox file Mixed.vox: ", 0), 0u) << r.warnings[0];
        EXPECT_NE(r.warnings[0].find(k.message), std::string::npos) << r.warnings[0];
        // The same fault must give one entry in warnings and one log line, not a line for each
        // place that notices it.
        EXPECT_EQ(capture.Count("Mixed.vox"), 1u);
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, k.message));
    }
}

TEST(VoxReader, AFileFullOfBadModelsLogsABoundedNumberOfLines) {
    std::vector<uint8_t> body;
    for (int i = 0; i < 500; ++i) {
        W::Size(body, {0, 1, 1});
        W::Xyzi(body, {});
    }
    engine::LogCapture capture;
    engine::VoxReadResult r = engine::ReadVox(W::File(body), "Bad.vox");
    ASSERT_TRUE(r.file) << r.error;
    EXPECT_EQ(r.file->models.size(), 500u);
    EXPECT_LT(capture.Count("Bad.vox"), 50u);
    EXPECT_TRUE(capture.Contains("model 0 has size 0x1x1"));
    EXPECT_TRUE(capture.Contains("more bad models or scene nodes are left out"));
}

// A scene graph can place one shape node from many transforms, each placing all of the node's models:
// a few hundred kilobytes could list a hundred million models. The list is counted before it is built.
TEST(VoxReader, ModelListIsBoundedWhateverTheSceneGraphPlaces) {
    // Builds a small file whose list is large: each of the transforms holds the same shape node 0,
    // which lists model 0 modelsPerShape times. The list length is therefore transforms *
    // modelsPerShape.
    auto placing = [](int32_t transforms, int32_t modelsPerShape, int32_t cellsInModel) {
        std::vector<VoxCell> cells;
        // The counter is spread over x, y and z as base-256 digits, so positions do not repeat
        // below 2^24 cells: i = 300 gives x 44, y 1, z 0.
        for (int32_t i = 0; i < cellsInModel; ++i)
            cells.push_back({uint8_t(i), uint8_t(i >> 8), uint8_t(i >> 16), 1});
        std::vector<uint8_t> body;
        W::Size(body, {256, 256, 256});
        W::Xyzi(body, cells);
        W::Shape(body, 0, std::vector<int32_t>(size_t(modelsPerShape), 0));
        for (int32_t t = 1; t <= transforms; ++t)
            W::Transform(body, t, 0);
        return W::File(body);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t listed;        ///< models listed when the file is accepted
        const char* message;  ///< the refusal, or null
    };
    // 256 * 256 is exactly the limit of 65536 and is accepted; 257 * 256 = 65792 is refused. The
    // last case lists 1100 models, well under that limit, but 1100 * 131072 = 144179200 cells pass
    // the separate cell limit of 134217728, which 1024 such models would just reach.
    const std::vector<Case> cases = {
        {"as many models as a file may list", placing(256, 256, 1), engine::kVoxMaxListedModels, nullptr},
        {"one model more", placing(257, 256, 1), 0, "the scene places more than 65536 models"},
        {"sixteen million placements of one small model", placing(4000, 4000, 1), 0,
         "the scene places more than 65536 models"},
        {"a thousand placements of a large model", placing(1100, 1, 1 << 17), 0,
         "hold more than 134217728 cells in all"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        engine::VoxReadResult r = DecodeVox(k.bytes, "Amplified.vox");
        if (k.message == nullptr) {
            ASSERT_TRUE(r.file) << r.error;
            EXPECT_EQ(r.file->models.size(), k.listed);
            continue;
        }
        EXPECT_FALSE(r.file);
        EXPECT_EQ(r.error.rfind("Vox file Amplified.vox: ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(k.message), std::string::npos) << r.error;
    }
}

// Stops one byte short of the full length, since the whole file is valid. A cut that falls neatly
// between two chunks must fail too, because MAIN still claims the bytes that are gone.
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
    // These totals are tied to the seed list, so adding or changing a seed there means updating
    // the expected numbers below.
    int clean = 0, partial = 0;
    for (const voxfuzz::VoxSeed& seed : voxfuzz::MakeVoxSeeds()) {
        auto r = DecodeVox(seed.bytes, seed.name);
        clean += r.file && r.warnings.empty() ? 1 : 0;
        partial += r.file && !r.warnings.empty() ? 1 : 0;
        // A file and an error exclude each other, and one of them is always expected. Warnings
        // come with a file and leave the error empty.
        EXPECT_EQ(r.file.has_value(), r.error.empty()) << seed.name;
    }
    // The first four seeds are well formed, the rest broken on purpose: a missing node and a model
    // too big spoil only themselves, the others the whole file.
    EXPECT_EQ(clean, 4);
    EXPECT_EQ(partial, 2);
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

// The refusals cover a side over 256, a cell at x = 2 in a box two wide, and colour index 0. As no
// model was added, AddInstance(0) has nothing to place and logs the fourth line.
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
