// The thread pool against the inline backend, same run, same work. Read the rows of one size as
// a ratio (inline time / pool time = the speed-up the pool gives); absolute times on shared machines
// mean little.
//
//   bench_jobs --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//   bench_jobs --ratios      (median ratios of a few runs, then exits)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/jobs/JobSystem.h"
#include "engine/jobs/NativeArray.h"

namespace {

// About 50-100k cycles of work on the job's own buffer: inside the size band a job should have.
uint32_t Work(engine::NativeArray<uint32_t>& cells, uint32_t seed) {
    uint32_t x = seed | 1u;
    for (int pass = 0; pass < 4; ++pass) {
        for (uint32_t& c : cells) {
            x = x * 1664525u + 1013904223u;
            c ^= x >> 7;
        }
    }
    return cells[0];
}

constexpr size_t kCellsPerJob = 4096;

// `jobs` independent jobs, then one joining job, completed from the calling thread.
void RunBatch(engine::JobSystem& system, std::vector<engine::NativeArray<uint32_t>>& buffers,
              std::vector<uint32_t>& out) {
    std::vector<engine::JobHandle> handles;
    handles.reserve(buffers.size());
    for (size_t i = 0; i < buffers.size(); ++i) {
        handles.push_back(system.Schedule(
            "work", [&buffers, &out, i] { out[i] = Work(buffers[i], static_cast<uint32_t>(i)); }));
    }
    system.CombineDependencies(handles).Complete();
}

// `jobs` jobs in one chain of tiny jobs: the cost of scheduling and of dependencies themselves.
void RunChain(engine::JobSystem& system, int jobs, uint64_t& counter) {
    engine::JobHandle last;
    for (int i = 0; i < jobs; ++i)
        last = system.Schedule(
            "link", [&counter] { ++counter; }, last);
    last.Complete();
}

std::unique_ptr<engine::JobSystem> Make(bool pool) {
    return pool ? engine::CreateThreadPoolJobSystem() : engine::CreateInlineJobSystem();
}

void BM_Batch(benchmark::State& state) {
    auto system = Make(state.range(0) == 1);
    const auto jobs = static_cast<size_t>(state.range(1));
    std::vector<engine::NativeArray<uint32_t>> buffers;
    for (size_t i = 0; i < jobs; ++i)
        buffers.emplace_back(kCellsPerJob);
    std::vector<uint32_t> out(jobs);
    for (auto _ : state) {
        RunBatch(*system, buffers, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(std::string(system->Name()) + " workers=" + std::to_string(system->WorkerCount()));
    state.counters["jobs/s"] =
        benchmark::Counter(static_cast<double>(jobs), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Batch)
    ->ArgNames({"pool", "jobs"})
    ->ArgsProduct({{0, 1}, {8, 64, 256}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_Chain(benchmark::State& state) {
    auto system = Make(state.range(0) == 1);
    uint64_t counter = 0;
    for (auto _ : state)
        RunChain(*system, 1000, counter);
    benchmark::DoNotOptimize(counter);
    state.SetLabel(std::string(system->Name()));
    state.counters["jobs/s"] = benchmark::Counter(1000.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Chain)->ArgNames({"pool"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

template <class Fn>
double MedianSeconds(int runs, Fn&& fn) {
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        auto start = std::chrono::steady_clock::now();
        fn();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[runs / 2];
}

int PrintRatios() {
    auto pool = engine::CreateThreadPoolJobSystem();
    auto inl = engine::CreateInlineJobSystem();
    std::printf("workers in the pool: %d\n", pool->WorkerCount());
    for (size_t jobs : {8, 64, 256}) {
        std::vector<engine::NativeArray<uint32_t>> buffers;
        for (size_t i = 0; i < jobs; ++i)
            buffers.emplace_back(kCellsPerJob);
        std::vector<uint32_t> out(jobs);
        double tInline = MedianSeconds(15, [&] { RunBatch(*inl, buffers, out); });
        double tPool = MedianSeconds(15, [&] { RunBatch(*pool, buffers, out); });
        std::printf("batch of %3zu jobs: inline / pool = %.2f\n", jobs, tInline / tPool);
    }
    uint64_t counter = 0;
    double cInline = MedianSeconds(15, [&] { RunChain(*inl, 1000, counter); });
    double cPool = MedianSeconds(15, [&] { RunChain(*pool, 1000, counter); });
    std::printf("chain of 1000 tiny jobs: pool / inline = %.2f (cost of handing jobs to workers)\n",
                cPool / cInline);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ratios") == 0) return PrintRatios();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
