#pragma once
// Internal state of one tween or sequence (shared by the service and the handles).

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine::tween_detail {

struct Node;

/// An entry on a sequence's timeline: a tween, or a callback when `node` is null.
struct Child {
    float at = 0.0f;
    std::shared_ptr<Node> node;
    std::function<void()> callback;
};

struct Node {
    TweenService* owner = nullptr;  // cleared when the service goes
    // Settings.
    float duration = 0.0f;
    float delay = 0.0f;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    bool autoKill = true;
    bool isSequence = false;
    const void* target = nullptr;
    std::function<bool()> link;
    std::function<void()> onStart, onUpdate, onComplete, onKill;
    std::function<void()> capture;
    std::function<void(float)> apply;
    // Sequence timeline.
    std::vector<Child> children;
    float lastAppended = 0.0f;  // start of the last appended tween (for Join)

    // Run state.
    float elapsed = 0.0f;
    float playhead = -1.0f;  // sequence position last rendered within the current loop; -1: before it
    bool started = false;
    bool playing = true;
    bool complete = false;
    bool killed = false;
    bool nested = false;

    /// Delay plus all loops; negative for infinite loops.
    float FullDuration() const { return loops < 0 ? -1.0f : delay + duration * static_cast<float>(loops); }
};

/// Jumps to the end (of all loops; of the current loop when they are infinite).
void AdvanceToEnd(Node& node);

/// Moves `node` to `total` seconds on its own timeline (delay included) and renders it there.
void Advance(Node& node, float total);

}  // namespace engine::tween_detail
