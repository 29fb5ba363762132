#pragma once
// Parts shared by the carving benchmarks (the ratio table comes from bench/support/RatioReport.h).

namespace bench_destruction {

/// Runs the whole path of carves on a stepped scene and prints frames and milliseconds (CarvePath.cpp).
void PrintCarvePath();

}  // namespace bench_destruction
