#pragma once
// Bullets and melee hit volumes. A weapon takes one from the pool at its muzzle (or exit) and starts
// it with Init; it flies until it hits something or leaves its range, and goes back to the pool.
//
//   GameObject* b = PoolMgr::Instance().Get(bulletTemplate, muzzle->position(), muzzle->rotation());
//   b->GetComponent<BulletItem>()->Init(atkRange, atkDamage);
//
// On a hit: rockets and finger shells explode (sound, area damage with fall-off sparing the
// player), plain bullets hurt what they struck, the enlarging and shrinking darts resize units, and
// every bullet carves the struck voxel object when it hit fast enough.

#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Object.h"
#include "game/player/projectiles/Hits.h"

namespace engine {
class Rigidbody;
}

namespace game {

/// The damage rule of a bullet.
enum class BulletType : int32_t { Invisible = 0, Normal = 1, Stinger = 2, Hand = 3, Magnify = 4, Reduce = 5 };

class BulletBase : public PooledItem {
public:
    CarveSettings carve;
    BulletType type = BulletType::Normal;
    float speed = 10;
    /// Effect template taken at the impact, optional.
    std::string particle;
    /// Layers searched by area damage.
    uint32_t layerMask_Damage = kBulletDamageLayers;

    bool inited = false;
    float distance = 0;
    float damage = 0;
    engine::Vector3 initPos{0};
    engine::Ref<engine::Rigidbody> rb;
    /// Colour of the surface struck last (the impact dust takes it).
    std::optional<engine::Color> struckColour;

    /// Look ahead along the flight each physics step (fast bullets would pass through thin walls
    /// between two steps otherwise).
    bool sweep = true;

    void Awake() override;
    /// The look-ahead: a hit within the next step's flight counts as the collision.
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    /// Stops, shows the impact effect when it collided, and returns to the pool (after the step).
    void Recycle(bool collide);

protected:
    void Tick() override;
    void Launch(const engine::Vector3& velocity);
    /// The damage part of a hit.
    virtual void Damage(const engine::Collision& c) = 0;
    virtual bool ExplodeSound() const = 0;
    /// Area damage around the bullet; `spare` decides who is left out.
    /// How many were hurt.
    int AreaHurt(float radius, bool sparePlayer);
};

/// The player's bullet.
class BulletItem final : public BulletBase {
public:
    /// Starts the bullet along the player's aim (or the vehicle gun's) with `dis` range.
    void Init(float dis, float damage);

protected:
    void Damage(const engine::Collision& c) override;
    bool ExplodeSound() const override { return type == BulletType::Stinger || type == BulletType::Hand; }
};

/// An armed unit's bullet: the caller gives the direction; enemy units are spared.
class NpcBulletItem final : public BulletBase {
public:
    void Init(float dis, float damage, const engine::Vector3& direction);

protected:
    void Damage(const engine::Collision& c) override;
    bool ExplodeSound() const override { return false; }
};

/// Resizes a unit struck by an enlarging (grow) or shrinking dart: 0.1 per hit on each axis while
/// the first axis is below 2 (grow) or above 0.5 (shrink). True when it changed.
bool ResizeUnit(engine::GameObject* unit, bool grow);

}  // namespace game
