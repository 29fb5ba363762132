#include "game/core/bus/GameMsg.h"

#include "engine/core/Log.h"

namespace game {

void GameMsg::WarnMissing(std::string_view key) {
    engine::Debug::LogWarning("GameMsg Warning:<" + std::string(key) + "> not exist");
}

IMsgData* GameMsg::Find(std::string_view key, bool warn) {
    auto& dict = Instance().MsgDict;
    auto it = dict.find(key);
    if (it != dict.end()) return it->second.get();
    if (warn) WarnMissing(key);
    return nullptr;
}

}  // namespace game
