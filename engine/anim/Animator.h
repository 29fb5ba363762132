#pragma once
// The Animator component: plays an AnimatorController on the parts under its object. It keeps
// the parameter values and each layer's playback, and relays clip events to code. The animator
// system steps it once per frame after the components' Update (so parameters set in Update take
// effect in the same frame), on scaled game time unless told otherwise.
//
//   auto* animator = figure->AddComponent<engine::Animator>();
//   animator->SetController(controller);
//   animator->onEvent = [this](const engine::AnimationEventInfo& e) {
//       if (e.functionName == "AnimationAttackEvent") Strike();
//   };
//   animator->SetBool("Walk", true);
//   animator->SetTrigger("Attack");           // consumed by the first transition that uses it
//
// Idle animators cost nothing: a disabled one, one on an inactive object, one whose every layer
// has weight 0, and one whose clips have all played out with nothing left to fire leave the
// system's list and come back when a parameter, a weight, the speed or the controller changes.
//
// Order inside one step: transitions are checked (parameters as they are now, exit times as the
// last step left them), then every playing state advances and fires the events it passed, then
// the pose is written to the parts. A transition at an exit time therefore starts one step after
// the time was passed. A running cross-fade is not interrupted.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class Transform;

/// Which clock an animator steps on.
enum class AnimatorUpdateMode {
    Normal,          ///< scaled game time, once per frame (stands still at time scale 0)
    AnimatePhysics,  ///< the fixed physics step, in step with bodies it moves
    UnscaledTime,    ///< real time, once per frame (keeps moving while the game is paused)
};

/// One clip event as it reaches code. The views point into the clip; copy what you keep.
struct AnimationEventInfo {
    std::string_view functionName;
    int intParameter = 0;
    float floatParameter = 0;
    std::string_view stringParameter;
    float time = 0;  ///< the event's time in its clip, seconds
    std::string_view clipName;
    int layer = 0;
};

/// A component on the animator's own object that wants every clip event (besides onEvent).
class AnimationEventReceiver {
public:
    virtual void OnAnimationEvent(const AnimationEventInfo& event) = 0;

protected:
    ~AnimationEventReceiver() = default;
};

class Animator final : public Component {
public:
    ~Animator() override;

    /// Starts every layer in its default state with the parameters at their defaults, and finds
    /// the parts the clips key under this object (a missing part logs once and is skipped).
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return ctrl; }

    /// Called for every clip event the playback passes, once per pass (a looping clip fires each
    /// loop; a frame that jumps over several events fires each in order). May be empty.
    std::function<void(const AnimationEventInfo&)> onEvent;

    // ---- parameters (an unknown name or a type mismatch logs a warning and does nothing) ----
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    /// Sets a trigger; it stays set until a transition that uses it fires (once), or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // ---- playback ----
    /// Overall playback speed (>= 0), times each state's own.
    float speed() const { return playbackSpeed; }
    void SetSpeed(float value);
    AnimatorUpdateMode updateMode() const { return mode; }
    void SetUpdateMode(AnimatorUpdateMode value);
    /// Layer weight 0..1 (a layer at 0 is neither sampled nor stepped: its playback stands still).
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;
    /// Jumps to `state` of `layer` at `normalizedTime` (ends any cross-fade on that layer).
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    /// Cross-fades to `state` of `layer` over `duration` seconds.
    void CrossFade(std::string_view state, float duration, int layer = 0);

    // ---- what plays ----
    /// The state the layer is in (the one being left while a cross-fade runs).
    std::string_view CurrentStateName(int layer = 0) const;
    bool IsInState(std::string_view state, int layer = 0) const { return CurrentStateName(layer) == state; }
    bool IsInTransition(int layer = 0) const;
    /// The state a running cross-fade leads to, else empty.
    std::string_view NextStateName(int layer = 0) const;
    /// Weight of the state being faded in, 0..1 (0 when no cross-fade runs).
    float TransitionWeight(int layer = 0) const;
    /// Time in the current state in units of its clip's length (grows past 1 as a clip loops).
    float NormalizedTime(int layer = 0) const;
    /// True while the animator system steps this animator.
    bool IsAwake() const { return listed; }

    /// Finds the parts again (after parts were added or re-parented). The pose they had then is the
    /// one unkeyed channels and faded-out parts return to.
    void Rebind();

    /// Advances by `dt` seconds of this animator's clock. The animator system calls it; returns
    /// false when the animator has nothing left to do until something changes.
    bool Step(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Value {
        float f = 0;
        bool b = false;
    };
    struct Playing {
        int state = -1;
        float time = 0;      // seconds in the clip, growing past the length as it loops
        float previous = 0;  // `time` before the last advance
    };
    struct LayerRun {
        Playing current, next;
        bool fading = false;
        float fadeElapsed = 0, fadeDuration = 0;
        float weight = 1;
    };
    struct Part {
        Ref<Transform> transform;
        Vector3 restPosition{0, 0, 0}, restScale{1, 1, 1};
        Quaternion restRotation = kIdentity;
    };
    struct Pose {
        Vector3 position{0, 0, 0}, scale{1, 1, 1};
        Quaternion rotation = kIdentity;
    };

    void Wake();
    int Parameter(std::string_view name, AnimatorParameterType type, bool triggerOrBool = false) const;
    bool Holds(const AnimatorCondition& c) const;
    bool Settled(int layer) const;
    void CheckTransitions(int layer);
    void StartTransition(int layer, int to, float duration);
    /// Advances one playing state, firing the events it passes. True when it still moves.
    bool Advance(int layer, Playing& p, float dt);
    void FireEvents(int layer, const AnimationClip& clip, float from, float to, bool includeEnd);
    void Relay(const AnimationEventInfo& info);
    void SampleLayer(int layer);
    void AddToLayer(int layer, const Playing& p, float weight);
    void WritePose();
    const AnimatorState* StateOf(int layer, int state) const;
    float ClipLength(int layer, int state) const;

    std::shared_ptr<const AnimatorController> ctrl;
    std::vector<Value> values;
    std::vector<LayerRun> layers;
    std::vector<Part> parts;
    // Per clip of the controller (in Clips() order): part index of each track, -1 when missing.
    std::vector<const AnimationClip*> boundClips;
    std::vector<std::vector<int>> trackParts;
    std::vector<Pose> pose, layerPose;
    std::vector<float> coverage;
    float playbackSpeed = 1.0f;
    AnimatorUpdateMode mode = AnimatorUpdateMode::Normal;
    uint32_t setups = 0;       // bumped by SetController: a step started before it stops
    bool listed = false;       // in the system's list of awake animators
    bool quietBefore = false;  // the previous step changed nothing
    friend class AnimatorSystem;
};

}  // namespace engine
