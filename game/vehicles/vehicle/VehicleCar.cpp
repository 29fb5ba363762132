/*
 * Runs a wheeled car by feeding player input to the driving model and showing the result in
 * sounds, particles, camera and wheel models. BindParts connects the model to the physics
 * components and has to run before the model is used. Each Update reads the input, advances the
 * model by one frame and then lets the effects follow its new state. Enter and Leave switch
 * between driven and parked, while Take and Put suspend and restore the car. The model's speed
 * also goes into the ram rules.
 */
#include "game/vehicles/vehicle/VehicleCar.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/camera_rig/FreeLookRig.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/components/Effects.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/player/input/GameInput.h"
#include "game/vehicles/vehicle/VehicleControls.h"

namespace game {

namespace {
bool Sounding(const engine::AudioSource* s) {
    // Start and Silence change the enabled flag together with playback, so a source counts as
    // sounding only when both agree.
    return s && s->enabled() && s->isPlaying();
}
void Start(engine::AudioSource* s) {
    if (!s) return;
    s->SetEnabled(true);
    s->Play();
}
void Silence(engine::AudioSource* s) {
    if (!s) return;
    s->Stop();
    s->SetEnabled(false);
}
}  // namespace

// The model keeps raw pointers to wheelParts and bodyPart, which are members of this object, so
// they stay valid as long as the car does. Only the colliders and the body inside them are taken
// afresh.
void VehicleCar::BindParts() {
    for (size_t i = 0; i < 4; ++i) {
        wheelParts[i] = WheelPart(wheelColliders[i].Get());
        drive.wheels[i] = &wheelParts[i];
    }
    bodyPart = BodyPart(gameObject()->GetComponent<engine::Rigidbody>());
    drive.body = &bodyPart;
}

void VehicleCar::Awake() {
    BindParts();
    // Uses the body that BindParts has just fetched, so the order matters.
    if (engine::Rigidbody* rb = bodyPart.body.Get()) rb->SetCenterOfMass(bodyMassCenter);
    if (engine::FreeLookRig* rig = cameraFreeLook.Get()) {
        rig->xAxis.maxSpeed = GameInput::VehicleAxisX();
        rig->yAxis.maxSpeed = GameInput::VehicleAxisY();
    }
}

void VehicleCar::Start() {
    if (GameMgr::mode == GameMode::FlyCar) {
        // These scale the configured values in place: the defaults 1 and 10 become 10 and 20.
        // Running this twice on one car would scale them twice.
        minCollisionRelative *= 10;
        destructionRadius *= 2;
        drive.flyCarMode = true;
    }
}

void VehicleCar::Init() {
    Vehicle::Init();
    // Bound again because wheel colliders may be assigned after Awake, and the model's own Init
    // follows.
    BindParts();
    SetDrivenLook(false);
    drive.Init();
}

void VehicleCar::Enter() {
    SetDrivenLook(true);
    bodyPart.SetVelocity(engine::Vector3(0));
    // The model's speed is reset together with the body's velocity, so the two agree when the ride
    // begins; the ram rules read this speed as well.
    drive.carSpeed = 0;
    Vehicle::Enter();
}

void VehicleCar::StopDriving() {
    SetDrivenLook(false);
    bodyPart.SetVelocity(engine::Vector3(0));
    drive.carSpeed = 0;
}

void VehicleCar::Leave() {
    StopDriving();
    // SetDrivenLook stops only the idle engine. UpdateSounds no longer runs once `driving` is
    // false, so the roar and the drift sound would play on if not stopped here.
    Silence(engineRoar.Get());
    Silence(vehicleDrift.Get());
    driving = false;
}

void VehicleCar::Take() {
    // An empty reference tells listeners that no vehicle is on offer; the entry zone is switched
    // off just below.
    GameMsg::Send(Msg::UPDATE_GETVEHICLE, engine::Ref<Vehicle>());
    for (auto& w : wheelColliders)
        if (engine::WheelCollider* c = w.Get()) c->SetEnabled(false);
    if (engine::GameObject* zone = checkHolder.Get()) zone->SetActive(false);
    // Disabling the component stops Update, so the driving model stands still while the car is
    // held.
    SetEnabled(false);
    taking = true;
}

void VehicleCar::Put() {
    for (auto& w : wheelColliders)
        if (engine::WheelCollider* c = w.Get()) c->SetEnabled(true);
    if (engine::GameObject* zone = checkHolder.Get()) zone->SetActive(true);
    SetEnabled(true);
    taking = false;
}

DriveInput VehicleCar::ReadInput() const {
    DriveInput in;
    in.accelerate = GameInput::Accelerate();
    in.brake = GameInput::Brake();
    in.turnLeft = GameInput::TurnLeft();
    in.turnRight = GameInput::TurnRight();
    in.handbrake = GameInput::Handbrake();
    in.nitro = GameInput::NitrogenAccelerationing();
    const engine::Vector2 look = VehicleControls::Look();
    in.lookActive = look.x != 0 || look.y != 0;
    return in;
}

void VehicleCar::UpdateSounds(const DriveInput& in) {
    if (!DataMgr::Sound()) return;
    if (in.handbrake) {
        // Checking first keeps a playing sound from restarting every frame. The `game::` prefix is
        // needed because the member Start hides the helper of the same name.
        if (!Sounding(vehicleDrift.Get())) game::Start(vehicleDrift.Get());
    } else {
        Silence(vehicleDrift.Get());
    }
    // Idle and roar exclude each other: the one going out is silenced before the other starts.
    if (!drive.isEngineRoar) {
        Silence(engineRoar.Get());
        if (!Sounding(engineSound.Get())) game::Start(engineSound.Get());
    } else if (!Sounding(engineRoar.Get())) {
        Silence(engineSound.Get());
        game::Start(engineRoar.Get());
    }
}

void VehicleCar::Update() {
    if (!inited) return;
    // A parked car still advances its model, but with empty input, so held buttons do not reach
    // it.
    const DriveInput in = driving ? ReadInput() : DriveInput{};
    drive.Frame(in, driving, engine::Time::deltaTime());
    if (driving) {
        UpdateSounds(in);
        for (auto& ps : nitrogenAccelerationPS) {
            engine::ParticleSystem* p = ps.Get();
            if (!p) continue;
            // Play and Stop are called only when the state has to change, so a running effect is
            // not restarted each frame.
            if (in.nitro && !p->isPlaying()) p->Play();
            if (!in.nitro && p->isPlaying()) p->Stop();
        }
        for (auto& ps : tyreSmoke) {
            engine::ParticleSystem* p = ps.Get();
            if (!p) continue;
            if (drive.isDrifting && !p->isPlaying()) p->Play();
            if (!drive.isDrifting && p->isPlaying()) p->Stop();
        }
        if (engine::FreeLookRig* rig = cameraFreeLook.Get()) {
            const engine::Vector2 look = VehicleControls::Look();
            rig->xAxis.inputValue = look.x;
            rig->yAxis.inputValue = look.y;
            rig->verticalRecentering.enabled = drive.cameraRecentering;
            rig->headingRecentering.enabled = drive.cameraRecentering;
        }
    }
    // Done after the model's frame and for parked cars too, so the visible wheels keep to their
    // colliders.
    PlaceWheelMeshes();
}

void VehicleCar::PlaceWheelMeshes() {
    for (size_t i = 0; i < 4; ++i) {
        engine::Transform* mesh = wheelMeshes[i].Get();
        const engine::WheelCollider* wheel = wheelColliders[i].Get();
        if (!mesh) continue;
        if (!wheel) {
            // The flag limits the warning to one per car, although this loop runs every frame.
            if (!warnedMeshes)
                engine::Debug::LogWarning("VehicleCar: a wheel model has no wheel collider",
                                          gameObject()->name());
            warnedMeshes = true;
            continue;
        }
        engine::Vector3 p;
        engine::Quaternion q;
        wheel->GetWorldPose(p, q);
        mesh->SetPositionAndRotation(p, q);
    }
}

RamState VehicleCar::RamStateNow() const {
    RamState s = Vehicle::RamStateNow();
    s.carSpeed = drive.carSpeed;
    s.maxSpeed = drive.settings.maxSpeed;
    // A crash can kill only when the fly-car mode and the plain Car rules apply together.
    s.crashDeathRule = drive.flyCarMode && drive.rules == DriveRules::Car;
    return s;
}

}  // namespace game
