/*
 * Drives the main menu by showing and hiding views through the view partner, and hands scene loads
 * to the loading screen partner. Start initialises the views and opens the main one; the Main_
 * methods then switch between them. The notice bar is separate: Show_Message grows it, the
 * finished tween starts HideMessage, and that waits and shrinks it again. hideRoutine links the
 * two, so a new notice can cancel the pending hide.
 */
#include "game/core/sceneflow/MainMgr.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Text.h"
#include "game/core/localization/DataEmbeddingPointMgr.h"
#include "game/core/localization/NoticeText.h"
#include "game/core/partners/Partners.h"
#include "game/core/sceneflow/SceneNames.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"

namespace game {
namespace {

engine::Ref<MainMgr> gInstance;

void ShowView(View v) {
    if (IViewPartner* views = Partners::Find<IViewPartner>()) views->Show(v, nullptr);
}
void HideView(View v) {
    if (IViewPartner* views = Partners::Find<IViewPartner>()) views->Hide(v, nullptr);
}

}  // namespace

MainMgr* MainMgr::Instance() {
    return gInstance.Get();
}

void MainMgr::Awake() {
    gInstance = this;
    if (engine::GameObject* bar = messageBar.Get()) bar->SetActive(false);
}

void MainMgr::Start() {
    SoundMgr::Instance().PlayBgm(Sounds::Bgm1);
    // Init goes before Main_Home, which is the first to show a view.
    if (IViewPartner* views = Partners::Find<IViewPartner>()) views->Init();
    Main_Home();
    if (DataEmbeddingPointMgr* a = DataEmbeddingPointMgr::instance(); a && a->numberOfPlays() == 1)
        if (IAnalyticsPartner* sink = Partners::Find<IAnalyticsPartner>())
            sink->Report(DataEmbeddingPointMgr::Number(40004));
}

void MainMgr::Main_Home() {
    ShowView(View::MainView);
    HideView(View::ModeView);
    HideView(View::SettingView);
}

void MainMgr::Main_Setting() {
    HideView(View::MainView);
    ShowView(View::SettingView);
}

void MainMgr::Main_Yinsi() {
    // Hiding the settings alone would leave the menu with no view on screen and nothing to tap.
    HideView(View::SettingView);
    ShowView(View::MainView);
}

void MainMgr::Main_Mode() {
    HideView(View::MainView);
    ShowView(View::ModeView);
}

void MainMgr::Main_Load(int mode) {
    HideView(View::MainView);
    HideView(View::ModeView);
    if (std::optional<std::string> scene = ModeSceneOfIndex(mode)) Main_LoadScene(*scene);
}

void MainMgr::Main_LoadScene(const std::string& scene) {
    HideView(View::MainView);
    HideView(View::ModeView);
    if (ILoadScreenPartner* screen = Partners::Find<ILoadScreenPartner>()) {
        screen->Load(scene, 1.0f);
    } else {
        // With no loading screen registered the mode still starts, but without the one-second
        // minimum or the progress bar.
        engine::Debug::LogWarning("MainMgr: no loading screen; loading " + scene + " directly");
        engine::SceneManager::LoadScene(scene);
    }
}

void MainMgr::Show_Message(const std::string& msg) {
    engine::GameObject* bar = messageBar.Get();
    engine::ui::Text* text = message.Get();
    if (!bar || !text) return;
    // Senders send the text-table key; the bar shows it in the player's language.
    const std::string shown = NoticeText(msg);
    if (shown == text->text()) return;
    // The old notice's countdown would otherwise hide the new one before its own two seconds were
    // up.
    if (hideRoutine) StopRoutine(hideRoutine);
    hideRoutine = {};
    engine::Transform* t = bar->transform();
    // Done before the new text is set and the bar activated, because the completion of an earlier
    // shrink clears the text and hides the bar.
    engine::TweenService::Current().KillTweensOf(t, true);
    text->SetText(shown);
    bar->SetActive(true);
    const engine::Vector3 s = t->localScale();
    // Only x is flattened; y and z keep their scale, so the bar opens sideways.
    t->SetLocalScale({0, s.y, s.z});
    engine::Ref<MainMgr> self = this;
    // The hide countdown starts once the bar is fully open, so a notice takes 0.2 + 2 + 0.15 =
    // 2.35 s in all.
    engine::TransformTweens::ScaleAxisTo(t, 0, 1, kGrowSeconds).SetUnscaledTime(true).OnComplete([self] {
        if (MainMgr* m = self.Get()) m->hideRoutine = m->StartRoutine(m->HideMessage(), "HideMessage");
    });
}

engine::Routine MainMgr::HideMessage() {
    co_await engine::WaitForSecondsRealtime{kShowSeconds};
    engine::GameObject* bar = messageBar.Get();
    if (!bar) co_return;
    engine::Transform* t = bar->transform();
    engine::TweenService::Current().KillTweensOf(t, true);
    engine::Ref<MainMgr> self = this;
    engine::TransformTweens::ScaleAxisTo(t, 0, 0, kShrinkSeconds).SetUnscaledTime(true).OnComplete([self] {
        MainMgr* m = self.Get();
        if (!m) return;
        if (engine::GameObject* b = m->messageBar.Get()) b->SetActive(false);
        // Show_Message ignores a text equal to the one on the label, so without clearing it the
        // same notice could not be shown twice running.
        if (engine::ui::Text* txt = m->message.Get()) txt->SetText("");
        m->hideRoutine = {};
    });
}

}  // namespace game
