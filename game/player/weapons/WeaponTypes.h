#pragma once
// The weapon enumerations. Their numbers are stored in scene data (the weapons themselves, item-box
// entries, pick-ups), so they never change. The enumerators of WeaponType and WeaponBulletType are
// also the texts shown to the player.

#include <cstdint>
#include <string>

namespace game {

/// Which weapon (identity used by Player::GetWeapon and Player::CheckWeapon).
enum class Weapons : int32_t {
    None = 0,
    GravityGun = 1,
    Hammer = 2,
    Ak = 3,
    Stinger = 4,
    Hand = 5,
    PortalGun = 6,
    Explosive = 7,
    TNT = 8,
    Bomb = 9,
    LaserGun = 10,
    Tank = 11,
    BoxingGloves = 12,
    Drill = 13,
    Mine = 14,
    Syringer_Magnify = 15,
    Syringer_Reduce = 16,
    Plane = 17,
    AirClaw = 18,
    FiretipSpear = 19,
    Sword_1 = 20,
    Sword_2 = 21,
    Sword_3 = 22,
};

/// Kinds of thrown thing (Player::SetThrown picks the template of one).
enum class Throws : int32_t { Hammer = 0 };

/// The kind of a weapon, which decides its HUD slot.
enum class WeaponType : int32_t {
    放置枪 = 0,    ///< the placing gun
    步枪 = 1,      ///< rifle
    近战武器 = 2,  ///< melee
    重型武器 = 3,  ///< heavy
    投掷武器 = 4,  ///< thrown
    其他武器 = 5,  ///< other
    特殊武器 = 6,  ///< special
};

/// How a weapon hurts; descriptive only.
enum class WeaponAtk : int32_t { None = 0, Melee = 1, Shoot = 2 };

/// Ammunition kinds; each is one stored counter (0 has none).
enum class WeaponBulletType : int32_t {
    无 = 0,
    步枪子弹 = 1,
    重型弹药 = 2,
    高爆炸药 = 3,
    能源电池 = 4,
    暗物质 = 5,
    坦克弹药 = 6,
    飞机弹药 = 7,
};

/// The enumerator's own name ("坦克弹药"), as messages and the vehicle ammunition line print it;
/// a value outside the enumeration gives its number.
std::string WeaponBulletTypeName(WeaponBulletType type);

}  // namespace game
