#pragma once
// An ammunition box an enemy dropped. The player walking into it gets the box's ammunition; a box
// nobody picks up goes back to the pool after 600 s.
//
//   GameObject* box = PoolMgr::Instance().Get("Pickups/DropBox", deathPoint);
//   box->GetComponent<DropOutMgr>()->Init(true, WeaponBulletType::坦克弹药);
//
// The 600 s timer is a timed call of the box itself, so returning the box to the pool (which
// deactivates it) cancels it; the box also keeps its own in-use flag, so a box collected (or
// already expired) is never pushed to the pool a second time.

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/player/weapons/WeaponTypes.h"
#include "game/sandbox/units/SandboxPeople.h"

namespace game {

/// The ammunition a box of `type` grants: the store's amount (0 for a type outside 1..7).
int DropAmmoAmount(WeaponBulletType type);

class DropOutMgr final : public engine::Component, public ISandboxDrop {
public:
    bool isBullet = false;
    WeaponBulletType bulletType = WeaponBulletType::无;
    /// Shown while the box is an ammunition box; holds the picture of its kind.
    engine::Ref<engine::GameObject> icon;
    /// One picture per ammunition kind 1..7, at index kind − 1 (children of `icon`).
    std::vector<engine::Ref<engine::GameObject>> bulletIcon;

    static constexpr float kLifetime = 600;

    /// Arms the box (see the header comment); a box already armed starts its 600 s afresh.
    void Init(bool isBullet, WeaponBulletType type);
    /// A dying enemy's drop: an ammunition box of `type` (1..7).
    void InitAmmoDrop(int type) override { Init(true, WeaponBulletType(type)); }
    /// The player took it: sound, ammunition, message, the HUD told, back to the pool.
    void Collect();
    /// Armed and not yet collected or expired.
    bool InUse() const { return inUse; }

    void LateUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    void Expire();
    void Recycle();
    bool inUse = false;
};

}  // namespace game
