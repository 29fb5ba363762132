#pragma once
// Thrown things of the player. The hammer flies off the hand, spinning, and for 5 s hurts and
// carves whatever it bounces into; then it goes back to the pool.
//
//   GameObject* h = PoolMgr::Instance().Get(hammerTemplate, Player::ThrowPos(), Player::HammerRot());
//   h->GetComponent<ThrowHammer>()->Init();   // what Player::Throw does, through IThrowable

#include "engine/physics/Collision.h"
#include "engine/scene/Object.h"
#include "game/player/projectiles/Hits.h"
#include "game/player/weapons/Throwable.h"

namespace engine {
class Rigidbody;
}

namespace game {

class Throw : public PooledItem, public IThrowable {
public:
    Throws id = Throws::Hammer;
    CarveSettings carve;
    bool inited = false;
    engine::Ref<engine::Rigidbody> rb;
    /// Seconds a throw stays live before it returns to the pool.
    static constexpr float kLifetime = 5;
    /// Game time since the throw.
    float live = 0;

    void Awake() override;
    /// Live, and back to the pool after kLifetime seconds.
    void Init() override;
    void OnCollisionEnter(const engine::Collision& c) override { Hit(c); }
    /// Back to the pool, once.
    virtual void Recycle();

protected:
    virtual void Hit(const engine::Collision&) {}
    void Tick() override;
};

class ThrowHammer final : public Throw {
public:
    float speed = 30;
    float damage = 20;

    /// Along the player's aim, raised a little, spinning backwards about its right axis.
    void Init() override;

protected:
    void Hit(const engine::Collision& c) override;
};

}  // namespace game
