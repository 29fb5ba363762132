#pragma once
// The driving model of the wheeled vehicles: throttle, reverse, steering, the handbrake drift and
// its traction recovery, and the coast-down that slows a car nobody presses on. It talks only to
// four IDriveWheel and one IDriveBody, and keeps its own timed calls (the coast-down steps and the
// extra recovery runs) on its own clock, so a test steps it frame by frame.
//
//   CarDrive drive;
//   drive.wheels = {&fl, &fr, &rl, &rr};   // front left, front right, rear left, rear right
//   drive.body = &body;
//   drive.Init();
//   drive.Frame(input, /*driven*/ true, Time::deltaTime());
//
// Timed calls behave as the engine's: one scheduled with a delay runs in the first frame whose
// clock reaches it, a repeating one then at most once per frame at its interval. Scheduling a call
// never replaces an earlier one, so repetitions pile up (a parked car left rolling schedules one
// more coast-down every frame, which is what stops it quickly after a second).

#include <array>
#include <cstdint>
#include <vector>

#include "engine/physics/WheelCollider.h"
#include "game/vehicles/vehicle/DriveParts.h"

namespace game {

/// The driving buttons and pads of one frame.
struct DriveInput {
    bool accelerate = false;
    bool brake = false;
    bool turnLeft = false;
    bool turnRight = false;
    bool handbrake = false;
    bool nitro = false;
    /// The vehicle look pad has input this frame (recentering rests while it does).
    bool lookActive = false;
};

/// The tuning the scene sets (the defaults are the game's).
struct CarSettings {
    int maxSpeed = 90;
    int maxReverseSpeed = 45;
    int accelerationMultiplier = 2;
    int maxSteeringAngle = 35;
    float steeringSpeed = 0.5f;
    int brakeForce = 350;  ///< kept for the scene; the brake button reverses instead
    int decelerationMultiplier = 2;
    int handbrakeDriftMultiplier = 5;
};

/// Which vehicle's rules: the car's, or the tank's simpler throttle with no nitro and an
/// immediate coast-down that leaves a parked tank alone.
enum class DriveRules { Car, Tank };

/// Rounds halves to the even neighbour (89.5 -> 90, 90.5 -> 90), whatever the FPU's mode.
int RoundHalfEven(float v);

class CarDrive {
public:
    CarSettings settings;
    DriveRules rules = DriveRules::Car;
    /// The flying-car mode: a car at 120 or more keeps its speed when the pedals rest.
    bool flyCarMode = false;
    std::array<IDriveWheel*, 4> wheels{};
    IDriveBody* body = nullptr;

    // ---- state ----
    float carSpeed = 0;
    float steeringAxis = 0;  ///< -1 full left .. 1 full right
    float throttleAxis = 0;  ///< -1 full reverse .. 1 full forward
    float driftingAxis = 0;  ///< 0 .. 1
    float localVelocityX = 0;
    float localVelocityZ = 0;
    bool deceleratingCar = false;
    bool isDrifting = false;
    bool isTractionLocked = false;
    bool isEngineRoar = false;
    /// The camera rig should swing back behind the car (vertical and heading recentering).
    bool cameraRecentering = false;
    /// Working copies of the four sideways curves and their base extremum slips.
    std::array<engine::WheelFrictionCurve, 4> wheelFriction{};
    std::array<float, 4> baseExtremumSlip{};

    /// Zeroes the state, cancels every timed call and takes the wheels' curves as the base.
    void Init();
    /// One frame: the speed, then the pedals (driven) or the parked rules, then the timed calls
    /// that are due.
    void Frame(const DriveInput& in, bool driven, float dt);

    // ---- the pieces a frame is made of ----
    void UpdateSpeed(bool nitro);
    void GoForward(const DriveInput& in, float dt);
    void GoReverse(const DriveInput& in, float dt);
    void TurnLeft(float dt);
    void TurnRight(float dt);
    void ResetSteering(float dt);
    void Handbrake(float dt);
    void RecoverTraction(float dt);
    void ThrottleOff();
    void DecelerateStep(float dt);

    /// Coast-down steps scheduled now (each a repeating call).
    int PendingCoastSteps() const;
    /// Extra traction recovery runs scheduled now.
    int PendingRecoveries() const;
    void CancelCoast();
    void CancelRecovery();

private:
    enum class Call : uint8_t { Coast, Recover };
    struct Timed {
        uint64_t id;
        Call call;
        double due;
        float interval;  ///< < 0: once
    };
    void Schedule(Call call, float delay, float interval);
    void RunDue();
    void Steer(float target);
    bool Steered() const;
    void SetMotorAll(float torque);
    void ApplySlips();

    std::vector<Timed> timed;
    uint64_t nextId = 1;
    double clock = 0;
    float frameDt = 0;
};

}  // namespace game
