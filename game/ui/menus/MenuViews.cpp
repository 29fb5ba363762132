/*
 * Runs the main menu's screens, the in-game notice bar, the tab tinting and the back key. A view's
 * Register hooks up its controls or bus messages, while Show and Hide switch its object on or off
 * and then run the caller's callback. Button handlers play a click and hand the work to MainMgr,
 * GameMgr, DataMgr or Constant. DataMgr holds the diamond balance; UPDATE_DIAMONDINFO carries only
 * an increment, and the views count up from the stored value. The back key goes through the same
 * close handlers as the buttons.
 */
#include "game/ui/menus/MenuViews.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/core/localization/DataEmbeddingPointMgr.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/localization/NoticeText.h"
#include "game/core/partners/Partners.h"
#include "game/core/publisher/Constant.h"
#include "game/core/sceneflow/MainMgr.h"
#include "game/core/sceneflow/SceneNames.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/ui/framework/GameUI.h"
#include "game/ui/menus/StoreViews.h"

namespace game {
namespace {

void Click(std::string_view sound) {
    SoundMgr::Instance().PlayOneShot(sound);
}

void Report(AnalyticType type, const AnalyticsReport& r) {
    if (DataEmbeddingPointMgr* a = DataEmbeddingPointMgr::instance()) a->ReportAnalytics(type, r);
}

// False when there is no analytics manager, so callers need no check of their own.
bool FirstLaunch() {
    DataEmbeddingPointMgr* a = DataEmbeddingPointMgr::instance();
    return a && a->numberOfPlays() == 1;
}

// A key the table doesn't know is returned unchanged, so the player sees the key rather than a
// blank.
std::string Tr(const std::string& key) {
    return LocalizationManager::GetInstance().GetValue(key).value_or(key);
}

void SetShown(engine::Component& view, bool on) {
    view.gameObject()->SetActive(on);
}

}  // namespace

void AnimateMenuDiamonds(engine::Ref<engine::ui::Text> text, int increment) {
    if (!text.Get()) return;
    // The stored balance must not include the increment yet. With 50 stored and an increment of 10
    // the text runs from 50 to 60; with 0 it just shows 50.
    const int from = DataMgr::DiamondNum();
    engine::TweenService::Current()
        .FromTo<int>(
            from, from + increment,
            [text](int v) {
                if (auto* t = text.Get()) t->SetText(std::to_string(v));
            },
            GameMgr::CounterDuration(increment))
        .SetEase(engine::Ease::OutSine)
        .SetUnscaledTime(true)
        .SetLink([text] { return text.Get() != nullptr; });
}

// Needed before the first Step. Without it the angle would start from 0 and the first touch of the
// pad would snap the model away from its pose in the scene.
void Turntable::TakeAngle() {
    if (engine::Transform* t = player.Get()) playerCurrentAngle = t->localEulerAngles().y;
}

void Turntable::Step(float seconds) {
    engine::Transform* t = player.Get();
    engine::ui::Joystick* pad = lookJoystick.Get();
    if (!t || !pad) return;
    const float h = pad->Horizontal();
    // Dead zone: a stick resting slightly off centre, up to 0.1 either way, doesn't make the model
    // creep.
    if (std::abs(h) <= 0.1f) return;
    // A pad value of 0.5 over a step of 0.02 s gives 0.5 * -400 * 0.02 = -4 degrees. The angle is
    // summed in the field instead of being read back from the transform, so only x and z are taken
    // from there.
    playerCurrentAngle += h * kDegreesPerSecond * seconds;
    const engine::Vector3 e = t->localEulerAngles();
    t->SetLocalEulerAngles({e.x, playerCurrentAngle, e.z});
}

// ---- MainView ----

void MainView::Register() {
    turntable.TakeAngle();
    // Clear leaves the button listeners in place, so they are added just once; a second Register
    // would otherwise make each click act twice. The bus handler below is different: Clear removes
    // it, so it is registered every time.
    if (!wired) {
        wired = true;
        if (auto* b = settingBtn.Get()) b->onClick.AddListener([this] { OnClick_SettingBtn(); });
        if (auto* b = startBtn.Get()) b->onClick.AddListener([this] { OnClick_StartBtn(); });
        if (auto* b = videoBtn.Get()) b->onClick.AddListener([this] { VideoDiamond(videoDiamonds); });
    }
    GameMsg::Register(Msg::UPDATE_DIAMONDINFO, this, &MainView::Update_DiamondInfo);
    ViewBase::Register();
}

void MainView::Clear() {
    GameMsg::Remove(Msg::UPDATE_DIAMONDINFO, this, &MainView::Update_DiamondInfo);
    ViewBase::Clear();
}

void MainView::Show(Action callback) {
    Constant::Instance().changeState(ScreenState::MainView);
    SetShown(*this, true);
    if (engine::GameObject* m = playerModels.Get()) m->SetActive(true);
    if (callback) callback();
    // An increment of 0 makes the counter show the stored balance, which may have changed while
    // this view was hidden.
    GameMsg::Send(Msg::UPDATE_DIAMONDINFO, 0);
}

void MainView::Hide(Action callback) {
    SetShown(*this, false);
    if (engine::GameObject* m = playerModels.Get()) m->SetActive(false);
    if (callback) callback();
}

void MainView::FixedUpdate() {
    turntable.Step(engine::Time::fixedDeltaTime());
}

void MainView::OnClick_StartBtn() {
    Click(Sounds::Click1);
    if (MainMgr* m = MainMgr::Instance()) m->Main_Mode();
}

void MainView::OnClick_SettingBtn() {
    Click(Sounds::Click3);
    if (MainMgr* m = MainMgr::Instance()) m->Main_Setting();
}

void MainView::VideoDiamond(int num) {
    Click(Sounds::Click2);
    Report(AnalyticType::Video, DataEmbeddingPointMgr::Statu(20003, "点击"));
    Constant::Instance().openVideo([num] {
        // Sent before the balance is stored, because the counter takes the stored value as its
        // start. With 50 stored and a reward of 10 it counts 50 to 60; storing first would make it
        // count 60 to 70.
        GameMsg::Send(Msg::UPDATE_DIAMONDINFO, num);
        DataMgr::SetDiamondNum(DataMgr::DiamondNum() + num);
        Report(AnalyticType::Video, DataEmbeddingPointMgr::Statu(20003, "成功"));
        engine::Debug::Log("MainView: " + std::to_string(num) + " diamonds claimed, balance " +
                           std::to_string(DataMgr::DiamondNum()));
    });
}

void MainView::PlaySound() {
    Click(Sounds::Click2);
}

void MainView::Update_DiamondInfo(int increment) {
    AnimateMenuDiamonds(diamondNum, increment);
}

// ---- ModeView ----

void ModeView::Register() {
    ViewBase::Register();
    if (wired) return;
    wired = true;
    if (auto* b = backBtn.Get()) b->onClick.AddListener([this] { OnClick_BackBtn(); });
    if (auto* b = startBtn.Get()) b->onClick.AddListener([this] { OnClick_StartBtn(); });
    // The order of this array fixes the mode number: the toggle at position n - 1 loads mode n.
    engine::Ref<engine::ui::Toggle> toggles[] = {modeToggle_1, modeToggle_2, modeToggle_3};
    for (int n = 1; n <= 3; ++n)
        if (auto* t = toggles[n - 1].Get())
            t->onValueChanged.AddListener([this, n](bool on) { OnToggle_Mode(n, on); });
}

void ModeView::Clear() {
    ViewBase::Clear();
}

void ModeView::Show(Action callback) {
    Constant::Instance().changeState(ScreenState::ModeView);
    // The toggles' own handlers load a mode on any change, so the screen marks the remembered
    // choice without notifying them: opening the mode screen must never start a load by itself.
    if (DataMgr::GameModeSelected == 2) {
        if (auto* t = modeToggle_2.Get()) t->SetIsOnWithoutNotify(true);
    } else if (DataMgr::GameModeSelected == 1) {
        if (auto* t = modeToggle_1.Get()) t->SetIsOnWithoutNotify(true);
    }
    // Fills in the title, description and picture. A remembered index outside modeDesc leaves them
    // as they were.
    ModeSelected(DataMgr::GameModeSelected);
    SetShown(*this, true);
    if (callback) callback();
}

void ModeView::Hide(Action callback) {
    SetShown(*this, false);
    if (callback) callback();
}

void ModeView::OnClick_BackBtn() {
    Click(Sounds::Click1);
    if (MainMgr* m = MainMgr::Instance()) m->Main_Home();
}

void ModeView::OnClick_StartBtn() {
    Constant::Instance().changeState(ScreenState::ModeChosen);
    Click(Sounds::Click1);
    MainMgr* m = MainMgr::Instance();
    if (!m) return;
    const int index = DataMgr::GameModeSelected;
    // The entry's own scene is used only when ModeSceneOfIndex has nothing for the index, so a
    // known mode wins over a scene name in the data. The range check comes before the lookup
    // because the index counts from 1 and the vector from 0: index 4 reads modeDesc[3] and needs
    // at least four entries.
    if (!ModeSceneOfIndex(index) && index >= 1 && index <= int(modeDesc.size()) &&
        !modeDesc[size_t(index - 1)].scene.empty()) {
        m->Main_LoadScene(modeDesc[size_t(index - 1)].scene);
        return;
    }
    m->Main_Load(index);
}

// Modes 1 and 2 are reported, with a second report on the first launch; mode 3 loads without one.
// The mode to load comes from the toggle itself, not from GameModeSelected.
void ModeView::OnToggle_Mode(int n, bool) {
    if (n == 1) {
        Report(AnalyticType::Game, DataEmbeddingPointMgr::Number(40000));
        if (FirstLaunch()) Report(AnalyticType::Game, DataEmbeddingPointMgr::Number(40005));
    } else if (n == 2) {
        Report(AnalyticType::Game, DataEmbeddingPointMgr::Number(40001));
        if (FirstLaunch()) Report(AnalyticType::Game, DataEmbeddingPointMgr::Number(40006));
    }
    Click(Sounds::Click1);
    Constant::Instance().changeState(ScreenState::ModeChosen);
    if (MainMgr* m = MainMgr::Instance()) m->Main_Load(n);
}

void ModeView::ModeSelected(int index) {
    // With three entries, 1 to 3 are accepted; 0 or 4 changes nothing, not even the remembered
    // mode.
    if (index < 1 || index > int(modeDesc.size())) return;
    DataMgr::GameModeSelected = index;
    const ModeDesc& d = modeDesc[size_t(index - 1)];
    if (auto* t = modeTitles.Get()) t->SetText(Tr(d.name));
    // An empty description clears the text, so the one from the previously chosen mode can't stay
    // on screen.
    if (auto* t = modeDescText.Get()) t->SetText(d.desc.empty() ? std::string() : Tr(d.desc));
    if (auto* i = modeImage.Get()) i->SetSprite(d.icon);
}

// ---- SettingView ----

void SettingView::Register() {
    // Read on every Register, outside the wired guard, because OnClick_CloseBtn decides by this
    // name where closing leads.
    sceneName = engine::SceneManager::GetActiveScene().name();
    if (!wired) {
        wired = true;
        if (auto* b = closeBtn.Get()) b->onClick.AddListener([this] { OnClick_CloseBtn(); });
        if (auto* b = homeBtn.Get()) b->onClick.AddListener([this] { OnClick_HomeBtn(); });
        if (auto* b = yinsiBtn.Get()) b->onClick.AddListener([this] { OnClick_YinsiBtn(); });
        if (auto* b = soundBtn.Get()) b->onClick.AddListener([this] { OnClick_SoundBtn(); });
        if (auto* b = musicBtn.Get()) b->onClick.AddListener([this] { OnClick_MusicBtn(); });
    }
    ViewBase::Register();
}

void SettingView::RefreshTexts() {
    // Label and state are looked up as separate keys, so the on and off entries serve both the
    // sound and the music line.
    if (auto* t = soundText.Get()) t->SetText(Tr("音效：") + Tr(DataMgr::Sound() ? "开" : "关"));
    if (auto* t = musicText.Get()) t->SetText(Tr("音乐：") + Tr(DataMgr::Music() ? "开" : "关"));
}

void SettingView::Show(Action callback) {
    Constant::Instance().changeState(ScreenState::SettingsView);
    RefreshTexts();
    SetShown(*this, true);
    if (callback) callback();
}

void SettingView::Hide(Action callback) {
    SetShown(*this, false);
    if (callback) callback();
}

void SettingView::OnClick_CloseBtn() {
    Click(Sounds::Click4);
    // In the main scene, closing returns to the home screen; in any other scene a game is waiting
    // behind the settings and has to be resumed.
    if (sceneName == kMainScene) {
        if (MainMgr* m = MainMgr::Instance()) m->Main_Home();
    } else {
        GameMgr::Game_Resume(View::SettingView);
    }
}

void SettingView::OnClick_HomeBtn() {
    Click(Sounds::Click4);
    GameMgr::Game_Home();
}

void SettingView::OnClick_YinsiBtn() {
    Click(Sounds::Click4);
    if (MainMgr* m = MainMgr::Instance()) m->Main_Yinsi();
}

void SettingView::OnClick_SoundBtn() {
    Click(Sounds::Click4);
    DataMgr::SetSound(!DataMgr::Sound());
    // The text is rebuilt from the stored setting, so this has to follow the change.
    RefreshTexts();
}

void SettingView::OnClick_MusicBtn() {
    Click(Sounds::Click4);
    DataMgr::SetMusic(!DataMgr::Music());
    RefreshTexts();
}

// ---- MessageView ----

void MessageView::Register() {
    GameMsg::Register(Msg::GAME_MESSAGE, this, &MessageView::Show_Message);
    ViewBase::Register();
}

void MessageView::Clear() {
    GameMsg::Remove(Msg::GAME_MESSAGE, this, &MessageView::Show_Message);
    ViewBase::Clear();
}

void MessageView::Show(Action callback) {
    // Both are switched off before the view appears, so nothing left active in the scene shows up
    // with it.
    if (auto* b = messageBar.Get()) b->SetActive(false);
    if (auto* p = rewardPopup.Get()) p->SetActive(false);
    SetShown(*this, true);
    if (callback) callback();
}

void MessageView::Hide(Action callback) {
    SetShown(*this, false);
    if (callback) callback();
}

void MessageView::Show_Message(const std::string& msg) {
    engine::GameObject* bar = messageBar.Get();
    engine::ui::Text* text = message.Get();
    if (!bar || !text) return;
    // Senders send the text-table key; the bar shows it in the player's language.
    const std::string shown = NoticeText(msg);
    // Compares the translated text, not the key. HideMessage blanks the text when the bar has
    // gone, and that is what lets the same notice appear again later.
    if (shown == text->text()) return;
    // Stops the previous notice's countdown. If a second notice came 1.5 s after the first, the
    // old countdown would end at 2.2 s and take the new notice away after only 0.7 s.
    if (hideRoutine) StopRoutine(hideRoutine);
    hideRoutine = {};
    engine::Transform* t = bar->transform();
    // Comes before the text and the active flag are set, so that a shrink still under way, whose
    // completion blanks the text and switches the bar off, can't undo the new notice.
    engine::TweenService::Current().KillTweensOf(t, true);
    text->SetText(shown);
    bar->SetActive(true);
    const engine::Vector3 s = t->localScale();
    // Only the width starts from 0; height and depth keep the values the scene gave them.
    t->SetLocalScale({0, s.y, s.z});
    // Real time throughout: the tutorial stops the game clock while notices still have to come and go.
    engine::TransformTweens::ScaleAxisTo(t, 0, 1, 0.2f).SetUnscaledTime(true);
    hideRoutine = StartRoutine(HideMessage(), "HideMessage");
}

engine::Routine MessageView::HideMessage() {
    // 0.2 s for the bar to grow in plus 2 s at full width; the first number must match the grow
    // tween in Show_Message.
    co_await engine::WaitForSecondsRealtime{0.2f + 2.0f};
    engine::GameObject* bar = messageBar.Get();
    if (!bar) co_return;
    engine::Transform* t = bar->transform();
    engine::TweenService::Current().KillTweensOf(t, true);
    // The tween's callback may run after the view is destroyed, so it holds a ref and checks it
    // instead of using `this`.
    engine::Ref<MessageView> self = this;
    engine::TransformTweens::ScaleAxisTo(t, 0, 0, 0.15f).SetUnscaledTime(true).OnComplete([self] {
        MessageView* v = self.Get();
        if (!v) return;
        if (auto* b = v->messageBar.Get()) b->SetActive(false);
        if (auto* m = v->message.Get()) m->SetText("");
        v->hideRoutine = {};
    });
}

// ---- MenuOption ----

void MenuOption::Start() {
    toggle = gameObject()->GetComponent<engine::ui::Toggle>();
    engine::ui::Toggle* t = toggle.Get();
    if (!t) return;
    listener = int(t->onValueChanged.AddListener([this](bool on) { OnToggleValueChanged(on); }));
    // The listener hears only later changes, so the current state is applied once by hand;
    // otherwise the tab would keep its scene colours until first touched.
    OnToggleValueChanged(t->isOn());
}

// Removes only this component's listener by its id; other listeners on the same toggle stay.
void MenuOption::OnDestroy() {
    if (engine::ui::Toggle* t = toggle.Get())
        t->onValueChanged.RemoveListener(engine::ui::ListenerId(listener));
}

void MenuOption::OnToggleValueChanged(bool on) {
    const engine::Color c = on ? color : defaultColor;
    if (auto* g = title.Get()) g->SetColor(c);
    if (auto* g = icon.Get()) g->SetColor(c);
}

// ---- MenuBack ----

void MenuBack::Start() {
    // The handler captures nothing, as CloseTopDialog is static and finds the views through GameUI
    // on each press.
    if (engine::ui::EventSystem* es = engine::ui::EventSystem::current())
        listener = int(es->onBack.AddListener([] { CloseTopDialog(); }));
}

void MenuBack::OnDestroy() {
    if (engine::ui::EventSystem* es = engine::ui::EventSystem::current())
        es->onBack.RemoveListener(engine::ui::ListenerId(listener));
}

// Closes at most one dialog per call, in a fixed order of precedence. Calling the views' own click
// handlers keeps the click sound and, for the settings, the choice between going home and
// resuming.
bool MenuBack::CloseTopDialog() {
    GameUI* ui = GameUI::Instance();
    if (!ui) return false;
    // Gives null for a view that isn't in the dictionary, has been destroyed or is hidden. The
    // dynamic_cast on null stays null, so each of these cases falls through to the next dialog.
    auto shown = [ui](View v) -> ViewBase* {
        auto it = ui->viewDict.find(v);
        if (it == ui->viewDict.end()) return nullptr;
        ViewBase* view = it->second.Get();
        return view && view->gameObject()->activeSelf() ? view : nullptr;
    };
    if (auto* s = dynamic_cast<SettingView*>(shown(View::SettingView))) {
        s->OnClick_CloseBtn();
        return true;
    }
    if (auto* m = dynamic_cast<ModeView*>(shown(View::ModeView))) {
        m->OnClick_BackBtn();
        return true;
    }
    if (auto* st = dynamic_cast<StoreView*>(shown(View::StoreView))) {
        st->OnClick_CloseBtn();
        return true;
    }
    for (View v : {View::PetView, View::SkinView})
        if (auto* sc = dynamic_cast<ShowcaseView*>(shown(v))) {
            sc->OnClick_CloseBtn();
            return true;
        }
    return false;
}

}  // namespace game
