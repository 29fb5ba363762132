#pragma once
// The helicopter that opens a City game: when the game has loaded it takes the player aboard
// (hidden, with the on-foot views away) and circles its centre at `rotateSpeed` degrees a second
// until the player presses its leave button; then the player drops from where it is and the
// helicopter is gone for the rest of that game.
//
//   auto* heli = go->AddComponent<StartHelicopter>();
//   heli->rotateCenter = centre; heli->leaveBtn = button;   // Awake wires the button

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/vehicles/vehicle/VehiclePlane.h"

namespace engine {
class AudioSource;
class GameObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Button;
}

namespace game {

class StartHelicopter final : public engine::Component {
public:
    bool havePropellers = false;
    float planeSpeed = 20;  ///< kept for the scene; the circle sets the pace
    engine::Ref<engine::Transform> rotateCenter;
    float rotateRadius = 150;
    float rotateSpeed = 5;   ///< degrees per second
    float currentAngle = 0;  ///< degrees in [0, 360)
    Rotors rotors;
    engine::Ref<engine::AudioSource> engineSound;
    engine::Ref<engine::AudioSource> onceSound;
    engine::Ref<engine::GameObject> cameraHolder;
    engine::Ref<engine::Transform> bodyForward;
    engine::Ref<engine::ui::Button> leaveBtn;

    static StartHelicopter* Instance();

    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;

    /// Bus key CITY_STARTHEHICOPTERINIT: takes the player aboard.
    void Init();
    void Enter();
    void Leave();
    /// One physics step along the circle.
    void Step(float dt);

private:
    static engine::Ref<StartHelicopter>& Current();
};

}  // namespace game
