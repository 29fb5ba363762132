#pragma once
// The TNT gun: a ghost block (the marker) shows on the ground in front of the player where the
// next block goes; each shot lays a TNT block there, and the HUD's detonate button
// (Player::Ignite) sets off every laid block at once.
//
// Outside the Burst mode a shot spends one unit of high explosive whether or not the block could be
// laid (a shot at a wall still costs one, as the game has always charged it); with none left it
// lays nothing. In the Burst mode TNT is free.
//
//   tnt->camera = headCamera;  tnt->marker = ghost;  tnt->blockTemplate = "Weapons/Blocks/TNT";

#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "game/core/layers/GameLayers.h"
#include "game/player/weapons/Weapon.h"
#include "game/sandbox/weapons/PlacingRules.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class WeaponTNT : public Weapon {
public:
    WeaponTNT();

    float placeRange = 50;
    engine::Ref<engine::Animator> animator;
    /// The ghost block showing where the TNT goes.
    engine::Ref<engine::GameObject> marker;
    /// Object template of the TNT block (a Block_TNT).
    std::string blockTemplate;
    /// Object template of the marker, made in the world at start when no marker is set.
    std::string markerTemplate;
    engine::Ref<engine::Transform> camera;
    /// Camera-to-ground distance of the last valid aim.
    float currentDis = 0;
    /// Where the next block goes.
    engine::Vector3 currentPos{0, -10, 0};
    /// Where the marker waits while there is no valid aim.
    engine::Vector3 defaultPos{0, -10, 0};
    uint32_t layerMask_Place = layers::kPlacingMask;
    /// The last aiming ray's hit (none: it met nothing).
    std::optional<AimHit> placeHit;

    /// Takes the view from the camera the gun is carried under when none was set, and makes the
    /// marker.
    void Start() override;
    void Show() override;
    void Hide() override;
    void Attack() override;
    void Update() override;

protected:
    /// The first hit of a ray on `mask` and its distance (physics, triggers ignored; tests replace it).
    virtual std::optional<AimHit> CastRay(const engine::Vector3& origin, const engine::Vector3& dir,
                                          float range, uint32_t mask, float& distance) const;
    /// Whether the open scene plays the Burst mode.
    virtual bool BurstMode() const;

private:
    void Lay();
    void MarkerTo(const engine::Vector3& at);
};

}  // namespace game
