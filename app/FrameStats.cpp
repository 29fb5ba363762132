/*
 * Formats one frame's figures as space-separated names and values without a newline, which
 * FrameRunner::Print adds when it prints the line.
 */
#include "app/FrameStats.h"

#include <fmt/format.h>

namespace app {

std::string FormatFigures(const FrameFigures& f) {
    return fmt::format(
        "frame {} sim_ms {:.3f} render_ms {:.3f} draws {} tris {} voxel_objects {} fragments {} sim_cpu_ms "
        "{:.3f}",
        f.frame, f.simulationMs, f.renderMs, f.drawCalls, f.triangles, f.voxelObjects, f.fragments,
        f.simulationCpuMs);
}

}  // namespace app
