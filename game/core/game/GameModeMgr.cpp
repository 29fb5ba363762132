/*
 * Starts the open scene's game and runs its mode's start-up once loading is over. Game_Start
 * initialises GameMgr, subscribes to GAME_LOADED and, with no loading screen to wait for, sends
 * that message itself; Game_Loaded then sends the mode's own messages and unsubscribes. Play-time
 * reports run beside this on a repeating timer.
 */
#include "game/core/game/GameModeMgr.h"

#include <string>

#include "game/core/bus/GameMsg.h"
#include "game/core/game/GameMgr.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/partners/Partners.h"

namespace game {
namespace {

engine::Ref<GameModeMgr> gInstance;

}  // namespace

GameModeMgr::GameModeMgr() {
    gInstance = this;
}

GameModeMgr* GameModeMgr::Instance() {
    return gInstance.Get();
}

void GameModeMgr::Game_Start() {
    UploadingGameTime();
    // The first repeat waits a full interval because the direct call above has already reported 0.
    InvokeRepeating(&GameModeMgr::UploadingGameTime, kUploadInterval, kUploadInterval);
    GameMgr::Game_Init(mode);
    GameMsg::Register(Msg::GAME_LOADED, this, &GameModeMgr::Game_Loaded);
    // Must follow the registration, or Game_Loaded would miss the message.
    if (Partners::Find<ILoadScreenPartner>() == nullptr) GameMsg::Send(Msg::GAME_LOADED);
}

void GameModeMgr::Game_Loaded() {
    if (mode != GameMode::City)
        if (IModeGuidePartner* guide = Partners::Find<IModeGuidePartner>(); guide && guide->IsGuided())
            guide->GuideInit();
    switch (mode) {
        case GameMode::FlyCar:
            GameMsg::Send(Msg::FLYCAR_BOSSCREATE);
            break;
        case GameMode::Burst:
            GameMsg::Send(Msg::BURST_BOSSCREATE);
            break;
        case GameMode::City:
            GameMsg::Send(Msg::CITY_STARTHEHICOPTERINIT);
            GameMsg::Send(Msg::GUIDE_INIT);
            break;
        default:
            break;
    }
    GameMsg::Remove(Msg::GAME_LOADED, this, &GameModeMgr::Game_Loaded);
}

void GameModeMgr::UploadingGameTime() {
    const std::string statu = "游玩时间" + std::to_string(currentPlayTime);
    IAnalyticsPartner* analytics = Partners::Find<IAnalyticsPartner>();
    if (analytics && mode == GameMode::City)
        analytics->Report({.id = 60000, .number = std::nullopt, .statu = statu});
    if (analytics && mode == GameMode::Burst)
        analytics->Report({.id = 60001, .number = std::nullopt, .statu = statu});
    // Added after reporting, so the values sent run 0, 30, 60; the total grows even when nothing
    // is reported.
    currentPlayTime += static_cast<int>(kUploadInterval);
}

}  // namespace game
