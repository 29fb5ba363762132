#pragma once
// Benchmarks report speed as ratios against a baseline measured in the same run: the machines are
// shared and noisy, so one absolute time says little. This reporter keeps every repetition's time
// and prints each benchmark's median as a multiple of the baseline's median.
//
//   int main(int argc, char** argv) { return bench::RunWithRatios(argc, argv, "BM_StepEmptyWorld", "step
//   time"); }
//
// Kernels measured against a plain version register both as twins, "cut/fast/<case>" and
// "cut/reference/<case>", and print the speed-up of each pair:
//
//   return bench::RunWithPairedRatios(argc, argv, "speed-up of the fast kernel over the plain one");

#include <functional>
#include <string>

namespace bench {

/// Runs the benchmarks selected on the command line, then prints "<what> as a ratio to <baseline>"
/// for every benchmark (medians of the repetitions). Returns the process exit code.
int RunWithRatios(int argc, char** argv, const std::string& baseline, const std::string& what);

/// Runs the benchmarks selected on the command line, then prints "<what> (ratio of median real times):"
/// and, for every benchmark named ".../fast/..." that has a ".../reference/..." or ".../plain/..." twin,
/// each twin's median over its own, under the name without "fast/" (two columns, over plain and over
/// reference, once any plain twin ran). `after` (may be empty) runs once the benchmarks are done, for
/// tables of the program's own. Unknown arguments: exit code 1 and nothing runs.
int RunWithPairedRatios(int argc, char** argv, const std::string& what,
                        const std::function<void()>& after = {});

}  // namespace bench
