#pragma once
// The identity of every full screen and panel of the interface. It lives in core, below the view
// framework, so that the game flow can name a screen (through IViewPartner) without including views.

#include <string>

namespace game {

/// A view's identity; each view class carries its own value (LoadView is not used by any class).
enum class View : int {
    LoadView = 0,
    MainView = 1,
    SettingView = 2,
    ModeView = 3,
    PlayerView = 4,
    HUDView = 5,
    BoxView = 6,
    DeadView = 7,
    VehicleView = 8,
    MessageView = 9,
    StoreView = 10,
    PetView = 11,
    SkinView = 12,
    SandboxItemView = 13,
    MenuBoxView = 14,
};

/// The enumerator's name ("PlayerView"); a value outside the enumeration gives its number.
std::string ViewName(View view);

}  // namespace game
