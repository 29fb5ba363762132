/*
 * Steps a vehicle frame by frame: input moves the throttle, steering and drift axes, and these set
 * wheel torque, steer angle and sideways slip, while some rules scale the body's velocity
 * directly. Init must run once the wheels and body are attached, because the drift rules measure
 * against the slips it stores. Frame reads the speed first, since the pedal rules compare it with
 * their limits, and runs the timed calls last. Coast-down and traction recovery share one list of
 * timed calls, which pedals and handbrake cancel by kind.
 */
#include "game/vehicles/vehicle/CarDrive.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {

namespace {
constexpr float kDriftSideSpeed = 2.5f;
constexpr float kStopSpeed = 0.25f;
constexpr float kFlyCarKeepSpeed = 120;
constexpr float kTorqueFactor = 50;
constexpr float kNitroTorqueFactor = 150;
constexpr float kStraight = 0.01f;  ///< degrees: a front wheel this close points straight
}  // namespace

int RoundHalfEven(float v) {
    const double f = std::floor(double(v));
    const double diff = double(v) - f;
    if (diff > 0.5) return int(f + 1);
    if (diff < 0.5) return int(f);
    // An exact half goes to whichever neighbour is even, below zero too: -2.5 has floor -3, which
    // is odd, so the result is -2.
    return std::fmod(f, 2.0) == 0 ? int(f) : int(f + 1);
}

void CarDrive::Init() {
    carSpeed = steeringAxis = throttleAxis = driftingAxis = 0;
    localVelocityX = localVelocityZ = 0;
    deceleratingCar = isDrifting = isTractionLocked = isEngineRoar = cameraRecentering = false;
    timed.clear();
    if (body) body->SetVelocity(engine::Vector3(0));
    for (size_t i = 0; i < wheels.size(); ++i) {
        if (!wheels[i]) continue;
        // The curve is taken as the wheel has it now, so calling Init while a drift has widened
        // the slip would make the widened slip the new base.
        wheelFriction[i] = wheels[i]->SidewaysFriction();
        baseExtremumSlip[i] = wheelFriction[i].extremumSlip;
    }
}

void CarDrive::Frame(const DriveInput& in, bool driven, float dt) {
    clock += dt;
    frameDt = dt;
    UpdateSpeed(in.nitro && driven);
    const bool tank = rules == DriveRules::Tank;
    if (driven) {
        if (in.accelerate) {
            CancelCoast();
            deceleratingCar = false;
            isEngineRoar = true;
            GoForward(in, dt);
        }
        if (in.brake) {
            CancelCoast();
            deceleratingCar = false;
            isEngineRoar = true;
            GoReverse(in, dt);
        }
        if (in.turnLeft) TurnLeft(dt);
        if (in.turnRight) TurnRight(dt);
        if (in.handbrake) {
            CancelCoast();
            deceleratingCar = false;
            Handbrake(dt);
        } else {
            // Runs on each driven frame without the handbrake; once the slip is back at its base
            // it only clears the lock flag and lowers the drift axis.
            RecoverTraction(dt);
        }
        if (!in.accelerate && !in.brake) {
            ThrottleOff();
            isEngineRoar = false;
        }
        // deceleratingCar keeps this to one coast-down per release of the pedals. It stays set
        // after the car has stopped, until a pedal or the handbrake clears it.
        if (!in.accelerate && !in.brake && !in.handbrake && !deceleratingCar) {
            if (tank) {
                // With no delay the call is due at once, so RunDue makes the first coast step at
                // the end of this same frame.
                Schedule(Call::Coast, 0, 0.1f);
                deceleratingCar = true;
            } else if (!in.nitro && !(flyCarMode && std::fabs(carSpeed) >= kFlyCarKeepSpeed)) {
                Schedule(Call::Coast, 0.5f, 0.1f);
                deceleratingCar = true;
            }
        }
        if (!in.turnLeft && !in.turnRight && Steered()) ResetSteering(dt);
    } else {
        ThrottleOff();
        if (!tank) {
            Schedule(Call::Coast, 1, 0.1f);
            deceleratingCar = true;
        }
        if (Steered()) ResetSteering(dt);
    }
    RunDue();
}

void CarDrive::UpdateSpeed(bool nitro) {
    // For a radius in metres, 60 turns rim travel per minute into km/h: radius 0.5 at 500 rpm
    // gives about 94. Nitro in a car triples the figure.
    const float k = (nitro && rules == DriveRules::Car) ? 180.0f : 60.0f;
    if (IDriveWheel* fl = wheels[0])
        carSpeed = 2 * std::numbers::pi_v<float> * fl->Radius() * fl->Rpm() * k / 1000;
    if (body) {
        const engine::Vector3 v = body->Velocity();
        // Projecting on the body's own axes separates sideways slide, which decides isDrifting,
        // from forward motion.
        localVelocityX = glm::dot(v, body->Right());
        localVelocityZ = glm::dot(v, body->Forward());
    }
}

void CarDrive::GoForward(const DriveInput& in, float dt) {
    isDrifting = std::fabs(localVelocityX) > kDriftSideSpeed;
    if (rules == DriveRules::Tank) {
        throttleAxis = std::min(throttleAxis + dt * 3, 1.0f);
        if (RoundHalfEven(carSpeed) < settings.maxSpeed) {
            for (IDriveWheel* w : wheels) {
                if (!w) continue;
                w->SetBrakeTorque(0);
                w->SetMotorTorque(throttleAxis * float(settings.accelerationMultiplier) * kTorqueFactor);
            }
        } else {
            SetMotorAll(0);
        }
        return;
    }
    float rate = 3;
    // Setting off from rest or out of reverse cuts the velocity to 0.7 and moves the throttle ten
    // times faster. With dt 0.02 it goes -1, -0.4, 0.2 in two calls, and from there climbs by 0.06
    // a call.
    if (throttleAxis <= 0) {
        if (body) body->SetVelocity(body->Velocity() * 0.7f);
        rate = 30;
    }
    throttleAxis = std::min(throttleAxis + dt * rate, 1.0f);
    float factor = kNitroTorqueFactor;
    bool drive = true;
    // Nitro skips the speed limit as well as tripling the torque. Without it, 89.4 rounds to 89
    // and still drives at a limit of 90, while 89.5 rounds to 90 and cuts the motor.
    if (!in.nitro) {
        factor = kTorqueFactor;
        if (RoundHalfEven(carSpeed) >= settings.maxSpeed) {
            SetMotorAll(0);
            drive = false;
        }
    }
    if (drive) {
        for (IDriveWheel* w : wheels) {
            if (!w) continue;
            w->SetBrakeTorque(0);
            w->SetMotorTorque(throttleAxis * float(settings.accelerationMultiplier) * factor);
        }
    }
    cameraRecentering = !in.lookActive;
}

void CarDrive::GoReverse(const DriveInput& in, float dt) {
    isDrifting = std::fabs(localVelocityX) > kDriftSideSpeed;
    float rate = 3;
    if (rules == DriveRules::Car && throttleAxis >= 0) {
        if (body) body->SetVelocity(body->Velocity() * 0.7f);
        rate = 30;
    }
    throttleAxis = std::max(throttleAxis - dt * rate, -1.0f);
    // The size of the speed counts, whichever way the car rolls: at 80 forward with a limit of 45
    // the motors get no torque until the speed has dropped.
    if (std::abs(RoundHalfEven(carSpeed)) < settings.maxReverseSpeed) {
        for (IDriveWheel* w : wheels) {
            if (!w) continue;
            w->SetBrakeTorque(0);
            w->SetMotorTorque(throttleAxis * float(settings.accelerationMultiplier) * kTorqueFactor);
        }
    } else {
        SetMotorAll(0);
    }
    if (rules == DriveRules::Car) cameraRecentering = !in.lookActive;
}

void CarDrive::Steer(float target) {
    // The wheels cover this fraction of the remaining angle per call, whatever the dt: at 0.5 and
    // a target of 10 they go 0, 5, 7.5.
    const float k = std::clamp(settings.steeringSpeed, 0.0f, 1.0f);
    for (int i = 0; i < 2; ++i) {
        IDriveWheel* w = wheels[size_t(i)];
        if (!w) continue;
        const float now = w->SteerAngle();
        w->SetSteerAngle(now + (target - now) * k);
    }
}

void CarDrive::TurnLeft(float dt) {
    steeringAxis = std::max(steeringAxis - dt * 10 * settings.steeringSpeed, -1.0f);
    Steer(steeringAxis * float(settings.maxSteeringAngle));
}

void CarDrive::TurnRight(float dt) {
    steeringAxis = std::min(steeringAxis + dt * 10 * settings.steeringSpeed, 1.0f);
    Steer(steeringAxis * float(settings.maxSteeringAngle));
}

bool CarDrive::Steered() const {
    // The wheels lag the axis: once the axis is home they may still be turned, and they must come
    // straight too, or the car pulls to one side for good.
    return steeringAxis != 0 || (wheels[0] && wheels[0]->SteerAngle() != 0);
}

void CarDrive::ResetSteering(float dt) {
    const float step = dt * 10 * settings.steeringSpeed;
    if (steeringAxis < 0) {
        steeringAxis = std::min(steeringAxis + step, 0.0f);
    } else if (steeringAxis > 0) {
        steeringAxis = std::max(steeringAxis - step, 0.0f);
    }
    // Once the front left wheel is within a degree of straight the axis jumps home, so the wheels
    // then steer towards exactly 0.
    if (wheels[0] && std::fabs(wheels[0]->SteerAngle()) < 1) steeringAxis = 0;
    Steer(steeringAxis * float(settings.maxSteeringAngle));
    // Steer only closes part of the gap each time, so the last bit is snapped: at 0.5, an angle of
    // 0.9 halves to about 0.007 in seven calls and then becomes 0. Without this Steered could stay
    // true long after.
    if (steeringAxis == 0)
        for (int i = 0; i < 2; ++i)
            if (IDriveWheel* w = wheels[size_t(i)]; w && std::fabs(w->SteerAngle()) < kStraight)
                w->SetSteerAngle(0);
}

void CarDrive::ApplySlips() {
    for (size_t i = 0; i < wheels.size(); ++i)
        if (wheels[i]) wheels[i]->SetSidewaysFriction(wheelFriction[i]);
}

void CarDrive::Handbrake(float dt) {
    // A recovery run still waiting would lower the drift axis while the handbrake is raising it.
    CancelRecovery();
    const float mult = float(settings.handbrakeDriftMultiplier);
    driftingAxis += dt;
    const float base = baseExtremumSlip[0];
    // Starts the drift at the base slip instead of below it: with multiplier 5 the axis jumps to
    // 0.2, and 5 x 0.2 = 1 times the base. From there the slip grows towards 5 times. The mult > 0
    // test guards the division.
    if (driftingAxis * base * mult < base && mult > 0) driftingAxis = 1 / mult;
    driftingAxis = std::min(driftingAxis, 1.0f);
    isDrifting = std::fabs(localVelocityX) > kDriftSideSpeed;
    // At a full axis the wheels keep the slip last written to them.
    if (driftingAxis < 1) {
        for (size_t i = 0; i < wheels.size(); ++i)
            wheelFriction[i].extremumSlip = baseExtremumSlip[i] * mult * driftingAxis;
        ApplySlips();
    }
    isTractionLocked = true;
}

void CarDrive::RecoverTraction(float dt) {
    isTractionLocked = false;
    driftingAxis = std::max(driftingAxis - dt / 1.5f, 0.0f);
    const float mult = float(settings.handbrakeDriftMultiplier);
    if (wheelFriction[0].extremumSlip > baseExtremumSlip[0]) {
        for (size_t i = 0; i < wheels.size(); ++i)
            wheelFriction[i].extremumSlip = baseExtremumSlip[i] * mult * driftingAxis;
        ApplySlips();
        // The extra run comes on top of the one Frame makes, and it schedules another in turn. At
        // a steady dt the runs per frame therefore go 1, 2, 3, and grip returns faster and faster.
        Schedule(Call::Recover, dt, -1);
    } else if (wheelFriction[0].extremumSlip < baseExtremumSlip[0]) {
        for (size_t i = 0; i < wheels.size(); ++i)
            wheelFriction[i].extremumSlip = baseExtremumSlip[i];
        ApplySlips();
        driftingAxis = 0;
    }
}

void CarDrive::SetMotorAll(float torque) {
    for (IDriveWheel* w : wheels)
        if (w) w->SetMotorTorque(torque);
}

void CarDrive::ThrottleOff() {
    SetMotorAll(0);
    cameraRecentering = false;
}

void CarDrive::DecelerateStep(float dt) {
    isDrifting = std::fabs(localVelocityX) > kDriftSideSpeed;
    if (throttleAxis != 0) {
        if (throttleAxis > 0) {
            throttleAxis -= dt * 10;
        } else {
            throttleAxis += dt * 10;
        }
        // The steps seldom land on 0 exactly, so a small remainder is dropped.
        if (std::fabs(throttleAxis) < 0.15f) throttleAxis = 0;
    }
    if (body)
        body->SetVelocity(body->Velocity() * (1 / (1 + 0.025f * float(settings.decelerationMultiplier))));
    SetMotorAll(0);
    // At multiplier 2 each step divides the velocity by 1.05, which never reaches zero by itself,
    // so a crawl is stopped outright and all coast-downs are cancelled.
    if (body && glm::length(body->Velocity()) < kStopSpeed) {
        body->SetVelocity(engine::Vector3(0));
        CancelCoast();
    }
}

void CarDrive::Schedule(Call call, float delay, float interval) {
    timed.push_back({nextId++, call, clock + double(delay), interval});
}

void CarDrive::CancelCoast() {
    std::erase_if(timed, [](const Timed& t) { return t.call == Call::Coast; });
}

void CarDrive::CancelRecovery() {
    std::erase_if(timed, [](const Timed& t) { return t.call == Call::Recover; });
}

int CarDrive::PendingCoastSteps() const {
    return int(
        std::count_if(timed.begin(), timed.end(), [](const Timed& t) { return t.call == Call::Coast; }));
}

int CarDrive::PendingRecoveries() const {
    return int(
        std::count_if(timed.begin(), timed.end(), [](const Timed& t) { return t.call == Call::Recover; }));
}

void CarDrive::RunDue() {
    // Each call due now runs once; calls scheduled or cancelled by these runs are honoured (a
    // cancelled one does not run, a new one waits for its own time).
    constexpr double kEpsilon = 1e-9;
    // Ids are collected first because the runs below add to and erase from the list, which would
    // invalidate iterators into it.
    std::vector<uint64_t> due;
    for (const Timed& t : timed)
        if (t.due <= clock + kEpsilon) due.push_back(t.id);
    for (uint64_t id : due) {
        auto it = std::find_if(timed.begin(), timed.end(), [id](const Timed& t) { return t.id == id; });
        if (it == timed.end()) continue;
        const Call call = it->call;
        if (it->interval < 0) {
            timed.erase(it);
        } else {
            // Counted from the due time and not from the clock, so a late frame does not shift the
            // rhythm. It is moved before the run, since DecelerateStep may erase this entry.
            it->due += double(it->interval);
        }
        if (call == Call::Coast) {
            DecelerateStep(frameDt);
        } else {
            RecoverTraction(frameDt);
        }
    }
}

}  // namespace game
