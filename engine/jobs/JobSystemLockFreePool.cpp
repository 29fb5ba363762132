// The default thread pool: ready jobs go into a bounded lock-free ring (each cell carries a
// sequence number that says whose turn it is), and idle workers sleep on a counting semaphore.
//
// Why: with a mutex and a condition variable, the scheduling thread takes the queue's lock that
// the workers also take, and wakes one with notify_one for every job. On a loaded machine a worker
// preempted while holding the lock, or the wake-up itself, held the main thread for milliseconds.
// Here scheduling is a few atomic operations; it posts the semaphore only when a worker sleeps and
// no wake-up is on its way already, and a woken worker that finds more work wakes the next one.
//
// No lost wake-up: a worker announces itself as a sleeper and then looks at the queue once more; a
// scheduler pushes and then looks at the sleepers. Both sides are sequentially consistent, so one
// of them sees the other.

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "engine/jobs/JobDetail.h"
#include "engine/jobs/JobSystem.h"

namespace engine {
namespace {

using jobs_detail::Job;

/// Bounded multi-producer multi-consumer ring. Cell i is free for the producer at position p when
/// its sequence equals p, and holds a job for the consumer at position p when it equals p + 1.
class JobRing {
public:
    explicit JobRing(size_t capacityPow2) : cells(capacityPow2), mask(capacityPow2 - 1) {
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i].sequence.store(i, std::memory_order_relaxed);
    }

    /// False when full (the job stays with the caller).
    bool TryPush(std::shared_ptr<Job>& job) {
        size_t pos = head.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = cells[pos & mask];
            const size_t seq = cell.sequence.load(std::memory_order_acquire);
            const auto diff = static_cast<std::ptrdiff_t>(seq - pos);
            if (diff == 0) {
                if (head.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                    cell.job = std::move(job);
                    cell.sequence.store(pos + 1, std::memory_order_release);
                    return true;
                }
            } else if (diff < 0) {
                return false;
            } else {
                pos = head.load(std::memory_order_relaxed);
            }
        }
    }

    /// False when empty (or when the next cell's producer has not finished writing it yet; that
    /// producer looks for sleepers after it finishes).
    bool TryPop(std::shared_ptr<Job>& out) {
        size_t pos = tail.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = cells[pos & mask];
            const size_t seq = cell.sequence.load(std::memory_order_acquire);
            const auto diff = static_cast<std::ptrdiff_t>(seq - (pos + 1));
            if (diff == 0) {
                if (tail.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                    out = std::move(cell.job);
                    cell.sequence.store(pos + mask + 1, std::memory_order_release);
                    return true;
                }
            } else if (diff < 0) {
                return false;
            } else {
                pos = tail.load(std::memory_order_relaxed);
            }
        }
    }

    bool LooksEmpty() const {
        return head.load(std::memory_order_acquire) == tail.load(std::memory_order_acquire);
    }

private:
    struct Cell {
        std::atomic<size_t> sequence{0};
        std::shared_ptr<Job> job;
    };
    std::vector<Cell> cells;
    const size_t mask;
    alignas(64) std::atomic<size_t> head{0};
    alignas(64) std::atomic<size_t> tail{0};
};

class LockFreeThreadPoolJobSystem final : public JobSystem, private jobs_detail::JobQueue {
public:
    explicit LockFreeThreadPoolJobSystem(int workerCount) : ring(kRingCapacity) {
        threads.reserve(static_cast<size_t>(workerCount));
        for (int i = 0; i < workerCount; ++i)
            threads.emplace_back([this, i] { WorkerLoop(i); });
    }

    ~LockFreeThreadPoolJobSystem() override {
        // Every scheduled job passes through the queue exactly once; once all have been taken,
        // joining the workers waits for the ones still running.
        for (int left = outstanding.load(); left != 0; left = outstanding.load())
            outstanding.wait(left);
        stopping.store(true);
        wake.release(static_cast<std::ptrdiff_t>(threads.size()));
        for (std::thread& t : threads)
            t.join();
    }

    int WorkerCount() const override { return static_cast<int>(threads.size()); }
    std::string_view Name() const override { return "threadpool"; }

protected:
    JobHandle ScheduleJob(std::string_view name, std::function<void()> fn,
                          std::span<const JobHandle> dependsOn) override {
        auto job = std::make_shared<Job>();
        job->name = std::string(name);
        job->fn = std::move(fn);
        job->queue = this;
        outstanding.fetch_add(1);
        for (const JobHandle& dep : dependsOn)
            jobs_detail::AddDependency(job, dep.Get());
        jobs_detail::Release(job);
        return JobHandle(std::move(job));
    }

private:
    // A frame's jobs number in the tens; a burst beyond this goes to the (locked) overflow list.
    static constexpr size_t kRingCapacity = 4096;
    // Pops tried before a worker goes to sleep: jobs of one frame come in quick succession.
    static constexpr int kSpinsBeforeSleep = 64;

    void Enqueue(std::shared_ptr<Job> job) override {
        if (!ring.TryPush(job)) {
            std::lock_guard lock(overflowMutex);
            overflow.push_back(std::move(job));
            overflowCount.fetch_add(1);
        }
        std::atomic_thread_fence(std::memory_order_seq_cst);
        WakeOne();
    }

    /// Posts the semaphore for one sleeper, unless none sleeps or a wake-up is already on its way.
    void WakeOne() {
        if (sleepers.load() == 0 || waking.exchange(true)) return;
        int n = sleepers.load();
        while (n > 0 && !sleepers.compare_exchange_weak(n, n - 1)) {
        }
        if (n > 0) {
            wake.release();
        } else {
            waking.store(false);  // the sleeper found work on its own
        }
    }

    bool Take(std::shared_ptr<Job>& job) {
        if (ring.TryPop(job)) return true;
        if (overflowCount.load() == 0) return false;
        std::lock_guard lock(overflowMutex);
        if (overflow.empty()) return false;
        job = std::move(overflow.front());
        overflow.pop_front();
        overflowCount.fetch_sub(1);
        return true;
    }

    bool MoreWaiting() const { return !ring.LooksEmpty() || overflowCount.load() != 0; }

    void Run(std::shared_ptr<Job>& job) {
        // Pass the wake-up on before running: the rest of the burst should not wait for this job.
        if (MoreWaiting()) WakeOne();
        jobs_detail::TryRun(job);
        job.reset();
        if (outstanding.fetch_sub(1) == 1) outstanding.notify_all();
    }

    void WorkerLoop(int index) {
        std::string threadName = "rubble-job-" + std::to_string(index);
        pthread_setname_np(pthread_self(), threadName.c_str());
        // Batch scheduling: a woken worker never preempts the thread that woke it, so a wake-up
        // cannot hand the main thread's core to a worker mid-frame. Workers still get their share
        // of the machine; only their wake-up latency grows, by a tick at most.
        sched_param param{};
        pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
        std::shared_ptr<Job> job;
        for (;;) {
            bool found = false;
            for (int spin = 0; spin < kSpinsBeforeSleep && !found; ++spin)
                found = Take(job);
            if (found) {
                Run(job);
                continue;
            }
            if (stopping.load()) return;
            sleepers.fetch_add(1);
            std::atomic_thread_fence(std::memory_order_seq_cst);
            if (Take(job)) {  // pushed between the last look and the announcement
                Unsleep();
                Run(job);
                continue;
            }
            wake.acquire();
            waking.store(false);
            std::atomic_thread_fence(std::memory_order_seq_cst);
        }
    }

    /// Withdraws this worker's sleep announcement. When a scheduler already claimed it, its post
    /// stays in the semaphore (the next sleep returns at once and finds the queue as it is), and the
    /// wake-up it stood for is over, so other workers may be woken again.
    void Unsleep() {
        int n = sleepers.load();
        while (n > 0 && !sleepers.compare_exchange_weak(n, n - 1)) {
        }
        if (n == 0) waking.store(false);
    }

    JobRing ring;
    std::mutex overflowMutex;
    std::deque<std::shared_ptr<Job>> overflow;
    std::atomic<int> overflowCount{0};
    std::counting_semaphore<> wake{0};
    std::atomic<int> sleepers{0};
    std::atomic<bool> waking{false};
    std::atomic<bool> stopping{false};
    std::atomic<int> outstanding{0};  // scheduled and not yet taken from the queue
    std::vector<std::thread> threads;
};

}  // namespace

std::unique_ptr<JobSystem> CreateLockFreeThreadPool(int workers) {
    return std::make_unique<LockFreeThreadPoolJobSystem>(workers);
}

}  // namespace engine
