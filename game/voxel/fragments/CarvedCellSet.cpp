#include "game/voxel/fragments/CarvedCellSet.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace game {

namespace {
uint32_t HashCell(int cell, int shift) {
    return shift >= 32 ? 0u : (uint32_t(cell) * 0x9E3779B1u) >> shift;
}
}  // namespace

void CarvedCellSet::Assign(std::span<const int> cells, bool lookup) {
    const int n = static_cast<int>(cells.size());
    values.assign(cells.begin(), cells.end());
    next.assign(n, -1);
    alive.assign(n, 1);
    live = n;

    // Fenwick tree with every entry live, built in linear time, padded to a power of two with dead
    // entries so that the descent in NthLive needs no bounds test.
    const int padded = n > 0 ? static_cast<int>(std::bit_ceil(uint32_t(n))) : 0;
    fenwick.assign(size_t(padded) + 1, 0);
    for (int i = 1; i <= padded; ++i) {
        if (i <= n) fenwick[i] += 1;
        const int parent = i + (i & -i);
        if (parent <= padded) fenwick[parent] += fenwick[i];
    }
    topBit = padded;

    hasLookup = lookup;
    if (!lookup) {
        keys.clear();
        heads.clear();
        return;
    }
    // Open addressing at a load of at most one half.
    const uint32_t capacity = std::max(2u, std::bit_ceil(uint32_t(std::max(1, n)) * 2u));
    mask = capacity - 1;
    shift = 32 - std::countr_zero(capacity);
    keys.assign(capacity, -1);
    heads.assign(capacity, -1);
    tails.assign(capacity, -1);
    for (int e = 0; e < n; ++e) {
        const int cell = values[e];
        uint32_t slot = HashCell(cell, shift);
        while (keys[slot] != -1 && keys[slot] != cell)
            slot = (slot + 1) & mask;
        if (keys[slot] == -1) {
            keys[slot] = cell;
            heads[slot] = e;
        } else {
            next[tails[slot]] = e;
        }
        tails[slot] = e;
    }
}

int CarvedCellSet::FindSlot(int cell) const {
    if (keys.empty() || cell < 0) return -1;
    uint32_t slot = HashCell(cell, shift);
    while (keys[slot] != -1) {
        if (keys[slot] == cell) return static_cast<int>(slot);
        slot = (slot + 1) & mask;
    }
    return -1;
}

bool CarvedCellSet::Contains(int cell) const {
    const int slot = FindSlot(cell);
    return slot >= 0 && heads[slot] >= 0;
}

void CarvedCellSet::Kill(int entry) {
    alive[entry] = 0;
    --live;
    for (int i = entry + 1; i < static_cast<int>(fenwick.size()); i += i & -i)
        fenwick[i] -= 1;
    if (!hasLookup) return;
    // Keep every head live so that Contains stays a plain look-up: skip entries removed by position.
    const int slot = FindSlot(values[entry]);
    int head = heads[slot];
    while (head >= 0 && !alive[head])
        head = next[head];
    heads[slot] = head;
}

bool CarvedCellSet::Remove(int cell) {
    const int slot = FindSlot(cell);
    if (slot < 0 || heads[slot] < 0) return false;
    Kill(heads[slot]);
    return true;
}

int CarvedCellSet::NthLive(int position) const {
    // Smallest entry whose prefix count of live entries is position + 1; the steps are branch-free
    // because which way the descent goes is as good as random.
    int index = 0;
    int remaining = position + 1;
    for (int step = topBit; step > 0; step >>= 1) {
        const int probe = index + step;
        const int count = probe < static_cast<int>(fenwick.size()) ? fenwick[probe] : remaining;
        const bool right = count < remaining;
        index = right ? probe : index;
        remaining -= right ? count : 0;
    }
    return index;  // 0-based entry
}

int CarvedCellSet::At(int position) const {
    assert(position >= 0 && position < live);
    return values[NthLive(position)];
}

int CarvedCellSet::RemoveAt(int position) {
    assert(position >= 0 && position < live);
    const int entry = NthLive(position);
    const int value = values[entry];
    Kill(entry);
    return value;
}

}  // namespace game
