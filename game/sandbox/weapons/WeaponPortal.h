#pragma once
// The portal gun: each shot places one of the two portals on the ground where the player looks,
// the two slots taking turns (the third shot moves the first portal). A shot spends one unit of dark
// matter, and only when a portal is placed.
//
//   gun->camera = headCamera;
//   gun->Attack();      // "传送门只能在地面放置", "距离太近无法放置", "传送门的距离太近了", or a portal

#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "game/core/layers/GameLayers.h"
#include "game/player/weapons/Weapon.h"
#include "game/sandbox/weapons/PlacingRules.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class WeaponPortal : public Weapon {
public:
    WeaponPortal();

    /// Which of the two portals the next shot places (0 or 1).
    int placeIndex = 0;
    float placeRange = 50;
    engine::Ref<engine::Transform> camera;
    engine::Vector3 placeOffset{0.25f};
    uint32_t layerMask = layers::kPortalGroundMask;

    /// Takes the view from the camera the gun is carried under when none was set.
    void Start() override;
    void Attack() override;

protected:
    /// The ground point the ray meets on `mask` (physics, triggers ignored; tests replace it).
    virtual std::optional<engine::Vector3> CastRay(const engine::Vector3& origin, const engine::Vector3& dir,
                                                   float range, uint32_t mask) const;
    /// The position of the portal other than slot `index`, if it stands.
    virtual std::optional<engine::Vector3> OtherPortal(int index) const;
    /// Moves slot `index`'s portal to `point`, or places it.
    virtual void PlacePortal(const engine::Vector3& point, int index);
};

}  // namespace game
