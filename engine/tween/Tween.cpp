/*
 * Steps tweens and sequences through time and implements the handles that configure them. Advance
 * takes the total time of a node, finds the loop and the position in it, and RenderAt eases that
 * position. A plain tween then applies the value, while a sequence moves its playhead and calls
 * Advance on its children, so nested sequences recurse. Handles hold no state themselves: they
 * lock the shared node for each call, and a dead handle changes nothing.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/TweenNode.h"

namespace engine {
namespace tween_detail {
namespace {

/// Loop index and position inside that loop of `local` seconds past the delay.
struct Where {
    int loop = 0;
    float pos = 0.0f;
};

// With a duration of 2 and 3 loops, local 5 gives loop 2 at 1 s. Local 6 would be loop 3, so it is
// held at the end of loop 2 and does not wrap to a start.
Where Locate(const Node& n, float local) {
    // Avoids dividing by zero. The last loop is reported so that a yoyo tween still has the right
    // direction.
    if (n.duration <= 0.0f) return {n.loops > 0 ? n.loops - 1 : 0, 0.0f};
    int k = static_cast<int>(std::floor(local / n.duration));
    if (k < 0) k = 0;
    if (n.loops > 0 && k >= n.loops) return {n.loops - 1, n.duration};
    return {k, local - static_cast<float>(k) * n.duration};
}

bool Reversed(const Node& n, int loop) {
    return n.loopType == LoopType::Yoyo && loop % 2 == 1;
}

void RenderChildren(Node& seq, float to) {
    const float from = seq.playhead;
    for (Child& c : seq.children) {
        if (!c.node) {
            // The interval excludes its start and includes its end in both directions, so a
            // callback on the border of two steps runs once. At 1.0 it runs in the step 0.5 to
            // 1.0, not in 1.0 to 1.5.
            const bool crossed = to >= from ? (c.at > from && c.at <= to) : (c.at >= to && c.at < from);
            if (crossed && c.callback) c.callback();
            continue;
        }
        Node& child = *c.node;
        if (child.killed) continue;
        const float local = to - c.at;
        // Children ahead of the playhead stay untouched until it arrives, so they capture their
        // start values late. Started ones go on, held at 0, when the playhead moves back before
        // them.
        if (local < 0.0f && !child.started) continue;
        const float full = child.FullDuration();
        const float clamped = std::clamp(local, 0.0f, full);
        // Taken before the flag is rewritten, so onComplete runs on the step that reaches the end
        // and not on later ones. Moving back clears the flag, and the next arrival reports again.
        const bool wasComplete = child.complete;
        Advance(child, clamped);
        if (child.started && child.onUpdate) child.onUpdate();
        child.complete = clamped >= full;
        if (child.complete && !wasComplete && child.onComplete) child.onComplete();
    }
    seq.playhead = to;
}

// Renders loop `loop` at position `pos` (seconds into that loop).
void RenderAt(Node& n, int loop, float pos) {
    // The position is mirrored before easing, so the way back retraces the same curve: with a
    // duration of 2, 0.5 s into a reversed loop renders as 1.5 s.
    const float p = Reversed(n, loop) ? n.duration - pos : pos;
    const float t = n.duration > 0.0f ? p / n.duration : 1.0f;
    const float e = EaseEvaluate(n.ease, t);
    if (n.isSequence) {
        // The ease bends the whole timeline: halfway through 4 s, InQuad puts the playhead at 1 s.
        RenderChildren(n, e * n.duration);
    } else if (n.apply) {
        n.apply(e);
    }
}

// A sequence that enters a new loop: restart rewinds its children, yoyo turns the playhead round.
void BeginLoop(Node& n, int loop) {
    if (Reversed(n, loop)) {
        n.playhead = n.duration;
        return;
    }
    if (n.loopType == LoopType::Restart) {
        for (Child& c : n.children) {
            if (!c.node || !c.node->started) continue;
            // Puts the started children back to their start. They remain started, so the start
            // values captured in the first loop are kept.
            Advance(*c.node, 0.0f);
            c.node->complete = false;
        }
    }
    // Below zero, so that callbacks placed at 0 count as crossed in the new loop.
    n.playhead = -1.0f;
}

}  // namespace

// The time passed in is absolute and includes the delay; it is not a step. A smaller value than
// before moves the node backwards.
void Advance(Node& n, float total) {
    const float from = n.elapsed;
    n.elapsed = total;
    if (total < n.delay) {
        // Only a sequence playing backwards brings a started tween back before its start.
        if (n.started) RenderAt(n, 0, 0.0f);
        return;
    }
    if (!n.started) {
        n.started = true;
        // Capture has to come before the first render, which blends from the captured value, and
        // before onStart, whose changes therefore don't shift the start.
        if (n.capture) n.capture();
        if (n.onStart) n.onStart();
    }
    const Where to = Locate(n, total - n.delay);
    if (n.isSequence && total > from && n.duration > 0.0f) {
        // Finish every loop that this step passes, so that no callback in between is skipped.
        int loop = from < n.delay ? 0 : Locate(n, from - n.delay).loop;
        // Limits the work of a huge step: going from loop 0 to loop 10, only loop 9 is played to
        // its end, and the callbacks of the loops before it don't run.
        if (to.loop - loop > 2) loop = to.loop - 1;
        for (; loop < to.loop; ++loop) {
            RenderAt(n, loop, n.duration);
            // Must follow the render above, which still needs the old playhead to find the
            // callbacks up to the loop's end.
            BeginLoop(n, loop + 1);
        }
    }
    RenderAt(n, to.loop, to.pos);
}

void AdvanceToEnd(Node& n) {
    const float full = n.FullDuration();
    if (full >= 0.0f || n.duration <= 0.0f) {
        // The delay is the lower bound because an endless tween of zero length has a negative full
        // duration.
        Advance(n, std::max(full, n.delay));
    } else {
        // Endless: the end of the loop under way.
        if (!n.started) Advance(n, n.delay);
        const Where at = Locate(n, std::max(0.0f, n.elapsed - n.delay));
        // With a delay of 1, a duration of 2 and 4 s elapsed, loop 1 is under way and its end lies
        // at 5 s. It is rendered directly, since Advance would place 5 s at the start of loop 2.
        n.elapsed = n.delay + static_cast<float>(at.loop + 1) * n.duration;
        RenderAt(n, at.loop, n.duration);
    }
    if (n.started && n.onUpdate) n.onUpdate();
    if (!n.complete) {
        // Set before the callback, so that a kept tween already counts as complete inside it.
        n.complete = true;
        if (n.onComplete) n.onComplete();
    }
}

}  // namespace tween_detail

using tween_detail::Node;

// ---------------------------------------------------------------- interpolation

float TweenLerp(float a, float b, float t) {
    return a + (b - a) * t;
}
int TweenLerp(int a, int b, float t) {
    // The difference is taken in double, as b - a could overflow an int. From 0 to 3 at t = 0.5,
    // 1.5 rounds to 2.
    return static_cast<int>(std::lround(static_cast<double>(a) + (static_cast<double>(b) - a) * t));
}
Vector2 TweenLerp(const Vector2& a, const Vector2& b, float t) {
    return a + (b - a) * t;
}
Vector3 TweenLerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}
Vector4 TweenLerp(const Vector4& a, const Vector4& b, float t) {
    return a + (b - a) * t;
}
Color TweenLerp(const Color& a, const Color& b, float t) {
    return {TweenLerp(a.r, b.r, t), TweenLerp(a.g, b.g, t), TweenLerp(a.b, b.b, t), TweenLerp(a.a, b.a, t)};
}
Quaternion TweenLerp(const Quaternion& a, const Quaternion& b, float t) {
    // Overshooting curves (back, elastic) go past 1; glm::slerp handles any t.
    return glm::normalize(glm::slerp(a, glm::dot(a, b) < 0.0f ? -b : b, t));
}

// ---------------------------------------------------------------- handle

namespace {

// Applies `edit` to the tween's state when the handle still refers to a live tween.
template <class F>
void Edit(const std::shared_ptr<Node>& n, F&& edit) {
    if (n && !n->killed) edit(*n);
}

}  // namespace

Tween& Tween::SetEase(Ease ease) {
    // There is no check for a started tween here, so a change midway applies from the next render
    // and the value may jump to the new curve.
    Edit(Lock(), [&](Node& n) { n.ease = ease; });
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    Edit(Lock(), [&](Node& n) {
        if (!n.started) n.delay = std::max(0.0f, seconds);
    });
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    Edit(Lock(), [&](Node& n) {
        if (n.started) return;
        // Any negative count means endless, and 0 becomes 1.
        n.loops = loops < 0 ? -1 : std::max(1, loops);
        n.loopType = type;
    });
    return *this;
}
Tween& Tween::SetUnscaledTime(bool unscaledTime) {
    Edit(Lock(), [&](Node& n) { n.unscaled = unscaledTime; });
    return *this;
}
Tween& Tween::SetTarget(const void* target) {
    Edit(Lock(), [&](Node& n) { n.target = target; });
    return *this;
}
Tween& Tween::SetLink(std::function<bool()> alive) {
    Edit(Lock(), [&](Node& n) { n.link = std::move(alive); });
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    Edit(Lock(), [&](Node& n) { n.autoKill = autoKill; });
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> cb) {
    Edit(Lock(), [&](Node& n) { n.onUpdate = std::move(cb); });
    return *this;
}
Tween& Tween::OnStart(std::function<void()> cb) {
    Edit(Lock(), [&](Node& n) { n.onStart = std::move(cb); });
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> cb) {
    Edit(Lock(), [&](Node& n) { n.onComplete = std::move(cb); });
    return *this;
}
Tween& Tween::OnKill(std::function<void()> cb) {
    Edit(Lock(), [&](Node& n) { n.onKill = std::move(cb); });
    return *this;
}

void Tween::Kill(bool complete) {
    auto n = Lock();
    // A sequence's member lives and dies with the sequence.
    if (n && !n->killed && !n->nested && n->owner) n->owner->Kill(*n, complete);
}
void Tween::Complete() {
    auto n = Lock();
    if (!n || n->killed || n->nested || !n->owner) return;
    // An auto-kill tween is finished and removed by its service; just a kept one is brought to its
    // end here.
    if (n->autoKill) {
        n->owner->Kill(*n, true);
    } else if (!n->complete) {
        tween_detail::AdvanceToEnd(*n);  // kept, paused at its end
        n->playing = false;
    }
}
void Tween::Pause() {
    if (auto n = Lock()) n->playing = false;
}
void Tween::Play() {
    // A completed tween stays paused, because nothing here rewinds it.
    if (auto n = Lock(); n && !n->complete) n->playing = true;
}
bool Tween::IsActive() const {
    auto n = Lock();
    return n && !n->killed;
}
bool Tween::IsPlaying() const {
    auto n = Lock();
    return n && !n->killed && n->playing && !n->complete;
}
bool Tween::IsComplete() const {
    auto n = Lock();
    // Killed is not tested, so a tween that completed still reports true after its removal while
    // something holds its node.
    return n && n->complete;
}
float Tween::Elapsed() const {
    auto n = Lock();
    return n ? n->elapsed : 0.0f;
}
float Tween::Duration() const {
    auto n = Lock();
    return n ? n->duration : 0.0f;
}
float Tween::FullDuration() const {
    auto n = Lock();
    // A dead handle gives 0, which differs from the negative value of an endless tween.
    return n ? n->FullDuration() : 0.0f;
}

}  // namespace engine
