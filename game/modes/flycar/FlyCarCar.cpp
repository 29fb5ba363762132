/*
 * Carries a pooled car through one use: Init opens it, and Recycle closes it on death or when the
 * sandbox is cleared. The inUse flag makes the closing happen once, and registered keeps the
 * message subscription in step with it. Only StateDeath reports to the mode's manager, so a
 * cleared car does not count as a destroyed one.
 */
#include "game/modes/flycar/FlyCarCar.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/pool/PoolMgr.h"
#include "game/modes/flycar/FlyCarModeMgr.h"
#include "game/player/player/Player.h"

namespace game {

void FlyCarCar::Awake() {
    if (auto* v = gameObject()->GetComponent<Vehicle>()) v->sandbox = engine::Ref<engine::Component>(this);
}

void FlyCarCar::OnDestroy() {
    if (registered) GameMsg::Remove(Msg::SANDBOX_CLEARITEM, this, &FlyCarCar::Cleared);
    registered = false;
}

void FlyCarCar::Init() {
    inUse = true;
    // Guarded so that a repeated Init does not subscribe twice.
    if (!registered) GameMsg::Register(Msg::SANDBOX_CLEARITEM, this, &FlyCarCar::Cleared);
    registered = true;
    if (auto* body = gameObject()->GetComponent<engine::Rigidbody>()) {
        // A car from the pool would otherwise keep the motion of its last use.
        body->SetVelocity(engine::Vector3(0));
        body->SetAngularVelocity(engine::Vector3(0));
    }
    if (auto* v = gameObject()->GetComponent<Vehicle>()) {
        v->sandbox = engine::Ref<engine::Component>(this);
        v->Init();
    }
}

void FlyCarCar::Cleared() {
    Recycle();
}

void FlyCarCar::Recycle() {
    if (!inUse) return;
    // Cleared before the calls below, so that if one of them leads back to Recycle or StateDeath
    // it returns at once.
    inUse = false;
    if (registered) GameMsg::Remove(Msg::SANDBOX_CLEARITEM, this, &FlyCarCar::Cleared);
    registered = false;
    Vehicle* v = gameObject()->GetComponent<Vehicle>();
    if (v && v->PlayerRides())
        if (Player* p = Player::Instance()) p->OutVehicle();
    if (v) {
        v->CancelInvoke();  // a crash death still on its way belongs to this use
        v->Recycle();
    } else {
        PoolMgr::Instance().Push(gameObject());
    }
}

void FlyCarCar::StateDeath() {
    if (!inUse) return;
    engine::GameObject* self = gameObject();
    // The effect is placed before Recycle, while the car is still where it died.
    if (!explosionTemplate.empty()) PoolMgr::Instance().Get(explosionTemplate, transform()->position());
    Recycle();
    // Last: the manager may lay out a new set at once, and take this very car from the pool again.
    if (FlyCarModeMgr* mode = FlyCarModeMgr::Instance()) mode->VehicleDestroy(self);
}

}  // namespace game
