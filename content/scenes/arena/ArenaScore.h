#pragma once
// The arena's stand-in for the in-game HUD: it follows the destroy counter on the bus, so the
// counter has its listener, and logs the score now and then.

#include "engine/scene/Component.h"

namespace content {

class ArenaScore : public engine::Component {
public:
    int destroyScore = 0;  ///< the counter's last value

    void OnEnable() override;
    void OnDisable() override;
    void Update_DestroyInfo(int value);

private:
    int lastLogged = 0;
};

}  // namespace content
