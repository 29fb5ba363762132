/*
 * Flies bullets from launch to impact and applies what the impact does. A subclass's Init sets
 * range, damage and start point and normally calls Launch; FixedUpdate then advances or looks
 * ahead, and Tick ends flights that leave their range. A ray hit is packed as a collision and sent
 * through OnCollisionEnter, the same path a physics contact takes, so Damage, carving and Recycle
 * exist once. The inited flag spans the flight and lets just the first ending count.
 */
#include "game/player/projectiles/BulletItem.h"

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/core/layers/GameLayers.h"
#include "game/core/pool/PoolMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/player/health/HealthItem.h"
#include "game/player/partners/RideVehicle.h"
#include "game/player/player/Player.h"
#include "game/player/projectiles/ExplosionItem.h"
#include "game/player/weapons/Weapon.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace game {

void BulletBase::Awake() {
    rb = gameObject()->GetComponent<engine::Rigidbody>();
}

void BulletBase::Launch(const engine::Vector3& v) {
    if (engine::Rigidbody* body = rb.Get()) {
        body->SetVelocity(v);
    } else {
        velocity = v;
        // What a body on this layer would strike; taken now, as the layer table may change after
        // the template was built.
        const int own = gameObject()->layer();
        castLayers = 0;
        // Bit n stands for layer n: if layer 3 is not ignored, 1u << 3 adds 8 to the mask.
        for (int layer = 0; layer < 32; ++layer)
            if (!engine::Physics::GetIgnoreLayerCollision(own, layer)) castLayers |= 1u << layer;
    }
    inited = true;
}

engine::Vector3 BulletBase::Velocity() const {
    const engine::Rigidbody* body = rb.Get();
    return body ? body->velocity() : velocity;
}

void BulletBase::Tick() {
    if (!inited) return;
    // This is the straight distance from the start, not the path flown. Passing false skips the
    // impact effect, as nothing was struck.
    if (glm::length(transform()->position() - initPos) > distance) Recycle(false);
}

void BulletBase::FixedUpdate() {
    if (!inited || PushPending()) return;
    const bool body = rb.Get() != nullptr;
    // With sweep off, a bullet with a body relies on physics contacts alone.
    if (body && !sweep) return;
    const engine::Vector3 v = Velocity();
    const float dt = engine::Time::fixedDeltaTime();
    const float stretch = glm::length(v) * dt;
    // Also keeps CastAlong from dividing by a zero speed, as with a bullet that was started
    // without Launch.
    if (stretch < 1e-4f) return;
    // After a hit the bullet already sits on the struck point, and a body is moved by the physics
    // step, so neither may be advanced here. At 10 m/s and a step of 0.02 s, a free bullet moves
    // 0.2 m.
    if (CastAlong(v, stretch) || body) return;
    transform()->SetPosition(transform()->position() + v * dt);
}

bool BulletBase::CastAlong(const engine::Vector3& v, float stretch) {
    // A body's own collider sits on its layer: its ray leaves that layer out.
    const uint32_t layers =
        (rb.Get() ? engine::Physics::kDefaultRaycastLayers & ~(1u << gameObject()->layer()) : castLayers) &
        ~passLayers;
    engine::RaycastHit hit;
    // The ray reaches exactly as far as this step's flight, so nothing is struck early. Trigger
    // volumes do not stop a bullet.
    if (!engine::Physics::Raycast(transform()->position(), v / glm::length(v), hit, stretch, layers,
                                  engine::QueryTriggerInteraction::Ignore) ||
        !hit.collider)
        return false;
    engine::Collision c;
    c.collider = hit.collider;
    c.gameObject = hit.collider->gameObject();
    c.rigidbody = hit.rigidbody;
    c.transform = hit.transform;
    // As a contact reports it: the struck body's velocity at the point (a spinning body's surface
    // moves faster than its centre) minus the bullet's.
    c.relativeVelocity =
        (hit.rigidbody ? hit.rigidbody->GetPointVelocity(hit.point) : engine::Vec3::zero) - v;
    c.contacts.push_back({hit.point, hit.normal, 0, nullptr, hit.collider});
    // Must come before the collision is handled: the sound, the area damage and the impact effect
    // all use the bullet's position.
    transform()->SetPosition(hit.point);
    OnCollisionEnter(c);
    return true;
}

void BulletBase::OnCollisionEnter(const engine::Collision& c) {
    // One bullet can be reported twice, by its look-ahead ray and by a contact, or by several
    // contacts; the first one ends the flight and later ones stop here.
    if (!inited || PushPending()) return;
    const engine::Vector3 here = transform()->position();
    if (ExplodeSound()) PlayCombatSound(Sounds::Explode, here);
    Damage(c);
    const engine::ContactPoint contact = c.GetContact(0);
    // A pooled bullet may still hold the colour of an earlier hit, which would tint the dust of a
    // surface that is no voxel object.
    struckColour.reset();
    if (DynamicVoxelObj* voxel = BulletVoxelOf(c.gameObject)) {
        struckColour = voxel->GetColorFromVoxelData();
        // The impact speed is relative, so a target driving towards the bullet raises it and one
        // moving away lowers it.
        CarveImpact(*voxel, carve, glm::length(c.relativeVelocity), contact.point, contact.normal);
    }
    Recycle(true);
}

void BulletBase::Recycle(bool collide) {
    if (!inited) return;
    // Stops the body now, because the object stays in the scene until the delayed push.
    if (engine::Rigidbody* body = rb.Get()) body->SetVelocity(engine::Vec3::zero);
    velocity = engine::Vec3::zero;
    inited = false;
    if (collide && !particle.empty())
        if (engine::GameObject* fx = PoolMgr::Instance().Get(particle, transform()->position()))
            if (auto* item = fx->GetComponent<ExplosionItem>()) {
                if (struckColour) item->Tint(*struckColour);
                item->Init(false);
            }
    // Pushing deactivates the body; a collision callback must not do that in the middle of the
    // step's dispatch, so the push waits for this object's next frame.
    PushLater();
}

int BulletBase::AreaHurt(float radius, bool sparePlayer) {
    int hurt = 0;
    const engine::Vector3 here = transform()->position();
    for (engine::Collider* col : engine::Physics::OverlapSphere(here, radius, layerMask_Damage)) {
        HealthItem* h = HealthOf(col->gameObject());
        if (!h || (sparePlayer && IsPlayerTagged(h->gameObject()))) continue;
        // Measured to the health's own transform, while the sphere found a collider, so d can be
        // larger than radius.
        const float d = glm::length(h->transform()->position() - here);
        h->Hurt(float(AreaDamage(damage, d, radius)));
        ++hurt;
    }
    return hurt;
}

bool ResizeUnit(engine::GameObject* unit, bool grow) {
    IUnitTarget* target = UnitOf(unit);
    if (!target) return false;
    const UnitKind kind = target->TargetKind();
    if (kind != UnitKind::Paper && kind != UnitKind::Enemy && kind != UnitKind::Allies) return false;
    engine::Transform* t = unit->transform();
    const engine::Vector3 s = t->localScale();
    // The limit is tested before the step, so the result may pass it: growing from 1.95 gives
    // 2.05, while exactly 2 is refused.
    if (grow ? s.x >= 2 : s.x <= 0.5f) return false;
    const float step = grow ? 0.1f : -0.1f;
    // The step is added, not multiplied, so uneven proportions shift: (1, 2, 1) grows to (1.1,
    // 2.1, 1.1).
    t->SetLocalScale(s + engine::Vector3(step));
    return true;
}

// ---------------------------------------------------------------- the player's bullet

void BulletItem::Init(float dis, float dmg) {
    // A cut or shot that leaves from inside the player's own capsule (a blade swung at a foe at
    // arm's length, looking down) would otherwise strike the one holding it.
    passLayers = layers::Bit(layers::kPlayer);
    distance = dis;
    damage = dmg;
    // Set before Launch marks the bullet live, since Tick measures the range from here.
    initPos = transform()->position();
    Player* player = Player::Instance();
    Weapon* vehicleGun = player ? player->currentVehicleWeapon.Get() : nullptr;
    if (vehicleGun) {
        IRideVehicle* ride = RideOf(player->currentRideVehicle);
        // A vehicle gun without a ride counts as a car and so ends in the last branch, as does an
        // aircraft that has no ride transform.
        const VehicleType kind = ride ? ride->RideType() : VehicleType::Car;
        if ((kind == VehicleType::FighterJet || kind == VehicleType::Helicopet) && ride->RideTransform()) {
            // The aircraft's nose, lifted a little; deliberately not normalised.
            Launch((ride->RideTransform()->forward() + engine::Vector3(0, 0.05f, 0)) * speed);
        } else if (kind == VehicleType::Tank) {
            Launch(vehicleGun->transform()->forward() * speed);
        } else {
            inited = true;  // a vehicle without its own aim: no velocity
        }
        return;
    }
    Launch(AimOf(*transform()) * speed);
}

void BulletItem::Damage(const engine::Collision& c) {
    switch (type) {
        case BulletType::Invisible:
        case BulletType::Normal:
            if (HealthItem* h = OwnHealth(c.gameObject); h && !IsPlayerTagged(h->gameObject())) {
                // The fraction is cut off, not rounded: 12.9 hurts by 12.
                h->Hurt(float(int(damage)));
                ReportHit();
            }
            break;
        case BulletType::Stinger:
            // One hit is reported per blast, however many were hurt; a blast that hurts nobody
            // reports none.
            if (AreaHurt(12, true) > 0) ReportHit();
            break;
        case BulletType::Hand:
            if (AreaHurt(10, true) > 0) ReportHit();
            break;
        case BulletType::Magnify:
            ResizeUnit(c.gameObject, true);
            break;
        case BulletType::Reduce:
            ResizeUnit(c.gameObject, false);
            break;
    }
}

// ---------------------------------------------------------------- the units' bullet

void NpcBulletItem::Init(float dis, float dmg, const engine::Vector3& direction) {
    distance = dis;
    damage = dmg;
    initPos = transform()->position();
    // The direction is used as given, so its length scales the speed: a vector of length 2 flies
    // twice as fast.
    Launch(direction * speed);
}

void NpcBulletItem::Damage(const engine::Collision& c) {
    const IUnitTarget* unit = UnitOf(c.gameObject);
    const bool enemy = unit && unit->IsEnemyUnit();
    switch (type) {
        case BulletType::Invisible:
        case BulletType::Normal:
            // The player is not left out here, unlike in the player's own bullet.
            if (HealthItem* h = OwnHealth(c.gameObject); h && !enemy) h->Hurt(float(int(damage)));
            break;
        case BulletType::Stinger:
            // A direct hit on an enemy unit cancels the blast as a whole. Otherwise false lets the
            // blast reach the player too.
            if (!enemy) AreaHurt(12, false);
            break;
        case BulletType::Hand:
            if (!enemy) AreaHurt(10, false);
            break;
        case BulletType::Magnify:
        case BulletType::Reduce:
            // The darts do nothing to what a unit's bullet strikes; carving and the impact effect
            // still follow in OnCollisionEnter.
            break;
    }
}

}  // namespace game
