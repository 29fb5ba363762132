// The thread pool against the inline backend, same run, same work. Read the rows of one size as
// a ratio (inline time / pool time = the speed-up the pool gives); absolute times on shared machines
// mean little.
//
//   bench_jobs --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//   bench_jobs --ratios      (median ratios of a few runs, then exits)
//   bench_jobs --wake [--load N]
//       the main thread's wall time in Schedule calls and in the scheduling part of a carve-like
//       frame, with the lock-free wake-up against the old notify-per-job one, interleaved in one
//       run; N busy threads (default 2) add to whatever load the machine already has

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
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

// ---- wake-ups: what scheduling costs the main thread in wall time ----

using WallClock = std::chrono::steady_clock;

double Micros(WallClock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

struct WakeSamples {
    std::vector<double> scheduleUs;  // one Schedule call each
    std::vector<double> frameUs;     // all Schedule calls of one carve-like frame
};

// The jobs of one carve as the voxel code schedules them: three mask passes, the mesh that joins
// them, a collider bake after it, the fragment cut, and the isolation copy and labelling. Each does
// real work on its own buffer so that workers run, finish and go back to sleep between frames.
void CarveLikeFrame(engine::JobSystem& system, std::vector<engine::NativeArray<uint32_t>>& buffers,
                    WakeSamples& out) {
    std::vector<engine::JobHandle> handles;
    size_t next = 0;
    auto schedule = [&](const char* name, std::initializer_list<engine::JobHandle> deps) {
        engine::NativeArray<uint32_t>* buffer = &buffers[next++ % buffers.size()];
        const auto start = WallClock::now();
        engine::JobHandle h = system.Schedule(
            name, [buffer] { Work(*buffer, 7); }, deps);
        out.scheduleUs.push_back(Micros(WallClock::now() - start));
        handles.push_back(h);
        return h;
    };
    const auto frameStart = WallClock::now();
    engine::JobHandle d0 = schedule("GreedyMesherJob D0", {});
    engine::JobHandle d1 = schedule("GreedyMesherJob D1", {});
    engine::JobHandle d2 = schedule("GreedyMesherJob D2", {});
    engine::JobHandle mesh = schedule("TripleMeshJob", {d0, d1, d2});
    schedule("ColliderBakeJob", {mesh});
    schedule("FragmenterJob", {});
    engine::JobHandle copy = schedule("CclCopyJob", {});
    schedule("CclLabelJob", {copy});
    out.frameUs.push_back(Micros(WallClock::now() - frameStart));
    // The frame loop polls; here the frame ends once the workers are done (so the next frame
    // finds them asleep again, which is when a wake-up costs most).
    for (const engine::JobHandle& h : handles)
        while (!h.IsCompleted())
            std::this_thread::yield();
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t at =
        std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[at];
}

double Median(std::vector<double> v) {
    return Percentile(std::move(v), 0.5);
}

int PrintWakeUps(int loadThreads) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> load;
    for (int i = 0; i < loadThreads; ++i)
        load.emplace_back([&stop] {
            uint32_t x = 1;
            while (!stop.load(std::memory_order_relaxed))
                x = x * 1664525u + 1013904223u;
            benchmark::DoNotOptimize(x);
        });
    const engine::JobWakePolicy policies[] = {engine::JobWakePolicy::NotifyEachJob,
                                              engine::JobWakePolicy::LockFree};
    const char* names[] = {"notify each job (old)", "lock-free + semaphore"};
    // Per round and pool: p99 and worst of the calls, p99 and worst of the frames.
    std::vector<double> perRound[2][4];
    double worst[2][2] = {};
    std::vector<engine::NativeArray<uint32_t>> buffers;
    for (int i = 0; i < 8; ++i)
        buffers.emplace_back(kCellsPerJob);
    // Rounds alternate the two pools so that both meet the same moments of the machine's load; the
    // medians over rounds keep one unlucky round from deciding the figure.
    constexpr int kRounds = 20, kFramesPerRound = 100;
    int workers = 0;
    for (int round = 0; round < kRounds; ++round)
        for (int p = 0; p < 2; ++p) {
            auto pool = engine::CreateThreadPoolJobSystem(0, policies[p]);
            workers = pool->WorkerCount();
            WakeSamples samples;
            for (int frame = 0; frame < kFramesPerRound; ++frame) {
                CarveLikeFrame(*pool, buffers, samples);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the rest of the frame
            }
            perRound[p][0].push_back(Percentile(samples.scheduleUs, 0.99));
            perRound[p][1].push_back(Percentile(samples.scheduleUs, 1.0));
            perRound[p][2].push_back(Percentile(samples.frameUs, 0.99));
            perRound[p][3].push_back(Percentile(samples.frameUs, 1.0));
            worst[p][0] = std::max(worst[p][0], perRound[p][1].back());
            worst[p][1] = std::max(worst[p][1], perRound[p][3].back());
        }
    stop = true;
    for (std::thread& t : load)
        t.join();
    std::printf("workers %d, extra busy threads %d, %d rounds of %d carve-like frames (8 jobs) per pool\n",
                workers, loadThreads, kRounds, kFramesPerRound);
    std::printf(
        "main thread wall time in us: medians over the rounds of each round's p99 and worst,\n"
        "then the worst of the whole run\n");
    std::printf("%-24s %10s %10s %10s %10s %10s %10s\n", "", "call p99", "call max", "frame p99", "frame max",
                "run call", "run frame");
    double row[2][6];
    for (int p = 0; p < 2; ++p) {
        for (int k = 0; k < 4; ++k)
            row[p][k] = Median(perRound[p][k]);
        row[p][4] = worst[p][0];
        row[p][5] = worst[p][1];
        std::printf("%-24s", names[p]);
        for (double v : row[p])
            std::printf(" %10.1f", v);
        std::printf("\n");
    }
    std::printf("%-24s", "old / new");
    for (int k = 0; k < 6; ++k)
        std::printf(" %10.2f", row[0][k] / std::max(1e-9, row[1][k]));
    std::printf("\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ratios") == 0) return PrintRatios();
        if (std::strcmp(argv[i], "--wake") == 0) {
            int loadThreads = 2;
            for (int j = 1; j + 1 < argc; ++j)
                if (std::strcmp(argv[j], "--load") == 0) loadThreads = std::max(0, std::atoi(argv[j + 1]));
            return PrintWakeUps(loadThreads);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
