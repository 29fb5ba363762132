/*
 * Shows where a block would go and lays it there on firing. Update casts the ray each frame, keeps
 * the hit in placeHit and, for a valid aim, the spot in currentPos. Attack casts no ray of its
 * own: it settles mode and ammunition, and Lay works from the values Update stored last. The
 * marker and the laid block therefore share one position.
 */
#include "game/sandbox/weapons/WeaponTNT.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/game/GameModeMgr.h"
#include "game/core/pool/PoolMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/core/utilities/GlobalTool.h"
#include "game/player/projectiles/Block.h"
#include "game/player/projectiles/Hits.h"
#include "game/player/weapons/kinds/Arms.h"

namespace game {

WeaponTNT::WeaponTNT() {
    id = Weapons::TNT;
    weaponName = WeaponName::TNT;
    type = WeaponType::特殊武器;
    weaponBulletType = WeaponBulletType::高爆炸药;
}

std::optional<AimHit> WeaponTNT::CastRay(const engine::Vector3& origin, const engine::Vector3& dir,
                                         float range, uint32_t mask, float& distance) const {
    engine::RaycastHit h;
    if (!engine::Physics::Raycast(origin, dir, h, range, mask, engine::QueryTriggerInteraction::Ignore) ||
        !h.collider)
        return std::nullopt;
    // Written on a hit alone, so the caller has to give distance a starting value.
    distance = h.distance;
    engine::GameObject* go = h.collider->gameObject();
    return AimHit{h.point, go->CompareTag("ground"), go->CompareTag("block"), go};
}

bool WeaponTNT::BurstMode() const {
    const GameModeMgr* mode = GameModeMgr::Instance();
    return mode && mode->mode == GameMode::Burst;
}

void WeaponTNT::MarkerTo(const engine::Vector3& at) {
    if (engine::GameObject* m = marker.Get()) m->transform()->SetPosition(at);
}

void WeaponTNT::Start() {
    if (!camera) camera = CarryingCamera(*this);
    // A marker assigned beforehand is kept; the template is used when there is none.
    if (!marker && !markerTemplate.empty()) {
        // In the world, not under the weapon: the carried weapons' layer is drawn by no camera.
        marker = engine::Prefabs::Instantiate(markerTemplate, defaultPos);
        if (!marker) engine::Debug::LogWarning("WeaponTNT: no marker template \"" + markerTemplate + "\"");
    }
}

void WeaponTNT::Show() {
    Weapon::Show();
    // Drops the spot remembered from before the gun was put away, so it cannot be reused before
    // Update has aimed again.
    currentPos = defaultPos;
    MarkerTo(defaultPos);
}

void WeaponTNT::Hide() {
    Weapon::Hide();
    MarkerTo(defaultPos);
}

void WeaponTNT::Update() {
    Weapon::Update();
    const engine::Transform* eye = camera.Get() ? camera.Get() : transform();
    float distance = 0;
    // Replaced every frame, also by an empty result, so Lay can tell a bad aim from a good one.
    placeHit = CastRay(eye->position(), eye->forward(), placeRange, layerMask_Place, distance);
    const TntAim aim = AimTnt(eye->position(), eye->forward(), placeHit, distance);
    if (aim.valid) {
        // An invalid aim leaves currentDis and currentPos at their last valid values and just
        // parks the marker.
        currentDis = aim.distance;
        currentPos = aim.position;
        MarkerTo(currentPos);
    } else {
        MarkerTo(defaultPos);
    }
}

void WeaponTNT::Lay() {
    if (engine::Animator* a = animator.Get()) a->SetTrigger("Attack");
    const engine::Transform* player = GlobalTool::PlayerTransform();
    // Judged on placeHit because currentPos may still hold an older valid spot; it must not be
    // used before this check has passed.
    const TntLay lay = DecideTntLay(placeHit, player ? player->position() : transform()->position());
    if (lay != TntLay::Lay) {
        GameMsg::Send(Msg::GAME_MESSAGE, std::string(TntText(lay)));
        return;
    }
    engine::GameObject* go = PoolMgr::Instance().Get(blockTemplate, currentPos);
    // A pool that returns nothing and an object without the block component end the same way, in
    // the warning below.
    auto* block = go ? go->GetComponent<Block_TNT>() : nullptr;
    if (!block) {
        engine::Debug::LogWarning("WeaponTNT: the block template \"" + blockTemplate +
                                  "\" makes no TNT block");
        return;
    }
    // The object comes from a pool, so it is set up here before the sound and the message announce
    // it.
    block->Init();
    PlayCombatSound(Sounds::PlaceItem);
    GameMsg::Send(Msg::UPDATE_TNTEXPLOSION, true);
}

void WeaponTNT::Attack() {
    const bool burst = BurstMode();
    // Tested before the ammunition, so in this mode an empty stock does not stop the shot.
    if (burst) {
        Lay();
    } else if (AmmoCount(WeaponBulletType::高爆炸药) <= 0) {
        ReportEmpty(WeaponBulletType::高爆炸药);
    } else {
        Lay();
        // burst is false on this branch, so cheat is the input that varies here. With 5 left, a
        // charged shot stores 4 and then tells the HUD.
        if (TntSpends(burst, cheat)) {
            SetAmmoCount(WeaponBulletType::高爆炸药, AmmoCount(WeaponBulletType::高爆炸药) - 1);
            GameMsg::Send(Msg::UPDATE_AMMOINFO, engine::Ref<Weapon>(this));
        }
    }
    attacking = true;
    timer = atkTimer;
}

}  // namespace game
