/*
 * Keeps a list of due times and restarts each holder whose time has come. ResetGameHolderCountDown
 * adds or changes an entry and switches the update phase on; Update switches it off again when the
 * list is empty.
 */
#include "game/pickups/holders/GameHolderMgr.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "game/pickups/holders/GameHolder.h"

namespace game {

namespace {
engine::Ref<GameHolderMgr> instance;
}  // namespace

GameHolderMgr* GameHolderMgr::Instance() {
    return instance.Get();
}

void GameHolderMgr::Awake() {
    if (!instance.Get()) instance = engine::Ref<GameHolderMgr>(this);
    SetPhaseEnabled(engine::kPhaseUpdate, false);
}

void GameHolderMgr::OnDestroy() {
    // A second manager being destroyed must not clear the registered one.
    if (instance.Get() == this) instance = {};
}

void GameHolderMgr::ResetGameHolderCountDown(float seconds, GameHolder* holder) {
    if (!holder) return;
    // At game time 100 a cool-down of 45 s falls due at 145.
    const double due = engine::Time::time() + double(seconds);
    auto it = std::find_if(countDowns.begin(), countDowns.end(),
                           [&](const CountDown& c) { return c.holder.Get() == holder; });
    if (it != countDowns.end())
        it->due = due;
    else
        countDowns.push_back({engine::Ref<GameHolder>(holder), due});
    SetPhaseEnabled(engine::kPhaseUpdate, true);
}

void GameHolderMgr::Update() {
    const double now = engine::Time::time();
    // Take the due ones out first: a holder's start may set a new cool-down.
    std::vector<engine::Ref<GameHolder>> due;
    std::erase_if(countDowns, [&](const CountDown& c) {
        if (!c.holder.Get()) return true;  // destroyed meanwhile
        if (c.due > now) return false;
        due.push_back(c.holder);
        return true;
    });
    for (const auto& ref : due)
        if (GameHolder* h = ref.Get()) {
            // Shown before HolderStart, since StartWander refuses an inactive holder. The Ref is
            // checked again because an earlier start in this loop may have destroyed it.
            h->gameObject()->SetActive(true);
            h->HolderStart();
        }
    if (countDowns.empty()) SetPhaseEnabled(engine::kPhaseUpdate, false);
}

}  // namespace game
