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
    RatioReporter() : ConsoleReporter(OO_Tabular) {}  // no colour codes: the output is kept in logs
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

int RunWithPairedRatios(int argc, char** argv, const std::string& what, const std::function<void()>& after) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    static const std::string kFast = "/fast/", kReference = "/reference/";
    std::printf("\n%s (ratio of median real times):\n", what.c_str());
    for (const auto& [name, t] : reporter.times) {
        const size_t pos = name.find(kFast);
        if (pos == std::string::npos) continue;
        std::string twin = name;
        twin.replace(pos, kFast.size(), kReference);
        const auto ref = reporter.times.find(twin);
        const double fast = Median(t);
        if (ref == reporter.times.end() || fast <= 0) continue;
        std::string shown = name.substr(0, pos) + "/" + name.substr(pos + kFast.size());
        shown = shown.substr(0, shown.find("/min_time"));
        std::printf("  %-36s %10.1fx\n", shown.c_str(), Median(ref->second) / fast);
    }
    if (after) after();
    benchmark::Shutdown();
    return 0;
}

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
