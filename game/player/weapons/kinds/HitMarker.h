#pragma once
// The hit marker: a small cross around the middle of the screen that shows for a moment whenever
// one of the player's shots hurt something. It builds its own overlay canvas and registers as the
// projectiles' IHitMarker partner.

#include "engine/scene/Component.h"
#include "game/player/projectiles/Hits.h"

namespace game {

class HitMarker final : public engine::Component, public IHitMarker {
public:
    /// Seconds the cross stays.
    float showFor = 0.2f;
    float left = 0;

    void Awake() override;
    void ShowHit() override;
    void Update() override;

private:
    engine::Ref<engine::GameObject> cross;
};

}  // namespace game
