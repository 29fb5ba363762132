#pragma once
// A temporary task of a game scene: one kind of game event counted towards a target, claimable
// once the target is reached, paid in diamonds when claimed. The names are game/core's TaskName
// (their enumerator names are the titles, keys of the text table).
//
//   Task t(TaskName::追击, "消灭5个敌人", 20, 5);
//   t.AddProgress(5);   // Completed, progress clamped to the target
//
// The authored pool is the data file "Progression/Tasks" (JSON):
//   {"tasks": [{"name": "追击", "description": "消灭5个敌人", "reward": 20, "target": 5}, ...]}
// where "description" is a key of the text table.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/partners/CorePartners.h"

namespace game {

enum class TaskState : int32_t { Incomplete = 0, Completed = 1, Rewarded = 2 };

/// The enumerator's name of `name` ("追击"); the number for a value outside the enumeration.
std::string TaskNameText(TaskName name);
/// The TaskName whose enumerator name is `text`.
std::optional<TaskName> TaskNameFromText(std::string_view text);

struct Task {
    TaskName name = TaskName::追击;
    std::string description;
    int32_t reward = 0;
    TaskState state = TaskState::Incomplete;
    int32_t progress = 0;
    int32_t target = 0;
    bool isRewardClaimed = false;

    Task() = default;
    Task(TaskName name, std::string description, int32_t reward, int32_t target);

    /// Adds `amount` (may be negative) while Incomplete; at the target it is Completed and the
    /// progress is clamped to the target. A completed task never goes back.
    void AddProgress(int amount);
};

/// The authored pool of tasks.
struct TaskPool {
    static constexpr const char* kResourcePath = "Progression/Tasks";
    /// The pool of the data file; a missing or broken file gives an empty pool and an error line.
    static std::vector<Task> Load();
    /// The pool of a JSON text; an entry with an unknown name, no description, or a reward or target
    /// that is not a whole number (the target 1 or more, the reward 0 or more) is left out with a warning.
    static std::vector<Task> FromJson(std::string_view text, std::string_view source = kResourcePath);
};

}  // namespace game
