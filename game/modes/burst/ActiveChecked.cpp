#include "game/modes/burst/ActiveChecked.h"

namespace game {

void ActiveChecked::OnEnable() {
    live = true;
    if (!enabledEvent) return;
    // A copy: the callback may replace the event it runs from.
    const std::function<void()> call = enabledEvent;
    call();
}

void ActiveChecked::OnDisable() {
    live = false;
    if (!disabledEvent) return;
    const std::function<void()> call = disabledEvent;
    call();
}

}  // namespace game
