#pragma once
// Parent of the vehicles holders lay out, and keeper of the holders' cool-downs. The first one
// created is the Instance.
//
//   GameHolderMgr::Instance()->ResetGameHolderCountDown(45, holder);   // shown again in 45 s
//
// A cool-down is a due time on the scaled game clock, kept here rather than as a routine of the
// holder (a hidden holder's routines end with it). While the manager itself is hidden (the city
// tutorial hides it with every holder under it) its cool-downs keep running out on the game clock
// and those due fire as soon as it is shown again.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

class GameHolder;

class GameHolderMgr final : public engine::Component {
public:
    /// The first manager created in the open scenes, or null.
    static GameHolderMgr* Instance();

    /// After `seconds` of scaled game time shows `holder` and runs its whole start again. A holder
    /// already waiting gets the new time instead (a holder never comes back twice).
    void ResetGameHolderCountDown(float seconds, GameHolder* holder);
    /// Cool-downs still waiting.
    size_t Waiting() const { return countDowns.size(); }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    struct CountDown {
        engine::Ref<GameHolder> holder;
        double due = 0;
    };
    std::vector<CountDown> countDowns;
};

}  // namespace game
