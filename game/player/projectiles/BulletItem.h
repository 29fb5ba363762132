#pragma once
// Bullets and melee hit volumes. A weapon takes one from the pool at its muzzle (or exit) and starts
// it with Init; it flies until it hits something or leaves its range, and goes back to the pool.
//
// A bullet without a rigid body (every flying bullet of the game) moves itself: each physics step
// one ray along the stretch it travels, the first thing struck being its collision. Hundreds of
// fast bodies cost the physics world their pair finding every step, and these need no more than
// the ray. A bullet with a body (the melee hit volumes, which must also catch what they are spawned
// touching) flies as that body, with the same ray cast ahead so that it cannot pass through a thin
// wall between two steps.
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
    /// The body of a bullet that flies as one; none for the ones that fly by ray.
    engine::Ref<engine::Rigidbody> rb;
    /// Colour of the surface struck last (the impact dust takes it).
    std::optional<engine::Color> struckColour;

    /// A bullet with a body: look ahead along the flight each physics step (fast bullets would
    /// pass through thin walls between two steps otherwise).
    bool sweep = true;

    void Awake() override;
    /// One step of flight: a hit within the step's stretch counts as the collision; a bullet
    /// without a body then moves to the end of the stretch.
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    /// Stops, shows the impact effect when it collided, and returns to the pool (after the step).
    void Recycle(bool collide);

    /// The flight velocity (the body's, when it has one).
    engine::Vector3 Velocity() const;

protected:
    void Tick() override;
    void Launch(const engine::Vector3& velocity);
    /// The damage part of a hit.
    virtual void Damage(const engine::Collision& c) = 0;
    virtual bool ExplodeSound() const = 0;
    /// Area damage around the bullet; `spare` decides who is left out.
    /// How many were hurt.
    int AreaHurt(float radius, bool sparePlayer);

private:
    /// The first collider along `stretch` from the bullet, as the collision a body would have had
    /// there (point, surface normal, the struck body's velocity at the point minus the bullet's);
    /// the bullet is moved onto the point and handles it. False when nothing is in the way.
    bool CastAlong(const engine::Vector3& v, float stretch);

    /// Velocity of a bullet without a body.
    engine::Vector3 velocity{0};
    /// Layers a body on this bullet's layer would collide with (taken at launch).
    uint32_t castLayers = 0;

protected:
    /// Layers the flight passes through whatever the layer table says (the player's own bullets
    /// pass through the player).
    uint32_t passLayers = 0;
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
