/*
 * Puts the task screens and the online reward screens on one canvas and cycles through them
 * without input. The builder creates the camera, event system and canvas first, since both sets of
 * screens are built under that canvas, then fills the two managers with loaded data. A showcase
 * component gets references to both managers and the task view, and drives everything from one
 * endless routine.
 */
#include "content/scenes/progression/ProgressionScene.h"

#include "engine/core/Log.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/progression/online/OnlineRewardsMgr.h"
#include "game/progression/online/OnlineRewardsWidgets.h"
#include "game/progression/tasks/TaskMgr.h"
#include "game/progression/tasks/TaskView.h"
#include "game/progression/tasks/TaskWidgets.h"

namespace content {
namespace {

using engine::GameObject;

// Gives the drawn tasks some progress, then shows the two panels and neither in turn.
class ProgressionShowcase final : public engine::Component {
public:
    engine::Ref<game::TaskMgr> tasks;
    engine::Ref<game::OnlineRewardsMgr> rewards;
    engine::Ref<game::TaskView> taskView;

    void Start() override { StartRoutine(Run(), "Showcase"); }

private:
    engine::Routine Run() {
        co_await engine::NextFrame{};  // the tasks are drawn on the managers' first frame
        if (game::TaskMgr* m = tasks.Get()) {
            // The size is checked before each index, so with one drawn task the second update is
            // skipped and with none both are.
            if (m->activeTasks.size() > 0)
                m->UpdateTaskProgress(m->activeTasks[0].name, m->activeTasks[0].target);
            // Adding one before halving rounds up: a target of 5 gives 3, and a target of 1 gives
            // 1, which already reaches it.
            if (m->activeTasks.size() > 1)
                m->UpdateTaskProgress(m->activeTasks[1].name, (m->activeTasks[1].target + 1) / 2);
        }
        // The turn runs 0, 1, 2 and back to 0, and the loop has no exit of its own.
        for (int turn = 0;; turn = (turn + 1) % 3) {
            // The reference and its panel are both checked on every turn, so a missing panel is
            // skipped and the cycle goes on. Turn 2 matches neither test and hides both panels.
            if (game::TaskView* v = taskView.Get(); v && v->taskPanel.Get())
                v->taskPanel.Get()->SetActive(turn == 0);
            if (game::OnlineRewardsMgr* r = rewards.Get(); r && r->OnlineRewardsPanel.Get())
                r->OnlineRewardsPanel.Get()->SetActive(turn == 1);
            engine::Debug::Log(std::string("Progression: showing ") + (turn == 0   ? "the task panel"
                                                                       : turn == 1 ? "the reward panel"
                                                                                   : "the side bars"));
            // Waits in real time, so the cycle keeps its pace whatever the game's time scale is.
            co_await engine::WaitForSecondsRealtime{4.0f};
        }
    }
};

void BuildProgression(engine::Scene&) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->clearFlags = engine::CameraClear::SolidColor;
    cam->backgroundColor = {0.30f, 0.52f, 0.78f, 1};
    GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();

    GameObject* root = GameObject::Create("ProgressionCanvas");
    root->AddComponent<engine::ui::Canvas>();
    auto* scaler = root->AddComponent<engine::ui::CanvasScaler>();
    scaler->uiScaleMode = engine::ui::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    scaler->matchWidthOrHeight = 0.5f;

    game::TaskScreens taskScreens = game::BuildTaskScreens(root);
    auto* tasks = GameObject::Create("TaskMgr")->AddComponent<game::TaskMgr>();
    tasks->allTasks = game::TaskPool::Load();

    auto* rewards = GameObject::Create("OnlineRewardsMgr")->AddComponent<game::OnlineRewardsMgr>();
    // The steps go in before the reward screens are built from this same manager.
    rewards->SetSteps(game::OnlineRewardSteps::Load());
    game::BuildOnlineRewardsScreens(*rewards, root);

    auto* showcase = GameObject::Create("Showcase")->AddComponent<ProgressionShowcase>();
    showcase->tasks = tasks;
    showcase->rewards = rewards;
    showcase->taskView = taskScreens.view;
}

}  // namespace

void RegisterProgressionScene() {
    engine::SceneManager::RegisterScene("Progression", BuildProgression);
}

}  // namespace content
