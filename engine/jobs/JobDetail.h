#pragma once
// Internals shared by the job system backends (not for callers).
//
// A job moves Pending -> Ready -> Running -> Done. It is Pending while dependencies remain (plus
// one hold that the scheduler drops once all dependencies are registered, so a dependency that
// finishes mid-registration cannot release the job early). Whoever moves it Ready -> Running with
// a compare-exchange runs it: a worker that popped it, or a thread inside Complete(). Waiting
// uses atomic wait/notify on the status word.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine::jobs_detail {

enum JobStatus : int { kPending = 0, kReady = 1, kRunning = 2, kDone = 3 };

struct Job;

/// Where a job goes when it becomes Ready (the thread pool's queue).
class JobQueue {
public:
    virtual void Enqueue(std::shared_ptr<Job> job) = 0;

protected:
    ~JobQueue() = default;
};

struct Job {
    std::string name;
    std::function<void()> fn;
    std::atomic<int> status{kPending};
    std::atomic<int> pendingDeps{1};  // the scheduler's hold, see above
    JobQueue* queue = nullptr;        // null: the scheduler runs the job itself once Ready
    // Set before the job reads as done (then read by whoever waited on it): the job threw, or a job
    // it waited for failed, and what it said.
    std::atomic<bool> failed{false};
    std::string failure;

    std::mutex mutex;                                // guards the two lists
    std::vector<std::shared_ptr<Job>> dependents;    // released when this job is done
    std::vector<std::shared_ptr<Job>> dependencies;  // kept so Complete() can run them; dropped when done
};

/// Marks `job` failed because `dependency` (done) did; the first reason is kept. Before `job` runs.
void InheritFailure(Job& job, const Job& dependency);
/// Makes `job` wait for `dependency` (no-op when that is already done). Before Release(job).
void AddDependency(const std::shared_ptr<Job>& job, const std::shared_ptr<Job>& dependency);
/// Drops one pending count; at zero the job becomes Ready and goes to its queue.
void Release(const std::shared_ptr<Job>& job);
/// Runs the job if it is Ready and nobody else took it; false otherwise.
bool TryRun(const std::shared_ptr<Job>& job);
/// Returns when `job` is done, running it and any unstarted dependencies on this thread.
void CompleteJob(const std::shared_ptr<Job>& job);

}  // namespace engine::jobs_detail
