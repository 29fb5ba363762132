#pragma once
// The placing gun, always in the player's kit. Firing places the item chosen in the item box where
// the player looks (the sandbox manager spawns it on SANDBOX_PLACEITEM); holding the grab button
// picks up a placed unit and drags it in front of the camera until released. While aiming it tells
// the HUD (UPDATE_GRAVITYMOVE) whether something grabbable is under the crosshair; the report is
// muted while a mode guide runs or keeps the player still.
//
//   gun->camera = headCamera;  gun->startPoint = muzzle;  gun->line = beam;  gun->audiosource = hum;
//   player->gravityItem = gun;            // Attack through the fire loop, Take/Put through the grab button
//
// Idle -> aiming at a target (sandboxObj) -> dragging (moving) on Take -> idle on Put; Show and
// Hide return to idle (a unit still held is let go first). Firing while dragging only restarts the
// cool-down.

#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "game/core/bus/GravityMoveState.h"
#include "game/core/layers/GameLayers.h"
#include "game/player/weapons/Weapon.h"
#include "game/sandbox/weapons/PlacingRules.h"

namespace engine {
class Animator;
class AudioSource;
class GameObject;
class LineRenderer;
class Transform;
}  // namespace engine

namespace game {

class SandboxItem;

class WeaponGravity : public Weapon {
public:
    WeaponGravity();

    float placeRange = 50;
    float hitRange = 50;
    /// The grab button's colour while something grabbable is under the crosshair.
    engine::Color hitColor{0.3f, 1, 0.45f, 1};
    engine::Ref<engine::Animator> aniamtor;
    engine::Ref<engine::LineRenderer> line;
    /// The muzzle, where the beam starts.
    engine::Ref<engine::Transform> startPoint;
    /// The player's view: rays start at its position along its forward direction (the weapon's own
    /// transform when unset).
    engine::Ref<engine::Transform> camera;
    /// The hum while dragging.
    engine::Ref<engine::AudioSource> audiosource;
    /// What is under the crosshair and may be grabbed.
    engine::Ref<engine::GameObject> sandboxObj;
    GravityMoveState stateParam;
    /// The unit being dragged.
    engine::Ref<SandboxItem> sandboxItem;
    engine::Vector3 placeOffset{0.5f};
    uint32_t layerMask = layers::kGrabMask;
    uint32_t layerMask_Place = layers::kPlacingMask;
    uint32_t layerMask_Drag = layers::kDragMask;
    /// Distance from the player to the dragged unit's centre at pick-up.
    float dragDistance = 0;
    /// Minimum placing distance, refreshed at each shot.
    float safeDistance = 3;
    bool moving = false;
    /// The beam stays on this long after a shot.
    static constexpr float kBeamSeconds = 0.1f;

    /// Takes the view from the camera the gun is carried under when none was set, and puts the
    /// beam on the world's layer (the carried weapons' own layer is drawn by no camera).
    void Start() override;
    void Show() override;
    void Hide() override;
    void Attack() override;
    void Take() override;
    void Put() override;
    void Update() override;

protected:
    /// The first hit of a ray on `mask` (physics, triggers ignored; tests replace it).
    virtual std::optional<AimHit> CastRay(const engine::Vector3& origin, const engine::Vector3& dir,
                                          float range, uint32_t mask) const;
    /// Walkable navigation ground within `within` of `point` (tests replace it).
    virtual bool Walkable(const engine::Vector3& point, float within) const;
    /// The sandbox manager's distance for the chosen item (3 without a manager).
    virtual float SafeDistance() const;
    /// Places the chosen item at `point` (SANDBOX_PLACEITEM).
    virtual void Place(const engine::Vector3& point);
    /// The placed unit on `go`, its parent or its grandparent (first found), or null.
    virtual SandboxItem* UnitOf(engine::GameObject* go) const;

private:
    engine::Vector3 Eye() const;
    engine::Vector3 Look() const;
    engine::Vector3 PlayerPosition() const;
    void Beam(const engine::Vector3& to);
    void BeamOff();
    void Report();
    void Reset(bool shown);
    void Drag();
    void Aim();
};

}  // namespace game
