#pragma once
// The per-scene starter of a game: on its first frame it starts the game of the scene's mode and,
// once loading has finished (GAME_LOADED), announces the mode's start-up messages, once.
//
//   auto* starter = go->AddComponent<GameModeMgr>();
//   starter->mode = GameMode::Burst;               // scene data: the scene's own mode
//
// Other code asks GameModeMgr::Instance()->mode for the mode of the open scene.

#include "engine/scene/Component.h"
#include "game/core/game/GameMode.h"

namespace game {

class GameModeMgr final : public engine::Component {
public:
    GameModeMgr();

    /// The starter of the open scene, or null.
    static GameModeMgr* Instance();

    /// The scene's own mode (scene data).
    GameMode mode = GameMode::City;
    /// Seconds of play reported so far in this scene.
    int currentPlayTime = 0;

    /// Seconds of game time between two play-time reports.
    static constexpr float kUploadInterval = 30.0f;

    void Start() override { Game_Start(); }

    /// Reports the play time now and every 30 s of game time, starts the game, and waits for
    /// GAME_LOADED (sent at once when there is no loading screen).
    void Game_Start();
    /// The mode's start-up: the mode guide, then FLYCAR_BOSSCREATE, BURST_BOSSCREATE, or
    /// CITY_STARTHEHICOPTERINIT and GUIDE_INIT; then it unsubscribes, so it runs once per scene.
    void Game_Loaded();
    /// City and Burst report "游玩时间" + currentPlayTime (ids 60000, 60001); every mode adds 30.
    void UploadingGameTime();
};

}  // namespace game
