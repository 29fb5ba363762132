#pragma once
// The player's weapon slots on the HUD and which weapon kind goes where.
//
//   WeaponSlotOf(WeaponType::特殊武器)         == WeaponSlot::Second  (SetWeapon stores it there)
//   WeaponSlotToShow(WeaponType::重型武器)     == WeaponSlot::Main    (a tap on slot 3 takes it)

#include "game/player/weapons/WeaponTypes.h"

namespace game {

enum class WeaponSlot {
    None,    ///< no slot: the placing gun, always carried as the player's gravityItem
    Main,    ///< weaponItem
    Melee,   ///< meleeWeaponItem
    Second,  ///< weaponItem2
};

/// The slot a weapon of `type` is stored in when it is put in hand (Player::SetWeapon).
WeaponSlot WeaponSlotOf(WeaponType type);

/// The slot a tap on the HUD slot of `type` takes its weapon from (Player::SwitchWeapon; the HUD
/// taps 0, 1, 2 or 4). None means the placing gun. Kinds the HUD does not tap fall back to the
/// slot SetWeapon would store them in.
WeaponSlot WeaponSlotToShow(WeaponType type);

}  // namespace game
