#pragma once
// Reporting shared by the carving benchmarks: medians of every run and the fast-over-reference ratios.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench_destruction {

/// Console output as usual; keeps the median (or only) real time of every run for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override;
    /// "name  ratio" for every ".../fast/..." run that has a ".../reference/..." twin.
    void PrintRatios() const;

private:
    std::map<std::string, double> medians;
};

/// Runs the whole path of carves on a stepped scene and prints frames and milliseconds (CarvePath.cpp).
void PrintCarvePath();

}  // namespace bench_destruction
