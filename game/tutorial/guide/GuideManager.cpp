/*
 * Drives a scripted tutorial made of groups of steps. Init resolves widgets and handlers by name,
 * then StartNextGroup skips the stored groups and ShowStep starts a coroutine that waits, runs the
 * start handlers, fades the mask and types the text. A mask click or NextStep leads to EndStep,
 * which fades the mask out, runs the end handlers, moves the step index on and calls ShowStep
 * again. The two indices say where the tutorial stands, while isStepShowing and isStepEnding keep
 * a step from being ended twice. The camera scenes run beside this as tween sequences and call
 * NextStep themselves once they have played.
 */
#include "game/tutorial/guide/GuideManager.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/atlas/SpriteAtlas.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/bus/Msg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/partners/Partners.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"
#include "game/player/weapons/Weapon.h"

namespace game {

// The step handlers by name ("Guide2Step3Start"), defined in GuideHandlers.cpp.
const std::function<void(GuideManager&)>* FindGuideHandler(const std::string& name);

namespace {

// Set by the constructor and again by Awake, so Instance() answers with whichever manager went
// through either of them last.
engine::Ref<GuideManager> gInstance;

// The mask's opacity in a step with useFadeAnimation; other steps put the mask at 0 at once.
constexpr float kMaskAlpha = 0.6f;

void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
// Switches the whole object that carries the component, not just the component; an empty reference
// is ignored.
template <class T>
void SetActive(const engine::Ref<T>& ref, bool on) {
    if (T* c = ref.Get()) c->gameObject()->SetActive(on);
}

// A key without a translation comes back unchanged, so the screen shows the key itself and plain
// text can be passed as well.
std::string Text(const std::string& key) {
    if (key.empty()) return key;
    return LocalizationManager::GetInstance().GetValue(key).value_or(key);
}

/// Code points of UTF-8 text (the typewriter counts characters, not bytes).
size_t CodePoints(const std::string& s) {
    size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character and are skipped: "é" is C3 A9, where C3
    // counts and A9 does not, giving 1.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
// Cuts just before the lead byte of character n + 1, so a multi-byte character is never split. For
// "aéb" and n = 2, the lead bytes sit at 0, 1 and 3, and the third one ends the text at byte 3,
// giving "aé". If n reaches the length, the whole text is returned.
std::string FirstCodePoints(const std::string& s, size_t n) {
    size_t seen = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && seen++ == n) return s.substr(0, i);
    return s;
}

// Depth first with the root included, so among objects that share a name the earliest in hierarchy
// order wins. An empty name finds nothing instead of matching an unnamed object.
engine::Transform* FindByName(engine::Transform* t, std::string_view name) {
    if (!t || name.empty()) return nullptr;
    if (t->gameObject()->name() == name) return t;
    for (int i = 0; i < t->childCount(); ++i)
        if (engine::Transform* hit = FindByName(t->GetChild(i), name)) return hit;
    return nullptr;
}

engine::Ref<engine::GameObject> Named(engine::Transform* root, std::string_view name) {
    engine::Transform* t = FindByName(root, name);
    return t ? engine::Ref<engine::GameObject>(t->gameObject()) : engine::Ref<engine::GameObject>();
}

// The pitch and yaw (degrees, each in -180..180) of a look from `from` at `to`.
void LookAngles(const engine::Vector3& from, const engine::Vector3& to, float& pitch, float& yaw) {
    const engine::Vector3 d = to - from;
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // The height is negated so that looking down gives a positive pitch: from (0,10,0) to
    // (0,0,10), d is (0,-10,10), flat is 10, and the result is pitch 45, yaw 0.
    pitch = glm::degrees(std::atan2(-d.y, flat));
    // Yaw is 0 along +z and 90 along +x, hence x as the first argument.
    yaw = glm::degrees(std::atan2(d.x, d.z));
    if (pitch > 180) pitch -= 360;
    if (yaw > 180) yaw -= 360;
}

// Does nothing when there is no player or no weapon in hand.
void ShowWeapon(bool on) {
    if (Player* p = Player::Instance())
        if (Weapon* w = p->currWeapon.Get()) w->gameObject()->SetActive(on);
}

void SetControl(bool on) {
    if (Player* p = Player::Instance())
        if (PlayerController* c = p->controller.Get()) {
            if (on) c->Init();  // the view angles from the transforms the camera scene moved
            c->control = on;
        }
}

}  // namespace

// Fills just the parts that are still empty: references assigned beforehand win, and a repeated
// call searches again only for what was missing. A name that isn't found leaves its part empty,
// which the SetActive helpers tolerate.
void FindGuideHud(engine::Transform* root, GuideHud& h) {
    auto fill = [root](engine::Ref<engine::GameObject>& part, std::string_view name) {
        if (!part) part = Named(root, name);
    };
    fill(h.healthDisplay, "HealthDisplay");
    fill(h.itemBoxBtn, "BoxBtn");
    fill(h.eraseBtn, "EraseBtn");
    fill(h.gravityItem, "GravityItem");
    fill(h.weaponItem, "WeaponItem");
    fill(h.secondWeaponItem, "SecondWeaponItem");
    fill(h.moveBtn, "MoveBtn");
    fill(h.explosionBtn, "ExplosionBtn");
    fill(h.enterCarBtn, "InCarBtn");
    fill(h.taskBar, "TaskBar");
    fill(h.settingBtn, "SettingBtn");
    fill(h.onlineSlider, "OnlineRewardsButton");
    fill(h.bottomBar, "BottomBar");
    fill(h.meleeWeaponItem, "MeleeWeaponItem");
    fill(h.helicopterLeaveBtn, "LeaveBtn");
}

GuideManager::GuideManager() {
    gInstance = this;
}

GuideManager* GuideManager::Instance() {
    return gInstance.Get();
}

// Shows nothing yet; the tutorial begins when GUIDE_INIT is sent and Init runs.
void GuideManager::Awake() {
    gInstance = this;
    guideing = false;
    Partners::Register<IGuidePartner>(*this);
    GameMsg::Register(Msg::GUIDE_INIT, this, &GuideManager::Init);
}

// The completion callbacks of both tweens capture this, so they are killed here, before they could
// run on a destroyed manager.
void GuideManager::OnDestroy() {
    GameMsg::Remove(Msg::GUIDE_INIT, this, &GuideManager::Init);
    typingTween.Kill();
    maskFade.Kill();
    guideing = false;
}

// Connects the step data to the live interface and to the handler table. It has to run before the
// first step, because StepRoutine reads just the resolved fakeTarget and handler lists, not the
// names.
void GuideManager::BindTargets(engine::Transform* root) {
    for (size_t g = 0; g < guideGroups.size(); ++g)
        for (size_t s = 0; s < guideGroups[g].steps.size(); ++s) {
            GuideStepData& step = guideGroups[g].steps[s];
            // A step without a target name keeps the fakeTarget it already has.
            if (!step.fakeTargetName.empty()) {
                engine::Transform* t = FindByName(root, step.fakeTargetName);
                if (t) {
                    step.fakeTarget = t->gameObject()->GetComponent<engine::ui::RectTransform>();
                } else {
                    engine::Debug::LogWarning("Guide: step " + guideGroups[g].groupName + "/" +
                                              std::to_string(s + 1) + " has no target \"" +
                                              step.fakeTargetName + "\"; it shows without one");
                }
            }
            // Handler names count from 1 while the indices count from 0: g = 0, s = 2 gives
            // "Guide1Step3Start" and "Guide1Step3End". The extra names listed in the step are
            // bound after these, so they run later.
            const std::string base = "Guide" + std::to_string(g + 1) + "Step" + std::to_string(s + 1);
            auto bind = [this](std::vector<std::function<void()>>& list, const std::string& name) {
                if (const auto* handler = FindGuideHandler(name)) {
                    // The wrapper keeps the pointer and not a copy, so the handler must stay at
                    // the same address for as long as the steps are bound.
                    list.push_back([this, handler] { (*handler)(*this); });
                } else {
                    engine::Debug::LogWarning("Guide: no step handler \"" + name + "\"");
                }
            };
            // Emptied first, otherwise a second Init would bind the handlers again and run them
            // twice per step.
            step.onStepStart.clear();
            step.onStepEnd.clear();
            bind(step.onStepStart, base + "Start");
            bind(step.onStepEnd, base + "End");
            for (const std::string& n : step.startHandlers)
                bind(step.onStepStart, n);
            for (const std::string& n : step.endHandlers)
                bind(step.onStepEnd, n);
        }
}

// ---- the sequence ----

void GuideManager::Init() {
    // Widgets and handlers must be in place before StartNextGroup below, since the first step may
    // use them straight away.
    if (engine::Transform* root = uiRoot.Get()) {
        FindGuideHud(root, hud);
        BindTargets(root);
    }
    SetAllGuideUI(false);
    if (engine::ui::Button* b = maskBtn.Get()) {
        // Cleared before adding, so that repeated GUIDE_INIT messages don't pile up listeners on
        // the button.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([this] { OnMaskClick(); });
    }
    // Set before StartNextGroup, which turns it off again when no group is left to play.
    guideing = true;
    StartNextGroup();
}

// Overwrites the completed flags with the stored state. A group played to its end but not stored
// becomes incomplete again here, yet it isn't replayed in this run because currentGroupIndex has
// already passed it.
void GuideManager::GetGuideGroupState() {
    for (size_t g = 0; g < guideGroups.size(); ++g)
        guideGroups[g].completed = GroupStored(int(g));
}

// The group index only moves forward: with the first group stored and the second not, it goes from
// 0 to 1 and the second group starts at its first step.
void GuideManager::StartNextGroup() {
    GetGuideGroupState();
    while (currentGroupIndex < int(guideGroups.size()) && guideGroups[size_t(currentGroupIndex)].completed)
        ++currentGroupIndex;
    if (currentGroupIndex < int(guideGroups.size())) {
        currentStepIndex = 0;
        ShowStep();
        return;
    }
    // Reached when the remaining groups are all stored, or when there are none; the log text says
    // that all tutorials are complete.
    engine::Debug::Log("所有教程已完成!");
    SetAllGuideUI(false);
    guideing = false;
}

// Stops the previous step's routine first, so two routines don't work on the same widgets and
// flags.
void GuideManager::ShowStep() {
    if (showStepCoroutine) StopRoutine(showStepCoroutine);
    showStepCoroutine = {};
    showStepCoroutine = StartRoutine(StepRoutine(), "ShowStep");
}

// Returns null once an index is past its end, which is the normal state between a group's last
// step and the next group. The pointer leads into the steps vector, so look it up again after a
// wait or a handler call instead of keeping it.
GuideStepData* GuideManager::CurrentStep() {
    if (currentGroupIndex < 0 || currentGroupIndex >= int(guideGroups.size())) return nullptr;
    GuideGroup& g = guideGroups[size_t(currentGroupIndex)];
    if (currentStepIndex < 0 || currentStepIndex >= int(g.steps.size())) return nullptr;
    return &g.steps[size_t(currentStepIndex)];
}

engine::Routine GuideManager::StepRoutine() {
    // Stays true until the text is typed and the mask is ready; meanwhile NextStep and OnMaskClick
    // do nothing. Every way out of this routine must clear it, or the tutorial would be stuck on
    // the step.
    isStepShowing = true;
    if (currentGroupIndex >= int(guideGroups.size())) {
        isStepShowing = false;
        co_return;
    }
    GuideGroup& group = guideGroups[size_t(currentGroupIndex)];
    // The index has run past the last step, for example 3 in a group of three. The completed flag
    // is set in memory alone; keeping it for later runs takes StoreGroup.
    if (currentStepIndex >= int(group.steps.size())) {
        group.completed = true;
        ++currentGroupIndex;
        // Cleared before StartNextGroup, which may start a new routine that sets the flag itself
        // and which stops the one in showStepCoroutine, this very routine. Nothing but the return
        // may follow that call.
        isStepShowing = false;
        StartNextGroup();
        co_return;
    }
    // The step is looked up again after every wait: a hook or a scene change may have moved the
    // guide on meanwhile, and then this routine ends quietly.
    const int groupIndex = currentGroupIndex, stepIndex = currentStepIndex;
    const float delay = group.steps[size_t(stepIndex)].delayBeforeStep;
    // Waits in real time, so the delay also passes while SetTimeRunning has stopped the game.
    if (delay > 0) co_await engine::WaitForSecondsRealtime{delay};
    GuideStepData* step = CurrentStep();
    if (!step || currentGroupIndex != groupIndex || currentStepIndex != stepIndex) {
        isStepShowing = false;
        co_return;
    }
    // Clicks stay disconnected until the end of this routine, so the player can't skip a step that
    // is still being built up.
    if (engine::ui::Button* b = maskBtn.Get()) b->onClick.RemoveAllListeners();
    SetActive(maskImage, step->useFadeAnimation);
    for (const auto& f : step->onStepStart)
        f();
    // A start handler may have changed the indices, so the old pointer is not used any further.
    step = CurrentStep();
    if (!step) {
        isStepShowing = false;
        co_return;
    }
    // A fading step goes to 0.6 over fadeDuration; with duration 0, FadeMask sets the value
    // immediately.
    FadeMask(step->useFadeAnimation ? kMaskAlpha : 0.0f, step->useFadeAnimation ? fadeDuration : 0.0f,
             nullptr);
    // Runs beside the typing and isn't waited for, so the target's copy and the lock box appear
    // while the text is still being written.
    if (step->fakeTarget)
        StartRoutine(DelayedTargetUpdate(step->fakeTarget, step->fakeSprite), "GuideTarget");
    if (!step->textContent.empty()) {
        // Must come before UpdateTextTip, which calls back at once when there is no text widget;
        // clearing the flag afterwards would make the wait below endless.
        typingDone = false;
        UpdateTextTip(Text(step->textContent), step->textPosition, [this] { typingDone = true; });
        co_await engine::WaitUntil{[this] { return typingDone; }};
        step = CurrentStep();
        if (!step) {
            isStepShowing = false;
            co_return;
        }
    } else if (engine::ui::Text* t = currentTextTip.Get()) {
        // Removes the previous step's text, which would otherwise remain in the widget.
        t->SetText({});
    }
    // Set after the typing has finished and cleared by EndStep. For a step without a target this
    // assigns an empty reference, so no older area stays behind.
    if (engine::ui::Image* m = maskImage.Get())
        if (auto* through = m->gameObject()->GetComponent<ClickThroughMask>())
            through->clickThroughArea = step->fakeTarget;
    if (step->clickToNextStep)
        if (engine::ui::Button* b = maskBtn.Get()) {
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([this] { OnMaskClick(); });
        }
    isStepShowing = false;
}

// The parameters are taken by value because the coroutine outlives the call: they are copied into
// its frame, whereas references into the step data could dangle after the wait.
engine::Routine GuideManager::DelayedTargetUpdate(engine::Ref<engine::ui::RectTransform> target,
                                                  std::string sprite) {
    // One frame later, the position and size read below include what the start handlers changed on
    // the target.
    co_await engine::NextFrame{};
    engine::ui::RectTransform* t = target.Get();
    if (!t) co_return;
    UpdateFakeImage(t, sprite);
    UpdateLockBox(t);
    SetExceptForMaskAllGuideUI(true);
}

// Entry for callers other than the mask, such as the camera scenes; it doesn't look at
// clickToNextStep. A call while the step is still showing or already ending is dropped, not
// queued, so it has to come after the text is typed.
void GuideManager::NextStep() {
    engine::Debug::Log("教程下一步");
    if (isStepShowing || isStepEnding) return;
    EndStep();
}

// Unlike NextStep, works just for steps with clickToNextStep. The listener is removed before the
// fade starts, so a quick second click has no effect.
void GuideManager::OnMaskClick() {
    GuideStepData* step = CurrentStep();
    if (!step || !step->clickToNextStep || isStepShowing || isStepEnding) return;
    if (engine::ui::Button* b = maskBtn.Get()) b->onClick.RemoveAllListeners();
    EndStep();
}

void GuideManager::EndStep() {
    GuideStepData* step = CurrentStep();
    if (!step) return;
    // Held until the fade's callback clears it, so clicks and NextStep calls made during the fade,
    // or by an end handler, can't advance the tutorial a second time.
    isStepEnding = true;
    SetExceptForMaskAllGuideUI(false);
    if (engine::ui::Image* m = maskImage.Get())
        if (auto* through = m->gameObject()->GetComponent<ClickThroughMask>()) through->clickThroughArea = {};
    const bool fades = step->useFadeAnimation;
    // With duration 0 the callback runs inside this call, before EndStep returns; otherwise it
    // runs when the fade completes. It looks the step up again instead of using the pointer from
    // above.
    FadeMask(0.0f, fades ? fadeDuration : 0.0f, [this] {
        if (GuideStepData* s = CurrentStep()) {
            // Copied: an end handler may rebind the step's handlers while they run.
            const auto ends = s->onStepEnd;
            for (const auto& f : ends)
                f();
        }
        // Moved on after the end handlers, so CurrentStep still gives them the step that is
        // ending.
        ++currentStepIndex;
        isStepEnding = false;
        // The mask goes before the next step shows, so a step that shows at once keeps its own.
        SetActive(maskImage, false);
        ShowStep();
    });
}

// Replaces the fade in progress and starts from the mask's present alpha, so there is no jump.
// Without a mask or a positive duration, done is called before this function returns, so callers
// must have their state ready by then.
void GuideManager::FadeMask(float alpha, float duration, std::function<void()> done) {
    maskFade.Kill();
    engine::ui::Image* m = maskImage.Get();
    if (!m || duration <= 0) {
        if (m) {
            engine::Color c = m->color();
            c.a = alpha;
            m->SetColor(c);
        }
        if (done) done();
        return;
    }
    engine::Ref<engine::ui::Image> ref = maskImage;
    // The tween holds a reference that is checked on each update, not a raw pointer, because the
    // mask can be destroyed during the fade. Unscaled time keeps it moving while the game is
    // stopped.
    maskFade = engine::TweenService::Current()
                   .To<float>([ref] { return ref.Get() ? ref.Get()->color().a : 0.0f; },
                              [ref](float a) {
                                  if (engine::ui::Image* i = ref.Get()) {
                                      engine::Color c = i->color();
                                      c.a = a;
                                      i->SetColor(c);
                                  }
                              },
                              alpha, duration)
                   .SetEase(engine::Ease::Linear)
                   .SetUnscaledTime(true)
                   .SetLink([ref] { return ref.Get() != nullptr; });
    if (done) maskFade.OnComplete(std::move(done));
}

// ---- the widgets ----

void GuideManager::SetAllGuideUI(bool active) {
    SetActive(maskImage, active);
    SetExceptForMaskAllGuideUI(active);
}

// The text is switched through its parent, so whatever else sits under that parent appears and
// disappears with it.
void GuideManager::SetExceptForMaskAllGuideUI(bool active) {
    SetActive(currentFakeImage, active);
    if (engine::ui::Text* t = currentTextTip.Get())
        if (engine::Transform* parent = t->transform()->parent()) parent->gameObject()->SetActive(active);
    if (lockBoxTrans) SetActive(lockBoxTrans, active);
}

void GuideManager::UpdateTextTip(const std::string& content, engine::Vector2 offset,
                                 std::function<void()> onComplete) {
    // Kept in a member because the tween callbacks read it after this call, when the content
    // reference may no longer be valid.
    fullText = content;
    engine::ui::Text* text = currentTextTip.Get();
    // The old tween writes to the same widget and reads the same fullText, so it has to go before
    // a new one starts.
    typingTween.Kill();
    if (!text) {
        // Calls back even though nothing is typed, otherwise StepRoutine would wait forever.
        if (onComplete) onComplete();
        return;
    }
    text->SetText({});
    text->SetWrap(true);
    text->SetVerticalOverflow(engine::ui::TextOverflow::Overflow);
    text->SetAlignment(engine::ui::TextAlign::UpperLeft);
    if (engine::ui::RectTransform* bg = textBackgroundRect.Get()) {
        // Loaded on first use and shared with UpdateFakeImage.
        if (!atlas) atlas = engine::ui::SpriteAtlas::Shared("UI/ui");
        // The side of the offset picks the picture: x = 0 or more takes rightTextBg, a negative x
        // takes leftTextBg.
        if (auto* image = bg->gameObject()->GetComponent<engine::ui::Image>(); image && atlas)
            image->SetSprite(atlas->Find(offset.x >= 0 ? rightTextBg : leftTextBg));
        bg->SetPivot({0.5f, 0.5f});
        bg->SetAnchoredPosition(offset);
    }
    // The tween runs over characters and textTypeSpeed is the seconds for one of them: 20
    // characters at 0.05 take 1 second.
    const size_t length = CodePoints(content);
    engine::Ref<engine::ui::Text> ref = currentTextTip;
    // The count last drawn, shared by the copies of the callback. Starting at -1 lets the first
    // update with 0 through; later 3.2 and 3.9 both give 3, and the second skips the costly text
    // and canvas update.
    auto shown = std::make_shared<int>(-1);
    typingTween = engine::TweenService::Current()
                      .FromTo<float>(
                          0.0f, float(length),
                          [this, ref, shown](float n) {
                              engine::ui::Text* t = ref.Get();
                              const int count = int(n);
                              if (!t || count == *shown) return;
                              *shown = count;
                              t->SetText(FirstCodePoints(fullText, size_t(count)));
                              UpdateBackgroundHeight();
                          },
                          textTypeSpeed * float(length))
                      .SetEase(engine::Ease::Linear)
                      .SetUnscaledTime(true)
                      .SetLink([ref] { return ref.Get() != nullptr; });
    typingTween.OnComplete([this, ref, onComplete] {
        // Writes the whole text whatever the last update drew, so the tip is complete before
        // onComplete lets the step go on.
        if (engine::ui::Text* t = ref.Get()) t->SetText(fullText);
        UpdateBackgroundHeight();
        if (onComplete) onComplete();
    });
}

void GuideManager::UpdateBackgroundHeight() {
    engine::ui::Text* text = currentTextTip.Get();
    engine::ui::RectTransform* bg = textBackgroundRect.Get();
    if (!text || !bg) return;
    // The canvas is updated first so that the height read below belongs to the text just set.
    if (engine::ui::Canvas* canvas = text->gameObject()->GetComponentInParent<engine::ui::Canvas>())
        canvas->UpdateCanvas();
    // The padding counts above and below: a text height of 80 with a padding of 12 gives 104.
    bg->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, text->preferredHeight() + 2 * textPadding.y);
}

engine::Vector2 GuideManager::CanvasPoint(engine::ui::RectTransform& target) {
    // The interface's world is its target's pixels for overlay and camera canvases alike, so the
    // target's world point is already the screen point.
    engine::ui::Canvas* canvas = target.gameObject()->GetComponentInParent<engine::ui::Canvas>();
    if (!canvas) return {target.transform()->position().x, target.transform()->position().y};
    // The callers use this as an offset from the centre of their widget's parent, so it fits as
    // long as that parent shares the canvas's origin and scale.
    const engine::Vector3 local = canvas->transform()->InverseTransformPoint(target.transform()->position());
    return {local.x, local.y};
}

// Lays a copy of the target over it. A step's own sprite is shown in plain white, which also
// removes a tint copied for an earlier step; without one, the target's sprite, type and colour are
// taken over.
void GuideManager::UpdateFakeImage(engine::ui::RectTransform* target, const std::string& sprite) {
    engine::ui::Image* fake = currentFakeImage.Get();
    if (!fake || !target) return;
    if (!atlas) atlas = engine::ui::SpriteAtlas::Shared("UI/ui");
    if (atlas && !sprite.empty()) {
        fake->SetSprite(atlas->Find(sprite));
        fake->SetColor(engine::Color::White());
    } else if (auto* look = target->gameObject()->GetComponent<engine::ui::Image>()) {
        // No picture of its own: the copy wears the control's.
        fake->SetSprite(look->sprite());
        fake->SetType(look->type);
        fake->SetColor(look->color());
    }
    engine::Vector3 c[4];
    target->GetWorldCorners(c);
    // The corners are in world units, so their extent is divided by the scale: 200 wide at scale 2
    // gives a size of 100. A scale of 0 is replaced by 1 to avoid dividing by zero.
    const engine::Vector3 scale = target->transform()->lossyScale();
    auto* rt = fake->rectTransform();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // CanvasPoint gives the place of the target's pivot, so the copy needs the same pivot to cover
    // the target exactly.
    rt->SetPivot(target->pivot());
    rt->SetAnchoredPosition(CanvasPoint(*target));
    rt->SetSizeDelta(
        {(c[2].x - c[0].x) / (scale.x != 0 ? scale.x : 1), (c[2].y - c[0].y) / (scale.y != 0 ? scale.y : 1)});
}

void GuideManager::UpdateLockBox(engine::ui::RectTransform* target) {
    engine::ui::RectTransform* box = lockBoxTrans.Get();
    // Checked before the sound, so a step without a usable box stays silent.
    if (!box || !lockBoxImage || !target) return;
    SoundMgr::Instance().PlayOneShot(Sounds::GuideBox);
    box->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    box->SetPivot(target->pivot());
    box->SetAnchoredPosition(CanvasPoint(*target));
    const engine::Rect r = target->rect();
    const engine::Vector2 size{r.width, r.height};
    // The box shrinks onto the target: for a control of 100 by 40 it starts at 160 by 100 and
    // settles at 135 by 75 after one second.
    box->SetSizeDelta(size + engine::Vector2{60, 60});
    engine::Ref<engine::ui::RectTransform> ref = lockBoxTrans;
    engine::TweenService::Current()
        .FromTo<engine::Vector2>(
            size + engine::Vector2{60, 60}, size + engine::Vector2{35, 35},
            [ref](engine::Vector2 v) {
                if (engine::ui::RectTransform* b = ref.Get()) b->SetSizeDelta(v);
            },
            1.0f)
        .SetEase(engine::Ease::InOutBack)
        .SetUnscaledTime(true)
        .SetLink([ref] { return ref.Get() != nullptr; });
    box->gameObject()->SetActive(true);
}

// The scale on entry is taken as the final size, so the target must be at its resting size when
// this is called: at 1 with minScale 0.5 it jumps to 0.5 and grows back to 1.
void GuideManager::PlayPopEffect(engine::Transform* target, std::function<void()> action, float duration,
                                 float minScale, engine::Ease ease) {
    if (!target) return;
    const engine::Vector3 scale = target->localScale();
    target->SetLocalScale(scale * minScale);
    target->gameObject()->SetActive(true);
    engine::Tween t =
        engine::TransformTweens::ScaleTo(target, scale, duration).SetEase(ease).SetUnscaledTime(true);
    if (action) t.OnComplete(std::move(action));
}

// ---- the camera scenes ----

engine::Vector3 GuideManager::ZoomSetUp(engine::Transform* camera, engine::Transform* target,
                                        float zoomDistance, float& pitch, float& yaw) {
    SetControl(false);
    // Saved before a tween moves the camera; ZoomBack returns to this local position, so ZoomIn
    // has to come first.
    camHome = camera->localPosition();
    // A point in front of the target, looking back at it: for a target at the origin facing +z and
    // a distance of 30, this is (0,0,30) with yaw 180.
    const engine::Vector3 p = target->position() + target->forward() * zoomDistance;
    LookAngles(p, target->position(), pitch, yaw);
    ShowWeapon(false);
    return p;
}

// Splits the look in two: the camera gets the pitch as a local rotation and the player gets the
// yaw. The turns and the move are joined, so they share zoomDuration. The caller appends its own
// steps and then sets unscaled time for the whole sequence.
engine::Sequence GuideManager::ZoomIn(engine::Transform* camera, engine::Transform* target,
                                      float zoomDistance, float zoomDuration) {
    float pitch = 0, yaw = 0;
    const engine::Vector3 p = ZoomSetUp(camera, target, zoomDistance, pitch, yaw);
    engine::Sequence seq = engine::TweenService::Current().CreateSequence();
    seq.Append(engine::TransformTweens::LocalRotateTo(camera, engine::Vector3{pitch, 0, 0}, zoomDuration)
                   .SetEase(engine::Ease::InOutSine));
    if (Player* player = Player::Instance())
        seq.Join(
            engine::TransformTweens::RotateTo(player->transform(), engine::Vector3{0, yaw, 0}, zoomDuration)
                .SetEase(engine::Ease::InOutSine));
    seq.Join(engine::TransformTweens::MoveTo(camera, p, zoomDuration).SetEase(engine::Ease::InOutSine));
    return seq;
}

void GuideManager::ZoomBack(engine::Transform* camera, engine::Transform* target, float backDuration,
                            std::function<void()> done) {
    float pitch = 0, yaw = 0;
    // Measured from where the camera is now, before the move back, so the returning view keeps the
    // direction in which the target was last seen.
    LookAngles(camera->position(), target->position(), pitch, yaw);
    engine::Sequence back = engine::TweenService::Current().CreateSequence();
    back.Append(
        engine::TransformTweens::LocalMoveTo(camera, camHome, backDuration).SetEase(engine::Ease::InOutSine));
    back.Join(engine::TransformTweens::LocalRotateTo(camera, engine::Vector3{pitch, 0, 0}, backDuration)
                  .SetEase(engine::Ease::InOutSine));
    if (Player* player = Player::Instance())
        back.Join(
            engine::TransformTweens::RotateTo(player->transform(), engine::Vector3{0, yaw, 0}, backDuration)
                .SetEase(engine::Ease::InOutSine));
    back.AppendCallback(std::move(done));
    back.SetUnscaledTime(true);
}

// Plays the scene from start to finish and then ends the step itself. With zoomDuration 1,
// holdDuration 2 and backDuration 1 it takes 1 + 0.5 + 0.5 + 1 + 2 + 1 = 6 seconds. Without a
// camera or target nothing is played.
void GuideManager::PlayCameraZoomEffectGuide2(engine::Transform* camera, engine::Transform* target,
                                              std::function<void()> action, float zoomDistance,
                                              float zoomDuration, float holdDuration, float backDuration) {
    if (!camera || !target) return;
    engine::Ref<engine::Transform> cam(camera), tgt(target);
    // The enemy is placed in the middle of the sequence and used by a later callback, so both
    // share this holder. It stays empty if the place or the world is missing, and the attack is
    // then skipped.
    auto enemy = std::make_shared<engine::Ref<engine::GameObject>>();
    engine::Sequence seq = ZoomIn(camera, target, zoomDistance, zoomDuration);
    seq.AppendInterval(0.5f).AppendCallback([this, enemy] {
        PositionGuidance* points = PositionGuidance::Instance();
        engine::Transform* at = points ? points->guideGroup2EnemyPoint.Get() : nullptr;
        IGuideWorld* world = Partners::Find<IGuideWorld>();
        if (!at || !world) return;
        world->Explode(at->position(), 20, 0);
        *enemy = world->PlaceGuideEnemy(enemy1, at->position() + engine::Vector3{1, 1, 1}, at->rotation(), 3);
    });
    seq.AppendInterval(0.5f);
    // The end point is worked out now, while the sequence is built, so a target that moves later
    // isn't followed. A zoomDistance of 30 brings the camera up to 20.
    seq.Append(engine::TransformTweens::MoveTo(
                   camera, target->position() + target->forward() * (zoomDistance - 10), zoomDuration)
                   .SetEase(engine::Ease::InOutElastic));
    seq.AppendCallback([enemy] {
        if (IGuideWorld* world = Partners::Find<IGuideWorld>())
            if (engine::GameObject* e = enemy->Get()) world->PlayAttack(e);
    });
    seq.AppendInterval(holdDuration);
    // Seconds have passed by now, so camera and target are checked again. If one is gone the
    // flight back is left out, but control, weapon and the next step still follow.
    seq.AppendCallback([this, cam, tgt, backDuration, action] {
        engine::Transform* c = cam.Get();
        engine::Transform* t = tgt.Get();
        auto finish = [this, action] {
            SetControl(true);
            ShowWeapon(true);
            if (action) action();
            NextStep();
        };
        if (c && t)
            ZoomBack(c, t, backDuration, finish);
        else
            finish();
    });
    seq.SetUnscaledTime(true);
}

// Unlike the Guide2 scene, this places its enemies at once, frozen, and ends the step with the
// camera still at the target. The second half waits in tempAction, which must be run later to free
// the enemies, return control and fly the camera back.
void GuideManager::PlayCameraZoomEffectGuide3(engine::Transform* camera, engine::Transform* target,
                                              std::function<void()> action, float zoomDistance,
                                              float zoomDuration, float holdDuration, float backDuration) {
    if (!camera || !target) return;
    engine::Ref<engine::Transform> cam(camera), tgt(target);
    std::vector<engine::Ref<engine::GameObject>> frozen;
    PositionGuidance* points = PositionGuidance::Instance();
    IGuideWorld* world = Partners::Find<IGuideWorld>();
    if (points && world) {
        engine::Transform* p1 = points->guideGroup3EnemyPoint1.Get();
        engine::Transform* p2 = points->guideGroup3EnemyPoint2.Get();
        engine::Transform* p3 = points->guideGroup3EnemyPoint3.Get();
        if (p1) world->Explode(p1->position() + engine::Vector3{0, -5, 10}, 20, 0);
        // A missing point places nothing, and just the enemies really created are frozen and
        // remembered for release.
        auto place = [&](const std::string& kind, engine::Transform* at, engine::Vector3 offset) {
            if (!at) return;
            if (engine::GameObject* e =
                    world->PlaceGuideEnemy(kind, at->position() + offset, at->rotation(), 2)) {
                world->SetUnitFrozen(e, true);
                frozen.emplace_back(e);
            }
        };
        place(enemy1, p2, {1, 1, 1});
        place(enemy1, p3, {1, 1, 1});
        place(enemy2, p1, {0, 3, 0});
    }
    // Built after the enemies are placed, because it copies the frozen list as it stands here.
    tempAction = [this, frozen, cam, tgt, backDuration, action] {
        if (IGuideWorld* w = Partners::Find<IGuideWorld>())
            for (const auto& e : frozen)
                if (engine::GameObject* go = e.Get()) w->SetUnitFrozen(go, false);
        SetControl(true);
        ShowWeapon(true);
        engine::Transform* c = cam.Get();
        engine::Transform* t = tgt.Get();
        // ZoomBack appends its callback without checking it, so an empty action is replaced by one
        // that does nothing.
        if (c && t) ZoomBack(c, t, backDuration, action ? action : std::function<void()>([] {}));
    };
    engine::Sequence seq = ZoomIn(camera, target, zoomDistance, zoomDuration);
    seq.AppendInterval(0.5f);
    seq.Append(engine::TransformTweens::MoveTo(
                   camera, target->position() + target->forward() * (zoomDistance - 10), zoomDuration)
                   .SetEase(engine::Ease::InOutElastic));
    seq.AppendInterval(holdDuration);
    seq.AppendCallback([this] { NextStep(); });
    seq.SetUnscaledTime(true);
}

// ---- helpers of the handlers ----

void GuideManager::ShowBanner(const std::string& key) {
    if (engine::ui::Button* b = taskTargetBtn.Get()) b->gameObject()->SetActive(true);
    if (engine::ui::Text* t = taskTargetText.Get()) t->SetText(Text(key));
}

// Hides parts but doesn't bring them back. The weapon item and the settings and online widgets
// depend on the flags.
void GuideManager::HideHudParts(bool alsoSettings, bool keepWeaponItem) {
    for (auto* part :
         {&hud.healthDisplay, &hud.itemBoxBtn, &hud.eraseBtn, &hud.gravityItem, &hud.secondWeaponItem,
          &hud.moveBtn, &hud.explosionBtn, &hud.enterCarBtn, &hud.taskBar})
        SetActive(part->Get(), false);
    if (!keepWeaponItem) SetActive(hud.weaponItem.Get(), false);
    SetActive(gameHolderMgr.Get(), false);
    SetActive(diamondSpawner.Get(), false);
    if (alsoSettings) {
        SetActive(hud.settingBtn.Get(), false);
        SetActive(hud.onlineSlider.Get(), false);
    }
}

void GuideManager::SetTimeRunning(bool running) {
    // A scale of 0 stops scaled time, while the step delays, fades, typing and camera scenes here
    // go on because they use real or unscaled time.
    engine::Time::SetTimeScale(running ? 1.0f : 0.0f);
}

// Links a group's name to its stored flag. A name not listed here counts as not done, so a new
// group needs a line both here and in StoreGroup.
bool GuideManager::GroupStored(int index) const {
    if (index < 0 || index >= int(guideGroups.size())) return false;
    const std::string& name = guideGroups[size_t(index)].groupName;
    if (name == "CityGuidedGroup1") return DataMgr::CityGuidedGroup1();
    if (name == "CityGuidedGroup2") return DataMgr::CityGuidedGroup2();
    if (name == "CityGuidedGroup3") return DataMgr::CityGuidedGroup3();
    return false;
}

// This makes a group count as done for GetGuideGroupState and IsGuiding; reaching its last step
// does not.
void GuideManager::StoreGroup(int index) {
    if (index < 0 || index >= int(guideGroups.size())) return;
    const std::string& name = guideGroups[size_t(index)].groupName;
    if (name == "CityGuidedGroup1") DataMgr::SetCityGuidedGroup1(true);
    if (name == "CityGuidedGroup2") DataMgr::SetCityGuidedGroup2(true);
    if (name == "CityGuidedGroup3") DataMgr::SetCityGuidedGroup3(true);
}

bool GuideManager::IsGuiding() const {
    // Reads the stored flag, so the answer turns false as soon as the current group is stored,
    // even if some of its steps are still to be shown.
    return guideing && currentGroupIndex < int(guideGroups.size()) && !GroupStored(currentGroupIndex);
}

}  // namespace game
