/*
 * Builds the animation graph and turns names into indices as it goes, so stored transitions and
 * conditions refer to states and parameters by position. Parameters and states must therefore be
 * added before the transitions that name them. Both kinds of transition go through Append, which
 * returns a reference for chaining When, AtExitTime and ToSelf. A rejected transition gets a
 * scratch object instead, so the chain still runs but changes no layer.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

AnimatorTransition& AnimatorTransition::When(std::string_view name, AnimatorConditionMode mode,
                                             float threshold) {
    // Looked up once, here: adding the parameter afterwards does not repair the condition. A
    // transition without an owner resolves no name.
    const int index = owner ? owner->FindParameter(name) : -1;
    if (index < 0) {
        Debug::LogWarning("AnimatorController: no parameter \"" + std::string(name) +
                          "\"; the transition keeps a condition that never holds");
    }
    // An unresolved condition stays in the list (as -1) so that the transition cannot fire on the
    // other conditions alone.
    conditions.push_back({index, mode, threshold});
    return *this;
}

AnimatorTransition& AnimatorTransition::AtExitTime(float normalizedTime) {
    hasExitTime = true;
    // Only the lower end is clamped: -0.5 becomes 0, while 2.5 stays 2.5.
    exitTime = std::max(0.0f, normalizedTime);
    return *this;
}

AnimatorTransition& AnimatorTransition::ToSelf(bool allowed) {
    canTransitionToSelf = allowed;
    return *this;
}

AnimatorController& AnimatorController::AddParameter(std::string name, AnimatorParameterType type,
                                                     float defaultValue) {
    if (FindParameter(name) >= 0) {
        Debug::LogWarning("AnimatorController: parameter \"" + name + "\" added twice; the first stays");
        return *this;
    }
    // Appending keeps earlier indices valid. Conditions store those indices, so erasing or
    // reordering entries would point them at other parameters.
    parameters.push_back({std::move(name), type, defaultValue});
    return *this;
}

int AnimatorController::AddLayer(std::string name, float defaultWeight) {
    AnimatorLayer layer;
    layer.name = std::move(name);
    layer.defaultWeight = Clamp01(defaultWeight);
    layers.push_back(std::move(layer));
    return static_cast<int>(layers.size()) - 1;
}

int AnimatorController::AddState(int layer, std::string name, std::shared_ptr<const AnimationClip> clip,
                                 float speed) {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) {
        Debug::LogWarning("AnimatorController: no layer " + std::to_string(layer) + " for state \"" + name +
                          "\"");
        return -1;
    }
    // The first state gets index 0, which matches the layer's initial defaultState. A negative
    // speed becomes 0. Repeated names are accepted, but FindState returns the earliest.
    layers[layer].states.push_back({std::move(name), std::move(clip), std::max(0.0f, speed)});
    return static_cast<int>(layers[layer].states.size()) - 1;
}

AnimatorTransition& AnimatorController::Append(int layer, int from, int to, float duration) {
    AnimatorTransition t;
    t.owner = this;
    t.from = from;
    t.to = to;
    t.duration = std::max(0.0f, duration);
    // `from` is not checked here, because -1 is a legal value for it: any state.
    if (layer < 0 || layer >= static_cast<int>(layers.size()) || to < 0) {
        // Each rejected transition overwrites the one before, conditions included. The owner is
        // kept, so When still looks names up and warns about unknown ones.
        dropped = t;
        return dropped;
    }
    layers[layer].transitions.push_back(t);
    return layers[layer].transitions.back();
}

AnimatorTransition& AnimatorController::AddTransition(int layer, std::string_view from, std::string_view to,
                                                      float duration) {
    const int f = FindState(layer, from), t = FindState(layer, to);
    if (f < 0 || t < 0) {
        Debug::LogWarning("AnimatorController: no state \"" + std::string(f < 0 ? from : to) +
                          "\" in layer " + std::to_string(layer) + "; the transition is left out");
        // Layer -1 forces the drop. With the real layer, an unresolved `from` (-1) would be stored
        // as a transition from any state.
        return Append(-1, f, t, duration);
    }
    return Append(layer, f, t, duration);
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(int layer, std::string_view to,
                                                              float duration) {
    const int t = FindState(layer, to);
    if (t < 0) {
        Debug::LogWarning("AnimatorController: no state \"" + std::string(to) + "\" in layer " +
                          std::to_string(layer) + "; the transition is left out");
        return Append(-1, -1, t, duration);
    }
    return Append(layer, -1, t, duration);
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
    // A bad layer looks like a missing state to the transition builders, which then warn and drop
    // the transition.
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

std::vector<const AnimationClip*> AnimatorController::Clips() const {
    // Borrowed pointers in first-seen order; they do not keep the clips alive, the states do.
    std::vector<const AnimationClip*> out;
    for (const AnimatorLayer& layer : layers)
        for (const AnimatorState& s : layer.states)
            if (s.clip && std::find(out.begin(), out.end(), s.clip.get()) == out.end())
                out.push_back(s.clip.get());
    return out;
}

}  // namespace engine
