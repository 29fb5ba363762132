#pragma once
// The pooled effect of an impact or explosion: its particle systems play, its sound plays (once
// per half second for a chain, see Init), nearby cameras shake, and after `duration` seconds of
// game time it goes back to the pool.

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"

#include "game/player/projectiles/Hits.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class ExplosionItem final : public PooledItem {
public:
    float duration = 3;
    /// The clip played at the effect (empty: silent), while the sound setting is on.
    std::string sound;
    /// Shake of a camera within `shakeRange` m, m of offset at the centre (0: none).
    float shake = 0;
    float shakeRange = 40;

    /// Particles that take the colour of the struck surface (impact dust), optional.
    engine::Ref<engine::ParticleSystem> dust;

    /// Colours the dust from now on.
    void Tint(const engine::Color& colour);
    /// Starts the effect. With `once`, the sound plays only if no explosion sounded in the last
    /// half second (a chain of TNT blocks sounds once).
    void Init(bool once);

    float age = 0;

protected:
    void Tick() override;
};

}  // namespace game
