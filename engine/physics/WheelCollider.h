#pragma once
// The wheel component: a suspension and a tyre that hold a rigid body up and drive it, built on ray
// casts (no collider of its own). Put it on a child object of the body at the wheel's mount; the
// object's up is the suspension axis and its forward the rolling direction.
//
//   GameObject* fl = GameObject::Create("FL", car->transform());
//   fl->transform()->SetLocalPosition({-0.8f, -0.2f, 1.3f});
//   auto* wheel = fl->AddComponent<engine::WheelCollider>();
//   wheel->SetRadius(0.35f);
//   wheel->SetMotorTorque(400);          // N m, each frame as the driver asks
//   wheel->SetSteerAngle(20);            // degrees, positive to the right
//   Vector3 p; Quaternion q;
//   wheel->GetWorldPose(p, q);           // where to draw the wheel model
//
// The model, stepped by the physics system in each fixed step before the world steps (wheels in the
// order they were enabled, grouped by body):
// - Suspension: a ray from the mount point (the wheel centre at full compression) down the
//   suspension axis, `suspensionDistance` + `radius` long, ignoring the body's own colliders. The
//   spring pushes with the wheel's share of the body's weight at `targetPosition` of the travel
//   (0 = fully extended, 1 = fully compressed), plus `spring` N/m per metre away from it, plus
//   `damper` N s/m times the compression speed. The share ("sprung mass") splits the body's mass
//   over the enabled wheels so that their moments about the centre of mass cancel, so a body at rest
//   sits with every wheel at its target position whatever the spring.
// - Tyre: at the contact, forward slip = (wheel rim speed - ground speed along the wheel) /
//   max(|ground speed|, 1 m/s) and sideways slip = atan2(sideways speed, max(|forward speed|,
//   1 m/s)) (radians), both on the velocity the body would have after this step's gravity. Each
//   friction curve turns its |slip| into a grip factor; grip x stiffness x suspension force bounds
//   the force in that direction, and the two bounds make an ellipse (friction circle) for the
//   combined force. Within those bounds the tyre pushes as hard as it takes to cancel the slip in
//   this step, never harder: a tyre inside its curve's grip sticks, one past it slides at the
//   curve's force, and nothing overshoots into a wobble at any speed. A few passes over the body's
//   wheels share the work out; within a pass every wheel works from the same body velocity (so a
//   symmetric car runs straight) and the brake is solved with the tyre, so it holds a parked car.
// - Spin: motor torque, the brake (at most stopping the wheel), rolling resistance
//   (`rollingResistance` x suspension force x radius) and `wheelDampingRate` change the wheel's
//   angular speed; the tyre's forward force acts back on it. Off the ground the wheel spins freely.
// - Rest: a body whose wheels are all on the ground, with no motor torque and barely moving for
//   half a second, is put to sleep and costs nothing more; a motor torque, a collision or a wheel
//   losing its ground (checked every half second) wakes it.
// Sizes are in world units (the object's scale is not applied). Forces go into the body as impulses
// at once, so the game's own velocity changes in the same frame see them.

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

#include <span>
#include <vector>

namespace engine::physics {
class PhysicsWorld;
}

namespace engine {

class Collider;
class Rigidbody;

/// Grip against slip: rises from 0 to `extremumValue` at `extremumSlip` (a parabola with its top
/// there), blends smoothly to `asymptoteValue` at `asymptoteSlip` and stays there. An extremum slip
/// at or past the asymptote slip (a tyre loosened by stretching its extremum) has no peak: the curve
/// rises to `asymptoteValue` at the extremum and stays, so it never grips more than before at any
/// slip. `stiffness` scales the whole curve (0 = no grip).
struct WheelFrictionCurve {
    float extremumSlip = 0.2f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.6f;
    float asymptoteValue = 0.75f;
    float stiffness = 1.0f;
    /// Grip factor at `slip` (its size is used), stiffness included.
    float Evaluate(float slip) const;
};

/// The suspension spring. `targetPosition` 0 = fully extended, 1 = fully compressed.
struct SuspensionSpring {
    float spring = 35000.0f;  ///< N per metre
    float damper = 4500.0f;   ///< N per metre per second
    float targetPosition = 0.5f;
};

/// Where a wheel touches the ground (valid while it does).
struct WheelHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    Vector3 forwardDir{0, 0, 1};   ///< rolling direction on the ground (steer included)
    Vector3 sidewaysDir{1, 0, 0};  ///< to the wheel's right on the ground
    float force = 0;               ///< suspension force, N
    float forwardSlip = 0;         ///< positive when the wheel spins faster than the ground passes
    float sidewaysSlip = 0;        ///< radians, positive when the ground slides to the wheel's right
    Collider* collider = nullptr;  ///< the ground's collider (null if it is gone)
};

class WheelCollider final : public Component {
public:
    ~WheelCollider() override;

    float radius() const { return wheelRadius; }
    void SetRadius(float r);
    /// Mass of the wheel, kg (its spin inertia is that of a disc: mass x radius^2 / 2).
    float mass() const { return wheelMass; }
    void SetMass(float m);
    /// Torque per unit of spin speed that slows the wheel (N m s).
    float wheelDampingRate() const { return dampingRate; }
    void SetWheelDampingRate(float rate);
    /// Rolling resistance coefficient (0.015 is a road tyre).
    float rollingResistance() const { return rollResistance; }
    void SetRollingResistance(float c);
    /// Suspension travel, metres.
    float suspensionDistance() const { return travel; }
    void SetSuspensionDistance(float d);
    SuspensionSpring suspensionSpring() const { return springDef; }
    void SetSuspensionSpring(const SuspensionSpring& s);
    /// Height above the contact point (along the suspension axis) at which the tyre pushes the body;
    /// raising it towards the centre of mass reduces body roll.
    float forceAppPointDistance() const { return forceAppPoint; }
    void SetForceAppPointDistance(float d) { forceAppPoint = d; }
    /// Mount point in the object's local frame (the wheel centre at full compression).
    const Vector3& center() const { return mountCenter; }
    void SetCenter(const Vector3& c) { mountCenter = c; }
    /// Layers the suspension ray hits.
    uint32_t layerMask() const { return groundMask; }
    void SetLayerMask(uint32_t mask) { groundMask = mask; }

    WheelFrictionCurve forwardFriction() const { return forwardCurve; }
    void SetForwardFriction(const WheelFrictionCurve& c);
    WheelFrictionCurve sidewaysFriction() const { return sidewaysCurve; }
    void SetSidewaysFriction(const WheelFrictionCurve& c);

    /// N m about the axle; positive drives forward.
    float motorTorque() const { return motor; }
    void SetMotorTorque(float torque);
    /// N m, at least 0; slows the wheel's spin towards zero.
    float brakeTorque() const { return brake; }
    void SetBrakeTorque(float torque);
    /// Degrees about the suspension axis; positive turns the wheel to the right.
    float steerAngle() const { return steer; }
    void SetSteerAngle(float degrees);

    /// Spin in revolutions per minute (positive rolling forward).
    float rpm() const;
    bool isGrounded() const { return grounded; }
    /// The body mass this wheel carried in the last step, kg.
    float sprungMass() const { return sprung; }
    /// Fills `hit` and returns true while the wheel touches the ground.
    bool GetGroundHit(WheelHit& hit) const;
    /// World pose of the wheel's centre, with steer and spin, for the visual wheel.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;

    /// Steps every wheel in `wheels` (the physics system calls this in each fixed step).
    static void StepAll(std::vector<Ref<WheelCollider>>& wheels, physics::PhysicsWorld& world, float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Contact;
    struct Group;
    struct Tyre;
    static void StepGroup(const Group& g, physics::PhysicsWorld& world, float dt);
    /// Puts a sleeping body's wheels to rest; false when the body must wake up.
    static bool StaysAsleep(const Group& g, physics::PhysicsWorld& world, bool anyMotor);
    /// Counts the body's time at rest and puts it to sleep once it is long enough; true if it slept.
    static bool FallsAsleep(const Group& g, physics::PhysicsWorld& world, bool anyMotor, bool allGrounded,
                            float dt);
    static void SolveTyres(physics::PhysicsWorld& world, physics::BodyHandle self, std::span<Tyre> tyres,
                           const Vector3& gravity, float dt);
    Rigidbody* Body();
    Vector3 MountPoint() const;
    bool Cast(physics::PhysicsWorld& world, physics::BodyHandle self, Contact& out) const;
    /// Suspension impulse, spin from the wheel's own torques, and the tyre's frame, slips and bounds.
    void Suspend(physics::PhysicsWorld& world, physics::BodyHandle self, const Contact& c, Tyre& t,
                 const Vector3& gravity, float bodyShare, float dt);
    /// The slips left after the tyre solve, for GetGroundHit.
    void RecordSlips(physics::PhysicsWorld& world, physics::BodyHandle self, const Tyre& t,
                     const Vector3& gravity, float dt);
    void SpinFree(float dt);

    // Settings.
    float wheelRadius = 0.35f;
    float wheelMass = 20.0f;
    float dampingRate = 0.25f;
    float rollResistance = 0.015f;
    float travel = 0.3f;
    float forceAppPoint = 0.0f;
    Vector3 mountCenter{0, 0, 0};
    uint32_t groundMask = ~(1u << 2);  // every layer but "Ignore Raycast"
    SuspensionSpring springDef;
    WheelFrictionCurve forwardCurve{0.2f, 1.0f, 0.6f, 0.75f, 1.0f};
    WheelFrictionCurve sidewaysCurve{0.15f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motor = 0, brake = 0, steer = 0;

    // State of the last step.
    Ref<Rigidbody> body;
    float omega = 0;      ///< radians per second
    float spinAngle = 0;  ///< radians, for the visual wheel
    float compression = 0;
    float sprung = 0;
    bool grounded = false;
    WheelHit hitInfo;
    Ref<Collider> groundCollider;
    float restTime = 0;  ///< seconds the body has been at rest (kept by the group's first wheel)
    int sleepCheck = 0;  ///< steps until a sleeping body's ground is checked again
};

}  // namespace engine
