#pragma once
// The small relay on a body object whose loss matters to its owner: it calls `enabledEvent` when
// the object comes alive and `disabledEvent` when it goes (a destroyed voxel body is deactivated or
// removed with its object). A boss points every body's relay at its own checks:
//
//   relay->disabledEvent = [boss = engine::Ref<BurstBoss>(this)] { if (auto* b = boss.Get()) b->OuterCheck();
//   };
//
// While `disabledEvent` runs the relay already counts as gone (IsLive() is false), also when its
// object is being destroyed and still reads as active, so a check that asks "is any body left?"
// from inside the call gets the right answer. A callback may replace or clear the relay's own
// events, destroy its object or disable other relays: the relay calls a copy of what was set.

#include <functional>

#include "engine/scene/Component.h"

namespace game {

class ActiveChecked final : public engine::Component {
public:
    /// Called when the object becomes enabled, if set.
    std::function<void()> enabledEvent;
    /// Called when the object becomes disabled or is destroyed, if set.
    std::function<void()> disabledEvent;

    /// Enabled and on an active object, and not on its way out.
    bool IsLive() const { return live && isActiveAndEnabled(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    bool live = false;
};

}  // namespace game
