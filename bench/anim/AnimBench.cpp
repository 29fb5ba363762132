// The animator system's step with 1,000 animators playing a walk against 1,000 idle ones (a
// played-out pose, disabled, or every layer at weight 0), in one run, as ratios to the idle step.
// Idle animators are off the system's list, so their step should cost next to nothing.
//
//   bench_anim --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/RatioReport.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"

namespace {

// Each benchmark builds a crowd of identical small figures sharing one controller, puts it in one
// of four states, and times only the animator system's step. The crowd is first stepped untimed
// until fades and poses are over, so the timed loop sees a steady state. The system is reached
// through a global accessor, so setup and measurement drive the same instance. The closing report
// divides the results by the played-out case.
constexpr int kAnimators = 1000;

// Track paths such as "Torso/ArmL" must match the child names Crowd creates under each figure. The
// walk's last key at 0.8 s equals its first, so a repeat has no jump.
std::shared_ptr<engine::AnimatorController> Controller() {
    using engine::AnimationClip;
    auto walk = std::make_shared<AnimationClip>("Walk", 0.8f, true);
    for (const char* part : {"Torso/ArmL", "Torso/ArmR", "LegL", "LegR"})
        walk->Track(part)
            .RotationEuler(0, {40, 0, 0})
            .RotationEuler(0.4f, {-40, 0, 0})
            .RotationEuler(0.8f, {40, 0, 0});
    walk->Track("Torso").Position(0, {0, 1, 0}).Position(0.2f, {0, 1.05f, 0}).Position(0.4f, {0, 1, 0});
    walk->AddEvent(0.2f, "Footstep").AddEvent(0.6f, "Footstep");
    walk->Finish();
    auto pose = std::make_shared<AnimationClip>("Pose", 0.1f, false);
    pose->Track("Torso").Position(0, {0, 1, 0}).Position(0.1f, {0, 1.2f, 0});
    pose->Finish();
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddParameter("Walk", engine::AnimatorParameterType::Bool);
    const int base = c->AddLayer("Base");
    c->AddState(base, "Pose", pose);
    c->AddState(base, "Walk", walk);
    c->AddTransition(base, "Pose", "Walk", 0.2f).When("Walk");
    return c;
}

// PlayedOut needs no setting of its own: "Walk" is left unset, so the transition out of "Pose" is
// not requested.
enum class Kind { Playing, PlayedOut, Disabled, WeightZero };

struct Crowd {
    engine::Runtime runtime;
    std::vector<engine::Animator*> animators;

    // The 60 settling steps cover 1 s, longer than the 0.1 s pose and the 0.2 s fade into the
    // walk.
    explicit Crowd(Kind kind) {
        auto controller = Controller();
        for (int i = 0; i < kAnimators; ++i) {
            engine::GameObject* figure = engine::GameObject::Create("Figure");
            engine::Transform* torso = engine::GameObject::Create("Torso", figure->transform())->transform();
            for (const char* arm : {"ArmL", "ArmR"})
                engine::GameObject::Create(arm, torso);
            for (const char* leg : {"LegL", "LegR"})
                engine::GameObject::Create(leg, figure->transform());
            auto* a = figure->AddComponent<engine::Animator>();
            a->SetController(controller);
            if (kind == Kind::Playing) a->SetBool("Walk", true);
            if (kind == Kind::Disabled) a->SetEnabled(false);
            if (kind == Kind::WeightZero) a->SetLayerWeight(0, 0);
            animators.push_back(a);
        }
        // Let the walkers finish their fade and the others settle and leave the list.
        for (int i = 0; i < 60; ++i)
            engine::AnimatorSystem::Get().Step(1.0f / 60.0f, 1.0f / 60.0f);
    }
};

// The crowd is built before the loop, so its setup and settling are not timed.
void Run(benchmark::State& state, Kind kind) {
    Crowd crowd(kind);
    engine::AnimatorSystem& system = engine::AnimatorSystem::Get();
    for (auto _ : state)
        system.Step(1.0f / 60.0f, 1.0f / 60.0f);
    // Reports how many animators are still on the list, which shows whether an idle case really
    // went idle.
    state.counters["awake"] = system.AwakeCount();
}

void BM_Playing(benchmark::State& s) {
    Run(s, Kind::Playing);
}
void BM_IdlePlayedOut(benchmark::State& s) {
    Run(s, Kind::PlayedOut);
}
void BM_IdleDisabled(benchmark::State& s) {
    Run(s, Kind::Disabled);
}
void BM_IdleWeightZero(benchmark::State& s) {
    Run(s, Kind::WeightZero);
}
BENCHMARK(BM_Playing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdlePlayedOut)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleDisabled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleWeightZero)->Unit(benchmark::kMicrosecond);

}  // namespace

// The baseline is given by name, so renaming that benchmark means changing this string too.
int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, "BM_IdlePlayedOut",
                                "Step time of 1,000 animators (playing vs. idle)");
}
