/*
 * Turns a shared, read-only controller into local transforms on the object's parts. SetController
 * makes one value per parameter and one run per layer, then Rebind maps each clip's tracks to
 * indices into `parts`, which `pose`, `layerPose` and `coverage` share. Step first runs
 * transitions and playback on each weighted layer, then builds the pose up from the rest pose,
 * layer by layer, and writes it out. Clip events call game code in the middle of a step, so the
 * `setups` counter is compared after such calls before any layer is touched again.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// A frame that jumps over more loops than this fires each event this many times at most: a
// stalled frame must not flood the game with footsteps.
constexpr int kMaxLoopsPerStep = 16;

}  // namespace

Animator::~Animator() = default;

// ---------------------------------------------------------------- set-up

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    ++setups;  // an event handler may swap the controller while a step walks the old layers
    ctrl = std::move(controller);
    values.clear();
    layers.clear();
    if (ctrl) {
        for (const AnimatorParameter& p : ctrl->parameters) {
            Value v;
            // Int parameters live in the same float slot as Float ones and are kept whole, so a
            // default of 2.6 becomes 3.
            v.f = p.type == AnimatorParameterType::Int ? std::round(p.defaultValue) : p.defaultValue;
            // A trigger starts unset whatever its default value says; only a Bool takes its
            // default from the controller.
            v.b = p.type == AnimatorParameterType::Bool && p.defaultValue != 0;
            values.push_back(v);
        }
        for (const AnimatorLayer& l : ctrl->layers) {
            LayerRun run;
            run.weight = l.defaultWeight;
            // A default index outside the list is pulled to the nearest state. A layer without
            // states gets -1, for which StateOf gives null, so the layer plays nothing.
            run.current.state =
                l.states.empty() ? -1 : std::clamp(l.defaultState, 0, int(l.states.size()) - 1);
            layers.push_back(run);
        }
    }
    // Must come after `ctrl` is replaced, because it binds the new controller's clips, while
    // `parts` still holds the old binding, whose rest poses are put back first.
    Rebind();
    Wake();
}

void Animator::Rebind() {
    // Faded-out parts go back to the pose they had when they were bound.
    for (size_t i = 0; i < parts.size(); ++i) {
        // Restoring comes before the new search, or the rest pose read below would be whatever the
        // animation last wrote. A part whose transform is gone is skipped.
        if (Transform* t = parts[i].transform.Get()) {
            t->SetLocalPosition(parts[i].restPosition);
            t->SetLocalRotation(parts[i].restRotation);
            t->SetLocalScale(parts[i].restScale);
        }
    }
    parts.clear();
    boundClips.clear();
    trackParts.clear();
    if (!ctrl || gameObject() == nullptr) return;
    // `paths` runs parallel to `parts`: entry i of one belongs to entry i of the other. A path
    // that is not found is still added to both, which keeps the indices in step and limits the
    // warning to one per path.
    std::vector<std::string> paths;
    for (const AnimationClip* clip : ctrl->Clips()) {
        boundClips.push_back(clip);
        std::vector<int> indices;
        for (const TransformTrack& track : clip->tracks) {
            const auto known = std::find(paths.begin(), paths.end(), track.path);
            if (known != paths.end()) {  // a part another clip keys too
                const auto part = static_cast<size_t>(known - paths.begin());
                // The path was looked up before. If that search failed, this track gets -1 as
                // well, and AddToLayer skips it without another warning.
                indices.push_back(parts[part].transform.WasSet() ? static_cast<int>(part) : -1);
                continue;
            }
            // An empty path means the animator's own object.
            Transform* t = track.path.empty() ? transform() : transform()->Find(track.path);
            if (t == nullptr) {
                Debug::LogWarning("Animator: no part \"" + track.path + "\" under " + name() +
                                  " for clip \"" + clip->name + "\"; its keys are skipped");
            }
            paths.push_back(track.path);
            Part part;
            part.transform = t;
            if (t) {
                // The pose at binding time becomes the rest pose that each step starts from.
                part.restPosition = t->localPosition();
                part.restRotation = t->localRotation();
                part.restScale = t->localScale();
            }
            parts.push_back(part);
            indices.push_back(t ? int(parts.size()) - 1 : -1);
        }
        trackParts.push_back(std::move(indices));
    }
    // The three buffers are indexed by part and must be resized whenever `parts` changes.
    pose.assign(parts.size(), {});
    layerPose.assign(parts.size(), {});
    coverage.assign(parts.size(), 0.0f);
}

void Animator::Wake() {
    // Without a controller or while inactive there is nothing to step. OnEnable calls this again,
    // so changes made while disabled are picked up then.
    if (!ctrl || !isActiveAndEnabled()) return;
    if (Runtime::Current() == nullptr) return;
    AnimatorSystem::Get().Wake(this);
}

void Animator::OnEnable() {
    Wake();
}

void Animator::OnDisable() {
    // The system drops a disabled animator at its next step; nothing to do here.
}

// ---------------------------------------------------------------- parameters

int Animator::Parameter(std::string_view name, AnimatorParameterType type, bool triggerOrBool) const {
    // Returns the index into `values`, which has the same order as the controller's parameters, or
    // -1 after a warning. Callers must test for a negative result before indexing.
    const int i = ctrl ? ctrl->FindParameter(name) : -1;
    if (i < 0) {
        Debug::LogWarning("Animator: no parameter \"" + std::string(name) + "\"", this->name());
        return -1;
    }
    const AnimatorParameterType actual = ctrl->parameters[i].type;
    const bool numeric = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
    const bool actualNumeric = actual == AnimatorParameterType::Float || actual == AnimatorParameterType::Int;
    // Float and Int stand in for each other, since both use the float slot. Bool and Trigger do so
    // only when `triggerOrBool` is set, which lets GetBool read a trigger while SetBool on a
    // trigger is refused.
    const bool fits = actual == type || (numeric && actualNumeric) ||
                      (triggerOrBool &&
                       (actual == AnimatorParameterType::Bool || actual == AnimatorParameterType::Trigger));
    if (!fits) {
        Debug::LogWarning("Animator: parameter \"" + std::string(name) + "\" has another type", this->name());
        return -1;
    }
    return i;
}

void Animator::SetBool(std::string_view name, bool value) {
    const int i = Parameter(name, AnimatorParameterType::Bool);
    // An unchanged value returns before Wake, so setting the same value every frame does not keep
    // an idle animator in the system's list.
    if (i < 0 || values[i].b == value) return;
    values[i].b = value;
    Wake();
}

bool Animator::GetBool(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Bool, true);
    return i >= 0 && values[i].b;
}

void Animator::SetFloat(std::string_view name, float value) {
    const int i = Parameter(name, AnimatorParameterType::Float);
    if (i < 0) return;
    // Rounding before the comparison keeps the slot whole and lets 2.9 count as unchanged when the
    // value is already 3.
    if (ctrl->parameters[i].type == AnimatorParameterType::Int) value = std::round(value);
    if (values[i].f == value) return;
    values[i].f = value;
    Wake();
}

float Animator::GetFloat(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Float);
    return i >= 0 ? values[i].f : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    const int i = Parameter(name, AnimatorParameterType::Int);
    if (i < 0 || values[i].f == static_cast<float>(value)) return;
    values[i].f = static_cast<float>(value);
    Wake();
}

int Animator::GetInteger(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Int);
    // A Float parameter read this way is cut towards zero, so 2.6 gives 2, unlike SetFloat on an
    // Int, which rounds.
    return i >= 0 ? static_cast<int>(values[i].f) : 0;
}

void Animator::SetTrigger(std::string_view name) {
    const int i = Parameter(name, AnimatorParameterType::Trigger);
    if (i < 0) return;
    values[i].b = true;
    Wake();
}

void Animator::ResetTrigger(std::string_view name) {
    const int i = Parameter(name, AnimatorParameterType::Trigger);
    if (i >= 0) values[i].b = false;
}

// ---------------------------------------------------------------- playback control

void Animator::SetSpeed(float value) {
    // Playback cannot run backwards through this factor: a negative value becomes 0, which freezes
    // the clips.
    playbackSpeed = std::max(0.0f, value);
    Wake();
}

void Animator::SetUpdateMode(AnimatorUpdateMode value) {
    mode = value;
    Wake();
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return;
    layers[layer].weight = Clamp01(weight);
    Wake();
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < static_cast<int>(layers.size()) ? layers[layer].weight : 0.0f;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    const int s = ctrl ? ctrl->FindState(layer, state) : -1;
    if (s < 0) {
        Debug::LogWarning(
            "Animator: no state \"" + std::string(state) + "\" in layer " + std::to_string(layer), name());
        return;
    }
    // Reached only when FindState found the state, so `layer` is used as an index without a
    // further range check.
    LayerRun& run = layers[layer];
    run.fading = false;
    run.next = {};
    run.current.state = s;
    // With `previous` equal to `time`, no exit time counts as passed by the jump itself. Starting
    // a 0.8 s clip at 0.5 sets both to 0.4 s, and events before 0.4 s are not fired.
    run.current.time = run.current.previous = std::max(0.0f, normalizedTime) * ClipLength(layer, s);
    Wake();
}

void Animator::CrossFade(std::string_view state, float duration, int layer) {
    const int s = ctrl ? ctrl->FindState(layer, state) : -1;
    if (s < 0) {
        Debug::LogWarning(
            "Animator: no state \"" + std::string(state) + "\" in layer " + std::to_string(layer), name());
        return;
    }
    // Unlike CheckTransitions, this also acts while a cross-fade runs: the state being faded in is
    // replaced and the fade starts again from 0, with the current state still the one being left.
    StartTransition(layer, s, duration);
    Wake();
}

// ---------------------------------------------------------------- queries

const AnimatorState* Animator::StateOf(int layer, int state) const {
    // The common bounds check for state lookups. Callers treat null as a state that plays nothing,
    // which covers the -1 of an empty layer.
    if (!ctrl || layer < 0 || layer >= static_cast<int>(ctrl->layers.size())) return nullptr;
    const auto& states = ctrl->layers[layer].states;
    return state >= 0 && state < static_cast<int>(states.size()) ? &states[state] : nullptr;
}

float Animator::ClipLength(int layer, int state) const {
    const AnimatorState* s = StateOf(layer, state);
    // 0 stands for a missing state or clip as well as an empty clip, so callers must test it
    // before dividing.
    return s && s->clip ? s->clip->length : 0.0f;
}

std::string_view Animator::CurrentStateName(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return {};
    const AnimatorState* s = StateOf(layer, layers[layer].current.state);
    // The view points into the controller, so it must not be kept beyond the controller's life.
    return s ? std::string_view(s->name) : std::string_view();
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < static_cast<int>(layers.size()) && layers[layer].fading;
}

std::string_view Animator::NextStateName(int layer) const {
    if (!IsInTransition(layer)) return {};
    const AnimatorState* s = StateOf(layer, layers[layer].next.state);
    return s ? std::string_view(s->name) : std::string_view();
}

float Animator::TransitionWeight(int layer) const {
    if (!IsInTransition(layer)) return 0.0f;
    const LayerRun& run = layers[layer];
    return run.fadeDuration > 0 ? Clamp01(run.fadeElapsed / run.fadeDuration) : 1.0f;
}

float Animator::NormalizedTime(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return 0.0f;
    const float length = ClipLength(layer, layers[layer].current.state);
    return length > 0 ? layers[layer].current.time / length : 0.0f;
}

// ---------------------------------------------------------------- transitions

bool Animator::Holds(const AnimatorCondition& c) const {
    // A condition on an index outside the parameters never holds, so its transition cannot fire.
    // CheckTransitions relies on this when it indexes the parameters later.
    if (c.parameter < 0 || c.parameter >= static_cast<int>(values.size())) return false;
    const Value& v = values[c.parameter];
    switch (c.mode) {
        case AnimatorConditionMode::If:
            return v.b;
        case AnimatorConditionMode::IfNot:
            return !v.b;
        case AnimatorConditionMode::Greater:
            return v.f > c.threshold;
        case AnimatorConditionMode::Less:
            return v.f < c.threshold;
        case AnimatorConditionMode::Equals:
            // The threshold is rounded to match the whole numbers Int parameters hold: 2.4
            // compares as 2. A Float parameter matches only when its value is itself whole.
            return v.f == std::round(c.threshold);
        case AnimatorConditionMode::NotEqual:
            return v.f != std::round(c.threshold);
    }
    return false;
}

void Animator::StartTransition(int layer, int to, float duration) {
    LayerRun& run = layers[layer];
    // Without a duration the new state replaces the current one at once and any running fade ends,
    // so TransitionWeight never has to divide by zero for a fade started here.
    if (duration <= 0) {
        run.fading = false;
        run.next = {};
        run.current = {to, 0.0f, 0.0f};
        return;
    }
    run.fading = true;
    run.next = {to, 0.0f, 0.0f};
    run.fadeElapsed = 0;
    run.fadeDuration = duration;
}

void Animator::CheckTransitions(int layer) {
    LayerRun& run = layers[layer];
    // Starts at most one transition per call, and none during a fade, so triggers set meanwhile
    // stay set until the fade is over.
    if (run.fading || run.current.state < 0) return;
    const AnimatorLayer& def = ctrl->layers[layer];
    const float length = ClipLength(layer, run.current.state);
    const bool loops = [&] {
        const AnimatorState* s = StateOf(layer, run.current.state);
        return s && s->clip && s->clip->loop;
    }();
    // Any-state transitions are checked first, then the current state's, each in the order added.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : def.transitions) {
            const bool anyState = t.from < 0;
            if ((pass == 0) != anyState) continue;
            if (!anyState && t.from != run.current.state) continue;
            // Without this, an any-state transition whose condition stays true would restart its
            // own target state again and again.
            if (anyState && t.to == run.current.state && !t.canTransitionToSelf) continue;
            if (t.conditions.empty() && !t.hasExitTime) continue;  // would fire every step
            // An empty condition list counts as fulfilled, which leaves the decision to the exit
            // time alone.
            bool ok = std::all_of(t.conditions.begin(), t.conditions.end(),
                                  [&](const AnimatorCondition& c) { return Holds(c); });
            // With a clip length of 0 there is no time to compare, so the conditions alone decide.
            if (ok && t.hasExitTime && length > 0) {
                // Passed by the last advance: some exit time + k (k = 0, 1, ... for a looping clip)
                // lies after where that advance began and no later than where it ended. A clip that
                // does not loop ends at 1, so a later exit time counts as its end.
                const float from = run.current.previous / length, to = run.current.time / length;
                float at = loops ? t.exitTime : std::min(t.exitTime, 1.0f);
                // Moves to the first repeat of the exit time strictly after `from`. For exit time
                // 0.75, an advance from 1.7 to 1.8 gives floor(0.95) + 1 = 1, so `at` is 1.75 and
                // the transition fires. Starting exactly at 0.75 also gives 1.75, so the same pass
                // is not counted twice.
                if (loops) at += std::max(0.0f, std::floor(from - at) + 1.0f);
                ok = from < at && at <= to;
            }
            if (!ok) continue;
            // Triggers are cleared only once their transition is chosen, so a rejected one leaves
            // them set. The values are shared by the layers, and a layer stepped later in the same
            // step already sees the trigger cleared.
            for (const AnimatorCondition& c : t.conditions)
                if (c.parameter >= 0 && ctrl->parameters[c.parameter].type == AnimatorParameterType::Trigger)
                    values[c.parameter].b = false;
            StartTransition(layer, t.to, t.duration);
            return;
        }
    }
}

// ---------------------------------------------------------------- stepping

void Animator::Relay(const AnimationEventInfo& info) {
    if (onEvent) onEvent(info);
    GameObject* go = gameObject();
    if (go == nullptr) return;
    // Receivers are looked up per event (events are rare); indexing, since a receiver may add a
    // component to the object (components added meanwhile hear from the next event on).
    const size_t count = go->AllComponents().size();
    for (size_t i = 0; i < count && i < go->AllComponents().size(); ++i) {
        Component* c = go->AllComponents()[i].get();
        // AnimationEventReceiver is not derived from Component, so it takes a dynamic_cast across
        // the object's bases to find it. Disabled components are passed over.
        if (auto* r = dynamic_cast<AnimationEventReceiver*>(c); r && c->enabled()) r->OnAnimationEvent(info);
    }
}

void Animator::FireEvents(int layer, const AnimationClip& clip, float from, float to, bool includeEnd) {
    // Events go out in the order the clip lists them, so time order depends on that list being
    // sorted.
    for (const AnimationClipEvent& e : clip.events) {
        // The range includes `from` but not `to`, so an event on the border of two advances fires
        // once: at 0.4 s it is skipped by 0.3 to 0.4 and fired by 0.4 to 0.5. `includeEnd` admits
        // an event at the very end of a clip that stops there.
        const bool inside = e.time >= from && (e.time < to || (includeEnd && e.time <= to));
        if (!inside) continue;
        const uint32_t before = setups;
        Relay(
            {e.functionName, e.intParameter, e.floatParameter, e.stringParameter, e.time, clip.name, layer});
        if (!isActiveAndEnabled() || setups != before) return;  // a handler switched it off or swapped it
    }
}

bool Animator::Advance(int layer, Playing& p, float dt) {
    const AnimatorState* s = StateOf(layer, p.state);
    // Set before the early returns, so a clip that no longer moves has `previous` equal to `time`
    // and CheckTransitions does not see its exit time as passed again.
    p.previous = p.time;
    if (s == nullptr || !s->clip) return false;
    const AnimationClip& clip = *s->clip;
    const float length = clip.length;
    const float step = dt * playbackSpeed * s->speed;
    if (length <= 0) return false;
    if (!clip.loop) {
        if (p.time >= length) return false;
        const float to = std::min(length, p.time + step);
        if (to == p.time) return false;
        const float from = p.time;
        // The new time is stored before events fire, so a handler reads the current position, and
        // a Play called from it is not overwritten afterwards.
        p.time = to;
        FireEvents(layer, clip, from, to, to >= length);
        return true;
    }
    if (step <= 0) return false;
    const float from = p.time, to = p.time + step;
    p.time = to;
    // Walk the loops the advance spans: each event fires once per pass of its time.
    const float firstLoop = std::floor(from / length);
    // Only the event passes are capped; `time` has already moved the full distance, so events in
    // loops beyond the cap are dropped, not delayed.
    const float lastLoop = std::min(std::floor(to / length), firstLoop + kMaxLoopsPerStep - 1);
    for (float k = firstLoop; k <= lastLoop; k += 1.0f) {
        const float start = k * length;
        // Cuts the advance into a range within each loop. For a 1 s clip going from 0.9 to 2.2 the
        // ranges are 0.9 to 1, 0 to 1, and 0 to 0.2.
        const float a = std::max(from, start) - start, b = std::min(to, start + length) - start;
        const uint32_t before = setups;
        FireEvents(layer, clip, a, b, false);
        if (!isActiveAndEnabled() || setups != before) break;
    }
    return true;
}

void Animator::AddToLayer(int layer, const Playing& p, float weight) {
    if (weight <= 0) return;
    const AnimatorState* s = StateOf(layer, p.state);
    if (s == nullptr || !s->clip) return;
    const AnimationClip& clip = *s->clip;
    // Clips are matched by address, and the position found selects the track indices that Rebind
    // stored for that clip.
    const auto bound = std::find(boundClips.begin(), boundClips.end(), &clip);
    if (bound == boundClips.end()) return;
    const std::vector<int>& indices = trackParts[static_cast<size_t>(bound - boundClips.begin())];
    // Looping time keeps growing and is folded back only here: 2.0 s in a 0.8 s clip samples at
    // 0.4 s. A clip that does not loop holds its last moment.
    const float t =
        clip.loop && clip.length > 0 ? std::fmod(p.time, clip.length) : std::min(p.time, clip.length);
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        const int part = indices[i];
        if (part < 0) continue;
        const TransformTrack& track = clip.tracks[i];
        // The pose built so far by the layers below, or the rest pose, is what a channel without
        // keys falls back to.
        const Pose& under = pose[part];
        const Vector3 position = AnimationClip::Sample(track.position, t, under.position);
        const Quaternion rotation = AnimationClip::Sample(track.rotation, t, under.rotation);
        const Vector3 scale = AnimationClip::Sample(track.scale, t, under.scale);
        Pose& acc = layerPose[part];
        float& c = coverage[part];
        // `layerPose` is not cleared between layers, so zero coverage marks its content as stale
        // and the first contribution replaces it whole.
        if (c <= 0) {
            acc = {position, scale, rotation};
        } else {
            // Keeps a running weighted average. With the outgoing state at 0.7 and the incoming at
            // 0.3, the second call mixes in 0.3 / (0.7 + 0.3) = 0.3.
            const float share = weight / (c + weight);
            acc.position = glm::mix(acc.position, position, share);
            acc.scale = glm::mix(acc.scale, scale, share);
            acc.rotation = glm::slerp(acc.rotation, rotation, share);
        }
        c += weight;
    }
}

void Animator::SampleLayer(int layer) {
    const LayerRun& run = layers[layer];
    // Resetting the coverage is what separates one layer's sampling from the previous one's.
    std::fill(coverage.begin(), coverage.end(), 0.0f);
    const float fade = run.fading ? TransitionWeight(layer) : 0.0f;
    AddToLayer(layer, run.current, 1.0f - fade);
    if (run.fading) AddToLayer(layer, run.next, fade);
    for (size_t p = 0; p < pose.size(); ++p) {
        const float c = std::min(coverage[p], 1.0f);
        if (c <= 0) continue;
        // A part keyed by only one side of a cross-fade fades between its keys and what lies under.
        const float w = c * run.weight;
        pose[p].position = glm::mix(pose[p].position, layerPose[p].position, w);
        pose[p].scale = glm::mix(pose[p].scale, layerPose[p].scale, w);
        pose[p].rotation = glm::slerp(pose[p].rotation, layerPose[p].rotation, w);
    }
}

void Animator::WritePose() {
    for (size_t p = 0; p < parts.size(); ++p) {
        Transform* t = parts[p].transform.Get();
        // A part destroyed since binding keeps its slot and is passed over, so the indices of the
        // others stay valid.
        if (t == nullptr) continue;
        // Only changes are written, so a part at rest keeps its transform version.
        if (t->localPosition() != pose[p].position) t->SetLocalPosition(pose[p].position);
        if (t->localRotation() != pose[p].rotation) t->SetLocalRotation(pose[p].rotation);
        if (t->localScale() != pose[p].scale) t->SetLocalScale(pose[p].scale);
    }
}

bool Animator::Settled(int layer) const {
    const LayerRun& run = layers[layer];
    if (run.fading) return false;
    const AnimatorState* s = StateOf(layer, run.current.state);
    // Nothing here can move with time, so only a changed parameter or a call from outside can
    // matter.
    if (s == nullptr || !s->clip || s->clip->length <= 0) return true;
    // A frozen state counts as settled even in the middle of its clip; SetSpeed wakes the animator
    // again.
    if (playbackSpeed * s->speed <= 0) return true;
    return !s->clip->loop && run.current.time >= s->clip->length;
}

bool Animator::Step(float dt) {
    if (!ctrl || layers.empty()) return false;
    dt = std::max(0.0f, dt);
    const uint32_t setup = setups;
    // A handler that switched the animator off or gave it a new controller ends this step: the new
    // set-up starts at the next one.
    const auto interrupted = [&] { return !isActiveAndEnabled() || setups != setup; };
    bool busy = false, anyWeight = false;
    for (int layer = 0; layer < static_cast<int>(layers.size()); ++layer) {
        // This reference dangles once a handler calls SetController, which rebuilds `layers`. That
        // is why `interrupted` is tested after each Advance before `run` is used again.
        LayerRun& run = layers[layer];
        if (run.weight <= 0) continue;  // stands still until its weight rises
        anyWeight = true;
        const bool wasFading = run.fading;
        const int before = run.current.state;
        CheckTransitions(layer);
        // An instant change to a state that is already settled would otherwise look quiet; marking
        // it busy gives the new state's own transitions another step.
        if (run.fading != wasFading || run.current.state != before) busy = true;
        Advance(layer, run.current, dt);
        // A swapped controller returns true, so the new set-up is stepped next time; a disabled
        // animator returns false and leaves the list.
        if (interrupted()) return isActiveAndEnabled();
        if (run.fading) {
            Advance(layer, run.next, dt);
            if (interrupted()) return isActiveAndEnabled();
            // The fade runs on plain `dt`, so the playback speed changes the clips but not the
            // length of a cross-fade.
            run.fadeElapsed += dt;
            if (run.fadeElapsed >= run.fadeDuration) {
                // Copies `time` and `previous` together, so the next step can still see an exit
                // time that the faded-in state passed in this advance.
                run.current = run.next;
                run.next = {};
                run.fading = false;
            }
        }
        if (!Settled(layer)) busy = true;
    }
    if (!anyWeight) return false;
    // Starting from rest each step keeps blends from piling up over frames and lets parts that no
    // layer covers return to their rest pose.
    for (size_t p = 0; p < parts.size(); ++p)
        pose[p] = {parts[p].restPosition, parts[p].restScale, parts[p].restRotation};
    // Sampling waits until all layers have advanced, since event handlers may still change weights
    // or states. Later layers blend over earlier ones, so their order in the controller matters.
    for (int layer = 0; layer < static_cast<int>(layers.size()); ++layer)
        if (layers[layer].weight > 0) SampleLayer(layer);
    WritePose();
    // Asleep after two settled steps in a row: the second one has checked the exit times that the
    // last advance passed, and found nothing to fire.
    const bool keepGoing = busy || !quietBefore;
    quietBefore = !busy;
    return keepGoing;
}

}  // namespace engine
