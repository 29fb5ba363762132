/*
 * Fires portals into two slots that alternate. Attack reads the dark matter count, casts a ray for
 * the ground point, and hands both to DecidePortal together with the player's position and the
 * other portal's place. The result leads to an empty report, a placement or a refusal text.
 * placeIndex carries the turn from one shot to the next and moves on after a placement, so a
 * refused shot leaves the same slot waiting.
 */
#include "game/sandbox/weapons/WeaponPortal.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/core/utilities/GlobalTool.h"
#include "game/player/projectiles/Hits.h"
#include "game/player/weapons/kinds/Arms.h"
#include "game/sandbox/manager/SandboxMgr.h"

namespace game {

WeaponPortal::WeaponPortal() {
    id = Weapons::PortalGun;
    weaponName = WeaponName::传送枪;
    type = WeaponType::特殊武器;
    weaponBulletType = WeaponBulletType::暗物质;
}

std::optional<engine::Vector3> WeaponPortal::CastRay(const engine::Vector3& origin,
                                                     const engine::Vector3& dir, float range,
                                                     uint32_t mask) const {
    engine::RaycastHit h;
    if (!engine::Physics::Raycast(origin, dir, h, range, mask, engine::QueryTriggerInteraction::Ignore))
        return std::nullopt;
    return h.point;
}

std::optional<engine::Vector3> WeaponPortal::OtherPortal(int index) const {
    const SandboxMgr* mgr = SandboxMgr::Instance();
    // A missing manager and a portal that does not stand yet both come out as no position.
    const engine::Transform* other = mgr ? mgr->GetPortalItem(index) : nullptr;
    if (!other) return std::nullopt;
    return other->position();
}

void WeaponPortal::PlacePortal(const engine::Vector3& point, int index) {
    if (SandboxMgr* mgr = SandboxMgr::Instance()) {
        mgr->PlacePortal(point, index);
    } else {
        engine::Debug::LogWarning("WeaponPortal: no sandbox manager in the scene keeps the portals");
    }
}

void WeaponPortal::Start() {
    if (!camera) camera = CarryingCamera(*this);
}

void WeaponPortal::Attack() {
    const engine::Transform* eye = camera.Get() ? camera.Get() : transform();
    const engine::Transform* player = GlobalTool::PlayerTransform();
    // Read once: the same number decides the shot and is the base for the deduction below.
    const int ammo = DataMgr::DarkMatterBulletNum();
    // The ray is cast only with dark matter left; without, the shot is refused before aiming.
    const std::optional<engine::Vector3> ground =
        ammo > 0 ? CastRay(eye->position(), eye->forward(), placeRange, layerMask) : std::nullopt;
    const PortalShot shot = DecidePortal(ammo, ground, player ? player->position() : eye->position(),
                                         OtherPortal(placeIndex), placeOffset);
    switch (shot.result) {
        case PortalResult::NoAmmo:
            ReportEmpty(WeaponBulletType::暗物质);
            break;
        case PortalResult::Place:
            PlacePortal(shot.point, placeIndex);
            // Flipped after PlacePortal has used the old value: 1 - 0 gives 1, then 1 - 1 gives 0.
            placeIndex = 1 - placeIndex;
            // cheat skips the deduction alone; the count still went into DecidePortal above.
            if (!cheat) SetAmmoCount(WeaponBulletType::暗物质, ammo - 1);
            // Sent after the count is stored, so a listener that reads it sees the new one.
            GameMsg::Send(Msg::UPDATE_AMMOINFO, engine::Ref<Weapon>(this));
            PlayCombatSound(Sounds::WeaponLaser);
            break;
        default:
            GameMsg::Send(Msg::GAME_MESSAGE, std::string(PortalText(shot.result)));
            break;
    }
    // Reached from every case, so an empty or refused shot starts the cool-down too.
    attacking = true;
    timer = atkTimer;
}

}  // namespace game
