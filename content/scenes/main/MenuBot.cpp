/*
 * Steps a small state machine from Update that works the menu through presses on real UI objects.
 * A press spans two frames: Press sends the pointer down, and the next Update sends it up before
 * doing anything else, then starts the pause. A step whose target is not there yet leaves the
 * state alone, so the following frame tries again. The index into the visit list moves on when the
 * home button is pressed, and moves back if the menu then fails to come up.
 */
#include "content/scenes/main/MenuBot.h"

#include "content/scenes/main/ModeBotGoal.h"
#include "game/core/partners/Partners.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/core/game/GameMgr.h"
#include "game/core/sceneflow/LoadScene.h"
#include "game/core/sceneflow/SceneNames.h"
#include "game/ui/menus/MenuViews.h"

namespace content {

void MenuBot::Awake() {
    // The tour crosses scene loads, and its step and visit index live in this component, so the
    // object must outlast the scene it began in.
    engine::DontDestroyOnLoad(gameObject());
}

void MenuBot::Goal(const std::string& what) {
    engine::Debug::Log("MenuBot: " + what);
}

bool MenuBot::Press(const std::string& path) {
    return Press(engine::GameObject::Find(path));
}

bool MenuBot::Press(engine::GameObject* go) {
    engine::ui::EventSystem* es = engine::ui::EventSystem::current();
    if (!go || !go->activeInHierarchy() || !es) return false;
    auto* rt = go->GetComponent<engine::ui::RectTransform>();
    if (!rt) return false;
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    // Corners 0 and 2 are opposite, so their midpoint is the centre: (100, 50) and (300, 130) give
    // (200, 90). It is kept in a field because the release a frame later must land on the same
    // spot.
    pressAt = {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    es->PointerDown(kFinger, pressAt);
    releasing = true;
    return true;
}

bool MenuBot::GoalDone(const std::string& scene) {
    playing += engine::Time::unscaledDeltaTime();
    const IModeBotGoal* bot = game::Partners::Find<IModeBotGoal>();
    if (bot && bot->GoalReached()) {
        Goal(scene + " goal: " + bot->GoalSummary());
        if (IGoalPictures* pictures = game::Partners::Find<IGoalPictures>()) pictures->TakeGoalPicture(scene);
        return true;
    }
    // A bot may turn up a little after the mode starts, so its absence counts only after five
    // seconds.
    if (!bot && playing > 5) {
        Goal("no bot plays " + scene);
        return true;
    }
    if (playing > goalTimeout) {
        Goal(scene + " goal not reached in " + std::to_string(int(goalTimeout)) + " s");
        return true;
    }
    return false;
}

void MenuBot::Update() {
    if (releasing) {
        releasing = false;
        if (engine::ui::EventSystem* es = engine::ui::EventSystem::current()) es->PointerUp(kFinger, pressAt);
        wait = pause;
        return;
    }
    wait -= engine::Time::unscaledDeltaTime();
    if (wait > 0) return;
    const std::string scene = engine::SceneManager::GetActiveScene().name();
    const bool onMenu = scene == game::kMainScene;
    switch (step) {
        case Step::WaitMenu:
            if (!onMenu) {
                // A press that did not take us home (the settings were still opening): again.
                game::LoadScene* screen = game::LoadScene::Instance();
                playing += engine::Time::unscaledDeltaTime();
                // With next at 0 there is no visit to go back to, so the first wait for the menu
                // does not retry. Stepping next back cancels the increment made in Home, and
                // retrying skips the goal check, so only the way home is repeated.
                if (next > 0 && playing > 6 && !(screen && screen->isLoading)) {
                    playing = 0;
                    step = Step::Playing;
                    retrying = true;
                    --next;
                }
                return;
            }
            Goal("main menu");
            step = claimed ? Step::Start : Step::Claim;
            wait = pause;
            return;
        case Step::Claim:
            if (Press("MenuCanvas/MainView/VideoBtn")) {
                claimed = true;
                Goal("claimed the video diamonds");
                step = Step::Start;
            }
            return;
        case Step::Start:
            if (next >= visits.size()) {
                step = Step::Done;
                Goal("every mode visited");
                if (quitWhenDone)
                    if (engine::Runtime* rt = engine::Runtime::Current()) rt->Quit();
                return;
            }
            if (Press("MenuCanvas/MainView/StartBtn")) step = Step::Card;
            return;
        case Step::Card:
            if (Press("MenuCanvas/ModeView/Modes/Mode" + std::to_string(visits[next].card)))
                step = Step::Play;
            return;
        case Step::Play:
            if (Press("MenuCanvas/ModeView/Chosen/StartBtn")) {
                Goal("chose " + visits[next].scene);
                step = Step::Loading;
            }
            return;
        case Step::Loading: {
            game::LoadScene* screen = game::LoadScene::Instance();
            // The right scene being active is not enough: the loading screen must have finished
            // and the state must be Gaming before the visit's clock starts.
            if (scene != visits[next].scene || (screen && screen->isLoading)) return;
            if (!game::GameMgr::CompareState(game::GameState::Gaming)) return;
            Goal("playing " + scene);
            step = Step::Playing;
            playing = 0;
            wait = 1.0f;  // a moment in the mode
            return;
        }
        case Step::Playing:
            // The order of the tests matters: GoalDone advances the clock and logs, so it runs
            // only when playing to a goal and not on a retry.
            if (playToGoal && !retrying && !GoalDone(scene)) return;
            retrying = false;
            // Home the way a player goes: the settings, then (once they are open) their home button.
            game::GameMgr::Game_Paused(game::View::SettingView);
            step = Step::Home;
            wait = pause;
            return;
        case Step::Home: {
            auto* settings = engine::GameObject::FindObjectOfType<game::SettingView>();
            // Null until the settings view is found. A button that exists but is still inactive is
            // refused by Press, so both cases simply wait another frame.
            engine::ui::Button* home = settings ? settings->homeBtn.Get() : nullptr;
            if (home && Press(home->gameObject())) {
                Goal("home from " + scene);
                ++next;
                step = Step::WaitMenu;
                playing = 0;
            }
            return;
        }
        case Step::Done:
            return;
    }
}

}  // namespace content
