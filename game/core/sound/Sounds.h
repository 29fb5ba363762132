/*
 * Ties each sound's short name to its clip's resource path at compile time. SoundMgr::Init walks
 * kAll, loads every path and files the clip under the name; play calls then look it up by the same
 * constant. A new sound therefore needs both a constant and a row in kAll, with the array size
 * raised to match: a row too many does not compile, while a size too large leaves entries with an
 * empty name and path. Constants must stand above kAll, whose initializer uses them.
 */
#pragma once
// The game's sound names and the resource path of each clip. Every constant's value is its own
// name, so call sites read `SoundMgr::PlayOneShot(Sounds::Click1)` and logs show the short name.
// Header-only: the sound generator under content/ reads the same table to know what to write.
//
//   for (const SoundEntry& e : Sounds::kAll) Load(e.name, e.path);

#include <array>
#include <string_view>

namespace game {

/// One clip of the table: the short name and its resource path (under "Sounds/", no extension).
struct SoundEntry {
    // The key in SoundMgr's clip map. It must be unique: the map's emplace keeps the first clip,
    // so a second row with the same name would be ignored.
    std::string_view name;
    // Goes to AudioClip::Load as it stands. The number in it follows neither the table order nor
    // the name (Bgm1 has 34, Click1 has 15), so a path cannot be worked out from a row's position.
    std::string_view path;
};

struct Sounds {
    // The track SoundMgr::MusicSwitched starts when music is switched on.
    static constexpr std::string_view Bgm1 = "Bgm1";
    static constexpr std::string_view Bgm2 = "Bgm2";
    static constexpr std::string_view Bgm3 = "Bgm3";
    // DeadView plays this one for its buttons.
    static constexpr std::string_view Click1 = "Click1";
    static constexpr std::string_view Click2 = "Click2";
    static constexpr std::string_view Click3 = "Click3";
    static constexpr std::string_view Click4 = "Click4";
    static constexpr std::string_view Click5 = "Click5";
    static constexpr std::string_view SwitchWeapon = "SwitchWeapon";
    static constexpr std::string_view ClickStore = "ClickStore";
    static constexpr std::string_view ClickTaskBar = "ClickTaskBar";
    static constexpr std::string_view ClickBuy = "ClickBuy";
    static constexpr std::string_view WeaponHammer = "WeaponHammer";
    // Going by the clip paths, WeaponAk is rifle fire, WeaponStinger a rocket launcher,
    // WeaponLaser a laser teleport gun and WeaponHand a finger cannon.
    static constexpr std::string_view WeaponAk = "WeaponAk";
    static constexpr std::string_view WeaponStinger = "WeaponStinger";
    static constexpr std::string_view WeaponLaser = "WeaponLaser";
    static constexpr std::string_view WeaponFiretipSpear = "WeaponFiretipSpear";
    static constexpr std::string_view WeaponAirClaw = "WeaponAirClaw";
    static constexpr std::string_view WeaponBoxingGloves = "WeaponBoxingGloves";
    static constexpr std::string_view WeaponHand = "WeaponHand";
    static constexpr std::string_view WeaponThrow = "WeaponThrow";
    static constexpr std::string_view WeaponSword = "WeaponSword";
    static constexpr std::string_view Explode = "Explode";
    // The path calls this clip a common attack sound, not that of one certain item.
    static constexpr std::string_view ItemAttack = "ItemAttack";
    static constexpr std::string_view InsufficientBullets = "InsufficientBullets";
    static constexpr std::string_view VehicleEngine = "VehicleEngine";
    static constexpr std::string_view HelicopterEngine = "HelicopterEngine";
    static constexpr std::string_view JetfighterEngine = "JetfighterEngine";
    static constexpr std::string_view VehicleDrift = "VehicleDrift";
    static constexpr std::string_view VehicleRoar = "VehicleRoar";
    // A teleport sound, going by its path, not one for sending something.
    static constexpr std::string_view Transmit = "Transmit";
    static constexpr std::string_view Step = "Step";
    static constexpr std::string_view Jump = "Jump";
    static constexpr std::string_view Revive = "Revive";
    static constexpr std::string_view DiamondAnimation = "DiamondAnimation";
    // The paths tell the placing sounds apart: PlaceItem and MoveItem are for units, PlaceBuilding
    // is for blocks.
    static constexpr std::string_view PlaceItem = "PlaceItem";
    static constexpr std::string_view MoveItem = "MoveItem";
    static constexpr std::string_view PlaceBuilding = "PlaceBuilding";
    static constexpr std::string_view BuildingBreak = "BuildingBreak";
    static constexpr std::string_view GuideBox = "GuideBox";
    // The path describes the unlocking of a new feature.
    static constexpr std::string_view GuideUnlock = "GuideUnlock";
    static constexpr std::string_view MonsterInvasion = "MonsterInvasion";
    static constexpr std::string_view TransitionSound = "TransitionSound";

    /// Every clip of the game, in table order.
    static constexpr std::array<SoundEntry, 43> kAll = {{
        {Bgm1, "Sounds/34_背景音乐1"},
        {Bgm2, "Sounds/35_背景音乐2"},
        {Bgm3, "Sounds/36_背景音乐3"},
        {Click1, "Sounds/15_点击音效1"},
        {Click2, "Sounds/16_点击音效2"},
        {Click3, "Sounds/17_点击音效3"},
        {Click4, "Sounds/18_点击音效4"},
        {Click5, "Sounds/19_点击音效5"},
        {SwitchWeapon, "Sounds/4_切换武器"},
        {ClickStore, "Sounds/20_点击商店"},
        {ClickTaskBar, "Sounds/25_点击任务栏"},
        {ClickBuy, "Sounds/27_购买音效"},
        {WeaponHammer, "Sounds/5_锤子攻击"},
        {WeaponAk, "Sounds/6_步枪射击"},
        {WeaponStinger, "Sounds/7_火箭筒发射"},
        {WeaponLaser, "Sounds/28_激光传送枪射击音效"},
        {WeaponFiretipSpear, "Sounds/31_火尖枪攻击音效"},
        {WeaponAirClaw, "Sounds/33_烈空爪攻击音效"},
        {WeaponBoxingGloves, "Sounds/32_钢铁双拳攻击音效"},
        {WeaponHand, "Sounds/30_手指炮射击音效"},
        {WeaponThrow, "Sounds/29_投掷音效"},
        {WeaponSword, "Sounds/43_刀剑攻击音效"},
        {Explode, "Sounds/9_爆炸"},
        {ItemAttack, "Sounds/8_统一攻击"},
        {InsufficientBullets, "Sounds/13_射击时子弹不足音效"},
        {VehicleEngine, "Sounds/12_引擎工作"},
        {HelicopterEngine, "Sounds/21_直升机音效"},
        {JetfighterEngine, "Sounds/26_战斗机音效"},
        {VehicleDrift, "Sounds/38_汽车漂移音效"},
        {VehicleRoar, "Sounds/37_引擎轰鸣音效"},
        {Transmit, "Sounds/23_传送音效"},
        {Step, "Sounds/3_角色脚步声"},
        {Jump, "Sounds/22_角色跳跃"},
        {Revive, "Sounds/24_复活"},
        {DiamondAnimation, "Sounds/2_钻石动画"},
        {PlaceItem, "Sounds/10_放置单位"},
        {MoveItem, "Sounds/11_移动单位"},
        {PlaceBuilding, "Sounds/14_方块放置"},
        {BuildingBreak, "Sounds/1_建筑破坏音效"},
        {GuideBox, "Sounds/41_引导框"},
        {GuideUnlock, "Sounds/40_新功能解锁"},
        {MonsterInvasion, "Sounds/39_怪物入侵提示音"},
        {TransitionSound, "Sounds/42_转场音效"},
    }};
};

}  // namespace game
