#pragma once
// Set-up shared by the progression tests: the game fixture (a run with a temporary settings store,
// a clean bus and partner registry, a message recorder), the texts in Chinese, an interface root,
// and a local clock the test sets.

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/Canvas.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/progression/online/LocalClock.h"
#include "tests/game/core/game/GameTestSupport.h"

namespace progressiontest {

/// A local clock that reads what the test set.
class FakeClock final : public game::ILocalClock {
public:
    game::LocalDateTime now;
    game::LocalDateTime Now() const override { return now; }
};

/// "2026-12-25 05:00:00" -> the reading (the test's own texts are always well formed).
inline game::LocalDateTime At(const char* text) {
    return *game::ParseDateTime(text);
}

class ProgressionFixture : public gametest::GameFixture {
protected:
    ProgressionFixture() {
        game::LocalizationManager::Reset();
        game::LocalizationManager::GetInstance().setLang("zh");
        engine::Random::InitState(7);
        engine::Time::SetTimeScale(1.0f);
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
    }
    ~ProgressionFixture() override {
        engine::Time::SetTimeScale(1.0f);
        game::LocalizationManager::Reset();
    }

    void Frame(float seconds = 1.0f / 8) { runtime->Step(seconds); }

    engine::GameObject* canvas = nullptr;
};

}  // namespace progressiontest
