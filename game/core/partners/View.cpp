/*
 * Turns a view's identity into text through a table whose order must match the enumerators'
 * values.
 */
#include "game/core/partners/View.h"

#include <array>

namespace game {

std::string ViewName(View view) {
    static constexpr std::array<const char*, 15> kNames = {
        "LoadView",  "MainView", "SettingView", "ModeView",        "PlayerView",
        "HUDView",   "BoxView",  "DeadView",    "VehicleView",     "MessageView",
        "StoreView", "PetView",  "SkinView",    "SandboxItemView", "MenuBoxView",
    };
    const int i = static_cast<int>(view);
    // Keeps a cast value such as 15 from reading past the table; it gives "15".
    return i >= 0 && i < static_cast<int>(kNames.size()) ? kNames[i] : std::to_string(i);
}

}  // namespace game
