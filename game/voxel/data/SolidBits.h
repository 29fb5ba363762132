#pragma once
// The solid flags of a grid's cells, one bit per cell, in rows along x: row r = y + length.y * z holds
// WordsPerRow() words, cell x in bit x & 63 of word x >> 6; bits past the row's end stay clear. A grid
// keeps one beside its cells and changes it with every write (VoxelData::SetCell, EmptyCells), so the
// mesher, the labelling and the counts read 64 cells a word instead of three bytes a cell.
//
//   game::SolidBits bits;
//   bits.Build(cells, length);                  // from cells
//   bits.Set(index, true);                      // a cell became solid
//   const uint64_t* row = bits.Row(y + length.y * z);
//
// A plain value; any thread may read it, writes are its owner's (the grid's main-thread door).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "game/voxel/data/Voxel.h"

namespace game {

class SolidBits {
public:
    /// Words of one row of a grid `sideX` cells wide.
    static constexpr size_t WordsFor(int sideX) { return sideX > 0 ? (size_t(sideX) + 63) >> 6 : 0; }

    SolidBits() = default;
    /// A grid of `length` with every bit clear.
    explicit SolidBits(engine::Vector3Int length) { Reset(length); }

    /// Every bit clear for a grid of `length` (a side below 0 counts as 0).
    void Reset(engine::Vector3Int length);
    /// The bits of `cells` (a grid of `length`, cell order x fastest); cells past the end of a short
    /// span read as empty.
    void Build(std::span<const Voxel> cells, engine::Vector3Int length);
    /// Copies another grid's bits, reusing this one's storage when it is large enough.
    void CopyFrom(const SolidBits& other);
    /// Releases the storage (size 0).
    void Release();

    engine::Vector3Int Length() const { return length; }
    size_t WordsPerRow() const { return wordsPerRow; }
    size_t RowCount() const { return rows; }
    std::span<const uint64_t> Words() const { return words; }
    const uint64_t* Row(size_t row) const { return words.data() + row * wordsPerRow; }
    uint64_t* MutableRow(size_t row) { return words.data() + row * wordsPerRow; }

    /// Bit of cell `index` (x + length.x * (y + length.y * z)).
    bool Test(size_t index) const {
        const size_t sx = size_t(length.x);
        const size_t x = index % sx;
        return (Row(index / sx)[x >> 6] >> (x & 63)) & 1;
    }
    /// Sets or clears the bit of cell `index`.
    void Set(size_t index, bool solid) {
        const size_t sx = size_t(length.x);
        const size_t x = index % sx;
        uint64_t& w = MutableRow(index / sx)[x >> 6];
        const uint64_t bit = uint64_t(1) << (x & 63);
        w = solid ? (w | bit) : (w & ~bit);
    }
    /// Clears the bits of cells [begin, end), which lie in one row.
    void ClearRun(size_t begin, size_t end);
    /// Number of set bits.
    size_t Count() const;
    /// True as soon as more than `min` bits are set.
    bool CountLarger(size_t min) const;
    /// True when these bits are exactly the solid flags of `cells`.
    bool Matches(std::span<const Voxel> cells) const;

private:
    engine::Vector3Int length{0, 0, 0};
    size_t wordsPerRow = 0;
    size_t rows = 0;
    std::vector<uint64_t> words;
};

/// Set bits of a word. The builds target plain x86-64 and 64-bit ARM without a population-count
/// instruction guaranteed, where std::popcount becomes a library call; the bit-parallel sum inlines.
inline int PopCount(uint64_t w) {
#if defined(__POPCNT__) || defined(__aarch64__)
    return __builtin_popcountll(w);
#else
    w = w - ((w >> 1) & 0x5555555555555555ull);
    w = (w & 0x3333333333333333ull) + ((w >> 2) & 0x3333333333333333ull);
    w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return int((w * 0x0101010101010101ull) >> 56);
#endif
}

/// Solid flags of 64 consecutive cells (fewer when `n` < 64; the others read as empty) as one word.
uint64_t SolidWord(const Voxel* cells, int n);

}  // namespace game
