/*
 * Implements the pooled vehicle and building units and the component that fits a navigation
 * obstacle to a voxel mesh. Init readies a unit's own parts first and ends in SandboxItem::Init;
 * Take and Put then switch gravity and rotation freezing around a hold. A vehicle's health calls
 * back into StateDeath, which runs the whole destruction and recycles the unit. The obstacle works
 * apart from these: Awake resolves its references, and ResetObstacle refits the box from whatever
 * mesh the filter then holds.
 */
#include "game/sandbox/units/SandboxProps.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/player/health/HealthItem.h"
#include "game/player/player/Player.h"
#include "game/player/projectiles/BodyDestroy.h"
#include "game/player/projectiles/ExplosionItem.h"
#include "game/voxel/sources/VoxDataProvider.h"

namespace game {

// ---- vehicle ----

void SandboxVehicle::Init(bool fight) {
    for (const engine::Ref<BodyDestroyPart>& part : bodys)
        if (BodyDestroyPart* p = part.Get()) p->BodyInit();
    if (engine::Rigidbody* body = rigidbody.Get()) {
        body->SetIsKinematic(false);
        body->SetUseGravity(true);
    }
    // Runs before the health setup below, which reads sandboxItemData; while that is still null,
    // the health comes from a default-built SandboxItemData.
    GetSandboxData();
    if (HealthItem* health = healthItem.Get()) {
        // The death callback holds a Ref instead of a bare this, and looks it up again when health
        // runs out, so a vehicle that no longer resolves is skipped.
        engine::Ref<SandboxVehicle> self(this);
        health->Init(sandboxItemData ? sandboxItemData->health : SandboxItemData{}.health,
                     [self] {
                         if (SandboxVehicle* v = self.Get()) v->StateDeath();
                     },
                     {});
    } else {
        engine::Debug::LogError("SandboxVehicle: " + name() + " has no health; it cannot be destroyed");
    }
    if (Vehicle* v = vehicle.Get()) {
        // The back reference is set before Vehicle::Init, so the vehicle already knows its unit
        // while it sets itself up.
        v->sandbox = engine::Ref<engine::Component>(this);
        v->Init();
    }
    SandboxItem::Init(fight);
}

void SandboxVehicle::Take() {
    if (Vehicle* v = vehicle.Get()) v->Take();
    if (engine::Rigidbody* body = rigidbody.Get()) {
        body->SetUseGravity(false);
        body->SetConstraints(engine::physics::FreezeRotation);
    }
}

void SandboxVehicle::Put() {
    if (Vehicle* v = vehicle.Get()) v->Put();
    if (engine::Rigidbody* body = rigidbody.Get()) {
        body->SetUseGravity(true);
        // Clears the constraints as a whole; nothing saved from before Take is put back.
        body->SetConstraints(engine::physics::ConstraintsNone);
    }
}

// Uses the same fallback as the health in Init: without a record, the default atkDamage applies.
float SandboxVehicle::RamDamage() const {
    return float(sandboxItemData ? sandboxItemData->atkDamage : SandboxItemData{}.atkDamage);
}

void SandboxVehicle::StateDeath() {
    // Lets one death through: the flag is set before anything else runs, so a call made from
    // within the steps below, or a second one later, returns here while dead stays set. A vehicle
    // not yet initialised cannot die.
    if (dead || !inited) return;
    dead = true;
    Vehicle* v = vehicle.Get();
    if (v) v->canDrive = false;
    // The driver is out before the explosion goes off.
    Player* player = Player::Instance();
    if (v && v->driving && player) player->OutVehicle();
    // Does not depend on driving: a player whose current vehicle is this one gets the message even
    // when he was not at the wheel.
    if (player && v && player->currVehicle.Get() == v) GameMsg::Send(Msg::UPDATE_OFFVEHICLE);
    // Read before Recycle, because the effect and the sound both need the place where the vehicle
    // died.
    const engine::Vector3 at = transform()->position();
    if (!explosin.empty()) {
        engine::GameObject* fx = PoolMgr::Instance().Get(explosin, at);
        effect = fx;
        if (auto* e = fx ? fx->GetComponent<ExplosionItem>() : nullptr) e->Init(false);
    }
    SoundMgr::Instance().PlayOneShot(Sounds::Explode, at, 1, 200);
    for (const engine::Ref<BodyDestroyPart>& part : bodys)
        if (BodyDestroyPart* p = part.Get()) p->BodyDestroy();
    if (v && v->type == VehicleType::Car)
        if (ITaskPartner* tasks = Partners::Find<ITaskPartner>())
            tasks->UpdateTaskProgress(TaskName::汽车报废师, 1);
    // Comes after the pieces and the task progress, which still work on the vehicle in place. The
    // partner below is told last, so it receives a unit that has already gone through Recycle.
    Recycle();
    if (ISandboxVehicleLossPartner* mode = Partners::Find<ISandboxVehicleLossPartner>())
        mode->VehicleDestroy(*this);
}

// ---- building ----

void SandboxBuilding::Awake() {
    // Taken once at creation, before physics can tip the building, so each later Init has an
    // untouched rotation to return to.
    standing = transform()->localRotation();
}

void SandboxBuilding::Init(bool fight) {
    // Must come before the body is released below, or a reused building would start its fall from
    // the tilt it last lay in.
    transform()->SetLocalRotation(standing);
    if (VoxDataProvider* source = voxData.Get())
        source->Load(false);
    else
        engine::Debug::LogError("SandboxBuilding: " + name() + " has no voxel model source");
    if (engine::Rigidbody* body = rigidbody.Get()) {
        body->SetIsKinematic(false);
        body->SetUseGravity(true);
    }
    SandboxItem::Init(fight);
}

void SandboxBuilding::Take() {
    if (engine::Rigidbody* body = rigidbody.Get()) {
        body->SetUseGravity(false);
        body->SetConstraints(engine::physics::FreezeRotation);
    }
}

void SandboxBuilding::Put() {
    if (engine::Rigidbody* body = rigidbody.Get()) {
        body->SetUseGravity(true);
        body->SetConstraints(engine::physics::ConstraintsNone);
    }
}

// ---- obstacle ----

void DynamicObstacle::Awake() {
    VoxelObjBase* voxel = gameObject()->GetComponent<VoxelObjBase>();
    if (!filter) filter = gameObject()->GetComponent<engine::MeshFilter>();
    // The object's own filter wins; the voxel object's target is only a fallback, for a mesh that
    // sits elsewhere.
    if (!filter && voxel) filter = voxel->targetFilter;
    if (!obstacle) obstacle = gameObject()->GetComponent<engine::NavMeshObstacle>();
    if (!obstacle) {
        engine::GameObject* holder = engine::GameObject::Create("NavObstacle", transform());
        obstacle = holder->AddComponent<engine::NavMeshObstacle>();
    }
    // Claims the voxel object only if no obstacle is set there yet, so an existing one is kept.
    if (voxel && !voxel->dynamicObstacle) voxel->dynamicObstacle = engine::Ref<engine::Component>(this);
    if (engine::NavMeshObstacle* o = obstacle.Get()) o->SetCarving(false);  // nothing to carve before a mesh
}

void DynamicObstacle::ResetObstacle() {
    engine::NavMeshObstacle* o = obstacle.Get();
    const engine::MeshFilter* f = filter.Get();
    if (!o || !f) return;
    const std::shared_ptr<engine::Mesh> mesh = f->sharedMesh();
    if (!mesh || mesh->VertexCount() == 0) {
        // Only carving is switched off; centre and size keep their old values until a mesh with
        // vertices arrives.
        o->SetCarving(false);
        return;
    }
    engine::Transform* box = o->transform();
    // An obstacle on this very object shares its transform, so levelling it would turn the model
    // too; only a separate holder is moved.
    if (box != transform()) {
        // Keep the obstacle's own object level, turned with the object's heading: the heading of
        // the model's x axis, which a turn about x leaves horizontal.
        const engine::Vector3 right = transform()->right();
        // A turn by yaw about y takes the x axis to (cos, 0, -sin), hence the minus: right = (0,
        // 0, -1) gives atan2(1, 0), which is 90 degrees.
        const float yaw = std::atan2(-right.z, right.x) * 180.0f / 3.14159265f;
        box->SetRotation(engine::Euler(0, yaw, 0));
        box->SetPosition(transform()->position());
    }
    const engine::Bounds b = mesh->bounds();
    const engine::Vector3 lo = b.Min(), hi = b.Max();
    // Starts inside out, so the first corner replaces both ends.
    engine::Vector3 min{1e30f}, max{-1e30f};
    // The three low bits of i choose the corner: i = 5 (binary 101) takes hi.x, lo.y, hi.z. All
    // eight are needed, since after a rotation two opposite corners no longer bound the box.
    for (int i = 0; i < 8; ++i) {
        const engine::Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        // Goes from mesh space through world space into the holder's space, so the holder must
        // already have its final rotation and position here.
        const engine::Vector3 local = box->InverseTransformPoint(f->transform()->TransformPoint(corner));
        min = glm::min(min, local);
        max = glm::max(max, local);
    }
    // With min (-1, 0, -2) and max (3, 4, 2), the centre is (1, 2, 0) and the size (4, 4, 4).
    o->SetCenter((min + max) * 0.5f);
    o->SetSize(max - min);
    o->SetCarving(true);
}

}  // namespace game
