#pragma once
// Seams to the optional partners of the game manager: the player, the sandbox manager, the task
// manager, the loading screen, the mode guides and the analytics hook. Each may be absent from a
// scene (or not built yet); an empty seam means "absent", and the game manager then skips the call.
//
//   // installed once by the partner's own module, looking the partner up on every call:
//   GamePartners::playerInit = [] { if (Player* p = Player::Instance()) p->Init(); };
//
// A seam must never capture a scene object: scenes change under it. It resolves the partner (its
// static Instance) each time and does nothing when the partner is gone.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace game {

/// An analytics report: "id" and either "number" (always 1) or "statu".
struct GameReport {
    int id = 0;
    std::optional<int> number;
    std::optional<std::string> statu;
    friend bool operator==(const GameReport&, const GameReport&) = default;
};

struct GamePartners {
    /// Player.Init: equips the player for a new game.
    static inline std::function<void()> playerInit;
    /// Player.Revive: plays the revive sequence, then runs `done`.
    static inline std::function<void(std::function<void()> done)> playerRevive;
    /// Sets the sandbox manager's fighting flag.
    static inline std::function<void(bool fighting)> setSandboxFighting;
    /// TaskMgr.UpdateTaskProgress: `task` is the task's name ("拆迁者", "钻石搜刮者").
    static inline std::function<void(std::string_view task, int add)> taskProgress;
    /// True while the persistent loading screen exists.
    static inline std::function<bool()> loadScreenExists;
    /// LoadScene.Load(sceneName, index): a scene load through the loading screen.
    static inline std::function<void(const std::string& sceneName, int index)> loadScreenLoad;
    /// True when the mode guide manager exists and its Guided flag is set.
    static inline std::function<bool()> modeGuideReady;
    /// The mode guide manager's GuideInit.
    static inline std::function<void()> modeGuideInit;
    /// The analytics hook (its sink does nothing in this game; the report is what matters).
    static inline std::function<void(const GameReport& report)> report;

    /// Empties every seam (tests).
    static void Reset();
    /// True when the loading screen seam says one exists.
    static bool HasLoadScreen() { return loadScreenExists && loadScreenExists(); }
    /// Hands `report` to the analytics hook when one is installed.
    static void Report(const GameReport& r) {
        if (report) report(r);
    }
};

}  // namespace game
