#include "game/modes/city/CityDynamicLoad.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "game/modes/city/IStreamedBuilding.h"

namespace game {

void CityDynamicLoad::Start() {
    StartRoutine(Stream(), "Stream");
}

engine::GameObject* CityDynamicLoad::BuildingAt(size_t turn) const {
    for (const CityArea& area : areas) {
        if (turn < area.buildings.size()) return area.buildings[turn].Get();
        turn -= area.buildings.size();
    }
    return nullptr;
}

void CityDynamicLoad::PrepareUpTo(size_t upTo) {
    for (; prepared <= upTo; ++prepared) {
        engine::GameObject* building = BuildingAt(prepared);
        if (!building) {
            // Past the last building, or one that is gone: nothing to prepare. Stop only at the end.
            size_t total = 0;
            for (const CityArea& area : areas)
                total += area.buildings.size();
            if (prepared >= total) return;
            continue;
        }
        for (IStreamedBuilding* part : building->GetComponents<IStreamedBuilding>())
            part->Prepare();
    }
}

engine::Routine CityDynamicLoad::Stream() {
    size_t turn = 0;
    const size_t ahead = size_t(std::max(0, prepareAhead));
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
        for (size_t b = 0; b < areas[a].buildings.size(); ++b, ++turn) {
            PrepareUpTo(turn + ahead);
            if (engine::GameObject* building = areas[a].buildings[b].Get()) {
                building->SetActive(true);
                if (!building->GetComponents<IStreamedBuilding>().empty())
                    toWake.push_back({building, engine::Time::frameCount()});
                ++activated;
            }
            co_await engine::WaitForSeconds{pause};
        }
        co_await engine::WaitForSeconds{pause};
    }
    finished = true;
}

void CityDynamicLoad::Update() {
    // Woken on a later frame than the switch-on, so a frame never both switches a building on and
    // runs its main-thread share (the first one is switched on in the loader's first frame, before
    // this update).
    for (int n = std::max(1, wakesPerFrame); n > 0 && !toWake.empty();) {
        if (toWake.front().frame >= engine::Time::frameCount()) break;
        engine::GameObject* building = toWake.front().building.Get();
        toWake.pop_front();
        if (!building) continue;  // destroyed while it waited: nothing to wake, no budget used
        for (IStreamedBuilding* part : building->GetComponents<IStreamedBuilding>())
            part->Wake();
        --n;
    }
}

}  // namespace game
