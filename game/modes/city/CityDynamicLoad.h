#pragma once
// Wakes a big map's buildings one after the other, area by area, with a pause after each, so the
// cost of bringing a building to life (its model, mesh and collider) is spread over the frames
// after the scene has started instead of stalling its first one.
//
//   auto* load = go->AddComponent<game::CityDynamicLoad>();
//   load->areas.push_back({.name = "Harbour", .delay = 0.05f, .buildings = {a, b, c}});
//
// The pauses are scaled game time: at time scale 0 the streaming holds. A building that is already
// active is activated again without effect; one that is gone by its turn is skipped (its pause
// still counts, so the rest of the timeline keeps its pace).

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/modes/city/CityArea.h"

namespace game {

class CityDynamicLoad final : public engine::Component {
public:
    std::vector<CityArea> areas;
    /// The pause in force: the current area's delay.
    float pause = 0.02f;

    void Start() override;

    /// Whether every area has been walked through.
    bool Finished() const { return finished; }
    /// Buildings activated so far (skipped ones not counted).
    int Activated() const { return activated; }

private:
    engine::Routine Stream();

    bool finished = false;
    int activated = 0;
};

}  // namespace game
