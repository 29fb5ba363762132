/*
 * Keeps one real time per benchmark name as results arrive, then divides each reference time by
 * that of its fast twin. PrintRatios reads only what ReportRuns stored, so it has to come after
 * the run.
 */
#include "bench/voxel_destruction/BenchCommon.h"

#include <cstdio>

namespace bench_destruction {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.error_occurred) continue;
        const bool aggregate = run.run_type == Run::RT_Aggregate;
        if (aggregate && run.aggregate_name != "median") continue;
        const std::string name = run.run_name.str();
        // The first repetition is stored as a stand-by, and the median row later overwrites it: 5,
        // 7, 6 keeps 5, then 6. Without repetitions no median row comes, and the single time
        // stays.
        if (!aggregate && medians.count(name) != 0) continue;  // repetitions: wait for the median
        medians[name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::PrintRatios() const {
    std::printf("\nspeed-up of the fast kernel over the plain one (ratio of median real times):\n");
    for (const auto& [name, fastTime] : medians) {
        const auto pos = name.find("/fast/");
        if (pos == std::string::npos) continue;
        std::string refName = name;
        refName.replace(pos, 6, "/reference/");
        const auto ref = medians.find(refName);
        if (ref == medians.end() || fastTime <= 0) continue;
        std::string shown = name.substr(0, pos) + "/" + name.substr(pos + 6);
        shown = shown.substr(0, shown.find("/min_time"));
        std::printf("  %-36s %10.1fx\n", shown.c_str(), ref->second / fastTime);
    }
}

}  // namespace bench_destruction
