/*
 * Labels face-connected solid cells, then copies each loose component into a box of its own.
 * Labelling keeps provisional labels in the caller's span and their equivalences in a parent
 * table, so the first pass must end before the second overwrites them with final labels. Cutting
 * takes such final labels and gathers members per component before laying the boxes end to end in
 * one array. Both walk x fastest, then y, then z, so the running index equals x + lx * (y + ly *
 * z).
 */
#include "bench/voxel_isolation/PlainForms.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bench_plain {

namespace {

using game::IsolationLabel;

uint32_t Find(std::vector<uint32_t>& parent, uint32_t a) {
    while (parent[a] != a) {
        // Pointing at the grandparent shortens the path for later lookups; a root is its own
        // parent, so this never steps past it.
        parent[a] = parent[parent[a]];
        a = parent[a];
    }
    return a;
}

void Union(std::vector<uint32_t>& parent, uint32_t a, uint32_t b) {
    a = Find(parent, a);
    b = Find(parent, b);
    if (a == b) return;
    // The smaller root wins, so parents never exceed their children and label 1 stays the root of
    // the anchored set.
    if (a < b)
        parent[b] = a;
    else
        parent[a] = b;
}

// Whether cell (x, y, z) lies on the origin face.
bool OnFace(game::IsolationOrigin origin, int x, int y, int z, const engine::Vector3Int& l) {
    switch (origin) {
        case game::IsolationOrigin::XPos:
            return x == l.x - 1;
        case game::IsolationOrigin::XNeg:
            return x == 0;
        case game::IsolationOrigin::YPos:
            return y == l.y - 1;
        case game::IsolationOrigin::YNeg:
            return y == 0;
        case game::IsolationOrigin::ZPos:
            return z == l.z - 1;
        case game::IsolationOrigin::ZNeg:
            return z == 0;
        case game::IsolationOrigin::None:
            return false;
    }
    return false;
}

}  // namespace

void LabelUnionFind(std::span<const game::Voxel> cells, const engine::Vector3Int& length,
                    game::IsolationOrigin origin, std::span<IsolationLabel> labels) {
    const size_t lx = size_t(length.x), lxy = size_t(length.x) * size_t(length.y);
    // Provisional label 1 is the anchor; fresh labels start at 2.
    std::vector<uint32_t> parent = {0, 1};
    bool anchoredFirst = false;
    size_t i = 0;
    for (int z = 0; z < length.z; ++z)
        for (int y = 0; y < length.y; ++y)
            for (int x = 0; x < length.x; ++x, ++i) {
                if (cells[i].active == 0) {
                    labels[i] = 0;
                    continue;
                }
                const uint32_t ax = x > 0 ? labels[i - 1] : 0;
                const uint32_t ay = y > 0 ? labels[i - lx] : 0;
                const uint32_t az = z > 0 ? labels[i - lxy] : 0;
                // Takes the smallest neighbour label: with 5, 3 and 0 the cell gets 3, and 5 is
                // then joined to 3.
                uint32_t l = 0;
                for (uint32_t n : {ax, ay, az})
                    if (n != 0) l = l == 0 ? n : std::min(l, n);
                if (l == 0) {
                    l = uint32_t(parent.size());
                    parent.push_back(l);
                }
                for (uint32_t n : {ax, ay, az})
                    if (n != 0 && n != l) Union(parent, l, n);
                labels[i] = l;
                // Without an origin face, the first solid cell in scan order anchors its component
                // instead.
                if (origin == game::IsolationOrigin::None ? !anchoredFirst : OnFace(origin, x, y, z, length))
                    Union(parent, 1, l);
                anchoredFirst = true;
            }
    // Indexed by root, 0 meaning no number yet; loose roots 3 and 7 become 2 and 3, closing the
    // gaps left by merges.
    std::vector<uint32_t> final(parent.size(), 0);
    const uint32_t anchor = Find(parent, 1);
    uint32_t next = 2;
    for (size_t c = 0; c < labels.size(); ++c) {
        if (labels[c] == 0) continue;
        const uint32_t r = Find(parent, labels[c]);
        if (r == anchor) {
            labels[c] = 1;
        } else {
            if (final[r] == 0) final[r] = next++;
            labels[c] = final[r];
        }
    }
}

void CutOnePass(std::span<const IsolationLabel> labels, std::span<const game::Voxel> cells,
                const engine::Vector3Int& length, game::IsolationCut& out) {
    out.Clear();
    struct Part {
        IsolationLabel label;
        engine::Vector3Int lo, hi;
        std::vector<uint32_t> members;
    };
    std::vector<Part> parts;
    std::vector<int32_t> partOf;  // by label; -1: none yet
    size_t i = 0;
    for (int z = 0; z < length.z; ++z)
        for (int y = 0; y < length.y; ++y)
            for (int x = 0; x < length.x; ++x, ++i) {
                const IsolationLabel g = labels[i];
                if (g <= game::kAnchoredLabel) continue;
                // Grows on demand: a first label of 5 gives six entries, the new ones -1.
                if (partOf.size() <= g) partOf.resize(size_t(g) + 1, -1);
                if (partOf[g] < 0) {
                    partOf[g] = int32_t(parts.size());
                    parts.push_back({g, {x, y, z}, {x, y, z}, {}});
                }
                // Taken after the push_back, which may move the parts.
                Part& p = parts[size_t(partOf[g])];
                p.lo = {std::min(p.lo.x, x), std::min(p.lo.y, y), std::min(p.lo.z, z)};
                p.hi = {std::max(p.hi.x, x), std::max(p.hi.y, y), std::max(p.hi.z, z)};
                p.members.push_back(uint32_t(i));
            }
    const size_t lx = size_t(length.x), lxy = size_t(length.x) * size_t(length.y);
    for (const Part& p : parts) {
        game::IsolationFragmentBox box;
        box.lowest = p.lo;
        // Both corners are inclusive, hence the 1: x from 3 to 5 is 3 cells wide.
        box.size = p.hi - p.lo + engine::Vector3Int(1);
        box.firstCell = out.cells.size();
        box.solidCount = p.members.size();
        box.label = p.label;
        // Starts the box empty, so cells of other components inside it are not copied along.
        out.cells.resize(out.cells.size() + box.CellCount(), game::Voxel::emptyVoxel);
        const size_t bx = size_t(box.size.x), bxy = bx * size_t(box.size.y);
        for (uint32_t c : p.members) {
            // Undoes the running index: with lx 4 and length.y 3, cell 17 is x 1, y 1, z 1.
            const size_t x = c % lx, y = (c / lx) % size_t(length.y), z = c / lxy;
            out.cells[box.firstCell + (x - size_t(p.lo.x)) + bx * (y - size_t(p.lo.y)) +
                      bxy * (z - size_t(p.lo.z))] = cells[c];
        }
        out.fragments.push_back(box);
    }
}

}  // namespace bench_plain
