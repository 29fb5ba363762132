#pragma once
// A scene for the weapons and projectiles tests: a fresh store (every ammunition counter as the
// test sets it), a bus that writes what the HUD would hear into one timeline, and a sound partner
// that writes every combat sound into the same timeline.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Time.h"
#include "engine/store/SettingsStore.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/partners/Partners.h"
#include "game/player/projectiles/Hits.h"
#include "game/player/weapons/Weapon.h"
#include "tests/support/TestSupport.h"

namespace combat_testing {

using Strings = std::vector<std::string>;

class RecordingSounds final : public engine::Component, public game::ICombatSounds {
public:
    Strings* log = nullptr;
    void Awake() override { game::Partners::Register<game::ICombatSounds>(*this); }
    void Play(std::string_view s) override { log->push_back("sound " + std::string(s)); }
    void PlayAt(std::string_view s, const engine::Vector3&, float, float) override {
        log->push_back("sound " + std::string(s) + " at");
    }
};

struct HudRecorder : game::LiveToken {
    Strings* log = nullptr;
    void Listen() {
        game::GameMsg::Register(game::Msg::GAME_MESSAGE, this, &HudRecorder::Message);
        game::GameMsg::Register(game::Msg::UPDATE_AMMOINFO, this, &HudRecorder::Ammo);
        game::GameMsg::Register(game::Msg::UPDATE_VEHICLEBOTTOMBARINFO, this, &HudRecorder::Line);
    }
    void Message(const std::string& s) { log->push_back("message " + s); }
    void Ammo(game::WeaponArg w) { log->push_back("ammo " + (w ? w->name() : std::string("none"))); }
    void Line(const std::string& s) { log->push_back("line " + s); }
};

struct CombatTest : ::testing::Test {
    testing_support::TempDir dir;
    std::unique_ptr<engine::SettingsStore> store = engine::OpenSettingsStore(dir.Path());
    engine::ScopedSettings use{*store};
    std::unique_ptr<engine::Runtime> runtime;
    Strings events;
    HudRecorder hud;

    CombatTest() {
        game::GameMsg::Clear();
        game::Partners::Clear();
        runtime = std::make_unique<engine::Runtime>();
        hud.log = &events;
        hud.Listen();
        engine::GameObject::Create("Sounds")->AddComponent<RecordingSounds>()->log = &events;
    }
    ~CombatTest() override {
        runtime.reset();
        game::GameMsg::Clear();
        game::Partners::Clear();
    }
    /// Runs frames of the fixed frame time until `seconds` have passed.
    void Wait(float seconds) { runtime->StepSeconds(seconds); }
    int Count(const std::string& entry) const { return int(std::count(events.begin(), events.end(), entry)); }
};

}  // namespace combat_testing
