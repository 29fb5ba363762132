#pragma once
// A handle to one scheduled worker job: poll it once per frame, complete it when its results are
// needed now.
//
//   engine::JobHandle handle = engine::Jobs().Schedule("GreedyMesherJob", [job] { job->Execute(); });
//   ...                                 // later frames
//   if (handle.IsCompleted()) { ... }   // cheap poll
//   handle.Complete();                  // wait (runs the job here if no worker has started it)
//
// A default-constructed handle refers to no job and counts as completed, so "no job yet" and
// "job finished" read the same to the caller. Handles are cheap to copy; all copies refer to the
// same job. A handle keeps the job's record alive, never the data the job works on.

#include <memory>
#include <string>

namespace engine {

namespace jobs_detail {
struct Job;
}

class JobHandle {
public:
    /// A handle to no job; IsCompleted() is true and Complete() returns at once.
    JobHandle() = default;
    /// Used by the job system backends.
    explicit JobHandle(std::shared_ptr<jobs_detail::Job> job) : job(std::move(job)) {}

    /// True when the job has run to its end (or there is no job). Never blocks; any thread.
    bool IsCompleted() const;
    /// Returns once the job has run. Dependencies that no worker has started yet are run on the
    /// calling thread first, then the job itself, so a main thread waiting here never deadlocks
    /// even when every worker is busy. Safe to call more than once, and from inside another job.
    void Complete() const;
    /// True once the job has completed and its result cannot be used: it threw (out of memory, say;
    /// the error is logged), or a job it waited for failed. Never blocks; false while it runs.
    bool Failed() const;
    /// Why it failed ("std::bad_alloc", or "after \"GreedyMesherJob\" failed: ..."); empty if it did not.
    std::string Failure() const;
    /// True when the handle refers to a job (finished or not).
    bool IsValid() const { return job != nullptr; }
    /// Forgets the job (the handle then counts as completed); the job itself still runs.
    void Reset() { job.reset(); }

    friend bool operator==(const JobHandle& a, const JobHandle& b) { return a.job == b.job; }

    /// Used by the job system backends.
    const std::shared_ptr<jobs_detail::Job>& Get() const { return job; }

private:
    std::shared_ptr<jobs_detail::Job> job;
};

}  // namespace engine
