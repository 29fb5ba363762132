#include "bench/voxel_destruction/BenchCommon.h"

namespace bench_destruction {

void PrintCarvePath() {}

}  // namespace bench_destruction
