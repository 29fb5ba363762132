// The wheel model, stepped once per fixed step for every body with wheels (see WheelCollider.h for
// the model in words). Everything goes through the physics world's interface: ray queries, point
// velocities and impulses, so the model runs on any backend and repeats exactly for the same input.
#include "engine/physics/WheelCollider.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

using physics::BodyHandle;
using physics::BodyType;
using physics::ForceMode;
using physics::PhysicsWorld;

namespace {

constexpr float kSlipSpeedFloor = 1.0f;  // m/s: below this slips are measured against it
constexpr int kSolverPasses = 4;
constexpr float kRelaxation = 0.8f;
constexpr float kRestSpeed = 0.08f;  // m/s and rad/s
constexpr float kRestSeconds = 0.5f;
constexpr int kSleepCheckSteps = 25;  // a sleeping body's ground is checked every 0.5 s
constexpr float kGroundMovedTolerance = 0.01f;

float SpinInertia(float mass, float radius) {
    return std::max(0.5f * mass * radius * radius, 1e-4f);
}

}  // namespace

struct WheelCollider::Contact {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 1, 0};
    float distance = 0;
    BodyHandle ground;
    uint64_t groundUser = 0;
};

struct WheelCollider::Group {
    Rigidbody* rb = nullptr;
    std::vector<WheelCollider*> wheels;
};

struct WheelCollider::Tyre {
    WheelCollider* wheel = nullptr;
    Vector3 contact{0, 0, 0};  // where slips are measured
    Vector3 push{0, 0, 0};     // where the tyre force goes into the body
    Vector3 forward{0, 0, 1}, side{1, 0, 0};
    BodyHandle ground;
    bool groundDynamic = false;
    bool active = false;
    float load = 0;                // suspension force, N
    float boundX = 0, boundY = 0;  // friction impulse bounds of this step
    float impulseX = 0, impulseY = 0, brakeImpulse = 0;
    float stepX = 0, stepY = 0;  // this pass's change, applied once every wheel has one
    Vector3 lift{0, 0, 0};       // suspension impulse, applied once every wheel has one
    float brakeBound = 0;        // angular impulse the brake and rolling resistance can give this step
    float inertia = 1;
    float bodyMass = 0;  // share of the body's mass one wheel moves
};

namespace {

Vector3 GroundVelocity(const PhysicsWorld& world, BodyHandle ground, const Vector3& p) {
    return ground && world.BodyIsValid(ground) ? world.BodyGetPointVelocity(ground, p) : Vector3{0, 0, 0};
}

template <class T>
void Push(PhysicsWorld& world, BodyHandle self, const T& t, const Vector3& impulse, const Vector3& at) {
    world.BodyAddForceAtPosition(self, impulse, at, ForceMode::Impulse);
    if (t.groundDynamic) world.BodyAddForceAtPosition(t.ground, -impulse, at, ForceMode::Impulse);
}

/// Splits `mass` over the mount points so that the shares sum to it and their moments about the
/// centre of mass (in the plane across `up`) cancel: the least change from an even split that does.
void SplitMass(std::span<const Vector3> mounts, const Vector3& com, const Quaternion& rot, float mass,
               std::span<float> out) {
    const size_t n = mounts.size();
    Vector3 right = rot * Vec3::right, fwd = rot * Vec3::forward;
    Vector2 mean{0, 0};
    for (const Vector3& m : mounts)
        mean += Vector2(glm::dot(m - com, right), glm::dot(m - com, fwd));
    mean /= float(n);
    float cxx = 0, cxy = 0, cyy = 0;
    for (const Vector3& m : mounts) {
        Vector2 e = Vector2(glm::dot(m - com, right), glm::dot(m - com, fwd)) - mean;
        cxx += e.x * e.x;
        cxy += e.x * e.y;
        cyy += e.y * e.y;
    }
    // A small ridge keeps wheels in a line (a trike's axle) solvable: what they cannot balance stays.
    float ridge = 1e-4f * (cxx + cyy) + 1e-8f;
    cxx += ridge;
    cyy += ridge;
    float det = cxx * cyy - cxy * cxy;
    Vector2 rhs = -mass * mean;
    Vector2 lambda{(cyy * rhs.x - cxy * rhs.y) / det, (cxx * rhs.y - cxy * rhs.x) / det};
    float sum = 0;
    for (size_t i = 0; i < n; ++i) {
        Vector2 e = Vector2(glm::dot(mounts[i] - com, right), glm::dot(mounts[i] - com, fwd)) - mean;
        out[i] = std::max(0.0f, mass / float(n) + glm::dot(e, lambda));
        sum += out[i];
    }
    for (size_t i = 0; i < n; ++i)
        out[i] = sum > 0 ? out[i] * mass / sum : mass / float(n);
}

/// Keeps (x, y) inside the friction ellipse of semi-axes (bx, by): each within its own bound first
/// (so that a direction with almost no grip cannot starve the other), then scaled back onto the
/// ellipse when the pair lies outside it.
void ClampToEllipse(float& x, float& y, float bx, float by) {
    x = std::clamp(x, -bx, bx);
    y = std::clamp(y, -by, by);
    float q = (bx > 0 ? (x / bx) * (x / bx) : 0) + (by > 0 ? (y / by) * (y / by) : 0);
    if (q > 1) {
        float k = 1 / std::sqrt(q);
        x *= k;
        y *= k;
    }
}

}  // namespace

bool WheelCollider::Cast(PhysicsWorld& world, BodyHandle self, Contact& out) const {
    const Vector3 from = MountPoint(), down = -transform()->up();
    const float length = travel + wheelRadius;
    auto take = [&](const physics::QueryHit& h) {
        // The body's own colliders and character capsules are not ground.
        if (h.body == self || h.character) return false;
        out.point = h.point;
        out.normal = h.normal;
        out.distance = h.distance;
        out.ground = h.body;
        out.groundUser = h.userData;
        return true;
    };
    // The closest hit is nearly always the ground; only when it is not, look at every hit.
    auto first = world.QueryRay(from, down, length, groundMask, physics::QueryTriggers::Ignore);
    if (!first) return false;
    if (take(*first)) return true;
    for (const physics::QueryHit& h :
         world.QueryRayAll(from, down, length, groundMask, physics::QueryTriggers::Ignore))
        if (take(h)) return true;
    return false;
}

void WheelCollider::SpinFree(float dt) {
    float inertia = SpinInertia(wheelMass, wheelRadius);
    omega += motor * dt / inertia;
    omega /= 1 + dampingRate * dt / inertia;
    omega = MoveTowards(omega, 0, brake * dt / inertia);
}

void WheelCollider::StepAll(std::vector<Ref<WheelCollider>>& wheels, PhysicsWorld& world, float dt) {
    std::erase_if(wheels, [](const Ref<WheelCollider>& r) { return !r; });
    // Scratch kept between steps for its capacity (main thread only).
    static std::vector<Group> groups;
    size_t used = 0;
    for (const Ref<WheelCollider>& ref : wheels) {
        WheelCollider* w = ref.Get();
        Rigidbody* rb = w->Body();
        if (!rb || !rb->Handle()) {
            w->grounded = false;
            w->SpinFree(dt);
            continue;
        }
        auto end = groups.begin() + std::ptrdiff_t(used);
        auto it = std::find_if(groups.begin(), end, [&](const Group& g) { return g.rb == rb; });
        if (it == end) {
            if (used == groups.size()) groups.emplace_back();
            it = groups.begin() + std::ptrdiff_t(used++);
            it->rb = rb;
            it->wheels.clear();
        }
        it->wheels.push_back(w);
    }
    for (size_t i = 0; i < used; ++i)
        StepGroup(groups[i], world, dt);
}

bool WheelCollider::StaysAsleep(const Group& g, PhysicsWorld& world, bool anyMotor) {
    WheelCollider* lead = g.wheels.front();
    bool wake = anyMotor;
    if (!wake && --lead->sleepCheck <= 0) {
        // The ground may have gone (carved away, moved) without touching the sleeping body.
        lead->sleepCheck = kSleepCheckSteps;
        for (WheelCollider* w : g.wheels) {
            Contact c;
            bool hit = w->Cast(world, g.rb->Handle(), c);
            float x = hit ? std::clamp(w->travel - (c.distance - w->wheelRadius), 0.0f, w->travel) : 0.0f;
            if (hit != w->grounded || std::abs(x - w->compression) > kGroundMovedTolerance) wake = true;
        }
    }
    if (wake) return false;
    for (WheelCollider* w : g.wheels)
        w->omega = 0;
    return true;
}

bool WheelCollider::FallsAsleep(const Group& g, PhysicsWorld& world, bool anyMotor, bool allGrounded,
                                float dt) {
    // A body at rest on all its wheels with nothing driving it goes to sleep. This comes before any
    // impulse, since an impulse wakes the body.
    const BodyHandle self = g.rb->Handle();
    WheelCollider* lead = g.wheels.front();
    Vector3 v = world.BodyGetVelocity(self), av = world.BodyGetAngularVelocity(self);
    bool resting = !anyMotor && allGrounded && Magnitude(v) < kRestSpeed && Magnitude(av) < kRestSpeed;
    lead->restTime = resting ? lead->restTime + dt : 0.0f;
    if (lead->restTime < kRestSeconds) return false;
    world.BodySleep(self);
    lead->restTime = 0;
    lead->sleepCheck = kSleepCheckSteps;
    for (WheelCollider* w : g.wheels)
        w->omega = 0;
    return true;
}

void WheelCollider::StepGroup(const Group& g, PhysicsWorld& world, float dt) {
    const BodyHandle self = g.rb->Handle();
    WheelCollider* lead = g.wheels.front();
    const size_t n = g.wheels.size();
    static std::vector<Contact> contacts;
    static std::vector<Tyre> tyres;
    static std::vector<Vector3> mounts;
    static std::vector<float> shares;
    contacts.assign(n, Contact{});
    tyres.assign(n, Tyre{});
    mounts.resize(n);
    shares.resize(n);

    const bool anyMotor =
        std::any_of(g.wheels.begin(), g.wheels.end(), [](auto* w) { return w->motor != 0; });
    const bool dynamic = world.BodyGetType(self) == BodyType::Dynamic;
    if (dynamic && world.BodyIsSleeping(self)) {
        if (StaysAsleep(g, world, anyMotor)) return;
        world.BodyWakeUp(self);
        lead->restTime = 0;
    }

    size_t grounded = 0;
    for (size_t i = 0; i < n; ++i) {
        WheelCollider* w = g.wheels[i];
        mounts[i] = w->MountPoint();
        w->grounded = w->Cast(world, self, contacts[i]);
        w->compression = 0;
        w->groundCollider = nullptr;
        if (!w->grounded) continue;
        ++grounded;
        w->groundCollider = dynamic_cast<Collider*>(PhysicsSystem::FromUserData(contacts[i].groundUser));
        w->compression = std::clamp(w->travel - (contacts[i].distance - w->wheelRadius), 0.0f, w->travel);
    }
    if (!dynamic) {
        // Kinematic bodies are moved by code: the wheels follow the ground and push nothing.
        for (WheelCollider* w : g.wheels)
            w->SpinFree(dt);
        return;
    }

    if (FallsAsleep(g, world, anyMotor, grounded == n, dt)) return;

    const physics::Pose pose = world.BodyGetPose(self);
    const float mass = world.BodyGetMass(self);
    const Vector3 gravity = world.BodyGetUseGravity(self) ? world.Gravity() : Vector3{0, 0, 0};
    SplitMass(mounts, pose.position + pose.rotation * world.BodyGetCenterOfMass(self), pose.rotation, mass,
              shares);
    // Each wheel's impulse moves its share of the body; an even split under-estimates how much mass
    // a corner of the body moves, so the passes below approach a stop without overshooting it.
    const float bodyShare = mass / float(std::max<size_t>(grounded, 1));
    for (size_t i = 0; i < n; ++i) {
        WheelCollider* w = g.wheels[i];
        w->sprung = shares[i];
        if (w->grounded)
            w->Suspend(world, self, contacts[i], tyres[i], gravity, bodyShare, dt);
        else
            w->SpinFree(dt);
    }
    // Every wheel reads the same state before any pushes, so no wheel has the first say.
    for (const Tyre& t : tyres)
        if (t.active) Push(world, self, t, t.lift, t.contact);
    SolveTyres(world, self, tyres, gravity, dt);
    for (size_t i = 0; i < n; ++i) {
        WheelCollider* w = g.wheels[i];
        if (tyres[i].active) w->RecordSlips(world, self, tyres[i], gravity, dt);
        w->spinAngle = std::fmod(w->spinAngle + w->omega * dt, 2 * std::numbers::pi_v<float>);
    }
}

void WheelCollider::Suspend(PhysicsWorld& world, BodyHandle self, const Contact& c, Tyre& t,
                            const Vector3& gravity, float bodyShare, float dt) {
    const Vector3 up = transform()->up();
    t.wheel = this;
    t.active = true;
    t.ground = c.ground;
    t.groundDynamic =
        c.ground && world.BodyIsValid(c.ground) && world.BodyGetType(c.ground) == BodyType::Dynamic;
    t.contact = c.point;
    t.push = c.point + up * forceAppPoint;
    t.bodyMass = bodyShare;

    // Suspension along the suspension axis.
    Vector3 rel = world.BodyGetPointVelocity(self, c.point) - GroundVelocity(world, c.ground, c.point);
    const float closing = -glm::dot(rel, up);
    const float weight = sprung * Magnitude(gravity);
    const float springForce = weight + springDef.spring * (compression - springDef.targetPosition * travel);
    // A damper stronger than the sprung mass can follow in one step would push the body back out.
    const float damper = std::min(springDef.damper, std::max(sprung, 1.0f) / dt);
    t.load = std::max(0.0f, springForce + damper * closing);
    Vector3 impulse = up * (t.load * dt);
    const bool bottomed = travel - (c.distance - wheelRadius) > travel;
    if (bottomed && closing > 0) impulse += up * (closing * bodyShare);  // the bump stop takes the rest
    t.lift = impulse;

    // The wheel's own torques. The brake and rolling resistance go into the tyre solve, since they
    // hold the wheel against the ground's pull as well as slowing it.
    t.inertia = SpinInertia(wheelMass, wheelRadius);
    omega += motor * dt / t.inertia;
    omega /= 1 + dampingRate * dt / t.inertia;
    t.brakeBound = (brake + rollResistance * t.load * wheelRadius) * dt;

    // The tyre's frame on the ground, and its slips on the velocity this step is heading for.
    Vector3 normal = glm::dot(c.normal, up) > 0.1f ? c.normal : up;
    Vector3 heading = transform()->rotation() * (AngleAxis(steer, Vec3::up) * Vec3::forward);
    t.forward = Normalized(heading - normal * glm::dot(heading, normal));
    if (t.forward == Vector3{0, 0, 0}) t.forward = Normalized(glm::cross(transform()->right(), normal));
    t.side = glm::cross(normal, t.forward);
    Vector3 vel = rel + gravity * dt;
    const float along = glm::dot(vel, t.forward), across = glm::dot(vel, t.side);
    const float scale = std::max(std::abs(along), kSlipSpeedFloor);
    t.boundX = forwardCurve.Evaluate((omega * wheelRadius - along) / scale) * t.load * dt;
    t.boundY = sidewaysCurve.Evaluate(std::atan2(across, scale)) * t.load * dt;
    hitInfo.point = c.point;
    hitInfo.normal = c.normal;
    hitInfo.forwardDir = t.forward;
    hitInfo.sidewaysDir = t.side;
    hitInfo.force = t.load;
}

void WheelCollider::SolveTyres(PhysicsWorld& world, BodyHandle self, std::span<Tyre> tyres,
                               const Vector3& gravity, float dt) {
    const Vector3 fall = gravity * dt;
    // Each pass works out every wheel's impulse from the same body velocity and only then applies
    // them all, so that no wheel has the first say and a symmetric car runs straight. An impulse
    // change is scaled by kRelaxation: an even split of the mass over-estimates how far a corner
    // moves when all wheels push it about the centre (yaw, roll), and this keeps those passes from
    // overshooting more than they settle.
    for (int pass = 0; pass < kSolverPasses; ++pass) {
        for (Tyre& t : tyres) {
            t.stepX = t.stepY = 0;
            if (!t.active) continue;
            WheelCollider& w = *t.wheel;
            const float r = w.wheelRadius, inertia = t.inertia;
            const Vector3 vel = world.BodyGetPointVelocity(self, t.contact) -
                                GroundVelocity(world, t.ground, t.contact) + fall;
            const float along = glm::dot(vel, t.forward), across = glm::dot(vel, t.side);
            // Forward: if the brake can hold the wheel while the tyre stops the body, do both;
            // otherwise the brake gives what it has and the tyre matches body and rim speeds.
            const float holdBrake = t.brakeImpulse - w.omega * inertia - along * t.bodyMass * r;
            float wantX;
            if (std::abs(holdBrake) <= t.brakeBound) {
                wantX = t.impulseX - along * t.bodyMass;
            } else {
                float brakeNow = std::clamp(holdBrake, -t.brakeBound, t.brakeBound) - t.brakeImpulse;
                float slip = along - (w.omega + brakeNow / inertia) * r;
                wantX = t.impulseX - slip / (1 / t.bodyMass + r * r / inertia);
            }
            float wantY = t.impulseY - across * t.bodyMass;
            wantX = t.impulseX + kRelaxation * (wantX - t.impulseX);
            wantY = t.impulseY + kRelaxation * (wantY - t.impulseY);
            ClampToEllipse(wantX, wantY, t.boundX, t.boundY);
            const float dx = wantX - t.impulseX, dy = wantY - t.impulseY;
            t.impulseX = wantX;
            t.impulseY = wantY;
            // The wheel: the ground's pull on the rim, then the brake as far as it holds.
            const float spin = w.omega - dx * r / inertia;
            const float brakeTotal = std::clamp(t.brakeImpulse - spin * inertia, -t.brakeBound, t.brakeBound);
            w.omega = spin + (brakeTotal - t.brakeImpulse) / inertia;
            t.brakeImpulse = brakeTotal;
            t.stepX = dx;
            t.stepY = dy;
        }
        for (const Tyre& t : tyres)
            if (t.stepX != 0 || t.stepY != 0)
                Push(world, self, t, t.forward * t.stepX + t.side * t.stepY, t.push);
    }
}

void WheelCollider::RecordSlips(PhysicsWorld& world, BodyHandle self, const Tyre& t, const Vector3& gravity,
                                float dt) {
    const Vector3 vel = world.BodyGetPointVelocity(self, t.contact) -
                        GroundVelocity(world, t.ground, t.contact) + gravity * dt;
    const float along = glm::dot(vel, t.forward), across = glm::dot(vel, t.side);
    const float scale = std::max(std::abs(along), kSlipSpeedFloor);
    hitInfo.forwardSlip = (omega * wheelRadius - along) / scale;
    hitInfo.sidewaysSlip = std::atan2(across, scale);
}

}  // namespace engine
