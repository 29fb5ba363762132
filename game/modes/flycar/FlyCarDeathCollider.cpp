#include "game/modes/flycar/FlyCarDeathCollider.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/GameObject.h"
#include "game/player/player/Player.h"
#include "game/vehicles/vehicle/Vehicle.h"

namespace game {

void FlyCarDeathCollider::Strike(engine::GameObject* go) {
    Vehicle* v = VehicleOf(go);
    // A car already dead (pushed back to the pool) is no longer set up: the stay calls of the
    // steps after its death leave it alone.
    if (!v || !v->inited) return;
    IVehicleUnit* unit = v->Unit();
    if (!unit) return;
    const bool drivenByPlayer = Player::Instance() && v->PlayerRides();
    unit->StateDeath();
    if (drivenByPlayer)
        if (Player* p = Player::Instance(); p && !p->death) p->Death();
}

void FlyCarDeathCollider::Touch(engine::GameObject* go) {
    if (!go || !go->CompareTag("Player") || !Player::IsActive()) return;
    if (Player* p = Player::Instance(); p && !p->death) p->Death();
}

void FlyCarDeathCollider::OnCollisionEnter(const engine::Collision& c) {
    Strike(c.gameObject);
}

void FlyCarDeathCollider::OnCollisionStay(const engine::Collision& c) {
    Strike(c.gameObject);
}

void FlyCarDeathCollider::OnTriggerEnter(engine::Collider* other) {
    Touch(other ? other->gameObject() : nullptr);
}

void FlyCarDeathCollider::OnTriggerStay(engine::Collider* other) {
    Touch(other ? other->gameObject() : nullptr);
}

}  // namespace game
