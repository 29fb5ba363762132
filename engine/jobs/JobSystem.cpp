/*
 * Strips null handles from dependency lists before a backend sees them, and keeps one process-wide
 * pointer to the job system in use. Jobs() reads that pointer and falls back to a pool built on
 * demand when it is null. The scopes save the pointer, install their own system and put the old
 * one back, so nested scopes must end in reverse order.
 */
#include "engine/jobs/JobSystem.h"

#include <atomic>
#include <vector>

namespace engine {

JobHandle JobSystem::Schedule(std::string_view name, std::function<void()> fn, JobHandle dependsOn) {
    if (!dependsOn.IsValid()) return ScheduleJob(name, std::move(fn), {});
    return ScheduleJob(name, std::move(fn), std::span<const JobHandle>(&dependsOn, 1));
}

JobHandle JobSystem::Schedule(std::string_view name, std::function<void()> fn,
                              std::span<const JobHandle> dependsOn) {
    std::vector<JobHandle> deps;
    deps.reserve(dependsOn.size());
    for (const JobHandle& h : dependsOn) {
        if (h.IsValid()) deps.push_back(h);
    }
    return ScheduleJob(name, std::move(fn), deps);
}

JobHandle JobSystem::CombineDependencies(std::span<const JobHandle> handles) {
    // TryRun skips an empty function, but the job still waits for its dependencies and inherits
    // their failure.
    return Schedule("CombineDependencies", nullptr, handles);
}

namespace {

std::atomic<JobSystem*> installed{nullptr};

JobSystem& DefaultPool() {
    // Created on first use; destroyed at exit, which completes whatever is still queued.
    static std::unique_ptr<JobSystem> pool = CreateThreadPoolJobSystem();
    return *pool;
}

}  // namespace

JobSystem& Jobs() {
    JobSystem* system = installed.load(std::memory_order_acquire);
    return system != nullptr ? *system : DefaultPool();
}

void SetJobs(JobSystem* system) {
    installed.store(system, std::memory_order_release);
}

// Saves the raw pointer rather than Jobs(), so null is restored as null and entering a scope
// doesn't create the default pool.
ScopedJobSystem::ScopedJobSystem(JobSystem& system) : previous(installed.load()) {
    SetJobs(&system);
}

ScopedJobSystem::~ScopedJobSystem() {
    SetJobs(previous);
}

InlineJobsScope::InlineJobsScope() : system(CreateInlineJobSystem()), previous(installed.load()) {
    SetJobs(system.get());
}

InlineJobsScope::~InlineJobsScope() {
    // Runs before the members are destroyed, so Jobs() no longer returns the inline system when it
    // is freed.
    SetJobs(previous);
}

}  // namespace engine
