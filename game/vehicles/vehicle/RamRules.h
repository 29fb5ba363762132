#pragma once
// What a vehicle's impact does, decided apart from the physics so each outcome can be checked on
// its own: the ram sound when it strikes another vehicle, the damage to what it strikes, the carve
// into a voxel building, and the delayed death of a car that crashes into one in the flying-car
// mode (scheduled once).
//
//   RamOutcome o = DecideRam(contact, state, carve);
//   if (o.damage) health->Hurt(*o.damage);

#include <optional>

#include "game/player/projectiles/Hits.h"

namespace game {

/// What was struck, and how hard.
struct RamContact {
    bool struckVehicle = false;  ///< another sandbox vehicle
    bool struckHealth = false;   ///< it has its own health component
    bool struckVoxel = false;    ///< it belongs to a voxel object
    float cellSize = 1;          ///< that object's cell size
    float impactSpeed = 0;       ///< relative speed at the first contact
};

/// The striking vehicle.
struct RamState {
    /// The sound's loudness: the car's speed over its limit, or a fixed level (aircraft).
    std::optional<float> fixedSoundVolume;
    float carSpeed = 0;
    int maxSpeed = 90;
    bool taking = false;          ///< held by the placing gun: no damage
    float atkDamage = 0;          ///< the catalogue's attack of its own unit
    bool hasUnit = false;         ///< it is a sandbox unit (it can die)
    bool waitingDeath = false;    ///< a crash death is already scheduled
    bool crashDeathRule = false;  ///< the car in the flying-car mode
};

struct RamOutcome {
    std::optional<float> soundVolume;  ///< play the ram sound at this volume
    std::optional<float> damage;       ///< hurt what was struck by this much
    std::optional<float> carveRadius;  ///< carve with this radius
    bool scheduleDeath = false;        ///< die in a second (and the driver with it)
};

RamOutcome DecideRam(const RamContact& c, const RamState& s, const CarveSettings& carve);

}  // namespace game
