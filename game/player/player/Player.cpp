/*
 * Holds the scene's one player and turns requests from input, the HUD and the game manager into
 * weapon, health and vehicle state, reporting changes over the message bus. Awake publishes the
 * object through Current(), which the static accessors read; Init then equips it and registers bus
 * handlers that Reset removes. SetAttacking records held fire and Update turns it into attacks by
 * currWeapon. Death and Revive share the death flag and RollTo, whose callback does the second
 * half of each. InVehicle hides the body for a ride and OutVehicle brings it back.
 */
#include "game/player/player/Player.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/core/partners/Partners.h"
#include "game/core/partners/View.h"
#include "game/core/pool/PoolMgr.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/core/utilities/GlobalTool.h"
#include "game/player/health/HealthItem.h"
#include "game/player/input/GameInput.h"
#include "game/player/partners/PlayerPartners.h"
#include "game/player/partners/RideVehicle.h"
#include "game/player/player/PlayerController.h"
#include "game/player/weapons/Weapon.h"

namespace game {
namespace {

// Holds a Ref, not a raw pointer, so Instance() gives null once the player is destroyed; the
// static accessors test for that. Being a function-local static, it is built at the first call.
engine::Ref<Player>& Current() {
    static engine::Ref<Player> current;
    return current;
}

void ShowView(View v) {
    if (IViewPartner* views = Partners::Find<IViewPartner>()) views->Show(v, {});
}

void HideView(View v) {
    if (IViewPartner* views = Partners::Find<IViewPartner>()) views->Hide(v, {});
}

void Show(Weapon* w) {
    if (w) w->Show();
}

void Hide(Weapon* w) {
    if (w) w->Hide();
}

}  // namespace

// ---------------------------------------------------------------- accessors

Player* Player::Instance() {
    return Current().Get();
}

float Player::Energy() {
    const Player* p = Instance();
    return p ? p->energy : 0.0f;
}

void Player::SetEnergy(float value) {
    if (Player* p = Instance()) p->energy = value;
}

bool Player::Attacking() {
    const Player* p = Instance();
    return p && p->attacking;
}

void Player::SetAttacking(bool value) {
    Player* p = Instance();
    if (p == nullptr) return;
    p->attacking = value;
    if (!value) return;
    // The city tutorial waits for the first shot at two of its steps.
    IGuidePartner* guide = Partners::Find<IGuidePartner>();
    if (guide == nullptr || !guide->IsGuiding()) return;
    // One shot moves the guide on by at most one step: the else keeps the second test from running
    // after NextStep may have changed the indices.
    if (!DataMgr::CityGuidedGroup2() && guide->GroupIndex() == 1 && guide->StepIndex() == 3) {
        guide->NextStep();
    } else if (!DataMgr::CityGuidedGroup3() && guide->GroupIndex() == 2 && guide->StepIndex() == 14) {
        guide->NextStep();
    }
}

bool Player::IsActive() {
    const Player* p = Instance();
    return p && p->gameObject()->activeSelf();
}

engine::Vector3 Player::forward() {
    const Player* p = Instance();
    return p ? p->transform()->forward() : engine::Vec3::forward;
}

engine::Quaternion Player::Rotation() {
    const Player* p = Instance();
    return p ? p->transform()->rotation() : engine::kIdentity;
}

engine::Vector3 Player::Position() {
    const Player* p = Instance();
    return p ? p->transform()->position() : engine::Vec3::zero;
}

engine::Vector3 Player::LookDir() {
    const Player* p = Instance();
    const PlayerController* c = p ? p->controller.Get() : nullptr;
    if (c && c->camera) return c->camera->forward();
    return forward();
}

engine::Vector3 Player::ThrowPos() {
    const Player* p = Instance();
    const Weapon* hand = p ? p->gravityItem.Get() : nullptr;
    return hand ? hand->transform()->position() : Position();
}

engine::Quaternion Player::HammerRot() {
    const Player* p = Instance();
    const Weapon* first = p && !p->weapons.empty() ? p->weapons.front().Get() : nullptr;
    return first ? first->transform()->rotation() : Rotation();
}

bool Player::CheckWeapon(Weapons id) {
    const Player* p = Instance();
    const Weapon* w = p ? p->currWeapon.Get() : nullptr;
    return w && w->id == id;
}

// ---------------------------------------------------------------- life cycle

void Player::Awake() {
    Current() = this;
    Partners::Register<IPlayerPartner>(*this);
}

void Player::Init() {
    death = false;
    attacking = false;
    if (PlayerController* c = controller.Get()) c->control = true;
    SetThrown(Throws::Hammer);
    // Fills the default weapon's slot before the UPDATE_AMMOINFO messages below hand out the three
    // slot fields; sent earlier, they would carry the old contents.
    SetWeapon(GetWeapon(defaultWeapon));
    if (HealthItem* h = healthItem.Get())
        h->Init(
            health, [this] { Death(); }, [this] { Hurt(); });
    // Paired with Reset, which GAME_RESET itself calls: a second Init without a Reset in between
    // would register both handlers again.
    GameMsg::Register(Msg::GAME_RESET, this, &Player::Reset);
    GameMsg::Register(Msg::UPDATE_GETVEHICLE, this, &Player::GetVehicle);
    GameMsg::Send(Msg::UPDATE_TNTEXPLOSION, false);
    GameMsg::Send(Msg::UPDATE_HEALTHINFO, healthItem);
    GameMsg::Send(Msg::UPDATE_AMMOINFO, weaponItem);
    GameMsg::Send(Msg::UPDATE_AMMOINFO, meleeWeaponItem);
    GameMsg::Send(Msg::UPDATE_AMMOINFO, weaponItem2);
}

void Player::Reset() {
    GameMsg::Remove(Msg::GAME_RESET, this, &Player::Reset);
    GameMsg::Remove(Msg::UPDATE_GETVEHICLE, this, &Player::GetVehicle);
}

void Player::Update() {
    Weapon* w = currWeapon.Get();
    // Runs on each frame while fire is held, so the weapon's own attacking flag is what keeps
    // Attack from being called again before it clears.
    if (!death && attacking && w && !w->attacking) w->Attack();
}

// ---------------------------------------------------------------- weapons

void Player::SetThrown(Throws id) {
    // Cleared first so that an empty path after the loop marks a missing match, and the first
    // template is taken instead.
    currThrown = {};
    for (const ThrowTemplate& t : throws)
        if (t.id == id) currThrown = t;
    if (currThrown.path.empty() && !throws.empty()) currThrown = throws.front();
}

void Player::Throw() {
    SoundMgr::Instance().PlayOneShot(Sounds::WeaponThrow);
    // The hammer stays currWeapon while hidden, so the timer can tell by that pointer whether it
    // may show it again. Switching to another weapon within the 0.2 s leaves the hammer hidden.
    if (Weapon* w = currWeapon.Get(); w && w->id == Weapons::Hammer) {
        w->Hide();
        GlobalTool::DelayInvoke(kHammerBackSeconds, this, [this, hammer = engine::Ref<Weapon>(w)] {
            // Unless another weapon was taken meanwhile.
            if (hammer && currWeapon.Get() == hammer.Get()) hammer->Show();
        });
    }
    if (currThrown.path.empty()) return;
    engine::GameObject* copy = PoolMgr::Instance().Get(currThrown.path, ThrowPos(), HammerRot());
    if (copy == nullptr) return;  // the pool has logged the missing template
    if (IThrowable* t = copy->GetComponent<IThrowable>()) {
        t->Init();
    } else {
        engine::Debug::LogWarning("Player: the thrown template " + currThrown.path + " has nothing to throw");
    }
}

// An unknown id is no error here: the caller gets gravityItem, so SetWeapon(id) with a weapon not
// carried puts that one in hand. The result is null only if gravityItem is unset too.
Weapon* Player::GetWeapon(Weapons id) const {
    for (const auto* list : {&weapons, &props})
        for (const engine::Ref<Weapon>& r : *list)
            if (Weapon* w = r.Get(); w && w->id == id) return w;
    return gravityItem.Get();
}

void Player::SetWeapon(Weapons id) {
    SetWeapon(GetWeapon(id));
}

// Null is allowed: it hides what is in weapons and props, empties the hand and still sends both
// messages. The slot fields keep their weapons, so SwitchWeapon can bring one back.
void Player::SetWeapon(Weapon* weapon) {
    SoundMgr::Instance().PlayOneShot(Sounds::SwitchWeapon);
    currWeapon = weapon;
    for (const auto* list : {&weapons, &props})
        for (const engine::Ref<Weapon>& r : *list)
            if (Weapon* w = r.Get(); w && w != weapon) w->Hide();
    if (weapon) {
        const WeaponSlot slot = WeaponSlotOf(weapon->type);
        if (slot == WeaponSlot::Main) weaponItem = weapon;
        if (slot == WeaponSlot::Melee) meleeWeaponItem = weapon;
        if (slot == WeaponSlot::Second) weaponItem2 = weapon;
        // The sweep above covers just the two lists, and gravityItem is a field of its own, so it
        // is hidden separately when a weapon with a slot is taken.
        if (slot != WeaponSlot::None && gravityItem.Get() != weapon) Hide(gravityItem.Get());
        weapon->Show();
    }
    GameMsg::Send(Msg::UPDATE_WEAPONINFO, currWeapon);
    GameMsg::Send(Msg::UPDATE_WEAPONSELECTIONSTATUS, currWeapon);
}

// Unlike SetWeapon, this leaves the slot fields alone and sends only the selection message, since
// it moves between weapons already stored. A type whose slot is None leads to gravityItem.
void Player::SwitchWeapon(WeaponType type) {
    Weapon* inHand = currWeapon.Get();
    if (inHand && inHand->type == type) return;
    Weapon* next = nullptr;
    switch (WeaponSlotToShow(type)) {
        case WeaponSlot::None:
            next = gravityItem.Get();
            break;
        case WeaponSlot::Main:
            next = weaponItem.Get();
            break;
        case WeaponSlot::Melee:
            next = meleeWeaponItem.Get();
            break;
        case WeaponSlot::Second:
            next = weaponItem2.Get();
            break;
    }
    if (next == nullptr) return;  // nothing stored in that slot yet
    SoundMgr::Instance().PlayOneShot(Sounds::SwitchWeapon);
    Hide(inHand);
    currWeapon = next;
    Show(next);
    GameMsg::Send(Msg::UPDATE_WEAPONSELECTIONSTATUS, currWeapon);
}

void Player::CheckWeapon() {
    const Weapon* w = currWeapon.Get();
    if (w && w->ammoBase > 0 && w->ammo <= 0)
        GameMsg::Send(Msg::GAME_MESSAGE, std::string("当前武器弹药不足"));
}

void Player::TakeObj() {
    if (Weapon* w = currWeapon.Get()) w->Take();
}

void Player::PutObj() {
    if (Weapon* w = currWeapon.Get()) w->Put();
}

// ---------------------------------------------------------------- movement requests

void Player::Jump() {
    // Only leaves a request; PlayerController::Update adds the upward speed on a frame where the
    // mover stands on the ground.
    if (PlayerController* c = controller.Get(); c && !c->jumped) c->jumped = true;
}

void Player::Jetted(bool state) {
    if (PlayerController* c = controller.Get()) c->jetted = state;
}

// ---------------------------------------------------------------- hurt, death and revive

void Player::Hurt() {
    GameMsg::Send(Msg::UPDATE_HEALTHINFO, healthItem);
    GameMsg::Send(Msg::PLAYER_HURT);
}

// Changes the z angle only; x and y keep their values from the moment of the call. The completion
// handler holds a Ref and drops done once the player is gone, which is why the callbacks passed in
// may capture this.
void Player::RollTo(float degrees, std::function<void()> done) {
    const engine::Vector3 e = transform()->eulerAngles();
    engine::TransformTweens::RotateTo(transform(), {e.x, e.y, degrees}, kRollSeconds)
        .OnComplete([self = engine::Ref<Player>(this), done = std::move(done)] {
            if (self) done();  // a player destroyed meanwhile finishes nothing
        });
}

void Player::Death() {
    // The flag is set before the game manager is told, so a second death report, even one during
    // the fall, returns here and starts no second roll.
    if (death) return;
    engine::Debug::Log("角色死亡");
    death = true;
    attacking = false;
    if (PlayerController* c = controller.Get()) c->control = false;
    GameMgr::Game_Over();
    RollTo(engine::Random::Range(0, 2) == 0 ? 90.0f : -90.0f, [this] { AfterDeathRoll(); });
}

void Player::AfterDeathRoll() {
    if (GameMgr::mode == GameMode::GardenWar) {
        if (IFactionBattlePartner* battle = Partners::Find<IFactionBattlePartner>()) {
            battle->SwitchPlayerSide();
            // Read after the switch, so a battle that is over by then shows no death view. Without
            // a battle partner the view appears as in the other modes.
            if (!battle->IsFighting()) return;
        }
    }
    if (IViewPartner* views = Partners::Find<IViewPartner>()) views->Show(View::DeadView, {});
}

void Player::Revive(std::function<void()> action) {
    // Read at the call and carried into the callback, so a mode change during the roll does not
    // alter which ending runs. In GardenWar a living player may be revived as well.
    const bool gardenWar = GameMgr::mode == GameMode::GardenWar;
    if (!gardenWar && !death) return;
    // death stays true until the roll ends, so Death() is ignored and Update starts no attack
    // meanwhile. Health is refilled before the flag clears, and action runs before control comes
    // back.
    RollTo(0.0f, [this, action = std::move(action), gardenWar] {
        if (HealthItem* h = healthItem.Get())
            h->Init(
                health, [this] { Death(); }, [this] { Hurt(); });
        GameMsg::Send(Msg::UPDATE_HEALTHINFO, healthItem);
        if (action) action();
        death = false;
        if (PlayerController* c = controller.Get()) c->control = true;
        if (gardenWar) {
            if (ISandboxPartner* sandbox = Partners::Find<ISandboxPartner>()) sandbox->SetFighting(true);
        }
    });
}

// ---------------------------------------------------------------- vehicles

void Player::InVehicle() {
    IRideVehicle* ride = RideOf(currVehicle);
    if (ride == nullptr) {
        GameMsg::Send(Msg::GAME_MESSAGE, std::string("载具异常，无法进入"));
        return;
    }
    ride->Enter();
    SoundMgr::Instance().PlayOneShot(Sounds::Click2);
    HideView(View::PlayerView);
    ShowView(View::VehicleView);
    transform()->SetParent(ride->RideTransform());
    // Copied because currVehicle follows the entry zone and can change during the ride; OutVehicle
    // works from this copy.
    currentRideVehicle = currVehicle;
    if (Weapon* gun = ride->RideWeapon()) currentVehicleWeapon = gun;
    GameMsg::Send(Msg::UPDATE_BOTTOMBARSTATE, false);
    const VehicleType type = ride->RideType();
    // Two separate splits by type: armed covers all but Car, while drives below covers Car and
    // Tank. So a Car gets the car panel without a fire button, a Tank the car panel with one, and
    // the other types the plane panel with one.
    const bool armed = type != VehicleType::Car;
    GameMsg::Send(Msg::UPDATE_FIREBTN, armed);
    GameMsg::Send(Msg::UPDATE_VEHICLEBOTTOMBARSTATE, armed);
    if (const Weapon* gun = currentVehicleWeapon.Get(); armed && gun) {
        GameMsg::Send(
            Msg::UPDATE_VEHICLEBOTTOMBARINFO,
            WeaponBulletTypeName(gun->weaponBulletType) + ":" +
                std::to_string(GameMgr::GetWeaponBulletNum(static_cast<int>(gun->weaponBulletType))));
    }
    const bool drives = type == VehicleType::Car || type == VehicleType::Tank;
    GameMsg::Send(Msg::UPDATE_CARPANELSTATE, drives);
    GameMsg::Send(Msg::UPDATE_PLANEPANELSTATE, !drives);
    gameObject()->SetActive(false);  // rides along as a hidden child
}

void Player::OutVehicle() {
    // Works from the vehicle stored on entry. Clearing that reference below makes a second call
    // end in the message instead of leaving twice.
    IRideVehicle* ride = RideOf(currentRideVehicle);
    if (ride == nullptr) {
        GameMsg::Send(Msg::GAME_MESSAGE, std::string("载具异常，无法离开"));
        return;
    }
    engine::Debug::Log("离开载具");
    SoundMgr::Instance().PlayOneShot(Sounds::Click2);
    ride->Leave();
    HideView(View::VehicleView);
    ShowView(View::PlayerView);
    // The parent must be dropped, or the body would go on moving with the vehicle after the player
    // has got out.
    transform()->SetParent(nullptr, true);
    gameObject()->SetActive(true);
    currentRideVehicle.Reset();
    currentVehicleWeapon.Reset();
    if (GameInput* input = GameInput::Instance()) input->Init();
    GameMsg::Send(Msg::UPDATE_BOTTOMBARSTATE, true);
}

void Player::Ignite() {
    GameMsg::Send(Msg::SANDBOX_TNTEXPLOSION);
    GameMsg::Send(Msg::UPDATE_TNTEXPLOSION, false);
}

void Player::Portal(const engine::Transform* portal) {
    if (!portal) return;
    PlayerController* c = controller.Get();
    if (c) c->Disabled();
    transform()->SetPosition(portal->position());
    if (c) c->Enabled();
}

}  // namespace game
