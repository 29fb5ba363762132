/*
 * Maps weapon kinds to slots and ammunition kinds to their texts with plain switches. Storing and
 * showing share one slot table, so a weapon is looked for where its kind was put.
 */
#include "game/player/weapons/WeaponSlots.h"

#include <string>

namespace game {

WeaponSlot WeaponSlotOf(WeaponType type) {
    switch (type) {
        case WeaponType::步枪:
        case WeaponType::重型武器:
        case WeaponType::其他武器:
            return WeaponSlot::Main;
        case WeaponType::近战武器:
            return WeaponSlot::Melee;
        case WeaponType::投掷武器:
        case WeaponType::特殊武器:
            return WeaponSlot::Second;
        // Leaves the switch for the same None that a number outside the enumeration gets.
        case WeaponType::放置枪:
            break;
    }
    return WeaponSlot::None;
}

WeaponSlot WeaponSlotToShow(WeaponType type) {
    // Thrown and special weapons share Second, so tap 4 can also bring up a special weapon stored
    // there.
    return WeaponSlotOf(type);  // the HUD's four taps (0, 1, 2, 4) read the same table
}

std::string WeaponBulletTypeName(WeaponBulletType type) {
    switch (type) {
        case WeaponBulletType::无:
            return "无";
        case WeaponBulletType::步枪子弹:
            return "步枪子弹";
        case WeaponBulletType::重型弹药:
            return "重型弹药";
        case WeaponBulletType::高爆炸药:
            return "高爆炸药";
        case WeaponBulletType::能源电池:
            return "能源电池";
        case WeaponBulletType::暗物质:
            return "暗物质";
        case WeaponBulletType::坦克弹药:
            return "坦克弹药";
        case WeaponBulletType::飞机弹药:
            return "飞机弹药";
    }
    return std::to_string(static_cast<int>(type));
}

}  // namespace game
