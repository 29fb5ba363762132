// The single-threaded backend: every job runs inside Schedule, on the caller's thread, after its
// dependencies. Tests and deterministic headless runs use it; results never depend on timing.

#include <memory>

#include "engine/jobs/JobDetail.h"
#include "engine/jobs/JobSystem.h"

namespace engine {
namespace {

class InlineJobSystem final : public JobSystem {
public:
    int WorkerCount() const override { return 0; }
    std::string_view Name() const override { return "inline"; }

protected:
    JobHandle ScheduleJob(std::string_view name, std::function<void()> fn,
                          std::span<const JobHandle> dependsOn) override {
        // A dependency may come from another system (a pool job scheduled before a test scope
        // was installed): wait for it here, so the job below never has to wait.
        for (const JobHandle& dep : dependsOn)
            dep.Complete();
        auto job = std::make_shared<jobs_detail::Job>();
        job->name = std::string(name);
        job->fn = std::move(fn);
        for (const JobHandle& dep : dependsOn)
            if (dep.Failed()) jobs_detail::InheritFailure(*job, *dep.Get());
        jobs_detail::Release(job);
        jobs_detail::TryRun(job);
        return JobHandle(std::move(job));
    }
};

}  // namespace

std::unique_ptr<JobSystem> CreateInlineJobSystem() {
    return std::make_unique<InlineJobSystem>();
}

}  // namespace engine
