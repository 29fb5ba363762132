// Carving kernels against their plain forms, in the same run: the shape jobs (a radius-5 sphere, a cube
// and a line on 128^3 and 256x128x256 grids) against the sweep over every cell, and the three fragmenting
// jobs on 2,000 carved solid cells against the plain list with linear searches. The ratio table printed
// at the end is the speed-up of each fast kernel over its reference (ratio of median real times). Then
// the whole path of one carve on a 128^3 building in a paced headless scene (CarvePath.cpp): frames
// from the request to cells emptied, fragments spawned and the new mesh in place, and the main-thread
// and worker milliseconds it costs.
//
//   bench_voxel_destruction [--benchmark_repetitions=5] [--benchmark_filter=shape/]

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/RatioReport.h"
#include "bench/voxel_destruction/BenchCommon.h"
#include "engine/jobs/NativeList.h"
#include "game/voxel/data/DestructionData.h"
#include "game/voxel/destruction/ShapeJobs.h"
#include "game/voxel/fragments/CarvedCellSet.h"
#include "game/voxel/fragments/FragmenterJobs.h"

namespace {

using engine::Vector3;
using engine::Vector3Int;

struct ShapeCase {
    std::string name;
    Vector3Int grid;
    game::DestructionData request;
};

template <class Job>
Job Configure(const ShapeCase& c, engine::NativeList<int>& out) {
    Job job;
    job.outputIndex = &out;
    job.indexLength = {c.grid.x, c.grid.y};
    job.length = c.grid.x * c.grid.y * c.grid.z;
    return job;
}

void RunShape(benchmark::State& state, const ShapeCase* c, bool reference) {
    engine::NativeList<int> out(1024);
    auto loop = [&](auto job) {
        for (auto _ : state) {
            out.Clear();
            reference ? job.ExecuteReference() : job.Execute();
            benchmark::DoNotOptimize(out.data());
        }
    };
    const game::DestructionData& d = c->request;
    switch (d.destructionType) {
        case game::DestructionType::Sphere: {
            auto job = Configure<game::SphereDestructorJob>(*c, out);
            job.targetPoint = d.start;
            job.getRadiusSqr = d.range * d.range;
            loop(job);
            break;
        }
        case game::DestructionType::Cube: {
            auto job = Configure<game::CubeDestructorJob>(*c, out);
            job.targetPoint = d.start;
            job.cubeHalfExtend = d.range;
            loop(job);
            break;
        }
        case game::DestructionType::Line: {
            auto job = Configure<game::LineDestructorJob>(*c, out);
            job.startPoint = d.start;
            job.endPoint = d.end;
            job.radiusSqr = d.range * d.range;
            loop(job);
            break;
        }
    }
    state.counters["cells"] = double(out.size());
}

// `count` carved solid cells: the first cells of a ball in a solid n^3 grid, in ascending order.
struct CarveInput {
    Vector3Int length;
    std::vector<game::Voxel> cells;
    std::vector<int> carved;
    CarveInput(int n, int radius, size_t count) : length(n), cells(size_t(n) * n * n, game::Voxel(1, 1)) {
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i].color = uint8_t(i % 251);
        for (int z = 0; z < n; ++z)
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const Vector3Int d = Vector3Int(x, y, z) - Vector3Int(n / 2);
                    if (d.x * d.x + d.y * d.y + d.z * d.z <= radius * radius && carved.size() < count)
                        carved.push_back(x + n * (y + n * z));
                }
    }
};

enum class Frag { Single, Sphere, Voxel };

void RunFragmenter(benchmark::State& state, const CarveInput* in, Frag kind, bool reference) {
    engine::NativeList<int> removed(2048);
    engine::NativeList<game::Voxel> cells(4096);
    engine::NativeList<Vector3Int> lengths(64), positions(2048);
    game::CarvedCellSet carved;
    size_t produced = 0;
    for (auto _ : state) {
        removed.Clear();
        removed.AddRange(in->carved);
        switch (kind) {
            case Frag::Single: {
                game::SingleFragmenterJob job{
                    in->cells, &removed, &cells, &lengths, {in->length.x, in->length.y}};
                reference ? job.ExecuteReference() : job.Execute();
                produced = lengths.size() / 2;
                break;
            }
            case Frag::Sphere: {
                game::SphereFragmenterJob job{in->cells, &removed, &cells, &lengths, &carved,
                                              12345u,    5,        10,     0.5f,     in->length};
                reference ? job.ExecuteReference() : job.Execute();
                produced = lengths.size() / 2;
                break;
            }
            case Frag::Voxel: {
                game::VoxelFragmenterJob job{
                    in->cells, &removed, &positions, &carved, 12345u, 0.5f, {in->length.x, in->length.y}};
                reference ? job.ExecuteReference() : job.Execute();
                produced = positions.size();
                break;
            }
        }
        benchmark::DoNotOptimize(cells.data());
        benchmark::DoNotOptimize(positions.data());
    }
    state.counters["fragments"] = double(produced);
}

}  // namespace

int main(int argc, char** argv) {
    static std::vector<ShapeCase> shapes;
    for (Vector3Int g : {Vector3Int(128, 128, 128), Vector3Int(256, 128, 256)}) {
        const std::string size = std::to_string(g.x) + "x" + std::to_string(g.y) + "x" + std::to_string(g.z);
        const Vector3 mid = Vector3(g) * 0.5f;
        shapes.push_back({"sphere_r5/" + size, g, {game::DestructionType::Sphere, mid, {}, 5.0f}});
        shapes.push_back({"cube_h5/" + size, g, {game::DestructionType::Cube, mid, {}, 5.0f}});
        shapes.push_back(
            {"line_r2_len20/" + size, g, {game::DestructionType::Line, mid, mid + Vector3(12, 8, 13), 2.0f}});
    }
    for (const ShapeCase& c : shapes) {
        benchmark::RegisterBenchmark(("shape/reference/" + c.name).c_str(), RunShape, &c, true)
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(0.2);
        benchmark::RegisterBenchmark(("shape/fast/" + c.name).c_str(), RunShape, &c, false)
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(0.2);
    }
    static CarveInput carve(32, 9, 2000);
    static CarveInput bigCarve(64, 24, 50000);  // where the plain list's linear costs show
    const std::pair<const char*, Frag> kinds[] = {
        {"single", Frag::Single}, {"sphere", Frag::Sphere}, {"voxel", Frag::Voxel}};
    for (const auto& [name, kind] : kinds) {
        for (const CarveInput* in : {&carve, &bigCarve}) {
            // The plain single and sphere kernels search the whole list per box cell: seconds at 50,000.
            if (in == &bigCarve && kind != Frag::Voxel) continue;
            const std::string n = std::string(name) + "/" + std::to_string(in->carved.size()) + "_cells";
            benchmark::RegisterBenchmark(("fragment/reference/" + n).c_str(), RunFragmenter, in, kind, true)
                ->Unit(benchmark::kMicrosecond)
                ->MinTime(0.2);
            benchmark::RegisterBenchmark(("fragment/fast/" + n).c_str(), RunFragmenter, in, kind, false)
                ->Unit(benchmark::kMicrosecond)
                ->MinTime(0.2);
        }
    }
    return bench::RunWithPairedRatios(argc, argv, "speed-up of the fast kernel over the plain one",
                                      bench_destruction::PrintCarvePath);
}
