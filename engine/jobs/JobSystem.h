#pragma once
// The worker-job system: named jobs on a pool of worker threads, with dependencies and handles.
//
//   using engine::Jobs;
//   auto mask = Jobs().Schedule("GreedyMesherJob D0", [job0]() mutable { job0.Execute(); });
//   auto mesh = Jobs().Schedule("TripleMeshJob", [job]() mutable { job.Execute(); },
//                               {maskD0, maskD1, maskD2});   // runs after all three
//   if (mesh.IsCompleted()) { ... }                          // poll once per frame
//   mesh.Complete();                                         // or wait when the result is needed now
//
//   engine::InlineJobsScope inlineJobs;   // in a test: every job runs at Schedule, on this thread
//
// Rules for callers: a job owns copies of (or exclusive native buffers for) everything it touches,
// so no locks are needed; the scheduling thread reads a job's results only after Complete(). Each
// job should be worth a few thousand cycles at least and a few hundred thousand at most: smaller
// ones drown in scheduling cost, larger ones stall a frame's poll. A job that throws is logged as
// an error with its name and counts as completed; its handle then reads Failed(), and so do the
// handles of jobs that waited for it (they still run), so a caller never takes its output as good.

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>

#include "engine/jobs/JobHandle.h"

namespace engine {

class JobSystem {
public:
    virtual ~JobSystem() = default;

    /// Schedules `fn` to run once on a worker after `dependsOn` has completed (a null handle means
    /// no dependency). `name` is kept for logs and profiling. Any thread may schedule.
    JobHandle Schedule(std::string_view name, std::function<void()> fn, JobHandle dependsOn = {});
    /// Same, after every handle in `dependsOn` has completed (null handles are ignored).
    JobHandle Schedule(std::string_view name, std::function<void()> fn, std::span<const JobHandle> dependsOn);
    JobHandle Schedule(std::string_view name, std::function<void()> fn,
                       std::initializer_list<JobHandle> dependsOn) {
        return Schedule(name, std::move(fn), std::span<const JobHandle>(dependsOn.begin(), dependsOn.size()));
    }
    /// A handle that completes when all of `handles` have (a job that does nothing).
    JobHandle CombineDependencies(std::span<const JobHandle> handles);

    /// Number of threads that run jobs besides the scheduling thread (0 for the inline backend).
    virtual int WorkerCount() const = 0;
    /// Backend name for logs: "threadpool" or "inline".
    virtual std::string_view Name() const = 0;

protected:
    /// Backends schedule one job whose dependencies are already gathered (no null entries).
    virtual JobHandle ScheduleJob(std::string_view name, std::function<void()> fn,
                                  std::span<const JobHandle> dependsOn) = 0;
};

/// Makes a move-only callable (one that owns a NativeArray, say) schedulable: std::function needs a
/// copyable one. The callable and what it owns are destroyed when the job completes.
///   Jobs().Schedule("Fragment", OwnedJob([cells = std::move(cells)]() mutable { Cut(cells); }));
template <class F>
std::function<void()> OwnedJob(F&& fn) {
    auto holder = std::make_shared<std::decay_t<F>>(std::forward<F>(fn));
    return [holder] { (*holder)(); };
}

/// How a thread pool hands ready jobs to its workers and wakes them.
enum class JobWakePolicy {
    /// A queue that takes no lock; a sleeping worker is woken by a semaphore post, at most one post
    /// per burst of jobs from the scheduling thread (the woken worker wakes the next one while jobs
    /// remain). Scheduling never waits for a worker, not even for one preempted mid-queue.
    LockFree,
    /// One mutex-guarded queue and a condition variable notified for every job: the main thread
    /// shares the lock with the workers and can stall behind a preempted one on a loaded machine.
    /// Kept so that bench/jobs can compare the two in one run.
    NotifyEachJob,
};

/// Thread pool with `workers` threads; `workers` <= 0 means hardware cores - 1, at least 1.
/// Destroying it completes every job scheduled on it, then joins the workers.
std::unique_ptr<JobSystem> CreateThreadPoolJobSystem(int workers = 0,
                                                     JobWakePolicy wake = JobWakePolicy::LockFree);
/// Single-threaded backend: Schedule completes the dependencies, then runs the job on the calling
/// thread before it returns; the handle it gives back is already completed. Deterministic.
std::unique_ptr<JobSystem> CreateInlineJobSystem();

/// The job system in use: the one installed by the app (SetJobs) or by a scope, else a thread pool
/// created on first use. Call from the main thread (jobs receive what they need, not this).
JobSystem& Jobs();
/// Installs `system` (not owned; must outlive its use) as Jobs(); nullptr returns to the default pool.
/// Main thread, at start-up or in tests; jobs already scheduled keep running on their own system.
void SetJobs(JobSystem* system);

/// Installs a job system for the lifetime of the scope and puts the previous one back after.
class ScopedJobSystem {
public:
    explicit ScopedJobSystem(JobSystem& system);
    ~ScopedJobSystem();
    ScopedJobSystem(const ScopedJobSystem&) = delete;
    ScopedJobSystem& operator=(const ScopedJobSystem&) = delete;

private:
    JobSystem* previous;
};

/// Owns an inline job system and installs it for the lifetime of the scope (tests).
class InlineJobsScope {
public:
    InlineJobsScope();
    ~InlineJobsScope();
    InlineJobsScope(const InlineJobsScope&) = delete;
    InlineJobsScope& operator=(const InlineJobsScope&) = delete;
    JobSystem& System() { return *system; }

private:
    std::unique_ptr<JobSystem> system;
    JobSystem* previous;
};

}  // namespace engine
