#pragma once
// Placed sandbox blocks. A block lives until the sandbox is cleared or the game resets; a TNT block
// also listens for the detonation message, so one Player::Ignite blows up every TNT block placed.

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/player/projectiles/Hits.h"

namespace engine {
class Rigidbody;
}

namespace game {

class Block : public engine::Component {
public:
    bool inited = false;
    engine::Ref<engine::Rigidbody> rb;

    void Awake() override;
    /// Live; listens for the sandbox clear and the game reset.
    virtual void Init();
    /// Back to the pool (once), listening no more.
    virtual void Recycle();
};

class Block_TNT final : public Block {
public:
    float range = 10;
    float damage = 200;
    float destructionRadius = 10;
    DestructionType destructionType = DestructionType::Sphere;
    std::string explosion;
    uint32_t layerMask_Damage = kExplosionDamageLayers;

    void Init() override;
    void Recycle() override;
    /// Hurts and carves around the block, shows the effect (its sound once per chain), recycles.
    void Explosion();
};

}  // namespace game
