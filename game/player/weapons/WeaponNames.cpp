/*
 * Turns weapon enumerators into text by using their numbers as indexes into constant tables.
 * Weapons and WeaponName share one numbering, which lets NameOf convert by a plain cast.
 */
#include "game/player/weapons/WeaponNames.h"

#include <array>
#include <string_view>

namespace game {

namespace {
// Entry i belongs to enumerator value i, here and in the two tables below. A list shorter than its
// declared size still compiles and leaves empty names at the end, so change the enumeration, size
// and entries together.
constexpr std::array<std::string_view, 23> kWeaponNames = {
    "无",     "放置枪", "锤子",   "AK步枪", "火箭筒",      "手指炮",    "传送枪", "大炸药包",
    "TNT",    "炸药包", "激光枪", "坦克炮", "钢铁双拳",    "钻孔机",    "地雷",   "放大枪",
    "缩小枪", "飞机炮", "烈空爪", "火尖枪", "无铭刀_木偶", "利刃_白鞘", "锈刀",
};
constexpr std::array<std::string_view, 23> kWeaponKeys = {
    "None",
    "GravityGun",
    "Hammer",
    "Ak",
    "Stinger",
    "Hand",
    "PortalGun",
    "Explosive",
    "TNT",
    "Bomb",
    "LaserGun",
    "Tank",
    "BoxingGloves",
    "Drill",
    "Mine",
    "Syringer_Magnify",
    "Syringer_Reduce",
    "Plane",
    "AirClaw",
    "FiretipSpear",
    "Sword_1",
    "Sword_2",
    "Sword_3",
};
constexpr std::array<std::string_view, 7> kTypeNames = {"放置枪",   "步枪",     "近战武器", "重型武器",
                                                        "投掷武器", "其他武器", "特殊武器"};
}  // namespace

std::string WeaponNameText(WeaponName name) {
    const auto i = static_cast<size_t>(name);
    // A negative value becomes a huge size_t, so this one comparison rejects both ends: -1 gives
    // "-1".
    return i < kWeaponNames.size() ? std::string(kWeaponNames[i]) : std::to_string(int(name));
}

std::string WeaponKey(Weapons id) {
    const auto i = static_cast<size_t>(id);
    return i < kWeaponKeys.size() ? std::string(kWeaponKeys[i]) : std::to_string(int(id));
}

WeaponName NameOf(Weapons id) {
    const int i = static_cast<int>(id);
    // The index stays signed here, so the lower bound needs its own test. Ak is 3 and gives AK步枪;
    // a value out of range gives 无.
    return i >= 0 && i < int(kWeaponNames.size()) ? static_cast<WeaponName>(i) : WeaponName::无;
}

std::string WeaponTypeText(WeaponType type) {
    const auto i = static_cast<size_t>(type);
    return i < kTypeNames.size() ? std::string(kTypeNames[i]) : std::to_string(int(type));
}

std::string InsufficientText(WeaponBulletType type) {
    return WeaponBulletTypeName(type) + "不足";
}

}  // namespace game
