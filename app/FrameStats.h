#pragma once
// Per-frame figures for --stats: where the frame's time went and what was drawn.

#include <cstdint>
#include <string>

namespace app {

struct FrameFigures {
    uint64_t frame = 0;
    double simulationMs = 0;  ///< the frame loop without drawing (wall time)
    double simulationCpuMs =
        0;  ///< the same, as the main thread's CPU time: what the frame cost, not the machine's load
    double renderMs = 0;  ///< drawing every camera
    int drawCalls = 0;
    int64_t triangles = 0;
    int voxelObjects = 0;  ///< live voxel objects (buildings, parts)
    int fragments = 0;     ///< live flying fragments
};

/// One line of text per frame, stable field order, for people and scripts.
std::string FormatFigures(const FrameFigures& f);

}  // namespace app
