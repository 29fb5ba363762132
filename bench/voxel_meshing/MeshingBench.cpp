// The shipped greedy job against the plain reference, same run, same grids. Compare the two
// rows of each grid (the "cells/s" counters, or the times) as a ratio; absolute times on shared
// machines mean little.
//
//   bench_voxel_meshing --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//   bench_voxel_meshing --ratios      (median ratio reference / shipped per grid, then exits)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>

#include "game/voxel/meshing/GreedyBuffers.h"
#include "game/voxel/meshing/GreedyMesherJob.h"
#include "game/voxel/meshing/GreedyReference.h"
#include "tests/game/voxel/meshing/MeshingGrids.h"

namespace {

using meshing_grids::Grid;

enum GridKind { kSolid = 0, kRandomHalf = 1, kBuilding = 2 };

const char* KindName(int kind) {
    switch (kind) {
        case kSolid:
            return "solid";
        case kRandomHalf:
            return "random50_8colours";
        default:
            return "building";
    }
}

Grid MakeGrid(int kind, int side) {
    switch (kind) {
        case kSolid:
            return meshing_grids::Solid({side, side, side});
        case kRandomHalf:
            return meshing_grids::Random({side, side, side}, 0.5, 8, 42);
        default:
            return meshing_grids::Building({side, side, side});
    }
}

// The shipped job with its buffers, as a mesher holds them.
struct Shipped {
    game::GreedyBuffers buffers;
    game::GreedyMesherJob job;
    explicit Shipped(const Grid& g) {
        buffers.Allocate(g.size, 0, 3);
        buffers.Bind(job);
        job.inputVoxels = g.cells;
        job.inputPalette = g.palette;
        job.inputSize = g.size;
    }
    size_t Run() {
        game::GreedyMesherJob copy = job;
        copy.Execute();
        return buffers.vertices.size();
    }
};

struct Reference {
    const Grid& grid;
    game::GreedyMeshLists lists;
    size_t Run() {
        game::ReferenceGreedyMesh(grid.cells, grid.palette, grid.size, 1.0f, 0, 3, lists);
        return lists.vertices.size();
    }
};

template <class Mesher>
void RunBench(benchmark::State& state) {
    const Grid g = MakeGrid(int(state.range(0)), int(state.range(1)));
    Mesher mesher{g};
    size_t verts = 0;
    for (auto _ : state) {
        verts = mesher.Run();
        benchmark::DoNotOptimize(verts);
    }
    state.SetLabel(std::string(KindName(int(state.range(0)))) + " " + std::to_string(state.range(1)) + "^3");
    state.counters["cells/s"] =
        benchmark::Counter(double(g.cells.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["vertices"] = double(verts);
}

void Shipped_(benchmark::State& state) {
    RunBench<Shipped>(state);
}
void Reference_(benchmark::State& state) {
    const Grid g = MakeGrid(int(state.range(0)), int(state.range(1)));
    Reference mesher{g, {}};
    size_t verts = 0;
    for (auto _ : state) {
        verts = mesher.Run();
        benchmark::DoNotOptimize(verts);
    }
    state.SetLabel(std::string(KindName(int(state.range(0)))) + " " + std::to_string(state.range(1)) + "^3");
    state.counters["cells/s"] =
        benchmark::Counter(double(g.cells.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["vertices"] = double(verts);
}

void Grids(benchmark::internal::Benchmark* b) {
    for (int side : {64, 128}) {
        for (int kind : {kSolid, kRandomHalf, kBuilding})
            b->Args({kind, side});
    }
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(Reference_)->Name("GreedyReference")->Apply(Grids);
BENCHMARK(Shipped_)->Name("GreedyMesherJob")->Apply(Grids);

}  // namespace
