#pragma once
// What the player's hand throws. A thrown thing is a pooled template whose component implements
// IThrowable; the player takes a copy from the pool at the hand and starts it with Init. The
// player lists the templates it can throw as ThrowTemplate records (scene data).
//
//   player->throws = {{Throws::Hammer, "Prefab/ThrowHammer"}};
//   player->SetThrown(Throws::Hammer);
//   player->Throw();   // pool copy at Player::ThrowPos(), rotated by Player::HammerRot(), Init()

#include <string>

#include "game/player/weapons/WeaponTypes.h"

namespace game {

class IThrowable {
public:
    /// Sets the copy flying from where the pool put it.
    virtual void Init() = 0;

protected:
    ~IThrowable() = default;
};

struct ThrowTemplate {
    Throws id = Throws::Hammer;
    /// Pool template path; empty means nothing to throw.
    std::string path;
};

}  // namespace game
