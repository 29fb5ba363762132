#include "game/voxel/data/SolidBits.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace game {

namespace {

// Solid flags of 8 cells (24 bytes, read as three words g0, g1, g2). The active bytes sit at byte
// offsets 1, 4, 7 | 10, 13 | 16, 19, 22, that is bytes 1, 4, 7 of g0, 2, 5 of g1 and 0, 3, 6 of g2:
// eight different byte slots, so one word holds all eight (byte k holds cell 5, 0, 3, 6, 1, 4, 7, 2).
// A byte test leaves bit 0 of each byte set for a non-zero byte, and one multiply moves the bit of
// byte k to bit 56 + its cell: every partial product either leaves the word or lands below bit 56
// on a bit of its own, so nothing carries into the result.
inline uint64_t SolidBits8(const Voxel* cells) {
    uint64_t g[3];
    std::memcpy(g, cells, sizeof(g));
    constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr uint64_t bytes0 = (0xFFull << 8) | (0xFFull << 32) | (0xFFull << 56);
    constexpr uint64_t bytes1 = (0xFFull << 16) | (0xFFull << 40);
    constexpr uint64_t bytes2 = 0xFFull | (0xFFull << 24) | (0xFFull << 48);
    // The shift for byte k is 56 + cell - 8k.
    constexpr uint64_t gather = (1ull << 61) | (1ull << 48) | (1ull << 43) | (1ull << 38) | (1ull << 25) |
                                (1ull << 20) | (1ull << 15) | (1ull << 2);
    const uint64_t c = (g[0] & bytes0) | (g[1] & bytes1) | (g[2] & bytes2);
    const uint64_t nonZero = ((((c & low7) + low7) | c) & ~low7) >> 7;
    return (nonZero * gather) >> 56;
}

}  // namespace

uint64_t SolidWord(const Voxel* cells, int n) {
    uint64_t m = 0;
    int x = 0;
    if (n >= 64) {
#pragma GCC unroll 8
        for (int g8 = 0; g8 < 8; ++g8)
            m |= SolidBits8(cells + g8 * 8) << (g8 * 8);
        return m;
    }
    for (; x + 8 <= n; x += 8)
        m |= SolidBits8(cells + x) << x;
    for (; x < n; ++x)
        m |= uint64_t(cells[x].active != 0) << x;
    return m;
}

void SolidBits::Reset(engine::Vector3Int l) {
    length = {std::max(l.x, 0), std::max(l.y, 0), std::max(l.z, 0)};
    wordsPerRow = WordsFor(length.x);
    rows = size_t(length.y) * size_t(length.z);
    words.assign(rows * wordsPerRow, 0);
}

void SolidBits::Build(std::span<const Voxel> cells, engine::Vector3Int l) {
    Reset(l);
    const size_t sx = size_t(length.x);
    for (size_t r = 0; r < rows; ++r) {
        const size_t base = r * sx;
        if (base >= cells.size()) break;
        const Voxel* line = cells.data() + base;
        const size_t have = std::min(sx, cells.size() - base);
        uint64_t* out = MutableRow(r);
        for (size_t w = 0; w < wordsPerRow; ++w) {
            const size_t begin = w * 64;
            if (begin >= have) break;
            out[w] = SolidWord(line + begin, int(std::min<size_t>(64, have - begin)));
        }
    }
}

void SolidBits::CopyFrom(const SolidBits& other) {
    length = other.length;
    wordsPerRow = other.wordsPerRow;
    rows = other.rows;
    words.resize(other.words.size());
    if (!words.empty()) std::memcpy(words.data(), other.words.data(), words.size() * sizeof(uint64_t));
}

void SolidBits::Release() {
    length = {0, 0, 0};
    wordsPerRow = 0;
    rows = 0;
    words.clear();
    words.shrink_to_fit();
}

void SolidBits::ClearRun(size_t begin, size_t end) {
    if (begin >= end || length.x <= 0) return;
    const size_t sx = size_t(length.x);
    uint64_t* row = MutableRow(begin / sx);
    size_t x = begin % sx;
    const size_t xEnd = x + (end - begin);
    while (x < xEnd) {
        const size_t b = x & 63;
        const size_t take = std::min<size_t>(64 - b, xEnd - x);
        const uint64_t m = (take == 64 ? ~uint64_t(0) : ((uint64_t(1) << take) - 1)) << b;
        row[x >> 6] &= ~m;
        x += take;
    }
}

size_t SolidBits::Count() const {
    size_t n = 0;
    for (uint64_t w : words)
        n += size_t(PopCount(w));
    return n;
}

bool SolidBits::CountLarger(size_t min) const {
    size_t n = 0;
    for (uint64_t w : words) {
        n += size_t(PopCount(w));
        if (n > min) return true;
    }
    return false;
}

bool SolidBits::Matches(std::span<const Voxel> cells) const {
    SolidBits fresh;
    fresh.Build(cells, length);
    return cells.size() == rows * size_t(length.x) && fresh.words == words;
}

}  // namespace game
