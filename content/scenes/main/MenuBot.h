#pragma once
// An automatic player for the front door (from the splash it tours the modes; started on the menu it
// plays each mode until the mode's bot reaches its goal): from the main menu it claims the video diamonds
// once, then for every mode presses start, the mode's card and play, waits out the loading screen, and goes
// home through the settings; when every mode has been visited it ends the run. It presses buttons through the
// event system, as a finger would, and logs one line per goal reached.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace content {

class MenuBot final : public engine::Component {
public:
    /// Mode screen indices in the order visited, and the scene each opens.
    struct Visit {
        int card;
        std::string scene;
    };
    std::vector<Visit> visits = {{5, "City"},          {2, "Burst"},     {3, "FlyCar"},
                                 {4, "KnifeAndSword"}, {6, "GardenWar"}, {1, "Monkey"}};
    /// Seconds of real time between two presses (the screens settle).
    float pause = 0.5f;
    /// End the run once every mode has been visited.
    bool quitWhenDone = true;
    /// Stay in each mode until its bot reaches the mode's goal (IModeBotGoal), instead of a moment;
    /// a mode without a bot, or whose goal takes longer than `goalTimeout` real seconds, is left
    /// with a line that says so.
    bool playToGoal = false;
    float goalTimeout = 1500;

    void Awake() override;
    void Update() override;

    static constexpr int kFinger = 7;  ///< the bot's pointer id (the mouse is 0)

private:
    enum class Step { WaitMenu, Claim, Start, Card, Play, Loading, Playing, Home, Done };
    /// Presses the active object at `path` (down now, up next frame); false when it is not there.
    bool Press(const std::string& path);
    bool Press(engine::GameObject* go);
    void Goal(const std::string& what);
    /// In playToGoal: true once the mode's goal is reached (or given up), with its log line.
    bool GoalDone(const std::string& scene);

    Step step = Step::WaitMenu;
    size_t next = 0;
    float wait = 0;
    bool claimed = false;
    bool releasing = false;
    float playing = 0;  ///< real seconds in the current mode (or waiting to be home)
    bool retrying = false;
    engine::Vector2 pressAt{0, 0};
};

}  // namespace content
