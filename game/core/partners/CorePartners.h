#pragma once
// The partners that core reaches above itself, each a small interface that the upper component
// implements and registers with Partners (game/core/partners/Partners.h) when it wakes:
//
//   class Player : public engine::Component, public IPlayerPartner {
//       void Awake() override { Partners::Register<IPlayerPartner>(*this); }
//       void Init() override;                               // equip for a new game
//       void Revive(std::function<void()> done) override;   // `done` once the sequence ends
//       engine::Transform* PlayerTransform() override { return transform(); }
//   };
//   if (IPlayerPartner* p = Partners::Find<IPlayerPartner>()) p->Init();   // absent: skipped
//
// Every interface here may be absent from a scene (or not built yet); callers test it first.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/core/partners/View.h"

namespace engine {
class Transform;
}  // namespace engine

namespace game {

/// The player (one per game scene).
class IPlayerPartner {
public:
    /// Equips the player for a new game.
    virtual void Init() = 0;
    /// Plays the revive sequence, then runs `done`.
    virtual void Revive(std::function<void()> done) = 0;
    /// The player's transform (the distance and placement tests measure from it).
    virtual engine::Transform* PlayerTransform() = 0;

protected:
    ~IPlayerPartner() = default;
};

/// The sandbox manager (scenes with placed units).
class ISandboxPartner {
public:
    /// Starts (true) or stops (false) the fight of the placed units.
    virtual void SetFighting(bool fighting) = 0;

protected:
    ~ISandboxPartner() = default;
};

/// The tasks; each enumerator's name is also the task's title shown to the player.
enum class TaskName : int32_t {
    追击 = 0,
    钻石搜刮者 = 1,
    汽车报废师 = 2,
    电磁坦克 = 3,
    战斗机 = 4,
    直升机 = 5,
    盟友无敌 = 6,
    无畏者 = 7,
    漂移 = 8,
    艺术 = 9,
    拆迁者 = 10,
    无敌 = 11,
};

/// The task manager (scenes with the task panel).
class ITaskPartner {
public:
    /// Adds `amount` (which may be negative) to the progress of the first active task `task`.
    virtual void UpdateTaskProgress(TaskName task, int amount) = 0;

protected:
    ~ITaskPartner() = default;
};

/// The persistent loading screen (absent in a scene started without it).
class ILoadScreenPartner {
public:
    /// Loads `scene` through the loading screen; it may activate after `duration` seconds at the earliest.
    virtual void Load(const std::string& scene, float duration) = 0;

protected:
    ~ILoadScreenPartner() = default;
};

/// The mode guide manager of Burst and FlyCar scenes.
class IModeGuidePartner {
public:
    /// True while the mode's start guide is pending or running.
    virtual bool IsGuided() const = 0;
    /// Starts the guide once the scene has loaded.
    virtual void GuideInit() = 0;
    /// The running step keeps the player from moving.
    virtual bool IsMoveDisabled() const { return false; }
    /// Moves the guide on by one step (only while it runs).
    virtual void AdvanceGuide() {}

protected:
    ~IModeGuidePartner() = default;
};

/// An analytics report: "id" and either "number" (always 1) or "statu".
struct AnalyticsReport {
    int id = 0;
    std::optional<int> number;
    std::optional<std::string> statu;
    friend bool operator==(const AnalyticsReport&, const AnalyticsReport&) = default;
};

/// The analytics hook (its sink does nothing in this game; the report is what matters).
class IAnalyticsPartner {
public:
    virtual void Report(const AnalyticsReport& report) = 0;

protected:
    ~IAnalyticsPartner() = default;
};

/// The view registry of the open scene (the view framework's GameUI).
class IViewPartner {
public:
    using Action = std::function<void()>;
    /// Initialises the scene's views (once per scene).
    virtual void Init() = 0;
    /// Shows `view`, then runs `done`; a view the scene lacks is logged and `done` does not run.
    virtual void Show(View view, Action done) = 0;
    /// Hides `view`, then runs `done`; the same for a missing view.
    virtual void Hide(View view, Action done) = 0;

protected:
    ~IViewPartner() = default;
};

/// The background music, which follows the stored music switch.
class IMusicPartner {
public:
    /// Starts the background track from its beginning (true) or stops it (false).
    virtual void MusicSwitched(bool on) = 0;

protected:
    ~IMusicPartner() = default;
};

}  // namespace game
