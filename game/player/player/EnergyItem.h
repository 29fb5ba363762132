#pragma once
// The jet button: while held and while the player has energy, the jet replaces gravity and the
// energy drains by 0.1 every 0.1 s (a full ring of 10 lasts 10 s). With no energy left a press is a
// plain jump request. Energy is never refilled here.
//
//   jetButton->OnPointerDown();   // the interface layer's press
//   jetButton->OnPointerUp();

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace game {

class EnergyItem final : public engine::Component {
public:
    /// The ring's fill, energy / 10 (the interface layer draws it).
    float energyRingFill = 1.0f;

    void OnPointerDown();
    void OnPointerUp();

private:
    engine::Routine Jet();
};

}  // namespace game
