#pragma once
// The vehicle enumerations. `VehicleType` is declared beside the player's ride interface
// (game/player/partners), which needs it; the catalogue models and the join-zone kinds live here.

#include <cstdint>

#include "game/player/partners/RideVehicle.h"

namespace game {

/// The catalogue's vehicle models; the names are the texts shown to the player.
enum class VehicleName : int32_t {
    法拉吉普 = 0,
    吉普车 = 1,
    豪华轿车 = 2,
    半挂卡车 = 3,
    翻斗车 = 4,
    装甲车 = 5,
    越野车 = 6,
    面包车 = 7,
    宽体车 = 8,
    坦克 = 9,
    电磁坦克 = 10,
    武装直升机 = 11,
    战斗机 = 12,
};

/// Which join button of the faction battle a zone lights up.
enum class SpawnBtnType : int32_t { Enemy = 0, Allies = 1 };

}  // namespace game
