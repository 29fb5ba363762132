// Labelling, cutting and the emptying of loose cells against plain loops, in the same run, on 64^3 and
// 128^3 grids: solid, 30 % random (just under the percolation density, where the reference sweep merges
// most), 50 % random and a building whose floor is cut. "label" labels from the solid bits a grid keeps
// beside its cells, as the isolation pass does; "label_from_cells" builds those bits from the cells
// first (the plain form reads the cells in both). Prints cells per second for each, then the speed-up of each
// fast kernel as the ratio of median times, twice:
//   - over the honest plain form (PlainForms.h): a two-pass union-find labelling and a one-scan cutting,
//     what one would write first without the kernels' tricks;
//   - over the reference kept for the tests: the sweep that rewrites every earlier label on each merge,
//     and the cutting that scans the whole grid once per loose component. This is the older figure; it
//     grows with the number of merges and components, so it says more about the reference than about
//     the kernel.
//
//   build/<dir>/bench/voxel_isolation/bench_voxel_isolation [--benchmark_repetitions=N]
//
// The references take minutes on the 30 % random 128^3 grid (the reference cutting alone about seven);
// --benchmark_filter=-reference/random30/128 leaves those two out for a quick run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/RatioReport.h"
#include "bench/voxel_isolation/PlainForms.h"
#include "game/voxel/isolation/CclLabeling.h"
#include "game/voxel/isolation/FragmentCutting.h"
#include "tests/game/voxel/isolation/GridShapes.h"

namespace {

using game::IsolationLabel;
using game::IsolationOrigin;
using isolation_shapes::ShapeGrid;

struct BenchGrid {
    std::string name;
    ShapeGrid grid;
    std::vector<IsolationLabel> labels;  // fast labelling with origin YNeg: the input of cutting
};

std::vector<std::unique_ptr<BenchGrid>> MakeGrids() {
    std::vector<std::unique_ptr<BenchGrid>> grids;
    for (int n : {64, 128}) {
        const engine::Vector3Int l(n);
        const std::string size = std::to_string(n);
        grids.push_back(
            std::make_unique<BenchGrid>(BenchGrid{"solid/" + size, isolation_shapes::Solid(l), {}}));
        grids.push_back(std::make_unique<BenchGrid>(
            BenchGrid{"random30/" + size, isolation_shapes::RandomFill(l, 0.30, 2024), {}}));
        grids.push_back(std::make_unique<BenchGrid>(
            BenchGrid{"random50/" + size, isolation_shapes::RandomFill(l, 0.50, 2025), {}}));
        grids.push_back(std::make_unique<BenchGrid>(
            BenchGrid{"building_cut/" + size, isolation_shapes::Building(l, 8, n / 2 - 3), {}}));
    }
    for (auto& g : grids) {
        g->labels.resize(g->grid.cells.size());
        game::LabelComponents(g->grid.cells, g->grid.length, IsolationOrigin::YNeg, g->labels);
    }
    return grids;
}

void SetCells(benchmark::State& state, const BenchGrid& g) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(g.grid.cells.size()));
    state.counters["cells"] = static_cast<double>(g.grid.cells.size());
}

void LabelReference(benchmark::State& state, const BenchGrid* g) {
    std::vector<IsolationLabel> labels(g->grid.cells.size());
    for (auto _ : state) {
        game::LabelComponentsReference(g->grid.cells, g->grid.length, IsolationOrigin::YNeg, labels);
        benchmark::DoNotOptimize(labels.data());
    }
    SetCells(state, *g);
}

void LabelPlain(benchmark::State& state, const BenchGrid* g) {
    std::vector<IsolationLabel> labels(g->grid.cells.size());
    for (auto _ : state) {
        bench_plain::LabelUnionFind(g->grid.cells, g->grid.length, IsolationOrigin::YNeg, labels);
        benchmark::DoNotOptimize(labels.data());
    }
    SetCells(state, *g);
}

void LabelFast(benchmark::State& state, const BenchGrid* g) {
    std::vector<IsolationLabel> labels(g->grid.cells.size());
    game::ComponentLabeler labeler;
    for (auto _ : state) {
        labeler.Label(g->grid.cells, g->grid.length, IsolationOrigin::YNeg, labels);
        benchmark::DoNotOptimize(labels.data());
    }
    SetCells(state, *g);
}

// As the isolation pass runs it: from the solid bits the grid keeps beside its cells.
void LabelFastFromBits(benchmark::State& state, const BenchGrid* g) {
    std::vector<IsolationLabel> labels(g->grid.cells.size());
    game::ComponentLabeler labeler;
    game::SolidBits bits;
    bits.Build(g->grid.cells, g->grid.length);
    for (auto _ : state) {
        labeler.Label(bits, IsolationOrigin::YNeg, labels);
        benchmark::DoNotOptimize(labels.data());
    }
    SetCells(state, *g);
}

void CutReference(benchmark::State& state, const BenchGrid* g) {
    game::IsolationCut cut;
    for (auto _ : state) {
        game::CutFragmentsReference(g->labels, g->grid.cells, g->grid.length, cut);
        benchmark::DoNotOptimize(cut.cells.data());
    }
    SetCells(state, *g);
    state.counters["fragments"] = static_cast<double>(cut.fragments.size());
}

void CutPlain(benchmark::State& state, const BenchGrid* g) {
    game::IsolationCut cut;
    for (auto _ : state) {
        bench_plain::CutOnePass(g->labels, g->grid.cells, g->grid.length, cut);
        benchmark::DoNotOptimize(cut.cells.data());
    }
    SetCells(state, *g);
    state.counters["fragments"] = static_cast<double>(cut.fragments.size());
}

void CutFast(benchmark::State& state, const BenchGrid* g) {
    game::IsolationCut cut;
    game::FragmentCutter cutter;
    for (auto _ : state) {
        cutter.Cut(g->labels, g->grid.cells, g->grid.length, cut);
        benchmark::DoNotOptimize(cut.cells.data());
    }
    SetCells(state, *g);
    state.counters["fragments"] = static_cast<double>(cut.fragments.size());
}

// Emptying the loose cells after a pass. The grid is emptied on the first run; later runs write the
// same cells again, so every run does the same work without a reset.
void OverrideReference(benchmark::State& state, const BenchGrid* g) {
    std::vector<game::Voxel> cells = g->grid.cells;
    for (auto _ : state) {
        size_t emptied = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (g->labels[i] > game::kAnchoredLabel) {
                emptied += cells[i].active != 0 ? 1 : 0;
                cells[i] = game::Voxel::emptyVoxel;
            }
        }
        benchmark::DoNotOptimize(emptied);
        benchmark::DoNotOptimize(cells.data());
    }
    SetCells(state, *g);
}

// As the isolation pass runs it: over the labeller's loose runs (or over the labels when none is loose).
void OverrideFast(benchmark::State& state, const BenchGrid* g) {
    std::vector<game::Voxel> cells = g->grid.cells;
    std::vector<IsolationLabel> labels(cells.size());
    game::ComponentLabeler labeler;
    labeler.Label(g->grid.cells, g->grid.length, IsolationOrigin::YNeg, labels);
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::VoxelOverride{cells, g->labels, labeler.LooseRuns()}.Execute());
        benchmark::DoNotOptimize(cells.data());
    }
    SetCells(state, *g);
}

// Labels renumbered by first appearance (0 and 1 kept): two labellings of one grid agree when these do.
std::vector<IsolationLabel> Canonical(const std::vector<IsolationLabel>& labels) {
    std::map<IsolationLabel, IsolationLabel> renamed = {{0, 0}, {1, 1}};
    std::vector<IsolationLabel> out(labels.size());
    for (size_t i = 0; i < labels.size(); ++i) {
        auto [it, fresh] = renamed.try_emplace(labels[i], IsolationLabel(renamed.size()));
        out[i] = it->second;
    }
    return out;
}

// A plain form that gave another answer would make its ratio meaningless: check before measuring.
bool PlainFormsAgree(const std::vector<std::unique_ptr<BenchGrid>>& grids) {
    for (const auto& g : grids) {
        std::vector<IsolationLabel> plain(g->grid.cells.size());
        bench_plain::LabelUnionFind(g->grid.cells, g->grid.length, IsolationOrigin::YNeg, plain);
        if (Canonical(plain) != Canonical(g->labels)) {
            std::fprintf(stderr, "plain labelling disagrees with the labeller on %s\n", g->name.c_str());
            return false;
        }
        game::IsolationCut fast, onePass;
        game::FragmentCutter cutter;
        cutter.Cut(g->labels, g->grid.cells, g->grid.length, fast);
        bench_plain::CutOnePass(g->labels, g->grid.cells, g->grid.length, onePass);
        bool same = fast.fragments == onePass.fragments && fast.cells.size() == onePass.cells.size();
        for (size_t i = 0; same && i < fast.cells.size(); ++i)
            same = fast.cells[i].Equals(onePass.cells[i]);
        if (!same) {
            std::fprintf(stderr, "plain cutting disagrees with the cutter on %s\n", g->name.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const auto grids = MakeGrids();
    if (!PlainFormsAgree(grids)) return 1;
    for (const auto& g : grids) {
        const BenchGrid* p = g.get();
        benchmark::RegisterBenchmark(("label/plain/" + g->name).c_str(), LabelPlain, p)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
        benchmark::RegisterBenchmark(("cut/plain/" + g->name).c_str(), CutPlain, p)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
        benchmark::RegisterBenchmark(("label/reference/" + g->name).c_str(), LabelReference, p)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
        benchmark::RegisterBenchmark(("label/fast/" + g->name).c_str(), LabelFastFromBits, p)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
        benchmark::RegisterBenchmark(("label_from_cells/fast/" + g->name).c_str(), LabelFast, p)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
        benchmark::RegisterBenchmark(("label_from_cells/plain/" + g->name).c_str(), LabelPlain, p)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
        benchmark::RegisterBenchmark(("cut/reference/" + g->name).c_str(), CutReference, p)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
        benchmark::RegisterBenchmark(("cut/fast/" + g->name).c_str(), CutFast, p)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
        benchmark::RegisterBenchmark(("override/reference/" + g->name).c_str(), OverrideReference, p)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
        benchmark::RegisterBenchmark(("override/fast/" + g->name).c_str(), OverrideFast, p)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
    }
    return bench::RunWithPairedRatios(argc, argv, "speed-up of the fast kernel");
}
