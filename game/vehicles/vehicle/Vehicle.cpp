/*
 * Holds what all vehicles share: the state flags, the switch between the parked and driven look,
 * and the effects of a collision. While the vehicle is set up, OnCollisionEnter hands each impact
 * to Ram, which collects facts about the struck object, lets DecideRam choose the outcome and then
 * applies it. Subclasses shape that choice by extending RamStateNow. They also call SetDrivenLook
 * themselves, since Enter and Leave here only deal with the flag and the health display.
 */
#include "game/vehicles/vehicle/Vehicle.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Collision.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/pool/PoolMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/player/health/HealthItem.h"
#include "game/player/player/Player.h"
#include "game/player/weapons/Weapon.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace game {

Vehicle* VehicleOf(const engine::GameObject* go) {
    // Null in gives null out, so Ram can pass on a contact's object unchecked.
    return go ? go->GetComponentInParent<Vehicle>(true) : nullptr;
}

void Vehicle::Init() {
    // Every flag is set again, so a vehicle reused after Recycle does not keep a pending death or
    // a held state.
    inited = true;
    taking = false;
    driving = false;
    canDrive = true;
    waitingDeath = false;
}

void Vehicle::Enter() {
    driving = true;
    if (Player::Instance())
        if (auto* health = gameObject()->GetComponent<HealthItem>())
            GameMsg::Send(Msg::UPDATE_VEHICLEHEALTHINFO, engine::Ref<HealthItem>(health));
}

void Vehicle::Leave() {
    driving = false;
}

void Vehicle::Recycle() {
    // Cleared before the object goes to the pool, so collisions are ignored until Init runs again.
    inited = false;
    driving = false;
    PoolMgr::Instance().Push(gameObject());
}

Weapon* Vehicle::RideWeapon() const {
    return currentVehicleWeapon.Get();
}

engine::Transform* Vehicle::RideTransform() {
    return transform();
}

IVehicleUnit* Vehicle::Unit() const {
    // The cast gives null both for an empty reference and for a component that does not implement
    // IVehicleUnit.
    return dynamic_cast<IVehicleUnit*>(sandbox.Get());
}

bool Vehicle::PlayerRides() const {
    const Player* p = Player::Instance();
    return p && p->currentRideVehicle.Get() == this;
}

CarveSettings Vehicle::Carve() const {
    CarveSettings s;
    s.minCollisionRelative = minCollisionRelative;
    s.destructionRadius = destructionRadius;
    s.useRelativeVelocity = useRelativeVelocity;
    s.useObjScale = useObjScale;
    s.destructionType = destructionType;
    return s;
}

void Vehicle::SetTagAndLayer(engine::GameObject* go, const char* tag, const char* layer) {
    if (!go) return;
    go->SetTag(tag);
    const int index = engine::LayerMask::NameToLayer(layer);
    if (index >= 0) {
        go->SetLayer(index);
    } else {
        engine::Debug::LogWarning(std::string("Vehicle: no layer named ") + layer);
    }
}

void Vehicle::SetDrivenLook(bool driven) {
    SetTagAndLayer(collider.Get(), driven ? "Player" : "Untagged", driven ? "Player" : "VehicleObj");
    // Starting depends on the sound setting but stopping does not, so an engine already running
    // still falls silent if sound was turned off during the ride.
    if (engine::AudioSource* s = engineSound.Get()) {
        if (driven && DataMgr::Sound()) {
            s->SetEnabled(true);
            s->Play();
        } else if (!driven) {
            s->Stop();
            s->SetEnabled(false);
        }
    }
    if (engine::GameObject* zone = checkHolder.Get()) zone->SetActive(!driven);
    if (engine::GameObject* cam = cameraHolder.Get()) cam->SetActive(driven);
}

RamState Vehicle::RamStateNow() const {
    RamState s;
    s.taking = taking;
    // Without a unit, the damage and the unit flag keep their RamState defaults.
    if (IVehicleUnit* unit = Unit()) {
        s.hasUnit = true;
        s.atkDamage = unit->RamDamage();
    }
    s.waitingDeath = waitingDeath;
    return s;
}

void Vehicle::OnCollisionEnter(const engine::Collision& c) {
    if (inited) Ram(c);
}

void Vehicle::Ram(const engine::Collision& c) {
    engine::GameObject* other = c.gameObject;
    const Vehicle* otherVehicle = VehicleOf(other);
    HealthItem* health = OwnHealth(other);
    DynamicVoxelObj* voxel = VoxelOf(other);
    RamContact contact;
    // A contact with a part of this same vehicle does not count as striking a vehicle.
    contact.struckVehicle = otherVehicle != nullptr && otherVehicle != this;
    contact.struckHealth = health != nullptr;
    contact.struckVoxel = voxel != nullptr;
    contact.cellSize = voxel ? voxel->GetSingleVoxelSize() : 1.0f;
    contact.impactSpeed = glm::length(c.relativeVelocity);
    // The rules see plain values, not scene objects. Each optional field left empty in the result
    // means that effect is skipped.
    const RamOutcome o = DecideRam(contact, RamStateNow(), Carve());
    const engine::ContactPoint first = c.GetContact(0);
    if (o.soundVolume) PlayCombatSound(Sounds::WeaponStinger, first.point, *o.soundVolume, 200);
    if (o.damage && health) health->Hurt(*o.damage);
    if (o.carveRadius && voxel)
        voxel->AddDestruction(ImpactDestruction(destructionType, first.point, first.normal, *o.carveRadius));
    if (o.scheduleDeath) {
        Invoke(&Vehicle::CrashDeath, 1.0f);
        // The next impact passes this flag to the rules through RamStateNow, which lets them see
        // that a death is already pending. Init clears it.
        waitingDeath = true;
    }
}

void Vehicle::CrashDeath() {
    // Read before the unit dies: its death gets the driver out, and PlayerRides could then no
    // longer tell who was aboard.
    const bool rides = PlayerRides();
    if (IVehicleUnit* unit = Unit()) unit->StateDeath();
    if (rides)
        if (Player* p = Player::Instance()) p->Death();
}

void Vehicle::FireMountedWeapon() {
    Weapon* gun = currentVehicleWeapon.Get();
    // A gun still attacking is left to finish, so holding fire starts the next attack only once
    // `attacking` has dropped.
    if (!gun || gun->attacking || !PlayerRides() || !Player::Attacking()) return;
    engine::Debug::Log("载具武器攻击！");
    gun->Attack();
}

}  // namespace game
