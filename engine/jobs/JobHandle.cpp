#include "engine/jobs/JobHandle.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/jobs/JobDetail.h"

namespace engine {

bool JobHandle::IsCompleted() const {
    return job == nullptr || job->status.load(std::memory_order_acquire) == jobs_detail::kDone;
}

void JobHandle::Complete() const {
    if (job != nullptr) jobs_detail::CompleteJob(job);
}

bool JobHandle::Failed() const {
    return job != nullptr && job->status.load(std::memory_order_acquire) == jobs_detail::kDone &&
           job->failed.load(std::memory_order_acquire);
}

std::string JobHandle::Failure() const {
    return Failed() ? job->failure : std::string();
}

namespace jobs_detail {

void InheritFailure(Job& job, const Job& dependency) {
    if (job.failed.exchange(true, std::memory_order_acq_rel)) return;
    job.failure = "after \"" + dependency.name + "\" failed: " + dependency.failure;
}

void AddDependency(const std::shared_ptr<Job>& job, const std::shared_ptr<Job>& dependency) {
    {
        std::lock_guard lock(dependency->mutex);
        if (dependency->status.load(std::memory_order_acquire) == kDone) {
            if (dependency->failed.load(std::memory_order_acquire)) InheritFailure(*job, *dependency);
            return;
        }
        job->pendingDeps.fetch_add(1, std::memory_order_relaxed);
        dependency->dependents.push_back(job);
    }
    std::lock_guard lock(job->mutex);
    job->dependencies.push_back(dependency);
}

void Release(const std::shared_ptr<Job>& job) {
    if (job->pendingDeps.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    job->status.store(kReady, std::memory_order_release);
    job->status.notify_all();  // a Complete() may be waiting for the last dependency to let go
    if (job->queue != nullptr) job->queue->Enqueue(job);
}

namespace {

void Finish(Job& job) {
    std::vector<std::shared_ptr<Job>> released;
    std::vector<std::shared_ptr<Job>> finishedDeps;
    {
        std::lock_guard lock(job.mutex);
        job.status.store(kDone, std::memory_order_release);
        released.swap(job.dependents);
        finishedDeps.swap(job.dependencies);  // a long chain must not stay alive through its tail
    }
    job.status.notify_all();
    for (const auto& next : released)
        Release(next);
}

}  // namespace

bool TryRun(const std::shared_ptr<Job>& job) {
    int expected = kReady;
    if (!job->status.compare_exchange_strong(expected, kRunning, std::memory_order_acq_rel)) return false;
    {
        // Dependencies are all done here; a job after a failed one still runs (it may only clean
        // up), but its result is marked failed too.
        std::lock_guard lock(job->mutex);
        for (const auto& dep : job->dependencies)
            if (dep->failed.load(std::memory_order_acquire)) InheritFailure(*job, *dep);
    }
    auto fail = [&](std::string what) {
        Debug::LogError("Job \"" + job->name + "\" failed: " + what);
        job->failure = std::move(what);
        job->failed.store(true, std::memory_order_release);
    };
    try {
        if (job->fn) job->fn();
    } catch (const std::exception& e) {
        fail(e.what());
    } catch (...) {
        fail("an unknown exception");
    }
    // Captured copies are released before the job reads as done, so the owner may reuse them.
    job->fn = nullptr;
    Finish(*job);
    return true;
}

void CompleteJob(const std::shared_ptr<Job>& target) {
    if (target->status.load(std::memory_order_acquire) == kDone) return;
    // Depth-first over unfinished dependencies with an explicit stack: a chain of thousands of
    // jobs must not recurse thousands deep.
    std::vector<std::shared_ptr<Job>> stack{target};
    while (!stack.empty()) {
        std::shared_ptr<Job> job = stack.back();
        int status = job->status.load(std::memory_order_acquire);
        if (status == kDone) {
            stack.pop_back();
        } else if (status == kReady) {
            if (TryRun(job)) stack.pop_back();
        } else if (status == kRunning) {
            job->status.wait(kRunning, std::memory_order_acquire);
        } else {
            std::vector<std::shared_ptr<Job>> deps;
            {
                std::lock_guard lock(job->mutex);
                deps = job->dependencies;
            }
            bool pushed = false;
            for (auto& dep : deps) {
                if (dep->status.load(std::memory_order_acquire) != kDone) {
                    stack.push_back(std::move(dep));
                    pushed = true;
                }
            }
            // Every dependency is done, so the last one is releasing this job right now.
            if (!pushed) job->status.wait(kPending, std::memory_order_acquire);
        }
    }
}

}  // namespace jobs_detail
}  // namespace engine
