// The thread-pool backends: one shared FIFO of ready jobs and `workers` threads that take from it.
// A job becomes ready when its last dependency finishes (on whichever thread that happens) and is
// queued then; a Complete() on another thread may take and run it first, in which case the worker
// that later pops it finds it no longer Ready and drops it. Two ways of queueing and waking: a
// lock-free ring with a semaphore (the default) and the mutex with a condition variable it replaced
// (kept for the comparison in bench/jobs).

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/jobs/JobDetail.h"
#include "engine/jobs/JobSystem.h"

namespace engine {

std::unique_ptr<JobSystem> CreateLockFreeThreadPool(int workers);  // JobSystemLockFreePool.cpp

namespace {

class LockedThreadPoolJobSystem final : public JobSystem, private jobs_detail::JobQueue {
public:
    explicit LockedThreadPoolJobSystem(int workerCount) {
        threads.reserve(static_cast<size_t>(workerCount));
        for (int i = 0; i < workerCount; ++i)
            threads.emplace_back([this, i] { WorkerLoop(i); });
    }

    ~LockedThreadPoolJobSystem() override {
        // Every scheduled job passes through the queue exactly once; once all have been taken,
        // joining the workers waits for the ones still running.
        {
            std::unique_lock lock(mutex);
            drained.wait(lock, [this] { return outstanding == 0; });
            stopping = true;
        }
        wake.notify_all();
        for (std::thread& t : threads)
            t.join();
    }

    int WorkerCount() const override { return static_cast<int>(threads.size()); }
    std::string_view Name() const override { return "threadpool"; }

protected:
    JobHandle ScheduleJob(std::string_view name, std::function<void()> fn,
                          std::span<const JobHandle> dependsOn) override {
        auto job = std::make_shared<jobs_detail::Job>();
        job->name = std::string(name);
        job->fn = std::move(fn);
        job->queue = this;
        {
            std::lock_guard lock(mutex);
            ++outstanding;
        }
        for (const JobHandle& dep : dependsOn)
            jobs_detail::AddDependency(job, dep.Get());
        jobs_detail::Release(job);
        return JobHandle(std::move(job));
    }

private:
    void Enqueue(std::shared_ptr<jobs_detail::Job> job) override {
        {
            std::lock_guard lock(mutex);
            ready.push_back(std::move(job));
        }
        wake.notify_one();
    }

    void WorkerLoop(int index) {
        std::string threadName = "rubble-job-" + std::to_string(index);
        pthread_setname_np(pthread_self(), threadName.c_str());
        for (;;) {
            std::shared_ptr<jobs_detail::Job> job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !ready.empty(); });
                if (ready.empty()) return;  // stopping, and nothing left
                job = std::move(ready.front());
                ready.pop_front();
            }
            jobs_detail::TryRun(job);
            job.reset();
            std::lock_guard lock(mutex);
            if (--outstanding == 0) drained.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable drained;
    std::deque<std::shared_ptr<jobs_detail::Job>> ready;
    size_t outstanding = 0;  // scheduled and not yet taken from the queue
    bool stopping = false;
    std::vector<std::thread> threads;
};

}  // namespace

std::unique_ptr<JobSystem> CreateThreadPoolJobSystem(int workers, JobWakePolicy wake) {
    if (workers <= 0) {
        int cores = static_cast<int>(std::thread::hardware_concurrency());
        workers = std::max(1, cores - 1);
    }
    if (wake == JobWakePolicy::NotifyEachJob) return std::make_unique<LockedThreadPoolJobSystem>(workers);
    return CreateLockFreeThreadPool(workers);
}

}  // namespace engine
