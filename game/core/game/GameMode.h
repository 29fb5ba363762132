#pragma once
// The modes a game can be played in, the game's state, and the distribution platforms.

#include <string>

namespace game {

/// Mode of a game; each value's name is also the name of the mode's scene.
enum class GameMode : int {
    City = 0,
    Burst = 1,
    FlyCar = 2,
    KnifeAndSword = 3,
    GardenWar = 4,
    Monkey = 5,
};

/// The mode's name, which is its scene's name ("City"); a value outside the enumeration gives its number.
std::string GameModeName(GameMode mode);

/// State of the running game. No operation ever enters Loading.
enum class GameState : int {
    None = 0,
    Loading = 1,
    Gaming = 2,
    Paused = 3,
    overed = 4,
};

/// The distribution platform a build serves.
enum class CurrentPlatform : int {
    TT = 0,
    WX = 1,
    VIVORPK = 2,
    OPPORPK = 3,
    Other = 4,
};

}  // namespace game
