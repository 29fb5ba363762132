/*
 * Collects the real time of every repetition while the benchmarks run, then prints ratios of
 * medians below the console table. Both entry points pass a reporter to RunSpecifiedBenchmarks,
 * which fills its map, so the ratios can be worked out only after that call returns. One divides
 * by a single named baseline; the other pairs names that differ in one path segment.
 */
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
        // Aggregate rows (mean, median, stddev) are skipped, since mixing them with the
        // repetitions would distort the median taken later.
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                times[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
        ConsoleReporter::ReportRuns(runs);
    }
};

// Takes a copy because sorting must not reorder the caller's list. An even count gives the upper
// middle value: 1, 2, 3, 4 yields 3. Empty input yields 0, which callers treat as no result.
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
    static const std::string kFast = "/fast/", kReference = "/reference/", kPlain = "/plain/";
    bool anyPlain = false;
    for (const auto& entry : reporter.times)
        anyPlain = anyPlain || entry.first.find(kPlain) != std::string::npos;
    std::printf("\n%s (ratio of median real times):\n", what.c_str());
    if (anyPlain) std::printf("  %-36s %11s %14s\n", "", "over plain", "over reference");
    // The twin's median over the fast one's; "-" when the twin did not run.
    auto ratio = [&](const std::string& name, size_t pos, const std::string& kind, double fast) {
        std::string twin = name;
        // With pos 3, "cut/fast/a" becomes "cut/reference/a".
        twin.replace(pos, kFast.size(), kind);
        const auto it = reporter.times.find(twin);
        char text[32] = "-";
        if (it != reporter.times.end()) std::snprintf(text, sizeof(text), "%.1fx", Median(it->second) / fast);
        return std::make_pair(it != reporter.times.end(), std::string(text));
    };
    for (const auto& [name, t] : reporter.times) {
        const size_t pos = name.find(kFast);
        const double fast = Median(t);
        // A zero median would otherwise become the divisor in ratio().
        if (pos == std::string::npos || fast <= 0) continue;
        const auto [hasRef, ref] = ratio(name, pos, kReference, fast);
        const auto [hasPlain, plain] = ratio(name, pos, kPlain, fast);
        if (!hasRef && !hasPlain) continue;
        // "cut/fast/a" is shown as "cut/a"; a name without "/min_time" stays whole, as find then
        // returns npos.
        std::string shown = name.substr(0, pos) + "/" + name.substr(pos + kFast.size());
        shown = shown.substr(0, shown.find("/min_time"));
        if (anyPlain)
            std::printf("  %-36s %11s %14s\n", shown.c_str(), plain.c_str(), ref.c_str());
        else
            std::printf("  %-36s %10s\n", shown.c_str(), ref.c_str());
    }
    if (after) after();
    benchmark::Shutdown();
    return 0;
}

int RunWithRatios(int argc, char** argv, const std::string& baseline, const std::string& what) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A baseline that did not run gets an empty list here, so its median is 0 and the table is
    // skipped.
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
