/*
 * Flies an aircraft with two inputs: the flight stick sets the velocity in Update, and the look
 * pad turns and tilts it in FixedUpdate. Both paths share `attitude`, whose yaw angle is written
 * to the vehicle's own transform while the tilt goes to the model. Init must run first, since both
 * updates do nothing before it. Enter and Leave hand the body over between powered flight and
 * gravity.
 */
#include "game/vehicles/vehicle/VehiclePlane.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/vehicles/vehicle/VehicleControls.h"

namespace game {

namespace {
void Turn(engine::Transform* t, const engine::Vector3& axis, float degrees) {
    // Multiplying on the right turns the part about its own axis, whatever its present rotation.
    // An empty reference is skipped.
    if (t) t->SetLocalRotation(t->localRotation() * engine::AngleAxis(degrees, axis));
}
}  // namespace

void Rotors::Spin(float dt) const {
    const float step = kRotorSpeed * dt;
    for (const auto& r : bigPlusPropellers)
        Turn(r.Get(), engine::Vec3::up, step);
    // The negative step turns this rotor against the other big ones.
    Turn(bigMinusPropellers.Get(), engine::Vec3::up, -step);
    for (const auto& r : smallPropellers)
        Turn(r.Get(), engine::Vec3::forward, step);
}

engine::Rigidbody* VehiclePlane::Body() const {
    return gameObject()->GetComponent<engine::Rigidbody>();
}

void VehiclePlane::Awake() {
    if (engine::Rigidbody* rb = Body()) rb->SetCenterOfMass(bodyMassCenter);
}

void VehiclePlane::Init() {
    Vehicle::Init();
    SetDrivenLook(false);
    if (engine::Rigidbody* rb = Body()) rb->SetVelocity(engine::Vector3(0));
    // The stored angles are reset together with the real rotations below, so the first attitude
    // step does not start from a previous flight's angles.
    attitude = PlaneAttitude{};
    temp_Horizontal = temp_Vertical = 0;
    transform()->SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    if (engine::Transform* model = planeMode.Get()) model->SetLocalEulerAngles({0, -90, 0});
}

void VehiclePlane::Enter() {
    SetDrivenLook(true);
    if (engine::Rigidbody* rb = Body()) {
        rb->SetVelocity(engine::Vector3(0));
        rb->SetUseGravity(false);
        // The flag is added with OR, so constraints already set on the body stay in force.
        rb->SetConstraints(rb->constraints() | engine::physics::FreezeRotationZ);
    }
    Vehicle::Enter();
}

void VehiclePlane::Leave() {
    SetDrivenLook(false);
    if (engine::Rigidbody* rb = Body()) {
        rb->SetVelocity(engine::Vector3(0));
        rb->SetUseGravity(true);  // it falls; the roll stays frozen
    }
    driving = false;
}

void VehiclePlane::Take() {
    // Withdraws the offer to enter, then disables the component so that neither update runs while
    // the aircraft is held.
    GameMsg::Send(Msg::UPDATE_GETVEHICLE, engine::Ref<Vehicle>());
    if (engine::GameObject* zone = checkHolder.Get()) zone->SetActive(false);
    SetEnabled(false);
    taking = true;
}

void VehiclePlane::Put() {
    if (engine::GameObject* zone = checkHolder.Get()) zone->SetActive(true);
    SetEnabled(true);
    taking = false;
}

void VehiclePlane::Fly(float h, float v) {
    // Rewriting the whole rotation from the stored yaw removes any pitch or roll a collision gave
    // the body. It happens before the directions are read, so the velocity follows the corrected
    // heading.
    transform()->SetLocalEulerAngles({0, attitude.currentAngleY, 0});
    temp_Horizontal = h;
    temp_Vertical = v;
    const engine::Transform* dir = bodyForward.Get() ? bodyForward.Get() : transform();
    // An empty result leaves the body's current velocity as it is.
    if (auto velocity = StickVelocity(dir->forward(), dir->right(), h, v, planeSpeed))
        if (engine::Rigidbody* rb = Body()) rb->SetVelocity(*velocity);
}

void VehiclePlane::Update() {
    if (!inited) return;
    if (driving) {
        const engine::Vector2 joy = VehicleControls::Joy();
        Fly(joy.x, joy.y);
    }
    // Called even when nobody drives; FireMountedWeapon itself checks that the player rides this
    // vehicle.
    FireMountedWeapon();
}

void VehiclePlane::StepAttitude(float h, float v, float dt) {
    if (havePropellers) rotors.Spin(dt);
    // Step reports yaw and tilt separately, and a rotation is written only if its part moved.
    // Rotors spin before this, regardless of the pad.
    const PlaneAttitude::Moved m = attitude.Step(h, v, dt);
    if (m.yaw) transform()->SetLocalEulerAngles({0, attitude.currentAngleY, 0});
    if (engine::Transform* model = planeMode.Get(); model && m.tilt) {
        // The model is turned -90 degrees about up at set-up; its own forward axis is the wing line.
        model->SetLocalRotation(engine::AngleAxis(-90, engine::Vec3::up) *
                                engine::AngleAxis(attitude.currentAngleX, engine::Vec3::forward));
    }
}

void VehiclePlane::FixedUpdate() {
    if (!inited || !driving) return;
    const engine::Vector2 look = VehicleControls::Look();
    StepAttitude(look.x, look.y, engine::Time::fixedDeltaTime());
}

RamState VehiclePlane::RamStateNow() const {
    RamState s = Vehicle::RamStateNow();
    // Only the sound volume is fixed here; the other values come from the base class.
    s.fixedSoundVolume = 0.6f;
    return s;
}

}  // namespace game
