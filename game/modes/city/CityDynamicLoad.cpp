#include "game/modes/city/CityDynamicLoad.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace game {

void CityDynamicLoad::Start() {
    StartRoutine(Stream(), "Stream");
}

engine::Routine CityDynamicLoad::Stream() {
    for (size_t a = 0; a < areas.size(); ++a) {
        float delay = areas[a].delay;
        // A broken authored value must not stall the timeline (NaN) or run it backwards.
        if (!std::isfinite(delay) || delay < 0) {
            engine::Debug::LogWarning("CityDynamicLoad: area \"" + areas[a].name + "\" has delay " +
                                      std::to_string(delay) + "; using 0.02");
            delay = 0.02f;
        }
        pause = delay;
        // Indexed, not iterated: the list is the component's and a woken building may look at it.
        for (size_t b = 0; b < areas[a].buildings.size(); ++b) {
            if (engine::GameObject* building = areas[a].buildings[b].Get()) {
                building->SetActive(true);
                ++activated;
            }
            co_await engine::WaitForSeconds{pause};
        }
        co_await engine::WaitForSeconds{pause};
    }
    finished = true;
}

}  // namespace game
