#pragma once
// Thrown charges. A bomb or explosive pack goes off at its first collision, a mine 5 s after the
// throw wherever it lies, the tutorial's bomb like a bomb but carving only. An explosion hurts
// every health in `range` (never the player's) with the horizontal fall-off, sends every voxel
// object in range one carve per collider, sounds, shows its effect and returns to the pool.
//
//   GameObject* b = PoolMgr::Instance().Get(bombTemplate, hand->position(), hand->rotation());
//   b->GetComponent<ThrowBomb>()->Init(atkRange, atkDamage);

#include <string>

#include "engine/physics/Collision.h"
#include "engine/scene/Object.h"
#include "game/player/projectiles/Hits.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class ChargeBase : public PooledItem {
public:
    float force = 20;
    float destructionRadius = 10;
    DestructionType destructionType = DestructionType::Sphere;
    /// Effect template shown at the explosion.
    std::string explosion;
    bool inited = false;
    float range = 0;
    float damage = 0;
    engine::Ref<engine::Rigidbody> rb;
    uint32_t layerMask_Damage = kExplosionDamageLayers;
    /// The visible charge, which swells in flight (bombs).
    engine::Ref<engine::Transform> body;

    void Awake() override;
    /// Starts a throw with the explosion's range and damage.
    virtual void Init(float rangeValue, float damageValue);
    void OnCollisionEnter(const engine::Collision& c) override;

protected:
    /// The launch: a one-step force (bombs) or an immediate velocity change.
    virtual bool PushAsForce() const { return false; }
    /// The body swells to 3x over 1 s.
    virtual bool Swells() const { return false; }
    virtual bool Hurts() const { return true; }
    /// Goes off on the first collision (else on a fuse).
    virtual bool ContactFuse() const { return true; }
    /// The carve each voxel collider in range gets.
    virtual std::shared_ptr<DestructionData> Carve(const engine::Vector3& point,
                                                   const engine::Vector3& normal) const;
    void Explode(const engine::Vector3& point, const engine::Vector3& normal);
    void Tick() override;

    float swellTime = -1;  ///< seconds into the swelling, negative when none runs
    float fuse = 0;        ///< game time since the throw
};

class ThrowBomb final : public ChargeBase {
protected:
    bool PushAsForce() const override { return true; }
    bool Swells() const override { return true; }
};

class ThrowExplosive final : public ChargeBase {};

class ThrowMine final : public ChargeBase {
public:
    static constexpr float kFuse = 5;

protected:
    bool ContactFuse() const override { return false; }
    std::shared_ptr<DestructionData> Carve(const engine::Vector3& point,
                                           const engine::Vector3& normal) const override;
    void Tick() override;
};

/// The city tutorial's bomb: thrown like a bomb, carves only.
class BombFX final : public ChargeBase {
protected:
    bool PushAsForce() const override { return true; }
    bool Swells() const override { return true; }
    bool Hurts() const override { return false; }
};

}  // namespace game
