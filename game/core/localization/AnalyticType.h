#pragma once
// The kinds of analytics report.

namespace game {

enum class AnalyticType : int {
    Main = 0,      ///< main-menu entries (store, pet, skin)
    Video = 1,     ///< rewarded videos: pressed, then completed
    Entrance = 2,  ///< launches and returns to the menu (the reports built without a type)
    Game = 3,      ///< modes chosen, revives
    Test = 4,      ///< main-menu catalogue entries
    Time = 5,      ///< play time every 30 seconds (the play-time reports built without a type)
};

/// "Main", "Video", ... for logs.
const char* AnalyticTypeName(AnalyticType type);

}  // namespace game
