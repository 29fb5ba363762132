/*
 * Maps one contact and the striker's state to optional effects, decided independently except for
 * the death, which needs a carve radius.
 */
#include "game/vehicles/vehicle/RamRules.h"

#include <algorithm>

namespace game {

RamOutcome DecideRam(const RamContact& c, const RamState& s, const CarveSettings& carve) {
    RamOutcome o;
    if (c.struckVehicle)
        o.soundVolume = s.fixedSoundVolume
                            ? *s.fixedSoundVolume
                            : std::clamp(s.maxSpeed != 0 ? s.carSpeed / float(s.maxSpeed) : 0.0f, 0.0f, 1.0f);
    // Full attack is reached at impact speed 50: at 25, an attack of 40 does 20.
    if (!s.taking && c.struckHealth) o.damage = std::min(c.impactSpeed / 50, 1.0f) * s.atkDamage;
    if (c.struckVoxel) o.carveRadius = CarveRadius(carve, c.impactSpeed, c.cellSize);
    o.scheduleDeath = o.carveRadius && s.crashDeathRule && s.hasUnit && !s.waitingDeath;
    return o;
}

}  // namespace game
