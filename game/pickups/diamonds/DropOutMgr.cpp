/*
 * Grants ammunition when the player touches the box and sends the box back to its pool, by touch
 * or by timer. Init arms the box and starts the timer. OnTriggerEnter leads to Collect, which
 * looks the kind up in StoreOf, raises the matching DataMgr count and sends the messages. Collect
 * and Expire both end in Recycle, and inUse lets just the first of them through until Init arms
 * the box again.
 */
#include "game/pickups/diamonds/DropOutMgr.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/pool/PoolMgr.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/player/player/Player.h"
#include "game/player/weapons/Weapon.h"

namespace game {

namespace {

// Ties one ammunition kind to the DataMgr functions that read and write its count, so Collect
// needs no switch of its own.
struct AmmoStore {
    int (*get)();
    bool (*set)(int);
    int amount;
};

// A new kind needs a case here. The default also takes numbers cast by InitAmmoDrop: 9 gives an
// empty result, so DropAmmoAmount returns 0 and Collect only logs.
std::optional<AmmoStore> StoreOf(WeaponBulletType type) {
    switch (type) {
        case WeaponBulletType::步枪子弹:
            return AmmoStore{DataMgr::RifleBulletNum, DataMgr::SetRifleBulletNum, 50};
        case WeaponBulletType::重型弹药:
            return AmmoStore{DataMgr::HeavyBulletNum, DataMgr::SetHeavyBulletNum, 15};
        case WeaponBulletType::高爆炸药:
            return AmmoStore{DataMgr::HighExplosiveNum, DataMgr::SetHighExplosiveNum, 15};
        case WeaponBulletType::能源电池:
            return AmmoStore{DataMgr::EnergyBulletNum, DataMgr::SetEnergyBulletNum, 15};
        case WeaponBulletType::暗物质:
            return AmmoStore{DataMgr::DarkMatterBulletNum, DataMgr::SetDarkMatterBulletNum, 15};
        case WeaponBulletType::坦克弹药:
            return AmmoStore{DataMgr::TankBulletNum, DataMgr::SetTankBulletNum, 40};
        case WeaponBulletType::飞机弹药:
            return AmmoStore{DataMgr::PlaneBulletNum, DataMgr::SetPlaneBulletNum, 50};
        default:
            return std::nullopt;
    }
}

void TellAmmo(const engine::Ref<Weapon>& slot) {
    const Weapon* w = slot.Get();
    if (w && w->weaponBulletType != WeaponBulletType::无) GameMsg::Send(Msg::UPDATE_AMMOINFO, slot);
}

}  // namespace

int DropAmmoAmount(WeaponBulletType type) {
    const auto store = StoreOf(type);
    return store ? store->amount : 0;
}

void DropOutMgr::Init(bool bullet, WeaponBulletType type) {
    isBullet = bullet;
    bulletType = type;
    if (engine::GameObject* i = icon.Get()) i->SetActive(isBullet);
    // Kind 3 shows picture 2. Kind 0 gives -1, which matches no picture, so they all stay hidden.
    const int index = int(type) - 1;
    for (size_t k = 0; k < bulletIcon.size(); ++k)
        if (engine::GameObject* pic = bulletIcon[k].Get()) pic->SetActive(isBullet && int(k) == index);
    inUse = true;
    // Dropping the old call first keeps one timer: armed at 0 s and again at 400 s, the box
    // expires at 1000 s, not 600 s.
    CancelInvoke(&DropOutMgr::Expire);
    Invoke(&DropOutMgr::Expire, kLifetime);
}

void DropOutMgr::LateUpdate() {
    if (!Player::Instance()) return;
    engine::Vector3 dir = Player::Position() - transform()->position();
    dir.y = 0;
    // Standing right on the box leaves no direction to normalize, so the last rotation stays.
    if (glm::dot(dir, dir) > 1e-8f) transform()->SetRotation(engine::LookRotation(glm::normalize(dir)));
}

void DropOutMgr::OnTriggerEnter(engine::Collider* other) {
    if (other && other->gameObject()->CompareTag("Player")) Collect();
}

void DropOutMgr::Collect() {
    if (!inUse) return;
    SoundMgr::Instance().PlayOneShot(Sounds::Click2);
    if (const auto store = StoreOf(bulletType)) {
        // With 120 rifle rounds held, a box of 50 writes 170. The ammunition messages follow, so a
        // listener reading the count finds the new one.
        store->set(store->get() + store->amount);
        GameMsg::Send(Msg::GAME_MESSAGE,
                      fmt::format("获得{0}*{1}", WeaponBulletTypeName(bulletType), store->amount));
        if (const Player* p = Player::Instance()) {
            TellAmmo(p->weaponItem);
            TellAmmo(p->weaponItem2);
        }
    } else {
        // A box of no known kind grants nothing; saying "got nothing" would only puzzle.
        engine::Debug::LogWarning(
            fmt::format("Ammunition box of unknown kind {} grants nothing", int(bulletType)), name());
    }
    Recycle();
}

void DropOutMgr::Expire() {
    if (inUse) Recycle();
}

void DropOutMgr::Recycle() {
    if (!inUse) return;
    // Cleared before Push, so a call that comes back here while the box is being returned does
    // nothing.
    inUse = false;
    CancelInvoke(&DropOutMgr::Expire);
    PoolMgr::Instance().Push(gameObject());
}

}  // namespace game
