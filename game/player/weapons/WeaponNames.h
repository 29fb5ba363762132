#pragma once
// The names the HUD shows for weapons and their kinds. The enumerators of WeaponName are the
// Chinese names themselves (keys of the text table content/data/My/lang.txt, which also has
// the English ones).
//
//   std::string label = WeaponNameText(NameOf(Weapons::Ak));     // "AK步枪"

#include <cstdint>
#include <string>

#include "game/player/weapons/WeaponTypes.h"

namespace game {

/// The name of a weapon on the HUD; one per Weapons value, in the same order.
enum class WeaponName : int32_t {
    无 = 0,
    放置枪,
    锤子,
    AK步枪,
    火箭筒,
    手指炮,
    传送枪,
    大炸药包,
    TNT,
    炸药包,
    激光枪,
    坦克炮,
    钢铁双拳,
    钻孔机,
    地雷,
    放大枪,
    缩小枪,
    飞机炮,
    烈空爪,
    火尖枪,
    无铭刀_木偶,
    利刃_白鞘,
    锈刀,
};

/// The enumerator's own text ("AK步枪"); a value outside the enumeration gives its number.
std::string WeaponNameText(WeaponName name);
/// The enumerator's own name ("Ak", "Sword_1"): the key the sandbox catalogue and the weapon
/// templates use. A value outside the enumeration gives its number.
std::string WeaponKey(Weapons id);
/// The HUD name of a weapon.
WeaponName NameOf(Weapons id);
/// The kind's own text ("近战武器").
std::string WeaponTypeText(WeaponType type);
/// The notice for an empty counter: the ammunition kind's name followed by "不足".
std::string InsufficientText(WeaponBulletType type);

}  // namespace game
