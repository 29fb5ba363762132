/*
 * Owns the running tweens, steps them, and builds sequence timelines from tweens that have not
 * started. New nodes pass through Adopt into `active`, or into `added` while Update walks
 * `active`; Flush merges the two and drops killed and nested nodes. Update moves each playing node
 * along its own timeline through tween_detail::Advance, then fires its callbacks and ends it.
 * Sequence::Add marks a tween as nested, which takes it out of this stepping: from then on it
 * lives in its sequence's `children`.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/tween/TweenNode.h"

namespace engine {

using tween_detail::Node;

// ---------------------------------------------------------------- service

TweenService::TweenService() = default;

TweenService::~TweenService() {
    // Handles that outlive the service read as dead; nodes locked by a handle right now must not
    // call back into this object.
    for (auto* list : {&active, &added})
        for (auto& n : *list) {
            n->owner = nullptr;
            n->killed = true;
        }
}

Tween TweenService::Create(float duration, std::function<void()> capture, std::function<void(float)> apply) {
    auto n = std::make_shared<Node>();
    n->owner = this;
    n->duration = std::max(0.0f, duration);
    n->capture = std::move(capture);
    n->apply = std::move(apply);
    Adopt(n);
    return Tween(n);
}

// A zero-length tween with nothing to apply: its full duration is the delay alone (0.5 + 0 * 1 =
// 0.5), so the callback runs in the Update that reaches it.
Tween TweenService::DelayedCall(float delay, std::function<void()> callback) {
    Tween t = Create(0.0f, nullptr, nullptr);
    t.SetDelay(delay).SetEase(Ease::Linear).OnComplete(std::move(callback));
    return t;
}

Sequence TweenService::CreateSequence() {
    auto n = std::make_shared<Node>();
    n->owner = this;
    n->isSequence = true;
    n->ease = Ease::Linear;
    Adopt(n);
    return Sequence(n);
}

// A node created during Update waits in `added`, so it takes its first step in the next Update.
void TweenService::Adopt(const std::shared_ptr<Node>& node) {
    (updating ? added : active).push_back(node);
}

void TweenService::Kill(Node& n, bool complete) {
    if (n.killed) return;
    if (complete) tween_detail::AdvanceToEnd(n);
    // Set before onKill runs, so a callback that kills the same node again returns at the top.
    n.killed = true;
    n.playing = false;
    if (n.onKill) n.onKill();
    // Outside Update this drops the service's reference to the node, so the caller must hold one
    // of its own.
    if (!updating) Flush();
}

int TweenService::KillTweensOf(const void* target, bool complete) {
    if (target == nullptr) return 0;
    // Collected first, because Kill flushes both lists outside Update and onKill may add tweens;
    // either would break a walk over them.
    std::vector<std::shared_ptr<Node>> hits;
    for (auto* list : {&active, &added})
        for (auto& n : *list)
            if (!n->killed && !n->nested && n->target == target) hits.push_back(n);
    for (auto& n : hits)
        Kill(*n, complete);
    return static_cast<int>(hits.size());
}

int TweenService::KillAll(bool complete) {
    std::vector<std::shared_ptr<Node>> all;
    for (auto* list : {&active, &added})
        for (auto& n : *list)
            if (!n->killed && !n->nested) all.push_back(n);
    for (auto& n : all)
        Kill(*n, complete);
    return static_cast<int>(all.size());
}

int TweenService::ActiveCount() const {
    int count = 0;
    for (auto* list : {&active, &added})
        for (auto& n : *list)
            count += (!n->killed && !n->nested) ? 1 : 0;
    return count;
}

// Must not run inside Update's loop: erasing entries there would shift the indices and skip nodes.
void TweenService::Flush() {
    std::erase_if(active, [](const auto& n) { return n->killed || n->nested; });
    for (auto& n : added)
        if (!n->killed && !n->nested) active.push_back(n);
    added.clear();
}

void TweenService::Update(float deltaTime, float unscaledDeltaTime) {
    updating = true;
    // Indexing (not iterators): callbacks may create tweens, which go to `added` meanwhile.
    for (size_t i = 0; i < active.size(); ++i) {
        std::shared_ptr<Node> n = active[i];
        if (n->killed || n->nested || !n->playing) continue;
        // A link that returns false ends the tween where it stands, without onComplete.
        if (n->link && !n->link()) {
            Kill(*n, false);
            continue;
        }
        const float dt = n->unscaled ? unscaledDeltaTime : deltaTime;
        if (dt <= 0.0f) continue;
        const float full = n->FullDuration();
        float to = n->elapsed + dt;
        // Endless loops give full = -1 and never end here. Otherwise the step is cut at the end:
        // elapsed 0.9 plus dt 0.2 with full 1.0 renders at 1.0, not 1.1.
        const bool ends = full >= 0.0f && to >= full;
        if (ends) to = full;
        tween_detail::Advance(*n, to);
        if (n->started && n->onUpdate && !n->killed) n->onUpdate();
        if (!ends || n->killed) continue;
        n->complete = true;
        if (n->onComplete) n->onComplete();
        // Read after onComplete, so the callback can still change it.
        if (n->autoKill) {
            Kill(*n, false);
        } else {
            n->playing = false;
        }
    }
    updating = false;
    Flush();
}

// ---------------------------------------------------------------- sequence

bool Sequence::Add(float at, const Tween& tween, bool isJoin) {
    auto seq = Lock();
    auto n = tween.Lock();
    if (!seq || seq->killed || seq->started) return false;
    if (!n || n->killed || n->nested || n->started || n.get() == seq.get() || n->owner != seq->owner) {
        Debug::LogWarning("Tween: only a tween that has not started can join a sequence");
        return false;
    }
    if (n->loops < 0) {
        Debug::LogWarning("Tween: an endless tween inside a sequence plays once");
        n->loops = 1;
    }
    // The node may stay in the service's lists until the next Flush; Update skips it by this flag.
    n->nested = true;
    seq->children.push_back({at, n, nullptr});
    // An insert can end inside the timeline or past it: a tween of 1.0 with delay 0.2 put at 0.5
    // ends at 1.7.
    seq->duration = std::max(seq->duration, at + n->FullDuration());
    // Insert passes isJoin = true as well, so a later Join still lines up with the last appended
    // tween.
    if (!isJoin) seq->lastAppended = at;
    return true;
}

Sequence& Sequence::Append(const Tween& tween) {
    if (auto seq = Lock()) Add(seq->duration, tween, false);
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (auto seq = Lock()) Add(seq->lastAppended, tween, true);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    Add(std::max(0.0f, atSeconds), tween, true);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto seq = Lock(); seq && !seq->started) seq->duration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (auto seq = Lock()) InsertCallback(seq->duration, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    if (auto seq = Lock(); seq && !seq->started) {
        const float at = std::max(0.0f, atSeconds);
        seq->children.push_back({at, nullptr, std::move(callback)});
        seq->duration = std::max(seq->duration, at);
    }
    return *this;
}

}  // namespace engine
