#pragma once
// The keys of the message bus. Each key has one argument type everywhere in the game, carried in
// its constant's type: MsgKey<> has no argument, MsgKey<T> one argument of type T.
//
//   GameMsg::Register(Msg::GAME_PAUSED, this, &SandboxItem::GamePaused);   // void GamePaused(bool)
//   GameMsg::Send(Msg::GAME_PAUSED, true);
//
// Scene-object arguments travel as weak handles (engine::Ref), so a receiver that keeps one can
// tell later whether the object still exists. The classes named here are defined by their own
// subsystems (players, weapons, vehicles, the sandbox); they must keep these names.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace game {

class Weapon;             // a weapon component
class HealthItem;         // the health component of the player, units and vehicles
class Vehicle;            // a drivable vehicle (a null handle when none)
class SandboxSelect;      // a catalogue cell of the in-game item box
class PortalItem;         // a placed portal
struct GravityMoveState;  // payload of the placing gun's state (a plain record)

/// The hash under which the bus files a key string (64-bit FNV-1a).
constexpr uint64_t MsgKeyHash(std::string_view key) {
    uint64_t h = 14695981039346656037ull;
    for (char c : key) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

/// A bus key: its key string, and the argument type (none or one) in the type. The string's hash is
/// worked out once, at compile time, so that a send finds the key's record without hashing it.
template <class... Args>
struct MsgKey {
    static_assert(sizeof...(Args) <= 1, "a message carries no argument or exactly one");
    constexpr explicit MsgKey(std::string_view k) : key(k), hash(MsgKeyHash(k)) {}
    std::string_view key;
    uint64_t hash;
    constexpr operator std::string_view() const { return key; }  // NOLINT: a key is its string
};

/// Argument types of the keys.
using WeaponArg = engine::Ref<Weapon>;
using HealthItemArg = engine::Ref<HealthItem>;
using VehicleArg = engine::Ref<Vehicle>;
using SandboxSelectArg = engine::Ref<SandboxSelect>;
using PortalItemArg = engine::Ref<PortalItem>;
using Action = std::function<void()>;

/// The 48 keys of the bus.
namespace Msg {
inline constexpr MsgKey<> GAME_RESET{"Game_Reset"};
inline constexpr MsgKey<bool> GAME_PAUSED{"Game_Paused"};
inline constexpr MsgKey<std::string> GAME_MESSAGE{"Game_Message"};
inline constexpr MsgKey<> GAME_LOADED{"Game_Loaded"};
inline constexpr MsgKey<> GAME_HOLDER{"Game_Holder"};
inline constexpr MsgKey<> UPDATE_GAMEINFO{"Update_GameInfo"};
inline constexpr MsgKey<HealthItemArg> UPDATE_HEALTHINFO{"Update_HealthInfo"};
inline constexpr MsgKey<HealthItemArg> UPDATE_VEHICLEHEALTHINFO{"Update_VehicleHealthInfo"};
inline constexpr MsgKey<WeaponArg> UPDATE_WEAPONINFO{"Update_WeaponInfo"};
inline constexpr MsgKey<SandboxSelectArg> UPDATE_GRAVITYINFO{"Update_GravityInfo"};
inline constexpr MsgKey<WeaponArg> UPDATE_AMMOINFO{"Update_AmmoInfo"};
inline constexpr MsgKey<int> UPDATE_DESTROYINFO{"Update_DestroyInfo"};
/// In game scenes the diamond counter's current value; in the main menu the amount about to be
/// added to the stored balance (0 to refresh).
inline constexpr MsgKey<int> UPDATE_DIAMONDINFO{"Update_DiamondInfo"};
inline constexpr MsgKey<> UPDATE_OFFVEHICLE{"Update_OffVehicle"};
inline constexpr MsgKey<bool> UPDATE_FIREBTN{"Update_FireBtn"};
inline constexpr MsgKey<bool> UPDATE_CARPANELSTATE{"Update_CarPanelState"};
inline constexpr MsgKey<bool> UPDATE_PLANEPANELSTATE{"Update_PlanePanelState"};
inline constexpr MsgKey<bool> UPDATE_BOTTOMBARSTATE{"Update_BottomBarState"};
inline constexpr MsgKey<bool> UPDATE_BOTTOMBARBGSTATE{"Update_BottomBarBGState"};
inline constexpr MsgKey<bool> UPDATE_VEHICLEBOTTOMBARSTATE{"Update_VehicleBottomBarState"};
/// The ammunition kind's name, a colon and the count.
inline constexpr MsgKey<std::string> UPDATE_VEHICLEBOTTOMBARINFO{"Update_VehicleBottomBarInfo"};
inline constexpr MsgKey<WeaponArg> UPDATE_WEAPONSELECTIONSTATUS{"Update_WeaponSelectionStatus"};
inline constexpr MsgKey<> UPDATE_SANDBOXITEMVIEWINFOBYMENU{"Update_SandboxItemViewInfoByMenu"};
inline constexpr MsgKey<> UPDATE_SANDBOXITEMVIEWINFOBYMAINMENU{"Update_SandboxItemViewInfoByMainMenu"};
inline constexpr MsgKey<> UPDATE_SANDBOXITEMVIEWINFOBYVIDEOPOINT{"UpdateViewInfoByVideoPoint"};
inline constexpr MsgKey<Action> UPDATE_SANDBOXITEMVIEWBUYBTNACTION{"Update_SandboxItemBuyBtnAction"};
inline constexpr MsgKey<bool> UPDATE_JOINENEMYBTNSTATE{"Update_JoinEnemyBtnState"};
inline constexpr MsgKey<bool> UPDATE_JOINALLIESBTNSTATE{"Update_JoinAlliesBtnState"};
inline constexpr MsgKey<> UPDATE_SANDBOXSELECT{"Update_SandboxSelect"};
inline constexpr MsgKey<GravityMoveState> UPDATE_GRAVITYMOVE{"Update_GravityMove"};
/// The vehicle the player came near, or a null handle when he left it.
inline constexpr MsgKey<VehicleArg> UPDATE_GETVEHICLE{"Update_GetVehicle"};
inline constexpr MsgKey<bool> UPDATE_TNTEXPLOSION{"Update_TNTExplosion"};
inline constexpr MsgKey<engine::Vector3> SANDBOX_PLACEITEM{"Sandbox_PlaceItem"};
inline constexpr MsgKey<bool> SANDBOX_FIGHTSTATE{"Sandbox_FightState"};
inline constexpr MsgKey<> SANDBOX_CLEARITEM{"Sandbox_ClearItem"};
inline constexpr MsgKey<> SANDBOX_SETDEATH{"Sandbox_SetDeath"};
inline constexpr MsgKey<> SANDBOX_TNTEXPLOSION{"Sandbox_TNTExplosion"};
inline constexpr MsgKey<> CITY_STARTHEHICOPTERINIT{"City_StartHehicopterInit"};
inline constexpr MsgKey<> BURST_BOSSCREATE{"Burst_BossCreate"};
inline constexpr MsgKey<> BURST_BOSSDESTROY{"Burst_BossDestroy"};
inline constexpr MsgKey<> FLYCAR_BOSSCREATE{"FlyCar_BossCreate"};
inline constexpr MsgKey<> FLYCAR_BOSSDESTROY{"FlyCar_BossDestroy"};
inline constexpr MsgKey<PortalItemArg> PORTAL_START{"Portal_Start"};
inline constexpr MsgKey<> PORTAL_End{"Portal_End"};
inline constexpr MsgKey<> GUIDE_INIT{"Guide_Init"};
inline constexpr MsgKey<> GUIDE_NEXTSTEP{"Guide_NextStep"};
inline constexpr MsgKey<> GUIDE_COMPLETED{"Guide_Completed"};
inline constexpr MsgKey<> PLAYER_HURT{"Player_Hurt"};
}  // namespace Msg

}  // namespace game
