#pragma once
// Benchmarks report speed as ratios against a baseline measured in the same run: the machines are
// shared and noisy, so one absolute time says little. This reporter keeps every repetition's time
// and prints each benchmark's median as a multiple of the baseline's median.
//
//   int main(int argc, char** argv) { return bench::RunWithRatios(argc, argv, "BM_StepEmptyWorld", "step
//   time"); }

#include <string>

namespace bench {

/// Runs the benchmarks selected on the command line, then prints "<what> as a ratio to <baseline>"
/// for every benchmark (medians of the repetitions). Returns the process exit code.
int RunWithRatios(int argc, char** argv, const std::string& baseline, const std::string& what);

}  // namespace bench
