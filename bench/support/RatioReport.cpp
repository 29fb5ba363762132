#include "bench/support/RatioReport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace bench {
namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::vector<double>> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                times[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
        ConsoleReporter::ReportRuns(runs);
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int RunWithRatios(int argc, char** argv, const std::string& baseline, const std::string& what) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double base = Median(reporter.times[baseline]);
    if (base > 0) {
        std::printf("\n%s as a ratio to %s (medians of the repetitions):\n", what.c_str(), baseline.c_str());
        for (const auto& [name, t] : reporter.times)
            std::printf("  %-32s %10.1f x\n", name.c_str(), Median(t) / base);
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
