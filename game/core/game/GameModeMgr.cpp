#include "game/core/game/GameModeMgr.h"

#include <string>

#include "game/core/bus/GameMsg.h"
#include "game/core/game/GameMgr.h"
#include "game/core/game/GamePartners.h"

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
    InvokeRepeating(&GameModeMgr::UploadingGameTime, kUploadInterval, kUploadInterval);
    GameMgr::Game_Init(mode);
    GameMsg::Register(Msg::GAME_LOADED, this, &GameModeMgr::Game_Loaded);
    if (!GamePartners::HasLoadScreen()) GameMsg::Send(Msg::GAME_LOADED);
}

void GameModeMgr::Game_Loaded() {
    if (mode != GameMode::City && GamePartners::modeGuideReady && GamePartners::modeGuideReady() &&
        GamePartners::modeGuideInit) {
        GamePartners::modeGuideInit();
    }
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
    if (mode == GameMode::City) GamePartners::Report({.id = 60000, .number = std::nullopt, .statu = statu});
    if (mode == GameMode::Burst) GamePartners::Report({.id = 60001, .number = std::nullopt, .statu = statu});
    currentPlayTime += static_cast<int>(kUploadInterval);
}

}  // namespace game
