/*
 * Turns the authored JSON pool into Task values and holds the rule by which a task's progress
 * completes it. Loading reads the resource text and passes it to the parser, which checks entries
 * one at a time, so a bad entry costs only itself while a bad document costs the whole pool. Names
 * pass between text and enumeration through one table indexed by the enumerator's value.
 */
#include "game/progression/tasks/Task.h"

#include <array>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace game {
namespace {

// The position in this table is the enumerator's numeric value, in both directions of the
// conversion. A changed order would silently give tasks other names.
constexpr std::array<const char*, 12> kNames = {"追击",   "钻石搜刮者", "汽车报废师", "电磁坦克",
                                                "战斗机", "直升机",     "盟友无敌",   "无畏者",
                                                "漂移",   "艺术",       "拆迁者",     "无敌"};

}  // namespace

// The range is tested on the signed value before the cast to size_t, so a negative value also
// falls through to its number. Value 12 gives "12", which TaskNameFromText does not turn back.
std::string TaskNameText(TaskName name) {
    const int i = static_cast<int>(name);
    return i >= 0 && i < int(kNames.size()) ? kNames[size_t(i)] : std::to_string(i);
}

std::optional<TaskName> TaskNameFromText(std::string_view text) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (text == kNames[i]) return static_cast<TaskName>(i);
    return std::nullopt;
}

Task::Task(TaskName n, std::string d, int32_t r, int32_t t)
    : name(n), description(std::move(d)), reward(r), progress(0), target(t) {}

// With progress 3 of 5, adding 4 reaches 7, so the task completes and progress is set back to 5.
// Later amounts stop at the state test.
void Task::AddProgress(int amount) {
    if (state != TaskState::Incomplete) return;
    progress += amount;
    if (progress >= target) {
        state = TaskState::Completed;
        progress = target;
    }
}

std::vector<Task> TaskPool::Load() {
    const std::optional<std::string> text = engine::Resources::LoadText(kResourcePath);
    if (!text) {
        engine::Debug::LogError(std::string(kResourcePath) + ": missing; no tasks");
        return {};
    }
    return FromJson(*text);
}

std::vector<Task> TaskPool::FromJson(std::string_view text, std::string_view source) {
    std::vector<Task> pool;
    // The false turns off parse exceptions: broken text yields a discarded value, which is not an
    // object and so ends in the error branch below.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    const auto tasks = doc.is_object() ? doc.find("tasks") : doc.end();
    if (!doc.is_object() || tasks == doc.end() || !tasks->is_array()) {
        engine::Debug::LogError(std::string(source) + ": not an object with a \"tasks\" list; no tasks");
        return pool;
    }
    for (size_t i = 0; i < tasks->size(); ++i) {
        const nlohmann::json& e = (*tasks)[i];
        const std::string where = std::string(source) + ": tasks[" + std::to_string(i) + "]";
        // Reads as 64 bits and checks the range before narrowing, so a large number is rejected
        // instead of cut down. A value written 5.0 is a float to the parser and is refused too.
        const auto whole = [&](const char* key, int min) -> std::optional<int> {
            if (!e.contains(key) || !e[key].is_number_integer()) return std::nullopt;
            const int64_t v = e[key].get<int64_t>();
            // The upper limit also leaves room for doubling: 2 * 1000000000 still fits in a 32-bit
            // int.
            if (v < min || v > 1000000000) return std::nullopt;
            return int(v);
        };
        if (!e.is_object()) {
            engine::Debug::LogWarning(where + " is not an object; left out");
            continue;
        }
        const std::optional<TaskName> name = e.contains("name") && e["name"].is_string()
                                                 ? TaskNameFromText(e["name"].get<std::string>())
                                                 : std::nullopt;
        const std::optional<int> reward = whole("reward", 0), target = whole("target", 1);
        const bool described = e.contains("description") && e["description"].is_string();
        if (!name || !reward || !target || !described) {
            engine::Debug::LogWarning(
                where +
                " needs a task \"name\", a \"description\", a whole \"reward\" (0 or more) "
                "and a whole \"target\" (1 or more); left out");
            continue;
        }
        pool.emplace_back(*name, e["description"].get<std::string>(), *reward, *target);
    }
    return pool;
}

}  // namespace game
