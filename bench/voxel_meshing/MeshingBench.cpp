// The shipped greedy job against the plain reference, same run, same grids (64^3 and 128^3: solid,
// half filled at random with 8 colours, a hollow building with window holes), with one read pass over
// the cells as the floor and both again up to the mesh data. Repetitions run in a shuffled order (5 by
// default). After the usual table it prints, per grid, the median cells per second of both and their
// ratios (see the legend under the table); quote the ratios, not the times.
//
//   bench_voxel_meshing                                   # all grids, 5 shuffled repetitions
//   bench_voxel_meshing --benchmark_filter=building       # one kind of grid

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/mesh/WritableMeshData.h"
#include "game/voxel/data/SolidBits.h"
#include "game/voxel/meshing/GreedyBuffers.h"
#include "game/voxel/meshing/GreedyMesherJob.h"
#include "game/voxel/meshing/GreedyReference.h"
#include "game/voxel/meshing/MeshJob.h"
#include "tests/game/voxel/meshing/MeshingGrids.h"

namespace {

using meshing_grids::Grid;

struct GridSpec {
    std::string name;
    Grid (*make)(int side);
    int side;
};

Grid MakeSolid(int side) {
    return meshing_grids::Solid({side, side, side});
}
Grid MakeRandom(int side) {
    return meshing_grids::Random({side, side, side}, 0.5, 8, 42);
}
Grid MakeBuilding(int side) {
    return meshing_grids::Building({side, side, side});
}

// The shipped job with its buffers, as a mesher holds them, given the solid bits the grid keeps.
struct Shipped {
    game::GreedyBuffers buffers;
    game::GreedyMesherJob job;
    game::SolidBits solid;
    explicit Shipped(const Grid& g) {
        buffers.Allocate(g.size, 0, 3);
        buffers.Bind(job);
        solid.Build(g.cells, g.size);
        job.inputVoxels = g.cells;
        job.inputSolidRows = solid.Words();
        job.inputPalette = g.palette;
        job.inputSize = g.size;
    }
    size_t Run() {
        game::GreedyMesherJob copy = job;  // as scheduling does: every run starts from the stored copy
        copy.Execute();
        return buffers.quads.size() * 4;
    }
};

// The reference with output lists kept across runs, like the shipped job's.
struct Reference {
    const Grid& grid;
    game::GreedyMeshLists lists;
    explicit Reference(const Grid& g) : grid(g) {}
    size_t Run() {
        game::ReferenceGreedyMesh(grid.cells, grid.palette, grid.size, 1.0f, 0, 3, lists);
        return lists.vertices.size();
    }
};

// The floor: one pass that reads every cell once (the solid flags summed).
struct ReadPass {
    const Grid& grid;
    explicit ReadPass(const Grid& g) : grid(g) {}
    size_t Run() {
        size_t solid = 0;
        for (const game::Voxel& v : grid.cells)
            solid += v.active != 0 ? 1 : 0;
        return solid;
    }
};

// Whole builds up to the mesh data: the shipped quads expanded by the mesh stage, against the
// reference's lists copied into the same mesh data layout (what the mesh stage did with full lists).
struct ShippedUpload {
    Shipped shipped;
    game::MeshJob mesh;
    std::vector<engine::Vector3> bounds = std::vector<engine::Vector3>(2);
    explicit ShippedUpload(const Grid& g) : shipped(g) {
        mesh.quads = &shipped.buffers.quads;
        mesh.palette = g.palette;
        mesh.boundsValues = bounds;
    }
    size_t Run() {
        shipped.Run();
        engine::WritableMeshDataArray data(1);
        mesh.dataArray = &data[0];
        mesh.Execute();
        return size_t(data[0].VertexCount());
    }
};

struct ReferenceUpload {
    Reference reference;
    explicit ReferenceUpload(const Grid& g) : reference(g) {}
    size_t Run() {
        reference.Run();
        const game::GreedyMeshLists& l = reference.lists;
        engine::WritableMeshDataArray data(1);
        engine::WritableMeshData& md = data[0];
        md.SetVertexBufferParams(int(l.vertices.size()), {{engine::VertexAttribute::Position, 3, 0},
                                                          {engine::VertexAttribute::Normal, 3, 1},
                                                          {engine::VertexAttribute::Color, 4, 2}});
        std::copy(l.vertices.begin(), l.vertices.end(), md.GetVertexData<engine::Vector3>(0).begin());
        std::copy(l.normals.begin(), l.normals.end(), md.GetVertexData<engine::Vector3>(1).begin());
        std::copy(l.colors.begin(), l.colors.end(), md.GetVertexData<engine::Color>(2).begin());
        md.SetIndexBufferParams(int(l.triangles.size()), engine::IndexFormat::UInt32);
        auto idx = md.GetIndexData<uint32_t>();
        for (size_t k = 0; k < l.triangles.size(); ++k)
            idx[k] = uint32_t(l.triangles[k]);
        return size_t(md.VertexCount());
    }
};

template <class Mesher>
void RunMesher(benchmark::State& state, const GridSpec& spec) {
    const Grid g = spec.make(spec.side);
    Mesher mesher(g);
    // One untimed run first: a mesher keeps its lists across rebuilds, so the timed runs measure
    // meshing into buffers that are already large enough, for both meshers alike.
    size_t verts = mesher.Run();
    for (auto _ : state) {
        verts = mesher.Run();
        benchmark::DoNotOptimize(verts);
    }
    state.counters["cells/s"] =
        benchmark::Counter(double(g.cells.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["vertices"] = double(verts);
}

// Collects each run's CPU time per iteration next to the console output.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred || r.iterations == 0) continue;
            const std::string name = r.run_name.function_name;  // "<mesher>/<grid>"
            const size_t slash = name.find('/');
            if (slash == std::string::npos) continue;
            times[name.substr(slash + 1)][name.substr(0, slash)].push_back(r.cpu_accumulated_time /
                                                                           double(r.iterations));
        }
    }
    void Summary(const std::map<std::string, size_t>& cells) const {
        std::printf("\n%-28s %14s %14s %9s %12s %14s\n", "grid", "reference c/s", "shipped c/s", "ratio",
                    "/read pass", "with upload");
        for (const auto& [grid, byMesher] : times) {
            auto ref = byMesher.find("GreedyReference");
            auto shipped = byMesher.find("GreedyMesherJob");
            if (ref == byMesher.end() || shipped == byMesher.end()) continue;
            const double r = Median(ref->second);
            const double s = Median(shipped->second);
            const double n = double(cells.at(grid));
            auto read = byMesher.find("ReadPass");
            auto refUp = byMesher.find("ReferenceUpload");
            auto shipUp = byMesher.find("ShippedUpload");
            const double overRead = read != byMesher.end() ? s / Median(read->second) : 0.0;
            const double upload = refUp != byMesher.end() && shipUp != byMesher.end()
                                      ? Median(refUp->second) / Median(shipUp->second)
                                      : 0.0;
            std::printf("%-28s %14.4g %14.4g %8.1fx %11.1fx %13.1fx\n", grid.c_str(), n / r, n / s, r / s,
                        overRead, upload);
        }
        std::printf(
            "ratio: reference time / shipped time (greedy stage; the shipped stage writes 12-byte quads).\n"
            "/read pass: shipped time / one pass reading every cell. with upload: reference + copying its\n"
            "lists into mesh data / shipped + expanding its quads into the same mesh data.\n");
    }

private:
    static double Median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
    }
    std::map<std::string, std::map<std::string, std::vector<double>>> times;
};

}  // namespace

int main(int argc, char** argv) {
    static std::vector<GridSpec> specs;
    for (int side : {64, 128}) {
        specs.push_back({"solid_" + std::to_string(side), MakeSolid, side});
        specs.push_back({"random50_8colours_" + std::to_string(side), MakeRandom, side});
        specs.push_back({"building_" + std::to_string(side), MakeBuilding, side});
    }
    std::map<std::string, size_t> cells;
    for (const GridSpec& spec : specs) {
        cells[spec.name] = size_t(spec.side) * size_t(spec.side) * size_t(spec.side);
        benchmark::RegisterBenchmark(("GreedyReference/" + spec.name).c_str(), [&spec](benchmark::State& s) {
            RunMesher<Reference>(s, spec);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("GreedyMesherJob/" + spec.name).c_str(), [&spec](benchmark::State& s) {
            RunMesher<Shipped>(s, spec);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ReadPass/" + spec.name).c_str(), [&spec](benchmark::State& s) {
            RunMesher<ReadPass>(s, spec);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ReferenceUpload/" + spec.name).c_str(), [&spec](benchmark::State& s) {
            RunMesher<ReferenceUpload>(s, spec);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("ShippedUpload/" + spec.name).c_str(), [&spec](benchmark::State& s) {
            RunMesher<ShippedUpload>(s, spec);
        })->Unit(benchmark::kMillisecond);
    }
    // Defaults that make the ratios stand up on a shared machine: several repetitions, run in a
    // shuffled order so both meshers see the same load. Either can be overridden on the command line.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    auto given = [&](const char* flag) {
        return std::any_of(args.begin(), args.end(),
                           [&](const char* a) { return std::strstr(a, flag) != nullptr; });
    };
    if (!given("--benchmark_repetitions")) args.insert(args.begin() + 1, repetitions.data());
    if (!given("--benchmark_enable_random_interleaving")) args.insert(args.begin() + 1, interleave.data());
    argc = int(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Summary(cells);
    benchmark::Shutdown();
    return 0;
}
