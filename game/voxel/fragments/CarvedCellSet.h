#pragma once
// The carved cells of one fragmenting job as an ordered list with constant-time membership. It behaves
// exactly like the plain list the fragment rules are written for (removing a value removes its first
// occurrence and keeps the others in order; entries are drawn by position), without its linear searches.
//
//   game::CarvedCellSet carved;
//   carved.Assign(solidCells);                  // in the order the job keeps them
//   int corner = carved.At(rng.NextIndex(carved.Count()));
//   if (carved.Remove(cellIndex)) { /* the box cell was carved: take it */ }
//
// Contains and Remove run in expected constant time (a hash of cell index to its first live entry);
// At and RemoveAt by position in O(log n) (a Fenwick tree over live entries). One job uses one set.

#include <cstdint>
#include <span>
#include <vector>

namespace game {

class CarvedCellSet {
public:
    /// Replaces the contents with `cells` (non-negative indices), in order; keeps the buffers. Without
    /// `lookup` only the positional operations (Count, At, RemoveAt) may be used.
    void Assign(std::span<const int> cells, bool lookup = true);
    /// Live entries.
    int Count() const { return live; }
    bool Empty() const { return live == 0; }
    /// True when `cell` is a live entry.
    bool Contains(int cell) const;
    /// Removes the first live occurrence of `cell`; false when there is none.
    bool Remove(int cell);
    /// The value of the live entry at `position` (0 .. Count() - 1).
    int At(int position) const;
    /// Removes the live entry at `position` and returns its value.
    int RemoveAt(int position);

private:
    int FindSlot(int cell) const;  // hash slot of `cell`, or -1
    int NthLive(int position) const;
    void Kill(int entry);

    std::vector<int> values;   // the entries as given
    std::vector<int> next;     // next entry with the same value, or -1
    std::vector<int> fenwick;  // 1-based counts of live entries
    std::vector<uint8_t> alive;
    std::vector<int> keys;   // hash: cell index, -1 for a free slot
    std::vector<int> heads;  // hash: first live entry of the cell, -1 once none is left
    std::vector<int> tails;  // hash: last entry of the cell (while assigning)
    uint32_t mask = 0;
    int shift = 32;
    int topBit = 0;
    int live = 0;
    bool hasLookup = false;
};

}  // namespace game
