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
//
// Parts of a building that implement IStreamedBuilding are paced as well: Prepare `prepareAhead`
// buildings before the building's turn (its worker jobs run while the buildings before it wake),
// Wake after it has been switched on, at most `wakesPerFrame` buildings a frame, in turn order.
// Both are counts of buildings and frames, never of measured time, so a run wakes the same
// buildings on the same frames every time.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "game/modes/city/CityArea.h"

namespace game {

class CityDynamicLoad final : public engine::Component {
public:
    std::vector<CityArea> areas;
    /// The pause in force: the current area's delay.
    float pause = 0.02f;
    /// Buildings whose streamed parts are prepared ahead of the one being switched on.
    int prepareAhead = 8;
    /// Switched-on buildings whose streamed parts are woken per frame (at least 1).
    int wakesPerFrame = 1;

    void Start() override;
    /// Wakes the streamed parts of buildings switched on in earlier frames.
    void Update() override;

    /// Whether every area has been walked through and every switched-on building's streamed parts
    /// have been woken.
    bool Finished() const { return finished && toWake.empty(); }
    /// Buildings activated so far (skipped ones not counted).
    int Activated() const { return activated; }

private:
    engine::Routine Stream();
    /// Prepares the streamed parts of the buildings up to `upTo` (an index in turn order).
    void PrepareUpTo(size_t upTo);
    engine::GameObject* BuildingAt(size_t turn) const;

    bool finished = false;
    int activated = 0;
    size_t prepared = 0;  ///< buildings, in turn order, whose parts have been prepared
    struct SwitchedOn {
        engine::Ref<engine::GameObject> building;
        uint64_t frame = 0;  ///< the frame it was switched on
    };
    std::deque<SwitchedOn> toWake;
};

}  // namespace game
