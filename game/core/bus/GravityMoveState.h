#pragma once
// What the placing gun tells the HUD on UPDATE_GRAVITYMOVE: whether it is in hand, and the colour
// for the grab button (white, or the gun's hit colour while something grabbable is under the
// crosshair).
//
//   GameMsg::Register(Msg::UPDATE_GRAVITYMOVE, this, &PlayerView::Update_GravityMove);
//   void PlayerView::Update_GravityMove(const GravityMoveState& s) { grab->SetActive(s.active); ... }

#include "engine/core/Math.h"

namespace game {

struct GravityMoveState {
    /// The placing gun is in hand.
    bool active = false;
    engine::Color color = engine::Color::White();
    friend bool operator==(const GravityMoveState&, const GravityMoveState&) = default;
};

}  // namespace game
