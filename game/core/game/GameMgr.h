#pragma once
// The static core of a running game: its mode and state, the destroy score and the free erasures,
// the transitions that start, pause, resume, end, revive, restart and leave a game, and the
// on-screen diamond and destroy-score counters.
//
//   GameMgr::Game_Init(GameMode::Burst);          // once per game scene (GameModeMgr does it)
//   GameMgr::Game_DiamondNum(3);                  // stored at once, then the counter animates
//   if (GameMgr::CompareState(GameState::Gaming)) ...;
//
// No operation checks the state it leaves. Optional partners (the view registry, player, sandbox and
// task managers, loading screen, analytics; game/core/partners/CorePartners.h) are looked up through
// Partners on every call; a scene without them runs every operation.

#include <type_traits>

#include "game/core/bus/Singleton.h"
#include "game/core/game/GameMode.h"
#include "game/core/partners/View.h"

namespace game {

class GameMgr : public Singleton<GameMgr> {
public:
    /// Mode of the current game (used to reload its scene on restart).
    static inline GameMode mode = GameMode::City;
    /// Current state; None until the first Game_Init.
    static inline GameState state = GameState::None;
    /// Free uses left of the HUD's erase button in this game.
    static inline int EraseCount = 0;
    /// Destroy score of this game (spent as a price in Burst mode).
    static inline int DestroyScore = 0;

    /// True when `s` is the current state.
    static bool CompareState(GameState s) { return state == s; }

    /// Starts a game: the scene's views are initialised, the HUD views shown, the player equipped,
    /// UPDATE_GAMEINFO sent.
    static void Game_Init(GameMode gameMode);
    /// Paused, then GAME_PAUSED(true).
    static void Game_Paused();
    /// Paused, `view` shown, then GAME_PAUSED(true).
    static void Game_Paused(View view);
    /// Gaming, then GAME_PAUSED(false).
    static void Game_Resume();
    /// Gaming, `view` hidden, then GAME_PAUSED(false).
    static void Game_Resume(View view);
    /// The player died: overed, the sandbox fight stops, PlayerView and HUDView hide.
    static void Game_Over();
    /// Gaming again: DeadView hides and the player's revive shows the HUD views when it ends.
    static void Game_Revive();
    /// GAME_RESET, the bus cleared, the mode's scene reloaded (through the loading screen if any).
    static void Game_Restart();
    /// GAME_RESET, the bus cleared, the scene "Main" loaded directly; report 40003.
    static void Game_Home();
    /// Clears every sandbox object; a free (not rewarded) erase uses one of EraseCount.
    static void Game_Erase(bool rewarded);

    /// Adds to the destroy score and animates its counter (UPDATE_DESTROYINFO).
    static void Game_DestroyScore(int add);
    /// Adds to the stored diamond balance at once and animates its counter (UPDATE_DIAMONDINFO).
    /// When the store refuses the write, the balance, the counter and the tasks are left as they are.
    static void Game_DiamondNum(int add);
    /// Animates the diamond counter from 0 up to the stored balance in 0.25 s.
    static void Update_DiamondText();

    /// Stored count of an ammunition kind (1 rifle ... 7 plane); any other kind gives 0.
    static int GetWeaponBulletNum(int kind);
    template <class E>
    requires std::is_enum_v<E>
    static int GetWeaponBulletNum(E kind) { return GetWeaponBulletNum(static_cast<int>(kind)); }

    /// Seconds a counter animation of an addition `add` takes: 0.02 s per unit, within 0.02..0.5.
    static float CounterDuration(int add);
    /// Seconds Update_DiamondText's animation takes.
    static constexpr float kDiamondTextDuration = 0.25f;
};

}  // namespace game
