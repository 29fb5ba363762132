#include "engine/vox/VoxFile.h"

namespace engine {

namespace {

// The format's built-in palette, generated from its regular layout rather than stored as a table:
// colour indices 1..215 are a 6-level colour cube (blue fastest, then green, then red, from 0xff down
// to 0x00, black left out), 216..255 four 10-step ramps of red, green, blue and grey.
VoxPalette MakeDefaultPalette() {
    static constexpr uint8_t kCube[6] = {0xff, 0xcc, 0x99, 0x66, 0x33, 0x00};
    static constexpr uint8_t kRamp[10] = {0xee, 0xdd, 0xbb, 0xaa, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
    VoxPalette p{};
    size_t index = 1;  // colour index; VoxPalette entry index - 1 holds it
    auto put = [&](uint8_t r, uint8_t g, uint8_t b) { p[index++ - 1] = VoxColor{r, g, b, 255}; };
    for (uint8_t r : kCube)
        for (uint8_t g : kCube)
            for (uint8_t b : kCube)
                if (r || g || b) put(r, g, b);
    for (uint8_t v : kRamp)
        put(v, 0, 0);
    for (uint8_t v : kRamp)
        put(0, v, 0);
    for (uint8_t v : kRamp)
        put(0, 0, v);
    for (uint8_t v : kRamp)
        put(v, v, v);
    // index is now 256; the last VoxPalette entry (colour index 256) does not exist in files and
    // stays transparent black, as the format's table has it at position 0.
    p[255] = VoxColor{0, 0, 0, 0};
    return p;
}

}  // namespace

const VoxPalette& DefaultVoxPalette() {
    static const VoxPalette palette = MakeDefaultPalette();
    return palette;
}

}  // namespace engine
