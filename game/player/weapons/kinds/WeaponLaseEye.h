#pragma once
// Laser eyes: a beam that fires by itself whenever it is shown, from the weapon toward a marker
// that trails the player. A beam whose first hit is the player hurts the player; any other hit
// hurts and carves everything within 2 m of the hit point.

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "game/player/weapons/Weapon.h"

namespace engine {
class GameObject;
class LineRenderer;
class Transform;
}  // namespace engine

namespace game {

class WeaponLaseEye : public Weapon {
public:
    engine::Ref<engine::LineRenderer> line;
    /// Marker shown at the hit point.
    engine::Ref<engine::GameObject> hitObj;
    /// What the beam aims at (the player's trailing marker; the player himself when unset).
    engine::Ref<engine::Transform> railItem;
    /// Layers 0, 6, 7, 8, 9, 10 and 12.
    uint32_t layerMask = 6081;
    /// Layers 6, 10, 12 and 16.
    uint32_t layerMask_Damage = 70720;
    static constexpr float kSplash = 2;

    struct Hit {
        bool hit = false;
        engine::Vector3 point{0};
        engine::GameObject* object = nullptr;
    };
    Hit last;

    void Start() override;
    void Show() override;
    void Hide() override;
    void Attack() override;
    void Update() override;

protected:
    /// The first hit along the ray (physics; tests replace it).
    virtual Hit CastRay(const engine::Vector3& origin, const engine::Vector3& dir, float range) const;
    /// Objects of the colliders within `radius` of `point`.
    virtual std::vector<engine::GameObject*> Around(const engine::Vector3& point, float radius) const;
};

}  // namespace game
