#pragma once
// The player character: health, jet energy, the weapons carried and the HUD slot each sits in, the
// one in hand, the vehicle nearby, and the death and revive sequences. One per game scene, reached
// through Player::Instance() and the static accessors; the game manager reaches it as its
// IPlayerPartner.
//
//   Player::Instance()->SetWeapon(Weapons::Ak);     // in hand, stored in its slot, HUD told
//   Player::Instance()->SwitchWeapon(WeaponType::近战武器);
//   if (Player::Attacking()) ...
//
// Death: the health component's death callback (or a crash, or a death zone) tips the body over in
// 0.5 s and then shows the death view (in GardenWar the faction battle switches the player's side
// instead, showing the view only while the battle is still fought). Revive rights the body in 0.5 s,
// then refills health, tells the HUD, runs the caller's action and gives control back.

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/partners/CorePartners.h"
#include "game/player/weapons/Throwable.h"
#include "game/player/weapons/WeaponSlots.h"

namespace game {

class FollowTailItem;
class HealthItem;
class PlayerController;
class Weapon;
class Vehicle;

class Player final : public engine::Component, public IPlayerPartner {
public:
    /// Full health given at every start and revive.
    int health = 100;
    /// Jet energy; a full ring is 10. Never refilled by code.
    float energy = 10;
    engine::Ref<HealthItem> healthItem;
    engine::Ref<PlayerController> controller;
    /// The trailing marker the laser eyes aim along.
    engine::Ref<FollowTailItem> tailItem;
    bool death = false;
    /// The fire button is held.
    bool attacking = false;
    Weapons defaultWeapon = Weapons::Hammer;
    /// The placing gun; always carried.
    engine::Ref<Weapon> gravityItem;
    engine::Ref<Weapon> weaponItem;       ///< main weapon slot
    engine::Ref<Weapon> meleeWeaponItem;  ///< melee slot
    engine::Ref<Weapon> weaponItem2;      ///< second weapon slot
    engine::Ref<Weapon> currWeapon;       ///< in hand
    /// Every weapon object carried (all exist all the time, shown or hidden).
    std::vector<engine::Ref<Weapon>> weapons, props;
    /// Drivable vehicle whose entry zone the player stands in, else none.
    engine::Ref<Vehicle> currVehicle;
    /// Vehicle being driven, else none.
    engine::Ref<Vehicle> currentRideVehicle;
    /// Gun of the vehicle being driven, if any.
    engine::Ref<Weapon> currentVehicleWeapon;
    /// Templates of the thrown things (scene data), and the one Throw() uses.
    std::vector<ThrowTemplate> throws;
    ThrowTemplate currThrown;
    /// Free revives left in this game (the death view reads and spends them).
    int freeReviveNum = 1;

    /// The scene's player, or null.
    static Player* Instance();

    // ---- static accessors (false, zero or identity without a player) ----
    static float Energy();
    static void SetEnergy(float value);
    static bool Attacking();
    /// Writing true also moves the city tutorial on where it waits for the first shot.
    static void SetAttacking(bool value);
    /// The player's object is active (false while driving).
    static bool IsActive();
    static engine::Vector3 forward();
    static engine::Quaternion Rotation();
    static engine::Vector3 Position();
    /// The head camera's forward direction.
    static engine::Vector3 LookDir();
    /// Where thrown things leave the hand: the placing gun's position.
    static engine::Vector3 ThrowPos();
    /// World rotation of the first weapon carried.
    static engine::Quaternion HammerRot();
    static bool CheckWeapon(Weapons id);

    // ---- IPlayerPartner ----
    /// Equips the player for a new game and tells the HUD.
    void Init() override;
    void Revive(std::function<void()> action) override;
    engine::Transform* PlayerTransform() override { return transform(); }

    /// Removes what Init registered on the bus.
    void Reset();
    /// The first carried weapon with `id` (weapons, then props), else the placing gun.
    Weapon* GetWeapon(Weapons id) const;
    void SetWeapon(Weapons id);
    /// Puts `weapon` in hand, stores it in its slot and tells the HUD.
    void SetWeapon(Weapon* weapon);
    /// A tap on the HUD slot of `type`: nothing at all when the weapon in hand is of that type or
    /// the slot is empty.
    void SwitchWeapon(WeaponType type);
    /// currThrown := the last of `throws` with `id`, else the first (none when the list is empty).
    void SetThrown(Throws id);
    /// Throws a pool copy of currThrown from the hand along HammerRot; the hammer in hand is hidden
    /// for a moment as it leaves.
    void Throw();
    /// Seconds the hammer in hand stays hidden after a throw.
    static constexpr float kHammerBackSeconds = 0.2f;
    /// Tells the player when the weapon in hand has an empty magazine.
    void CheckWeapon();
    /// The health component's hurt callback.
    void Hurt();
    /// The health component's death callback; ignored while dead.
    void Death();
    /// Jump and jet requests (movement).
    void Jump();
    void Jetted(bool state);
    void TakeObj();
    void PutObj();
    /// Bus key UPDATE_GETVEHICLE.
    void GetVehicle(engine::Ref<Vehicle> vehicle) { currVehicle = vehicle; }
    /// Gets into the vehicle nearby (the HUD's enter button): the vehicle view replaces the on-foot
    /// one and the body rides along hidden. Without a vehicle nearby: a message, nothing else.
    void InVehicle();
    /// Gets out of the vehicle being driven (the vehicle view's leave button, or the vehicle's
    /// destruction) where the body then is. Without one: a message, nothing else.
    void OutVehicle();
    /// Sets off the placed TNT.
    void Ignite();
    /// Moves the body to `portal` (a portal the player came through to), with the mover switched off
    /// around the move so it does not fight it. Nothing for a null portal.
    void Portal(const engine::Transform* portal);

    void Awake() override;
    void Update() override;

    /// Seconds the body takes to tip over, and to right itself again.
    static constexpr float kRollSeconds = 0.5f;

private:
    void RollTo(float degrees, std::function<void()> done);
    void AfterDeathRoll();
};

}  // namespace game
