#pragma once
// Tweens: values and transforms animated over time with an easing curve.
//
//   auto& tweens = engine::TweenService::Current();
//   tweens.To([&] { return alpha; }, [&](float v) { alpha = v; }, 1.0f, 0.3f)
//       .SetEase(engine::Ease::OutSine)
//       .SetUnscaledTime(true)                // keeps going at time scale 0
//       .OnComplete([] { ... });
//   engine::Sequence seq = tweens.CreateSequence();
//   seq.Append(a).Join(b).AppendInterval(0.5f).AppendCallback([] { ... });
//
// A tween starts on the first update after it was made (after its delay), reads its start value
// then, and is killed when it completes (all loops done). Handles are weak: every call on a handle
// of a tween that was killed, completed, or whose service is gone does nothing. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace engine {

class ISystem;
class Runtime;
class TweenService;

namespace tween_detail {
struct Node;
}

/// What a looping tween does at the end of each loop.
enum class LoopType {
    Restart,  ///< jump back to the start value
    Yoyo,     ///< play backwards, then forwards again
};

/// Weak handle to a tween or a sequence. Setters return the handle for chaining; they take effect
/// only before the tween has started, except the callbacks, which may be changed at any time.
class Tween {
public:
    Tween() = default;

    /// Easing of the whole tween (default OutQuad, like most UI animation wants).
    Tween& SetEase(Ease ease);
    /// Seconds to wait before the tween starts (once, not per loop).
    Tween& SetDelay(float seconds);
    /// Number of loops; -1 loops forever. Default 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// True: advance on unscaled (real) time, so the tween runs at time scale 0.
    Tween& SetUnscaledTime(bool unscaledTime);
    /// Identity for KillTweensOf (a transform tween's target is its transform).
    Tween& SetTarget(const void* target);
    /// The tween is killed without completing as soon as `alive` returns false (e.g. the scene
    /// object whose field the setter writes has been destroyed); checked before every update.
    Tween& SetLink(std::function<bool()> alive);
    /// Keep the tween (paused at its end) instead of killing it when it completes.
    Tween& SetAutoKill(bool autoKill);
    /// Runs after every update that moved the tween (after the value was set).
    Tween& OnUpdate(std::function<void()> callback);
    /// Runs once, when the tween starts (after its delay).
    Tween& OnStart(std::function<void()> callback);
    /// Runs when the last loop ends, or when it is killed with completion.
    Tween& OnComplete(std::function<void()> callback);
    /// Runs when the tween is removed, for whatever reason.
    Tween& OnKill(std::function<void()> callback);

    /// Removes the tween; with `complete`, first jumps to its end state and runs OnComplete.
    void Kill(bool complete = false);
    /// Jumps to the end (of the last loop; of the current one for infinite loops) and completes.
    void Complete();
    void Pause();
    void Play();

    /// True until the tween is killed (a completed auto-kill tween is killed).
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    /// Seconds advanced so far, delay included.
    float Elapsed() const;
    /// One loop's length in seconds.
    float Duration() const;
    /// Delay plus all loops; a negative value for infinite loops.
    float FullDuration() const;

    explicit operator bool() const { return IsActive(); }

protected:
    friend class TweenService;
    friend class Sequence;
    explicit Tween(std::weak_ptr<tween_detail::Node> n) : node(std::move(n)) {}
    std::shared_ptr<tween_detail::Node> Lock() const { return node.lock(); }
    std::weak_ptr<tween_detail::Node> node;
};

/// A tween made of other tweens laid out on a timeline. Tweens added to a sequence stop running on
/// their own: the sequence drives them. Only tweens that have not started can be added.
class Sequence : public Tween {
public:
    Sequence() = default;
    /// Adds `tween` after everything added so far.
    Sequence& Append(const Tween& tween);
    /// Adds `tween` at the start time of the previously appended or joined one.
    Sequence& Join(const Tween& tween);
    /// Adds `tween` at `atSeconds` from the sequence's start.
    Sequence& Insert(float atSeconds, const Tween& tween);
    /// Adds an empty gap after everything added so far.
    Sequence& AppendInterval(float seconds);
    /// Runs `callback` when the sequence reaches the current end.
    Sequence& AppendCallback(std::function<void()> callback);
    /// Runs `callback` when the sequence reaches `atSeconds`.
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

private:
    friend class TweenService;
    explicit Sequence(std::weak_ptr<tween_detail::Node> n) : Tween(std::move(n)) {}
    bool Add(float at, const Tween& tween, bool isJoin);
};

/// Interpolation used by value tweens; integers round to the nearest value.
float TweenLerp(float a, float b, float t);
int TweenLerp(int a, int b, float t);
Vector2 TweenLerp(const Vector2& a, const Vector2& b, float t);
Vector3 TweenLerp(const Vector3& a, const Vector3& b, float t);
Vector4 TweenLerp(const Vector4& a, const Vector4& b, float t);
Color TweenLerp(const Color& a, const Color& b, float t);
Quaternion TweenLerp(const Quaternion& a, const Quaternion& b, float t);  ///< shortest-path slerp

/// Adds the system that steps the run's tweens (the app installs it at start; otherwise the first
/// tween adds it). Returns the one the runtime already has, if any.
ISystem& AddTweenSystem(Runtime& runtime);

/// Owner and driver of every tween of a run. The Runtime steps it once per frame; tests may make
/// their own and call Update themselves.
class TweenService {
public:
    TweenService();
    ~TweenService();
    TweenService(const TweenService&) = delete;
    TweenService& operator=(const TweenService&) = delete;

    /// The service of the current Runtime (installed there on first use), or a process-wide one when
    /// no Runtime exists.
    static TweenService& Current();

    /// A tween of a value read through `getter` (at start) and written through `setter` on every
    /// update, towards `end` over `duration` seconds. T: float, int, Vector2/3/4, Color, Quaternion.
    template <class T>
    Tween To(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
        auto start = std::make_shared<T>();
        return Create(
            duration, [getter, start] { *start = getter(); },
            [setter, start, end](float e) { setter(TweenLerp(*start, end, e)); });
    }
    /// A tween from a fixed `start` (the getter is not needed).
    template <class T>
    Tween FromTo(T start, T end, std::function<void(T)> setter, float duration) {
        return Create(duration, nullptr, [setter, start, end](float e) { setter(TweenLerp(start, end, e)); });
    }
    /// Runs `callback` after `delay` seconds (game time unless SetUnscaledTime(true)).
    Tween DelayedCall(float delay, std::function<void()> callback);
    /// An empty sequence; it starts on the next update like any tween.
    Sequence CreateSequence();

    /// Kills every running tween whose target is `target`; returns how many.
    int KillTweensOf(const void* target, bool complete = false);
    /// Kills every tween.
    int KillAll(bool complete = false);
    /// Running tweens (not counting those inside sequences).
    int ActiveCount() const;

    /// Advances every tween: by `deltaTime` (game time) or `unscaledDeltaTime` (real time).
    void Update(float deltaTime, float unscaledDeltaTime);

    /// Low-level creation: `capture` runs at start, `apply` gets the eased 0..1 value.
    Tween Create(float duration, std::function<void()> capture, std::function<void(float)> apply);

private:
    friend class Tween;
    friend class Sequence;
    void Kill(tween_detail::Node& node, bool complete);
    void Adopt(const std::shared_ptr<tween_detail::Node>& node);
    void Flush();

    std::vector<std::shared_ptr<tween_detail::Node>> active;
    std::vector<std::shared_ptr<tween_detail::Node>> added;  // made during an update: run from the next
    bool updating = false;
};

}  // namespace engine
