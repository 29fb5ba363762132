/*
 * Decodes the bytes of a .vox file into shapes, a palette and a list of placed models. ReadVoxFile
 * loads a file for ReadVox, which logs what DecodeVox reports; DecodeVox runs a fresh Decoder per
 * call. The decoder checks the header, walks the chunks inside MAIN and collects shapes, colours
 * and scene nodes in its members. The model list is built last, because nodes may refer to nodes
 * and models that come later in the file. Broken structure ends the decode with an error, while an
 * unusable model or a missing reference becomes a warning and the rest still loads.
 */
#include "engine/vox/VoxReader.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <unordered_map>
#include <utility>

namespace engine {

namespace {

/// Reads little-endian values from a byte range; every read is checked against what is left.
class Cursor {
public:
    Cursor() = default;
    explicit Cursor(std::span<const uint8_t> bytes_, size_t base_ = 0) : bytes(bytes_), base(base_) {}
    // Cannot wrap below zero: each read checks what is left before it moves pos, so pos stays
    // within bytes.size().
    size_t Remaining() const { return bytes.size() - pos; }
    size_t Offset() const { return base + pos; }  ///< position in the whole file, for messages
    bool ReadI32(int32_t& v) {
        if (Remaining() < 4) return false;
        const uint8_t* p = bytes.data() + pos;
        // Assembled in unsigned arithmetic so that a top byte of 0x80 or more does not overflow a
        // signed shift; FF FF FF FF gives -1. On failure neither v nor the position changes.
        v = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        pos += 4;
        return true;
    }
    // Hands out a view into the input instead of a copy, so the input must outlive whatever keeps
    // it.
    bool ReadBytes(size_t n, std::span<const uint8_t>& out) {
        if (Remaining() < n) return false;
        out = bytes.subspan(pos, n);
        pos += n;
        return true;
    }
    /// A cursor over the next `n` bytes (which this cursor then skips).
    bool Sub(size_t n, Cursor& out) {
        std::span<const uint8_t> s;
        // Taken before ReadBytes moves the position; afterwards the new cursor would report
        // offsets n bytes too high.
        size_t at = Offset();
        if (!ReadBytes(n, s)) return false;
        out = Cursor(s, at);
        return true;
    }

private:
    std::span<const uint8_t> bytes;
    size_t pos = 0;
    size_t base = 0;
};

std::string ChunkName(std::span<const uint8_t> id) {
    std::string s;
    for (uint8_t c : id)
        s += (c >= 32 && c < 127 && c != '\'') ? char(c) : '?';
    return s;
}

// Compares exactly four bytes, so both sides must have that many; the trailing space in "VOX "
// counts.
bool IdIs(std::span<const uint8_t> id, const char* name) {
    return std::memcmp(id.data(), name, 4) == 0;
}

enum class NodeKind { Transform, Group, Shape };

/// A transform's child once a reference to a missing node has been dropped.
constexpr int32_t kNoChild = -1;

// One record serves all three kinds, so kind decides which fields mean something. The children of
// a shape node are model indices and must not be looked up in nodeOfId.
struct Node {
    NodeKind kind = NodeKind::Transform;
    int32_t id = 0;
    int32_t child = -1;               ///< transform: its child node
    Vector3Int translation{0, 0, 0};  ///< transform: first frame's "_t"
    std::vector<int32_t> children;    ///< group: child nodes; shape: model ids
};

using Dict = std::vector<std::pair<std::string_view, std::string_view>>;

const char* KindName(NodeKind k) {
    return k == NodeKind::Transform ? "transform" : k == NodeKind::Group ? "group" : "shape";
}

/// One decode: collects shapes, palette and nodes, then builds the model list.
class Decoder {
public:
    explicit Decoder(std::string_view fileName_) : fileName(fileName_) {}
    VoxReadResult Run(std::span<const uint8_t> bytes);

private:
    // Keeps the first message, so an outer caller that fails in turn cannot replace the more exact
    // reason found deeper down. Returns false so that callers can write "return Fail(...)".
    bool Fail(std::string what) {
        if (error.empty()) error = fmt::format("Vox file {}: {}", fileName, what);
        return false;
    }
    /// A fault that spoils one model or one scene node only: noted, and the read goes on. A file
    /// full of them gets a bounded number of lines and a count of the rest.
    void Warn(std::string what) {
        // Counted even when no line is stored; Run reports the difference, so 40 faults give 32
        // lines and a note of 8 more.
        ++faults;
        if (warnings.size() < kMaxWarningLines) {
            warnings.push_back(fmt::format("Vox file {}: {}", fileName, what));
        }
    }
    /// An empty 1x1x1 stand-in for a model that cannot be used, carrying the reason.
    static std::shared_ptr<const VoxShape> StandIn(std::string fault) {
        auto shape = std::make_shared<VoxShape>();
        shape->size = {1, 1, 1};
        shape->fault = std::move(fault);
        return shape;
    }
    static constexpr size_t kMaxWarningLines = 32;
    bool ReadHeader(Cursor& c);
    bool ReadMain(Cursor& c);
    bool ReadChunk(std::span<const uint8_t> id, Cursor content, size_t at);
    bool ReadSize(Cursor& c, size_t at);
    bool ReadXyzi(Cursor& c, size_t at);
    bool ReadRgba(Cursor& c, size_t at);
    bool ReadTransform(Cursor& c, size_t at);
    bool ReadGroup(Cursor& c, size_t at);
    bool ReadShape(Cursor& c, size_t at);
    bool ReadString(Cursor& c, std::string_view& out, const char* chunk, size_t at);
    bool ReadDict(Cursor& c, Dict& out, const char* chunk, size_t at);
    bool ReadCount(Cursor& c, int32_t& n, size_t minBytesEach, const char* what, const char* chunk,
                   size_t at);
    bool AddNode(Node node, size_t at);
    bool CheckGraph();
    bool BuildModels();
    std::vector<Vector3Int> ScenePositions() const;
    bool Truncated(const char* chunk, size_t at) {
        return Fail(fmt::format("chunk {} at offset {} is shorter than its contents need", chunk, at));
    }

    std::string fileName;
    std::string error;
    std::vector<std::string> warnings;
    size_t faults = 0;  ///< warnings including those beyond kMaxWarningLines
    VoxFile file;
    // Holds a value between a SIZE chunk and its XYZI chunk. Two SIZE chunks in a row, an XYZI
    // without one, or a SIZE left over at the end fail the decode.
    std::optional<Vector3Int> pendingSize;
    std::string pendingSizeFault;  ///< the pending SIZE is outside the format's range
    size_t pendingSizeAt = 0;
    // Starts as the built-in palette, which stays in force unless an RGBA chunk overwrites all 256
    // entries.
    VoxPalette palette = DefaultVoxPalette();
    std::vector<Node> nodes;                       ///< file order
    // Maps to indices rather than pointers, because nodes reallocates as it grows.
    std::unordered_map<int32_t, size_t> nodeOfId;  ///< node id -> index in nodes
};

bool Decoder::ReadHeader(Cursor& c) {
    std::span<const uint8_t> magic;
    int32_t version = 0;
    // Taken before any read: for a 6-byte file the magic is consumed before the version fails, and
    // Remaining() would then say 2.
    const size_t fileSize = c.Remaining();  // the header is read first: this is the whole file
    if (!c.ReadBytes(4, magic) || !c.ReadI32(version))
        return Fail(fmt::format("file is {} bytes, too short for a header", fileSize));
    if (!IdIs(magic, "VOX ")) return Fail(fmt::format("wrong magic '{}', expected 'VOX '", ChunkName(magic)));
    if (version != 150 && version != 200)
        return Fail(fmt::format("unsupported version {}, expected 150 or 200", version));
    file.version = version;
    return true;
}

// A chunk is a 4-byte id, the byte count n of its content, the byte count m of its child chunks,
// and then those two blocks.
bool Decoder::ReadMain(Cursor& c) {
    std::span<const uint8_t> id;
    int32_t n = 0, m = 0;
    size_t at = c.Offset();
    if (!c.ReadBytes(4, id) || !c.ReadI32(n) || !c.ReadI32(m))
        return Fail(fmt::format("truncated MAIN chunk header at offset {}", at));
    if (!IdIs(id, "MAIN")) return Fail(fmt::format("first chunk is '{}', expected MAIN", ChunkName(id)));
    Cursor children;
    // Both calls fill the same cursor on purpose: the first merely steps over MAIN's own content,
    // the second leaves the block of child chunks to walk.
    if (n < 0 || m < 0 || !c.Sub(size_t(n), children) || !c.Sub(size_t(m), children))
        return Fail(fmt::format("chunk MAIN claims {} + {} bytes but only {} remain", n, m, c.Remaining()));
    // Trailing bytes after MAIN belong to nobody; they are ignored.
    while (children.Remaining() > 0) {
        at = children.Offset();
        if (!children.ReadBytes(4, id) || !children.ReadI32(n) || !children.ReadI32(m))
            return Fail(fmt::format("truncated chunk header at offset {}", at));
        Cursor content, nested;
        // The nested block is stepped over unread, as the chunks of interest lie directly under
        // MAIN. Each pass consumes at least the 12 header bytes, so the loop ends even when both
        // counts are 0.
        if (n < 0 || m < 0 || !children.Sub(size_t(n), content) || !children.Sub(size_t(m), nested))
            return Fail(fmt::format("chunk {} at offset {} claims {} + {} bytes but only {} remain",
                                    ChunkName(id), at, n, m, children.Remaining()));
        // The chunk reader gets its own cursor over the content, so bytes it leaves unread do not
        // shift the start of the next chunk.
        if (!ReadChunk(id, content, at)) return false;
    }
    // Catches a SIZE that is the last of its kind; one followed by another SIZE is caught in
    // ReadSize.
    if (pendingSize)
        return Fail(fmt::format("chunk SIZE at offset {} has no XYZI chunk after it", pendingSizeAt));
    return true;
}

bool Decoder::ReadChunk(std::span<const uint8_t> id, Cursor content, size_t at) {
    if (IdIs(id, "SIZE")) return ReadSize(content, at);
    if (IdIs(id, "XYZI")) return ReadXyzi(content, at);
    if (IdIs(id, "RGBA")) return ReadRgba(content, at);
    if (IdIs(id, "nTRN")) return ReadTransform(content, at);
    if (IdIs(id, "nGRP")) return ReadGroup(content, at);
    if (IdIs(id, "nSHP")) return ReadShape(content, at);
    // PACK (a model count the SIZE/XYZI pairs already give), materials, layers, render settings,
    // cameras, notes, palette maps and anything unknown carry nothing the engine uses.
    return true;
}

bool Decoder::ReadSize(Cursor& c, size_t at) {
    if (pendingSize)
        return Fail(fmt::format("chunk SIZE at offset {} follows a SIZE chunk without XYZI", at));
    int32_t x = 0, y = 0, z = 0;
    if (!c.ReadI32(x) || !c.ReadI32(y) || !c.ReadI32(z)) return Truncated("SIZE", at);
    pendingSizeFault.clear();
    // A bad side is noted here but not yet acted on: the XYZI chunk still has to be read and must
    // still take up a model index. The number in the message is the index that shape will get.
    for (int32_t s : {x, y, z}) {
        if (s < 1 || s > kVoxMaxModelSide)
            pendingSizeFault = fmt::format("model {} has size {}x{}x{}; each side must be 1..{}",
                                           file.shapes.size(), x, y, z, kVoxMaxModelSide);
    }
    pendingSize = Vector3Int{x, y, z};
    pendingSizeAt = at;
    return true;
}

bool Decoder::ReadXyzi(Cursor& c, size_t at) {
    if (!pendingSize) return Fail(fmt::format("chunk XYZI at offset {} has no SIZE chunk before it", at));
    int32_t count = 0;
    if (!c.ReadI32(count)) return Truncated("XYZI", at);
    const size_t model = file.shapes.size();
    // Dividing what is left, rather than multiplying the count, avoids any overflow: with 30 bytes
    // left at most 7 cells are accepted.
    if (count < 0 || size_t(count) > c.Remaining() / 4)
        return Fail(fmt::format("model {} claims {} cells but its XYZI chunk holds only {}", model, count,
                                c.Remaining() / 4));
    std::span<const uint8_t> raw;
    // The result needs no test, since the check above has shown that this many bytes are there.
    c.ReadBytes(size_t(count) * 4, raw);
    const Vector3Int size = *pendingSize;
    pendingSize.reset();
    std::string fault = std::move(pendingSizeFault);
    // A moved-from string has an unspecified value, so it is emptied explicitly before the next
    // SIZE.
    pendingSizeFault.clear();
    // Does not run when the SIZE was already bad and stops at the first bad cell, so a model gives
    // at most one warning.
    for (size_t i = 0; i < size_t(count) && fault.empty(); ++i) {
        if (raw[i * 4 + 3] == 0)
            fault = fmt::format("model {} cell {} has colour index 0 (must be 1..255)", model, i);
    }
    if (!fault.empty()) {
        Warn(fault + "; the model is left out (read as an empty model)");
        // Pushed even though it is unusable, so that later models keep the indices that shape
        // nodes use. The fault is moved only after Warn has built its text from it.
        file.shapes.push_back(StandIn(std::move(fault)));
        return true;
    }
    auto shape = std::make_shared<VoxShape>();
    shape->size = size;
    // A count of 0 is accepted: the shape has no cells and no fault, so it counts as usable.
    shape->cells.resize(size_t(count));
    for (size_t i = 0; i < size_t(count); ++i)
        shape->cells[i] = VoxCell{raw[i * 4], raw[i * 4 + 1], raw[i * 4 + 2], raw[i * 4 + 3]};
    file.shapes.push_back(std::move(shape));
    return true;
}

bool Decoder::ReadRgba(Cursor& c, size_t at) {
    std::span<const uint8_t> raw;
    // A failed read consumes nothing, so Remaining() in the message is still the chunk's full
    // content size.
    if (!c.ReadBytes(256 * 4, raw))
        return Fail(fmt::format("chunk RGBA at offset {} holds {} bytes, expected 1024", at, c.Remaining()));
    // File entry i lands in palette[i] unshifted, which VoxPalette defines as the colour of index
    // i + 1. If a file has several RGBA chunks, the last one wins.
    for (size_t i = 0; i < 256; ++i)
        palette[i] = VoxColor{raw[i * 4], raw[i * 4 + 1], raw[i * 4 + 2], raw[i * 4 + 3]};
    return true;
}

// The result is a view into the input bytes, not terminated by a zero; a length of 0 gives an
// empty string.
bool Decoder::ReadString(Cursor& c, std::string_view& out, const char* chunk, size_t at) {
    int32_t n = 0;
    std::span<const uint8_t> raw;
    if (!c.ReadI32(n) || n < 0 || !c.ReadBytes(size_t(n), raw))
        return Fail(fmt::format("chunk {} at offset {} has a string longer than its chunk", chunk, at));
    out = std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size());
    return true;
}

bool Decoder::ReadCount(Cursor& c, int32_t& n, size_t minBytesEach, const char* what, const char* chunk,
                        size_t at) {
    if (!c.ReadI32(n)) return Truncated(chunk, at);
    // Callers size their vectors by n, so a false count has to be refused before they allocate.
    // minBytesEach is the least one entry can take and must not be 0: a dictionary entry needs two
    // length words, so 40 bytes left allow at most 5 entries.
    if (n < 0 || size_t(n) > c.Remaining() / minBytesEach)
        return Fail(fmt::format("chunk {} at offset {} claims {} {} but holds at most {}", chunk, at, n, what,
                                c.Remaining() / minBytesEach));
    return true;
}

bool Decoder::ReadDict(Cursor& c, Dict& out, const char* chunk, size_t at) {
    int32_t n = 0;
    if (!ReadCount(c, n, 8, "dictionary entries", chunk, at)) return false;
    // Cleared because callers pass the same Dict for several dictionaries in a row.
    out.clear();
    out.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        std::string_view key, value;
        if (!ReadString(c, key, chunk, at) || !ReadString(c, value, chunk, at)) return false;
        out.emplace_back(key, value);
    }
    return true;
}

/// Scene positions saturate at +-2^30 so that no chain of translations (nor a cell offset added
/// later) can overflow.
constexpr int64_t kPositionLimit = int64_t(1) << 30;

Vector3Int AddPositions(Vector3Int a, Vector3Int b) {
    Vector3Int out;
    // Added in 64 bits, since two values at the limit make 2^31, one more than a 32-bit int holds;
    // the clamp then brings the sum back to 2^30.
    for (int axis = 0; axis < 3; ++axis)
        out[axis] = int(std::clamp(int64_t(a[axis]) + int64_t(b[axis]), -kPositionLimit, kPositionLimit));
    return out;
}

/// "x y z" as written in a transform frame; anything unreadable counts as 0 (it only moves the model).
Vector3Int ParseTranslation(std::string_view s) {
    // Axes not reached keep 0: "10 -5 3" gives {10, -5, 3}, while "10 x 3" gives {10, 0, 0}
    // because parsing stops at the first unreadable number.
    Vector3Int t{0, 0, 0};
    const char* p = s.data();
    const char* end = s.data() + s.size();
    for (int axis = 0; axis < 3; ++axis) {
        // std::from_chars does not skip leading blanks itself, so without this loop the second
        // number would already fail.
        while (p < end && *p == ' ')
            ++p;
        int v = 0;
        auto r = std::from_chars(p, end, v);
        // A number too large for int also ends up here, and its axis keeps 0.
        if (r.ec != std::errc()) return t;
        t[axis] = int(std::clamp(int64_t(v), -kPositionLimit, kPositionLimit));
        p = r.ptr;
    }
    return t;
}

bool Decoder::ReadTransform(Cursor& c, size_t at) {
    Node node;
    node.kind = NodeKind::Transform;
    Dict dict;
    int32_t reserved = 0, layer = 0, frames = 0;
    if (!c.ReadI32(node.id)) return Truncated("nTRN", at);
    // The node's own attributes are decoded just to step over them; the fields follow each other
    // without offsets, so the reads must keep this order.
    if (!ReadDict(c, dict, "nTRN", at)) return false;
    if (!c.ReadI32(node.child) || !c.ReadI32(reserved) || !c.ReadI32(layer)) return Truncated("nTRN", at);
    // Each frame is a dictionary, which takes at least its 4-byte entry count.
    if (!ReadCount(c, frames, 4, "frames", "nTRN", at)) return false;
    for (int32_t f = 0; f < frames; ++f) {
        // Later frames are decoded before being skipped, so damage in them still fails the chunk.
        if (!ReadDict(c, dict, "nTRN", at)) return false;
        if (f != 0) continue;  // animation frames beyond the first do not place the model
        // If a frame repeats the key, the last value is kept.
        for (auto& [key, value] : dict)
            if (key == "_t") node.translation = ParseTranslation(value);
    }
    return AddNode(std::move(node), at);
}

bool Decoder::ReadGroup(Cursor& c, size_t at) {
    Node node;
    node.kind = NodeKind::Group;
    Dict dict;
    int32_t n = 0;
    if (!c.ReadI32(node.id)) return Truncated("nGRP", at);
    if (!ReadDict(c, dict, "nGRP", at) || !ReadCount(c, n, 4, "children", "nGRP", at)) return false;
    node.children.resize(size_t(n));
    // The reads cannot fail, because ReadCount has made sure of 4 bytes per child.
    for (int32_t& child : node.children)
        c.ReadI32(child);
    return AddNode(std::move(node), at);
}

bool Decoder::ReadShape(Cursor& c, size_t at) {
    Node node;
    node.kind = NodeKind::Shape;
    Dict dict;
    int32_t n = 0;
    if (!c.ReadI32(node.id)) return Truncated("nSHP", at);
    // A model entry takes at least 8 bytes: its id and the entry count of its dictionary.
    if (!ReadDict(c, dict, "nSHP", at) || !ReadCount(c, n, 8, "models", "nSHP", at)) return false;
    node.children.resize(size_t(n));
    for (int32_t& model : node.children) {
        // When ReadDict has failed it has already set a message, and Fail keeps that one over the
        // text given here.
        if (!c.ReadI32(model) || !ReadDict(c, dict, "nSHP", at)) return Truncated("nSHP", at);
    }
    return AddNode(std::move(node), at);
}

bool Decoder::AddNode(Node node, size_t at) {
    // Refusing negative ids keeps -1 free to mean "no child" in kNoChild.
    if (node.id < 0)
        return Fail(fmt::format("{} node at offset {} has negative id {}", KindName(node.kind), at, node.id));
    // nodes.size() is the index the node will get from the push_back below, so the two steps must
    // stay together.
    auto [it, inserted] = nodeOfId.emplace(node.id, nodes.size());
    if (!inserted) return Fail(fmt::format("node id {} is used twice (second at offset {})", node.id, at));
    nodes.push_back(std::move(node));
    return true;
}

}  // namespace

namespace {

/// Drops references to nodes the file lacks (each named in a warning), names references to models
/// it lacks (they stand in empty), and refuses a graph where a path leads back to itself.
bool Decoder::CheckGraph() {
    // Lists the node ids a node leads to. A shape node yields none, since its children are model
    // indices. The spans point into the nodes, so nodes must not change while one is in use.
    auto edges = [&](const Node& n) -> std::span<const int32_t> {
        if (n.kind == NodeKind::Transform)
            return n.child == kNoChild ? std::span<const int32_t>{} : std::span<const int32_t>{&n.child, 1};
        if (n.kind == NodeKind::Group) return n.children;
        return {};
    };
    // This pass has to finish before the search below, which looks ids up with at() and would
    // throw on a missing one.
    for (Node& n : nodes) {
        auto dangling = [&](int32_t child) {
            if (nodeOfId.count(child)) return false;
            Warn(fmt::format("{} node {} refers to node {}, which does not exist; that branch is left out",
                             KindName(n.kind), n.id, child));
            return true;
        };
        // A child of -1 in the file is also reported as missing, because no node can have that id.
        if (n.kind == NodeKind::Transform && dangling(n.child)) n.child = kNoChild;
        if (n.kind == NodeKind::Group) std::erase_if(n.children, dangling);
        if (n.kind == NodeKind::Shape)
            for (int32_t model : n.children)
                if (model < 0 || size_t(model) >= file.shapes.size())
                    Warn(fmt::format(
                        "shape node {} refers to model {}, but the file has {} models; that entry "
                        "is read as an empty model",
                        n.id, model, file.shapes.size()));
    }
    // Iterative depth-first search: 0 = unseen, 1 = on the current path, 2 = done.
    std::vector<uint8_t> state(nodes.size(), 0);
    std::vector<std::pair<size_t, size_t>> stack;  // node index, next edge
    // Each node gets a turn as root, so a cycle is found even if no path from the first node
    // reaches it.
    for (size_t root = 0; root < nodes.size(); ++root) {
        if (state[root]) continue;
        stack.push_back({root, 0});
        state[root] = 1;
        while (!stack.empty()) {
            auto& [index, next] = stack.back();
            std::span<const int32_t> out = edges(nodes[index]);
            if (next == out.size()) {
                state[index] = 2;
                stack.pop_back();
                continue;
            }
            // The increment must come before the push_back below, which may reallocate the stack
            // and invalidate the references index and next.
            size_t child = nodeOfId.at(out[next++]);
            // Reaching a node on the current path closes a loop, as in A to B to A or a group that
            // lists itself. A node in state 2 is merely shared by several parents, which is
            // allowed.
            if (state[child] == 1)
                return Fail(fmt::format("the node graph has a cycle through node {}", nodes[child].id));
            if (state[child] == 0) {
                state[child] = 1;
                stack.push_back({child, 0});
            }
        }
    }
    return true;
}

/// Scene position of every transform node (its translation plus those of the transforms above it);
/// the graph is acyclic here, and a node with several parents takes the first one's.
std::vector<Vector3Int> Decoder::ScenePositions() const {
    // SIZE_MAX stands for "none" in both tables, since no node index can reach it.
    std::vector<size_t> parent(nodes.size(), SIZE_MAX);  // nearest transform above each node
    std::vector<size_t> up(nodes.size(), SIZE_MAX);      // direct parent of each node
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        auto link = [&](int32_t childId) {
            size_t child = nodeOfId.at(childId);
            // The first parent in file order is kept, so a shared node gets one definite position.
            if (up[child] == SIZE_MAX) up[child] = i;
        };
        if (n.kind == NodeKind::Transform && n.child != kNoChild) link(n.child);
        if (n.kind == NodeKind::Group)
            for (int32_t c : n.children)
                link(c);
    }
    // Nearest transform above each node, resolved once per node (long chains of groups stay linear).
    // Every node on one walk has the same nearest transform as the node where the walk stops.
    std::vector<uint8_t> resolved(nodes.size(), 0);
    std::vector<size_t> walk;
    for (size_t i = 0; i < nodes.size(); ++i) {
        size_t p = i;
        while (!resolved[p]) {
            walk.push_back(p);
            size_t u = up[p];
            // For transform 1 > group 2 > group 3 > transform 4, a walk from 4 passes 3 and stops
            // at 2, whose direct parent is a transform. All three then get 1 as their nearest
            // transform.
            if (u == SIZE_MAX || nodes[u].kind == NodeKind::Transform) {
                parent[p] = u;
                resolved[p] = 1;
                break;
            }
            p = u;
        }
        // Also correct when the walk stopped at a node resolved earlier: that node is not in the
        // list, but its answer holds for all that are.
        for (size_t w : walk) {
            parent[w] = parent[p];
            resolved[w] = 1;
        }
        walk.clear();
    }
    std::vector<Vector3Int> position(nodes.size(), Vector3Int{0, 0, 0});
    std::vector<uint8_t> done(nodes.size(), 0);
    std::vector<size_t> chain;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].kind != NodeKind::Transform || done[i]) continue;
        // Collects the transforms upwards until one with a known position or the top. Working
        // without recursion keeps a deeply nested file from exhausting the call stack.
        for (size_t p = i; p != SIZE_MAX && !done[p]; p = parent[p])
            chain.push_back(p);
        // Goes from the topmost transform down, so the parent's position is ready when it is
        // added: {10, 0, 0} above {0, 5, 0} gives {10, 5, 0}.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            size_t p = parent[*it];
            position[*it] =
                AddPositions(nodes[*it].translation, p == SIZE_MAX ? Vector3Int{0, 0, 0} : position[p]);
            done[*it] = 1;
        }
        chain.clear();
    }
    // Groups and shapes keep zero here; BuildModels reads the entries of transforms alone.
    return position;
}

bool Decoder::BuildModels() {
    // Made after the last chunk is read, because an RGBA chunk may follow the models. All list
    // entries share this one copy.
    auto palettePtr = std::make_shared<const VoxPalette>(palette);
    file.palette = palettePtr;
    const auto missing = StandIn("the scene places a model the file does not have");
    auto known = [&](int32_t shapeId) { return shapeId >= 0 && size_t(shapeId) < file.shapes.size(); };
    auto add = [&](int32_t shapeId, Vector3Int position) {
        if (known(shapeId)) {
            file.models.push_back(VoxModel{shapeId, file.shapes[size_t(shapeId)], palettePtr, position});
        } else {
            // The id -1 marks an entry whose model is missing; the number the file gave appears in
            // CheckGraph's warning.
            file.models.push_back(VoxModel{-1, missing, palettePtr, position});
        }
    };
    file.hasSceneGraph = !nodes.empty();
    if (!file.hasSceneGraph) {
        // Older writers store models without a scene graph; list them in file order.
        for (size_t i = 0; i < file.shapes.size(); ++i)
            add(int32_t(i), Vector3Int{0, 0, 0});
        return true;
    }
    // Must come before placedShape and ScenePositions are used, as both rely on existing ids and
    // the latter on a graph without cycles.
    if (!CheckGraph()) return false;
    // Many transforms may place one shape node, each placing all of its models: the list can grow
    // with the square of the file's size. Count it before building it.
    auto placedShape = [&](const Node& t) -> const Node* {
        if (t.kind != NodeKind::Transform || t.child == kNoChild) return nullptr;
        const Node& child = nodes[nodeOfId.at(t.child)];
        return child.kind == NodeKind::Shape ? &child : nullptr;
    };
    // For example, 1000 transforms over one shape node with 1000 models would list 1,000,000
    // entries. References to missing models count as entries but add no cells.
    uint64_t listed = 0, cells = 0;
    for (const Node& t : nodes) {
        const Node* shape = placedShape(t);
        if (!shape) continue;
        listed += shape->children.size();
        for (int32_t model : shape->children)
            cells += known(model) ? file.shapes[size_t(model)]->cells.size() : 0;
        // Tested inside the loop, so counting stops soon after a limit is passed and nothing has
        // been built by then.
        if (listed > kVoxMaxListedModels)
            return Fail(fmt::format("the scene places more than {} models, the most a file may list",
                                    kVoxMaxListedModels));
        if (cells > kVoxMaxListedCells)
            return Fail(
                fmt::format("the models the scene places hold more than {} cells in all, the most "
                            "a file may list",
                            kVoxMaxListedCells));
    }
    file.models.reserve(size_t(listed));
    std::vector<Vector3Int> positions = ScenePositions();
    // The list follows the file order of the transform nodes, not the order of the tree, and model
    // indices depend on this. It uses the same placedShape as the count, so the reserved size is
    // exact.
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node* shape = placedShape(nodes[i]);
        if (!shape) continue;
        for (int32_t model : shape->children)
            add(model, positions[i]);
    }
    return true;
}

// Moves the members into the result, so a Decoder is good for one run. A step runs only if those
// before it succeeded.
VoxReadResult Decoder::Run(std::span<const uint8_t> bytes) {
    Cursor c(bytes);
    VoxReadResult result;
    if (ReadHeader(c) && ReadMain(c) && BuildModels()) {
        result.file = std::move(file);
        result.warnings = std::move(warnings);
        if (faults > result.warnings.size())
            result.warnings.push_back(
                fmt::format("Vox file {}: {} more bad models or scene nodes are left out", fileName,
                            faults - result.warnings.size()));
    } else {
        // result.file stays empty, which is what callers test; warnings gathered before the
        // failure are not passed on.
        result.error = error;
    }
    return result;
}

}  // namespace

// Does not log. Cells, colours and texts are copied into the result, so the input bytes may be
// freed afterwards.
VoxReadResult DecodeVox(std::span<const uint8_t> bytes, std::string_view fileName) {
    return Decoder(fileName).Run(bytes);
}

VoxReadResult ReadVox(std::span<const uint8_t> bytes, std::string_view fileName) {
    VoxReadResult r = DecodeVox(bytes, fileName);
    if (!r.file) Debug::LogError(r.error);
    for (const std::string& line : r.warnings)
        Debug::LogWarning(line);
    return r;
}

VoxReadResult ReadVoxFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The limit is tested before the buffer is allocated. After a failed file_size the size is a
    // huge value, which is why the message below looks at the stream and ec first.
    if (!in || ec || size > kVoxMaxFileBytes) {
        VoxReadResult r;
        r.error = (!in || ec) ? fmt::format("Vox file {}: cannot be opened", path.string())
                              : fmt::format("Vox file {}: {} bytes is more than the {} byte limit",
                                            path.string(), size, kVoxMaxFileBytes);
        Debug::LogError(r.error);
        return r;
    }
    std::vector<uint8_t> bytes(size);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
    // A short read is not refused here: the buffer is cut to the bytes that arrived, and the
    // decoder's own length checks judge them.
    if (size_t(in.gcount()) != size) bytes.resize(size_t(in.gcount()));
    return ReadVox(bytes, path.string());
}

}  // namespace engine
