#pragma once
// The shared description of how a figure animates: its parameters, and per layer a state machine
// whose states hold clips and whose transitions fire on parameter conditions (and optionally at
// an exit time), cross-fading over a duration. Built once in content code and shared by every
// Animator that uses it; Animators keep their own parameter values and playback.
//
//   auto c = std::make_shared<engine::AnimatorController>();
//   c->AddParameter("Walk", engine::AnimatorParameterType::Bool);
//   c->AddParameter("Attack", engine::AnimatorParameterType::Trigger);
//   int base = c->AddLayer("Base");
//   c->AddState(base, "Idle", idle);             // the first state is the layer's default
//   c->AddState(base, "Walk", walk);
//   c->AddTransition(base, "Idle", "Walk", 0.2f).When("Walk", engine::AnimatorConditionMode::If);
//   c->AddTransition(base, "Walk", "Idle", 0.2f).When("Walk", engine::AnimatorConditionMode::IfNot);
//   int arms = c->AddLayer("Arms", 1.0f);         // upper layers override the parts their clips key
//   c->AddState(arms, "Rest", nullptr);
//   c->AddState(arms, "Swing", attack);
//   c->AddAnyStateTransition(arms, "Swing", 0.05f).When("Attack");
//   c->AddTransition(arms, "Swing", "Rest", 0.1f).AtExitTime(1.0f);
//
// Names that do not resolve (an unknown parameter or state) log a warning and leave the transition
// or condition out, so a typo shows in the log instead of firing at random.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0;  ///< for Float and Int (rounded); Bool: non-zero is true
};

enum class AnimatorConditionMode {
    If,        ///< Bool true, or Trigger set
    IfNot,     ///< Bool false
    Greater,   ///< Float or Int above the threshold
    Less,      ///< Float or Int below the threshold
    Equals,    ///< Int equal to the threshold
    NotEqual,  ///< Int not equal to the threshold
};

struct AnimatorCondition {
    int parameter = -1;  ///< index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

class AnimatorController;

struct AnimatorTransition {
    /// Source state index, or -1 for a transition from any state.
    int from = -1;
    int to = 0;
    /// All must hold. Triggers among them are consumed when the transition fires.
    std::vector<AnimatorCondition> conditions;
    /// Cross-fade length in seconds of game time (0: an instant switch).
    float duration = 0.25f;
    /// Also (or only, without conditions) fire when the source state's normalized time passes
    /// `exitTime` (1 = the end of its clip; a looping clip passes it once per loop).
    bool hasExitTime = false;
    float exitTime = 1.0f;
    /// A transition from any state may restart the state it leads to only when this is set.
    bool canTransitionToSelf = false;

    /// Adds a condition on the parameter `name` (builders; the controller it came from resolves it).
    AnimatorTransition& When(std::string_view name, AnimatorConditionMode mode = AnimatorConditionMode::If,
                             float threshold = 0);
    AnimatorTransition& AtExitTime(float normalizedTime);
    AnimatorTransition& ToSelf(bool allowed = true);

private:
    friend class AnimatorController;
    const AnimatorController* owner = nullptr;
};

struct AnimatorState {
    std::string name;
    /// May be null: a state that animates nothing (the parts keep what lies under the layer).
    std::shared_ptr<const AnimationClip> clip;
    /// Playback speed of this state, times the Animator's own speed.
    float speed = 1.0f;
};

/// How an upper layer combines with what lies under it. Only override: the parts its clips key
/// are blended towards the layer's pose by the layer's weight; other parts are left alone.
enum class AnimatorLayerBlending { Override };

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1.0f;
    AnimatorLayerBlending blending = AnimatorLayerBlending::Override;
    std::vector<AnimatorState> states;
    /// In the order they are checked: any-state transitions first, then the current state's.
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;
};

class AnimatorController {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    /// Adds a parameter (a repeated name warns and keeps the first).
    AnimatorController& AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0);
    /// Adds a layer; returns its index.
    int AddLayer(std::string name, float defaultWeight = 1.0f);
    /// Adds a state to `layer`; returns its index. The first state is the layer's default.
    int AddState(int layer, std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1.0f);
    /// Adds a transition between two named states of `layer`. The reference stays valid until the
    /// next transition is added. A name that does not resolve gives a transition that never fires.
    AnimatorTransition& AddTransition(int layer, std::string_view from, std::string_view to, float duration);
    AnimatorTransition& AddAnyStateTransition(int layer, std::string_view to, float duration);

    int FindParameter(std::string_view name) const;
    int FindState(int layer, std::string_view name) const;
    /// Every clip any state of any layer holds (no repeats).
    std::vector<const AnimationClip*> Clips() const;

private:
    AnimatorTransition& Append(int layer, int from, int to, float duration);
    AnimatorTransition dropped;  // what a transition on a layer that does not exist is written to
};

}  // namespace engine
