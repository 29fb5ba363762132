/*
 * Runs the same expectations against the thread pool, with both wake policies, and the inline
 * backend: jobs run once, after their dependencies, and failures pass on to dependents. Other
 * tests are specific to the pool. Some poll without ever calling Complete, to show that workers
 * wake by themselves, and others block the single worker, so that Complete has to run the queued
 * jobs on the calling thread. The last group swaps the system returned by Jobs() for a scope and
 * checks that the previous one comes back.
 */
#include <gtest/gtest.h>

#include <new>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/jobs/JobSystem.h"
#include "engine/jobs/NativeArray.h"

namespace {

using engine::JobHandle;
using engine::JobSystem;

// Any name other than the first two gives a pool with the default wake policy, so a misspelt
// parameter would quietly test that one. Both pools get three workers whatever the machine has.
std::unique_ptr<JobSystem> MakeSystem(const std::string& backend) {
    if (backend == "inline") return engine::CreateInlineJobSystem();
    if (backend == "threadpool-notify")
        return engine::CreateThreadPoolJobSystem(3, engine::JobWakePolicy::NotifyEachJob);
    return engine::CreateThreadPoolJobSystem(3);
}

/// Waits for `h` by polling only, as a frame loop does: a job that needs Complete() to run would
/// mean a worker was never woken. Bounded by a generous hang guard, not by a time the test expects.
bool RunsWithoutHelp(const JobHandle& h) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!h.IsCompleted()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::yield();
    }
    return true;
}

class JobSystemBackends : public ::testing::TestWithParam<std::string> {
protected:
    // The fixture is built anew for each test and parameter, so no queued job or worker state
    // carries over from one test to the next.
    std::unique_ptr<JobSystem> jobs = MakeSystem(GetParam());
};

INSTANTIATE_TEST_SUITE_P(Backends, JobSystemBackends,
                         ::testing::Values("threadpool", "threadpool-notify", "inline"),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // parameter with a hyphen needs a name of its own.
                             return info.param == "threadpool-notify" ? "notify" : info.param;
                         });

class PoolWakeUps : public ::testing::TestWithParam<std::string> {
protected:
    std::unique_ptr<JobSystem> jobs = MakeSystem(GetParam());
};

INSTANTIATE_TEST_SUITE_P(Policies, PoolWakeUps, ::testing::Values("threadpool", "threadpool-notify"),
                         [](const auto& info) {
                             return info.param == "threadpool-notify" ? "notify" : info.param;
                         });

TEST_P(PoolWakeUps, AJobScheduledWhileEveryWorkerSleepsRunsOnAWorker) {
    // Pauses of varying length let the workers go to sleep (or catch them on the way there).
    for (int round = 0; round < 300; ++round) {
        // The pause steps through 0, 37, 74 and so on to 370 microseconds, then wraps: round 11
        // gives 407 % 400 = 7. The scheduling moment thus drifts across the workers' way into
        // sleep.
        std::this_thread::sleep_for(std::chrono::microseconds((round * 37) % 400));
        // A plain variable is enough: the job writes it before it completes, and this thread reads
        // it after seeing the completion.
        std::thread::id ranOn;
        const JobHandle h = jobs->Schedule("lonely", [&ranOn] { ranOn = std::this_thread::get_id(); });
        ASSERT_TRUE(RunsWithoutHelp(h)) << "round " << round;
        // The polling thread must not have run the job itself, or the round would prove nothing
        // about waking a worker.
        ASSERT_NE(ranOn, std::this_thread::get_id());
    }
}

TEST_P(PoolWakeUps, BurstsFromSeveralThreadsAndFromJobsAllRunOnce) {
    // Four schedulers at once, each job with a dependency on an earlier one of its thread and half
    // of them scheduling a follow-up from inside the worker: every job runs exactly once, and the
    // last ones complete by polling alone.
    constexpr int kThreads = 4, kPerThread = 1500;
    // The first 6000 counters belong to the scheduled jobs and the next 6000 to their follow-ups:
    // job 10 counts its follow-up at 6010.
    std::vector<std::atomic<int>> hits(kThreads * kPerThread * 2);
    // Sized before the threads start, so each thread appends to its own inner vector and no lock
    // is needed.
    std::vector<std::vector<JobHandle>> handles(kThreads);
    std::vector<std::thread> schedulers;
    for (int t = 0; t < kThreads; ++t)
        schedulers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                const int slot = t * kPerThread + i;
                // Job 7 waits for job 0, job 8 for job 1, and so on, giving seven interleaved
                // chains per thread. The first seven get a null handle, which means no dependency.
                const JobHandle dep = i >= 7 ? handles[t][i - 7] : JobHandle{};
                handles[t].push_back(jobs->Schedule(
                    "burst",
                    [&, slot] {
                        ++hits[slot];
                        if (slot % 2 == 0) {
                            // The follow-up's handle is dropped, so its completion can be observed
                            // through its counter alone.
                            jobs->Schedule("follow-up", [&, slot] { ++hits[kThreads * kPerThread + slot]; });
                        }
                    },
                    dep));
            }
        });
    for (std::thread& t : schedulers)
        t.join();
    for (const auto& list : handles)
        for (const JobHandle& h : list)
            ASSERT_TRUE(RunsWithoutHelp(h));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // Counts the follow-ups of even slots, 3000 in all, since odd slots schedule none.
    auto followUps = [&] {
        int n = 0;
        for (int i = 0; i < kThreads * kPerThread; i += 2)
            n += hits[kThreads * kPerThread + i].load();
        return n;
    };
    // On a timeout the loop just ends, and the exact counts below then report which follow-up is
    // missing.
    while (followUps() < kThreads * kPerThread / 2 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    for (int i = 0; i < kThreads * kPerThread; ++i) {
        ASSERT_EQ(hits[i].load(), 1) << i;
        // An odd slot must still read 0, which would expose a follow-up that counted in the wrong
        // place.
        ASSERT_EQ(hits[kThreads * kPerThread + i].load(), i % 2 == 0 ? 1 : 0) << i;
    }
}

TEST_P(JobSystemBackends, ChainRunsInOrder) {
    std::vector<int> order;  // each job touches it only after the previous one finished
    JobHandle last;
    for (int i = 0; i < 200; ++i)
        last = jobs->Schedule(
            "chain", [&order, i] { order.push_back(i); }, last);
    // Completing the last link has to bring all earlier ones to completion, since nothing else
    // waits for them.
    last.Complete();
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[i], i);
}

TEST_P(JobSystemBackends, DiamondRunsJoinAfterBothBranches) {
    for (int round = 0; round < 50; ++round) {
        // Each job takes the next tick as it runs: A gets 0, B and C get 1 and 2 in either order,
        // and D gets 3.
        std::atomic<int> clock{0};
        int a = -1, b = -1, c = -1, d = -1;
        JobHandle ha = jobs->Schedule("A", [&] { a = clock++; });
        JobHandle hb = jobs->Schedule(
            "B", [&] { b = clock++; }, ha);
        JobHandle hc = jobs->Schedule(
            "C", [&] { c = clock++; }, ha);
        JobHandle hd = jobs->Schedule("D", [&] { d = clock++; }, {hb, hc});
        hd.Complete();
        EXPECT_TRUE(ha.IsCompleted() && hb.IsCompleted() && hc.IsCompleted());
        EXPECT_LT(a, b);
        EXPECT_LT(a, c);
        EXPECT_LT(b, d);
        EXPECT_LT(c, d);
    }
}

TEST_P(JobSystemBackends, ManySmallJobsAllRunOnce) {
    constexpr int kCount = 5000;
    // Plain ints suffice because each job touches its own element. The array starts zeroed and
    // keeps its size, so the captured pointers stay valid.
    engine::NativeArray<int> hits(kCount);
    std::vector<JobHandle> handles;
    handles.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        handles.push_back(jobs->Schedule("small", [slot = &hits[i]] { *slot += 1; }));
    }
    // The combined handle may count as complete only when all 5000 jobs are, which the loop after
    // it checks handle by handle.
    jobs->CombineDependencies(handles).Complete();
    for (const JobHandle& h : handles)
        EXPECT_TRUE(h.IsCompleted());
    for (int v : hits)
        ASSERT_EQ(v, 1);
}

TEST_P(JobSystemBackends, NullDependenciesAreIgnored) {
    bool ran = false;
    // Two null handles in the list must count as nothing to wait for. If they were counted as
    // pending, the job would never become ready.
    jobs->Schedule("j", [&] { ran = true; }, {JobHandle{}, JobHandle{}}).Complete();
    EXPECT_TRUE(ran);
}

TEST_P(JobSystemBackends, ThrowingJobIsLoggedAndDependentsStillRun) {
    engine::LogCapture capture;
    // The exception must stay inside the job system: it ends up in the log under the job's name,
    // and the job still counts as completed, so that its dependents are released.
    JobHandle bad = jobs->Schedule("ExplodingJob", [] { throw std::runtime_error("boom"); });
    bool after = false;
    jobs->Schedule(
            "after", [&] { after = true; }, bad)
        .Complete();
    EXPECT_TRUE(bad.IsCompleted());
    EXPECT_TRUE(after);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "ExplodingJob"));
}

// A job that throws has no usable result, and neither has a job that used its output: both read as
// failed, with the reason, however the dependency was known (still queued, or already done).
TEST_P(JobSystemBackends, FailureOfAJobIsReportedThroughItsDependents) {
    engine::LogCapture capture;
    JobHandle fine = jobs->Schedule("fine", [] {});
    // Fails although its own dependency succeeded, so the failure starts here and must not spread
    // back to that job.
    JobHandle bad = jobs->Schedule(
        "OutOfMemoryJob", [] { throw std::bad_alloc(); }, fine);
    JobHandle next = jobs->Schedule(
        "next", [] {}, bad);
    // One failed dependency among several is enough: this job fails through "next" although "fine"
    // succeeded, two steps away from the original error.
    JobHandle last = jobs->Schedule("last", [] {}, {fine, next});
    last.Complete();
    // Makes sure the failure is already recorded, so the next job meets a finished dependency
    // instead of a queued one.
    bad.Complete();
    JobHandle late = jobs->Schedule(
        "late", [] {}, bad);  // scheduled after the failure is known
    late.Complete();
    EXPECT_FALSE(fine.Failed());
    EXPECT_EQ(fine.Failure(), "");
    for (const JobHandle& h : {bad, next, last, late}) {
        EXPECT_TRUE(h.Failed());
        EXPECT_NE(h.Failure().find("bad_alloc"), std::string::npos) << h.Failure();
    }
    EXPECT_NE(next.Failure().find("after \"OutOfMemoryJob\" failed"), std::string::npos) << next.Failure();
    EXPECT_FALSE(JobHandle().Failed());
}

TEST_P(JobSystemBackends, CapturedDataIsReleasedWhenJobCompletes) {
    auto token = std::make_shared<int>(7);
    std::weak_ptr<int> watch = token;
    // The job becomes the sole owner of the token, so the weak pointer expires exactly when the
    // job's captures are destroyed. The handle is still alive at that point.
    JobHandle h = jobs->Schedule("holder", [token = std::move(token)] { (void)*token; });
    h.Complete();
    EXPECT_TRUE(watch.expired());  // the handle keeps the job record, never its captures
}

TEST_P(JobSystemBackends, MoveOnlyJobOwnsItsBuffer) {
    engine::NativeArray<int> cells(64);
    cells.Fill(2);
    const int* buffer = cells.data();
    int sum = 0;
    const int* seen = nullptr;
    // The lambda owns a NativeArray by move, and OwnedJob wraps it for Schedule. Its 64 cells of 2
    // add up to 128, and the address seen inside the job must be that of the original buffer.
    jobs->Schedule("owner", engine::OwnedJob([cells = std::move(cells), &sum, &seen]() mutable {
                       for (int v : cells)
                           sum += v;
                       seen = cells.data();
                   }))
        .Complete();
    EXPECT_EQ(sum, 128);
    EXPECT_EQ(seen, buffer);  // moved, never copied
    EXPECT_FALSE(cells.IsCreated());
}

TEST(JobHandle, DefaultHandleCountsAsCompleted) {
    JobHandle none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_TRUE(none.IsCompleted());
    none.Complete();  // returns at once
}

// One worker held busy: whatever is scheduled behind it can only finish through Complete().
class BlockedPool : public ::testing::Test {
protected:
    void SetUp() override {
        pool = engine::CreateThreadPoolJobSystem(1);
        blocker = pool->Schedule("blocker", [this] {
            started = true;
            released.wait();
        });
        // Tests may schedule only once the sole worker is inside the blocker. Otherwise that
        // worker could take the test's own job and the outcome would depend on timing.
        while (!started.load())
            std::this_thread::yield();
    }
    void TearDown() override {
        // The gate has to open before the pool is reset: destroying a pool finishes its jobs, and
        // the blocker cannot finish while it waits on the gate.
        gate.set_value();
        pool.reset();
    }

    // Must stay declared above the shared future, which is initialised from it.
    std::promise<void> gate;
    std::shared_future<void> released = gate.get_future().share();
    std::atomic<bool> started{false};
    std::unique_ptr<JobSystem> pool;
    JobHandle blocker;
};

TEST_F(BlockedPool, CompleteRunsUnstartedJobOnCallingThread) {
    std::thread::id ranOn;
    JobHandle h = pool->Schedule("unstarted", [&] { ranOn = std::this_thread::get_id(); });
    EXPECT_FALSE(h.IsCompleted());
    h.Complete();
    EXPECT_TRUE(h.IsCompleted());
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // The blocker is still running, so Complete cannot have waited for the worker to come free.
    EXPECT_FALSE(blocker.IsCompleted());
}

TEST_F(BlockedPool, CompleteRunsUnstartedDependenciesFirst) {
    std::vector<int> order;
    JobHandle first = pool->Schedule("first", [&] { order.push_back(1); });
    JobHandle second = pool->Schedule(
        "second", [&] { order.push_back(2); }, first);
    // "first" is reachable both directly and through "second", and must still run just once.
    JobHandle third = pool->Schedule("third", [&] { order.push_back(3); }, {first, second});
    third.Complete();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(BlockedPool, LongUnstartedChainCompletesWithoutDeepRecursion) {
    int count = 0;
    JobHandle last;
    // With one stack frame per dependency, 100000 links could exhaust the stack, so Complete has
    // to walk the chain iteratively. The counter needs no atomic because the links run on the
    // calling thread.
    for (int i = 0; i < 100000; ++i)
        last = pool->Schedule(
            "link", [&count] { ++count; }, last);
    last.Complete();
    EXPECT_EQ(count, 100000);
}

TEST_F(BlockedPool, JobWaitingOnJobBehindItDoesNotDeadlock) {
    // The only worker is busy, so the outer job runs here and its inner Complete() runs the inner
    // job here too: nested completion never waits on a queue nobody serves.
    int inner = 0;
    JobHandle outer = pool->Schedule("outer", [&] {
        JobHandle h = pool->Schedule("inner", [&] { inner = 5; });
        h.Complete();
    });
    outer.Complete();
    EXPECT_EQ(inner, 5);
}

TEST(ThreadPool, DestructionCompletesQueuedJobs) {
    std::atomic<int> done{0};
    {
        auto pool = engine::CreateThreadPoolJobSystem(2);
        JobHandle prev;
        // Odd jobs wait for the one before them and even jobs are free, so both ready and waiting
        // jobs may be queued when the pool is destroyed. Nothing calls Complete; the destructor
        // alone must finish all 500.
        for (int i = 0; i < 500; ++i)
            prev = pool->Schedule(
                "tail", [&] { ++done; }, i % 2 ? prev : JobHandle{});
    }
    EXPECT_EQ(done.load(), 500);
}

TEST(ThreadPool, DefaultWorkerCountLeavesOneCoreForTheMainThread) {
    auto pool = engine::CreateThreadPoolJobSystem();
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    // Eight cores give seven workers. One core gives one, and so does a hardware_concurrency of 0,
    // which means the count is unknown.
    EXPECT_EQ(pool->WorkerCount(), std::max(1, cores - 1));
}

TEST(JobsAccessor, InlineScopeInstallsAndRestores) {
    std::string_view before = engine::Jobs().Name();
    {
        engine::InlineJobsScope scope;
        EXPECT_EQ(engine::Jobs().Name(), "inline");
        bool ran = false;
        JobHandle h = engine::Jobs().Schedule("now", [&] { ran = true; });
        // The inline backend runs the job inside Schedule.
        EXPECT_TRUE(ran);
        EXPECT_TRUE(h.IsCompleted());
    }
    EXPECT_EQ(engine::Jobs().Name(), before);
}

TEST(JobsAccessor, ScopedSystemNestsAndRestores) {
    auto outer = engine::CreateThreadPoolJobSystem(1);
    auto inner = engine::CreateInlineJobSystem();
    {
        engine::ScopedJobSystem a(*outer);
        // Compares addresses, since a name would not tell this pool from another of the same kind.
        EXPECT_EQ(&engine::Jobs(), outer.get());
        {
            engine::ScopedJobSystem b(*inner);
            EXPECT_EQ(&engine::Jobs(), inner.get());
        }
        EXPECT_EQ(&engine::Jobs(), outer.get());
    }
    // With both scopes gone, the default system is back, and that is a thread pool.
    EXPECT_EQ(engine::Jobs().Name(), "threadpool");
}

TEST(JobsAccessor, InlineJobWaitsForPoolDependency) {
    auto pool = engine::CreateThreadPoolJobSystem(1);
    std::atomic<int> step{0};
    JobHandle poolJob = pool->Schedule("slow", [&] {
        // The pause makes it likely that the dependency is still unfinished when the inline job is
        // scheduled.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        step = 1;
    });
    engine::InlineJobsScope scope;
    int seen = -1;
    // The dependency belongs to another job system. Schedule must wait for it before running the
    // job, and as nothing calls Complete, the value has to be there on return.
    engine::Jobs().Schedule(
        "after", [&] { seen = step.load(); }, poolJob);
    EXPECT_EQ(seen, 1);
}

}  // namespace
