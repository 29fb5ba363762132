// The step handlers of the City tutorial's three groups (3, 7 and 27 steps): what each step switches
// on and off when it starts and ends. Every handler logs "教程<g> 步骤<s> 开始" or "... 结束" first;
// the steps not listed below only log.

#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/partners/Partners.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"
#include "game/tutorial/guide/GuideManager.h"
#include "game/ui/framework/GameUI.h"

namespace game {
namespace {

using Handler = std::function<void(GuideManager&)>;

// An unset reference is skipped, so the steps below can name HUD parts without testing each one.
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get()) g->SetActive(on);
}
// Changes whether the element reacts, not whether it is seen. An object without a Selectable is
// left alone.
void Interactable(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get())
        if (auto* s = g->GetComponent<engine::ui::Selectable>()) s->SetInteractable(on);
}
// A missing object is passed on as null along with done. Several steps put NextStep in done, so
// their progress depends on PlayPopEffect calling it.
void Pop(const engine::Ref<engine::GameObject>& go, std::function<void()> done) {
    GuideManager::PlayPopEffect(go.Get() ? go.Get()->transform() : nullptr, std::move(done));
}
void Fight() {
    if (ISandboxPartner* sandbox = Partners::Find<ISandboxPartner>()) sandbox->SetFighting(true);
}
void Control(bool on) {
    if (Player* p = Player::Instance())
        if (PlayerController* c = p->controller.Get()) c->control = on;
}
// Switches the player view and the HUD view as a pair, so that one is not left on without the
// other.
void Views(bool on) {
    for (View v : {View::PlayerView, View::HUDView}) {
        if (on)
            GameUI::ShowView(v);
        else
            GameUI::HideView(v);
    }
}
void Arrow(engine::Transform* target, bool on) {
    if (PositionGuidance* arrow = PositionGuidance::Instance()) {
        // The target is set before guidance is switched, so the arrow does not start on an old
        // one. Arrow(nullptr, false) also drops the old target.
        arrow->targetPoint = target;
        arrow->SetGuidanceing(on);
    }
}
// Takes a member pointer so that the instance is looked up when a step runs; the handler table
// itself is built without needing one.
engine::Transform* Point(engine::Ref<engine::Transform> PositionGuidance::*which) {
    PositionGuidance* points = PositionGuidance::Instance();
    return points ? (points->*which).Get() : nullptr;
}
// Plays the alarm and shows the panel, then sees to afterAnimation: the animation tool receives it
// if the panel has one, and otherwise it runs at once. Callers put NextStep in it, so a path that
// dropped it would leave the tutorial stuck on the step.
void Invasion(GuideManager& g, std::function<void()> afterAnimation) {
    engine::GameObject* panel = g.monsterInvasionPanel.Get();
    SoundMgr::Instance().PlayOneShot(Sounds::MonsterInvasion);
    if (!panel) {
        // No panel to animate: its end comes at once.
        if (afterAnimation) afterAnimation();
        return;
    }
    panel->SetActive(true);
    if (auto* tool = panel->GetComponent<GuideAnimationTool>())
        tool->action = std::move(afterAnimation);
    else if (afterAnimation)
        afterAnimation();
}
void Unlock(GuideManager& g, std::vector<std::string> sprites) {
    GuideUnlockPanel* panel = g.guideUnlockPanel.Get();
    // Pads the list with empty strings so that indices 0 to 6 exist: three sprites become three
    // plus four empty ones. An eighth sprite would be cut off.
    sprites.resize(7);
    auto next = [&g] { g.NextStep(); };
    // With no panel to close, the step moves on immediately, before the caller's remaining lines
    // run.
    if (!panel) return next();
    panel->ShowPopup(next, sprites[0], sprites[1], sprites[2], sprites[3], sprites[4], sprites[5],
                     sprites[6]);
}
void Scrolling(engine::Ref<engine::ui::ScrollRect>& r, bool on) {
    if (engine::ui::ScrollRect* s = r.Get()) s->vertical = on;
}
void HideBanner(GuideManager& g) {
    if (engine::ui::Button* b = g.taskTargetBtn.Get()) b->gameObject()->SetActive(false);
}

/// The effects, by (group, step, start?).
std::map<std::string, Handler> Effects() {
    std::map<std::string, Handler> e;
    // Numbers count from 1: at(2, 3, false, ...) is stored as "Guide2Step3End". The key has to be
    // spelled exactly as in BuildHandlers, or the effect is not found. A second entry for the same
    // key replaces the first.
    auto at = [&e](int g, int s, bool start, Handler h) {
        e["Guide" + std::to_string(g) + "Step" + std::to_string(s) + (start ? "Start" : "End")] =
            std::move(h);
    };
    // ---- group 1: out of the helicopter ----
    at(1, 1, true, [](GuideManager& g) {
        Show(g.hud.helicopterLeaveBtn, true);
        g.HideHudParts(true);
    });
    // Time stopped in a Start handler has to be started again by a later handler, here the End of
    // the same step.
    at(1, 2, true, [](GuideManager& g) {
        g.SetTimeRunning(false);
        g.ShowBanner("前往异常点调查异常");
    });
    at(1, 2, false, [](GuideManager& g) { g.SetTimeRunning(true); });
    at(1, 3, true, [](GuideManager& g) {
        g.SetTimeRunning(false);
        if (engine::ui::Button* b = g.taskTargetBtn.Get()) {
            // Old listeners go first; otherwise a second run of this step would stack them and one
            // click would call NextStep twice.
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([&g] {
                // These indices count from 0, so 0 and 2 mean group 1, step 3. A click that
                // arrives once the guide has moved on is ignored.
                if (!GuideManager::guideing || g.currentGroupIndex != 0 || g.currentStepIndex != 2) return;
                g.NextStep();
                if (engine::ui::Button* banner = g.taskTargetBtn.Get()) banner->onClick.RemoveAllListeners();
                if (engine::ui::Button* mask = g.maskBtn.Get()) mask->onClick.RemoveAllListeners();
            });
        }
    });
    at(1, 3, false, [](GuideManager& g) {
        g.SetTimeRunning(true);
        // The step may also end without a click on the banner, so both buttons are cleared here as
        // well.
        if (engine::ui::Button* b = g.taskTargetBtn.Get()) b->onClick.RemoveAllListeners();
        if (engine::ui::Button* b = g.maskBtn.Get()) b->onClick.RemoveAllListeners();
        Show(g.hud.settingBtn, true);
        Show(g.hud.onlineSlider, true);
        // Belongs in the End of the group's last step. The index counts from 0: the three groups
        // are stored as 0, 1 and 2.
        g.StoreGroup(0);
    });
    // ---- group 2: the first invasion ----
    at(2, 1, true, [](GuideManager& g) {
        engine::Transform* target = Point(&PositionGuidance::guideGroup2TargetPoint);
        if (target) target->gameObject()->SetActive(true);
        g.HideHudParts(false);
        g.ShowBanner("前往异常点调查异常");
        Arrow(target, true);
    });
    // The views and the bottom bar go away at the end of this step so that the camera move of step
    // 2 starts without them; the End of step 2 brings them back.
    at(2, 1, false, [](GuideManager& g) {
        Views(false);
        Show(g.hud.bottomBar, false);
    });
    at(2, 2, true, [](GuideManager& g) {
        Player* p = Player::Instance();
        PlayerController* c = p ? p->controller.Get() : nullptr;
        // Camera and enemy point may both be null here. No callback is passed and NextStep is not
        // called, so this handler does not decide when the step ends.
        g.PlayCameraZoomEffectGuide2(c ? c->camera.Get() : nullptr,
                                     Point(&PositionGuidance::guideGroup2EnemyPoint), nullptr);
        Arrow(nullptr, false);
    });
    at(2, 2, false, [](GuideManager& g) {
        Views(true);
        Show(g.hud.bottomBar, true);
        Show(g.hud.settingBtn, false);
        Show(g.hud.onlineSlider, false);
    });
    at(2, 3, true, [](GuideManager& g) {
        g.ShowBanner("消灭入侵的敌人");
        // Fighting starts when the invasion animation is over and not when the banner appears. The
        // same callback ends the step.
        Invasion(g, [&g] {
            g.NextStep();
            Fight();
        });
    });
    at(2, 3, false, [](GuideManager& g) { Show(g.monsterInvasionPanel, false); });
    at(2, 4, true, [](GuideManager& g) { g.SetTimeRunning(false); });
    at(2, 4, false, [](GuideManager& g) { g.SetTimeRunning(true); });
    at(2, 6, true, [](GuideManager& g) {
        // The panel is tested because its sprite name is read here, before Unlock makes its own
        // check for a missing panel.
        GuideUnlockPanel* panel = g.guideUnlockPanel.Get();
        Unlock(g, {panel ? panel->weapon1 : std::string()});
        Show(g.hud.settingBtn, true);
        Show(g.hud.onlineSlider, true);
        // The ammunition text is shown again by the End of step 3-27.
        Show(g.hud.weaponAmmoText, false);
    });
    at(2, 7, true, [](GuideManager& g) { Pop(g.hud.weaponItem, [&g] { g.NextStep(); }); });
    at(2, 7, false, [](GuideManager& g) { g.StoreGroup(1); });
    // ---- group 3: the second invasion, the item box, allies and enemies ----
    at(3, 1, true, [](GuideManager& g) {
        engine::Transform* target = Point(&PositionGuidance::guideGroup3TargetPoint);
        if (target) target->gameObject()->SetActive(true);
        g.HideHudParts(false, true);
        Show(g.hud.weaponAmmoText, false);
        g.ShowBanner("前往下一个异常点调查异常");
        Arrow(target, true);
    });
    at(3, 2, true, [](GuideManager& g) {
        Player* p = Player::Instance();
        PlayerController* c = p ? p->controller.Get() : nullptr;
        g.PlayCameraZoomEffectGuide3(c ? c->camera.Get() : nullptr,
                                     Point(&PositionGuidance::guideGroup3EnemyPoint1), nullptr);
        Arrow(nullptr, false);
        // Unlike in group 2, these parts stay hidden past the end of the step: 3-3 and 3-4 show
        // the introduction without them, and the Start of 3-5 restores them.
        Show(g.hud.bottomBar, false);
        Views(false);
    });
    at(3, 3, true, [](GuideManager& g) {
        Show(g.introducePanel, true);
        g.SetTimeRunning(false);
    });
    // Time is not started again here. It stays stopped through 3-4, whose End handler resumes it.
    at(3, 3, false, [](GuideManager& g) { Show(g.introducePanel, false); });
    at(3, 4, true, [](GuideManager& g) { Show(g.introducePanel, true); });
    at(3, 4, false, [](GuideManager& g) {
        Show(g.introducePanel, false);
        g.SetTimeRunning(true);
    });
    at(3, 5, true, [](GuideManager& g) {
        Show(g.introducePanel, false);
        g.ShowBanner("消灭所有入侵的敌人");
        Views(true);
        Show(g.hud.bottomBar, true);
        Show(g.hud.settingBtn, false);
        Show(g.hud.onlineSlider, false);
        if (g.tempAction) {
            // Moved into a local and cleared before the call, so the action runs once and may
            // itself set a new tempAction without losing it. The explicit nullptr is needed
            // because a moved-from function is not sure to be empty.
            auto action = std::move(g.tempAction);
            g.tempAction = nullptr;
            action();
        }
        // Kept last because without a panel the callback runs at once, and the HUD has to be
        // restored before NextStep.
        Invasion(g, [&g] { g.NextStep(); });
    });
    at(3, 5, false, [](GuideManager& g) { Show(g.monsterInvasionPanel, false); });
    at(3, 6, true, [](GuideManager& g) { g.SetTimeRunning(false); });
    at(3, 6, false, [](GuideManager& g) { g.SetTimeRunning(true); });
    // In this group fighting starts two steps after the invasion panel, not from its callback as
    // in 2-3.
    at(3, 7, true, [](GuideManager&) { Fight(); });
    at(3, 8, true, [](GuideManager& g) {
        GuideUnlockPanel* p = g.guideUnlockPanel.Get();
        // With no panel the list is empty and not used, since Unlock then goes straight to the
        // next step.
        Unlock(g, p ? std::vector<std::string>{p->gravity, p->menu, p->allies} : std::vector<std::string>{});
    });
    at(3, 9, true, [](GuideManager& g) { Pop(g.hud.gravityItem, [&g] { g.NextStep(); }); });
    at(3, 9, false, [](GuideManager& g) {
        // Locks the item box down before the player opens it. Later steps undo this piece by
        // piece: the End of 3-10 shows one tab, 3-12 frees the close button, 3-13 the scrolling,
        // and 3-17 shows the remaining tabs.
        Scrolling(g.hud.boxItemList, false);
        if (engine::ui::Selectable* close = g.hud.boxCloseBtn.Get()) close->SetInteractable(false);
        for (auto& t : g.hud.boxToggles)
            Show(t, false);
        for (auto& p : g.hud.boxPanels)
            Show(p, false);
        // No callback, because this step is already ending and nothing waits for the effect.
        Pop(g.hud.itemBoxBtn, nullptr);
    });
    // The item box opens with every tab hidden (3-9): the allies' tab is the one this part of the
    // tutorial is about, so it shows, or a new player would face an empty box.
    at(3, 10, false, [](GuideManager& g) {
        constexpr size_t kAllies = 2;  // tabs in the box's order: papers, enemies, allies, ...
        // Index 2 needs at least three entries. The two lists are tested separately, as they may
        // differ in length.
        if (g.hud.boxToggles.size() > kAllies) Show(g.hud.boxToggles[kAllies], true);
        if (g.hud.boxPanels.size() > kAllies) Show(g.hud.boxPanels[kAllies], true);
    });
    at(3, 12, true, [](GuideManager& g) {
        if (engine::ui::Selectable* close = g.hud.boxCloseBtn.Get()) close->SetInteractable(true);
    });
    at(3, 13, true, [](GuideManager& g) { Scrolling(g.hud.boxItemList, true); });
    at(3, 14, false, [](GuideManager& g) {
        // Both weapon buttons stay disabled until the Start of 3-23 turns them on again.
        Interactable(g.hud.weaponItem, false);
        Interactable(g.hud.meleeWeaponItem, false);
    });
    at(3, 15, true, [](GuideManager& g) {
        // Control comes back in the Start of 3-16, so these two steps have to stay together;
        // without the second the player could not move on.
        Control(false);
        g.ShowBanner("召唤盟友!");
    });
    at(3, 16, true, [](GuideManager&) { Control(true); });
    at(3, 17, true, [](GuideManager& g) {
        GuideUnlockPanel* p = g.guideUnlockPanel.Get();
        Unlock(g, p ? std::vector<std::string>{p->enemy, p->paper, p->weapon, p->building}
                    : std::vector<std::string>{});
        // Brings back the tabs hidden at the end of 3-9. The panels behind them are not touched
        // here.
        for (auto& t : g.hud.boxToggles)
            Show(t, true);
    });
    at(3, 18, true, [](GuideManager& g) {
        // The item list and the category menu stay fixed from here to the End of 3-21, four steps
        // in all.
        Scrolling(g.hud.boxItemList, false);
        Scrolling(g.hud.boxCategoryMenu, false);
    });
    at(3, 21, false, [](GuideManager& g) {
        Scrolling(g.hud.boxItemList, true);
        Scrolling(g.hud.boxCategoryMenu, true);
    });
    at(3, 22, true, [](GuideManager& g) { g.ShowBanner("召唤敌人"); });
    at(3, 23, true, [](GuideManager& g) {
        Interactable(g.hud.weaponItem, true);
        Interactable(g.hud.meleeWeaponItem, true);
    });
    at(3, 24, true, [](GuideManager& g) { g.ShowBanner("等待战斗结束"); });
    at(3, 25, true, [](GuideManager& g) {
        // Comes before Unlock, which may advance the guide at once when there is no panel.
        HideBanner(g);
        GuideUnlockPanel* p = g.guideUnlockPanel.Get();
        Unlock(g, p ? std::vector<std::string>{p->weapon2, p->clean, p->task} : std::vector<std::string>{});
    });
    at(3, 26, true, [](GuideManager& g) {
        // Three effects start together and the last alone carries NextStep; giving it to the
        // others too would skip steps.
        Pop(g.hud.eraseBtn, nullptr);
        Pop(g.hud.taskBar, nullptr);
        Pop(g.hud.secondWeaponItem, [&g] { g.NextStep(); });
    });
    at(3, 27, true, [](GuideManager& g) { g.SetTimeRunning(false); });
    at(3, 27, false, [](GuideManager& g) {
        g.SetTimeRunning(true);
        // Walks over addresses, so the guide's own references are used and not copies. The entries
        // must share one type for the list to compile.
        for (auto* part : {&g.hud.healthDisplay, &g.hud.weaponAmmoText, &g.hud.settingBtn,
                           &g.hud.onlineSlider, &g.gameHolderMgr, &g.diamondSpawner})
            Show(*part, true);
        g.StoreGroup(2);
    });
    return e;
}

/// Every handler of the three groups: the log line, then the step's effect if it has one.
std::map<std::string, Handler> BuildHandlers() {
    // Goes through 3 + 7 + 27 = 37 steps with a start and an end each, which makes 74 handlers. A
    // step with no entry in Effects gets a handler that just logs.
    std::map<std::string, Handler> effects = Effects();
    std::map<std::string, Handler> all;
    // Has to grow along with Effects: an effect added for group 2, step 8 would be ignored while
    // the second number is 7.
    const int steps[] = {3, 7, 27};
    for (int g = 1; g <= 3; ++g)
        for (int s = 1; s <= steps[g - 1]; ++s)
            for (bool start : {true, false}) {
                const std::string name =
                    "Guide" + std::to_string(g) + "Step" + std::to_string(s) + (start ? "Start" : "End");
                const std::string line =
                    "教程" + std::to_string(g) + " 步骤" + std::to_string(s) + (start ? " 开始" : " 结束");
                auto it = effects.find(name);
                Handler effect = it == effects.end() ? Handler() : it->second;
                // Line and effect are captured by value because they are locals of the loop and
                // the handler outlives them.
                all[name] = [line, effect](GuideManager& guide) {
                    engine::Debug::Log(line);
                    if (effect) effect(guide);
                };
            }
    return all;
}

}  // namespace

const std::function<void(GuideManager&)>* FindGuideHandler(const std::string& name) {
    // Built on the first call and kept until the program ends, so the returned pointers stay
    // valid. An unknown name, such as "Guide1Step4Start", gives null and must be checked by the
    // caller.
    static const std::map<std::string, Handler> handlers = BuildHandlers();
    auto it = handlers.find(name);
    return it == handlers.end() ? nullptr : &it->second;
}

}  // namespace game
