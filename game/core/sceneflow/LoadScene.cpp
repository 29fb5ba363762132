/*
 * Runs a scene load behind one of two screens, chosen by whether the scene is "City". Load starts
 * a routine that shows tips, fills a bar, starts the background load with activation held back,
 * and lets the scene open once the minimum wait and the load progress allow it. The generic screen
 * then closes itself after loadTime; the city screen waits for its bar and leaves the closing step
 * to the Cutscene. A successful load closes through Finish, which stops the tips, clears isLoading
 * and sends GAME_LOADED. isLoading also refuses a second load and keeps the pictures changing.
 */
#include "game/core/sceneflow/LoadScene.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/partners/Partners.h"
#include "game/core/sceneflow/Cutscene.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/core/utilities/GlobalTool.h"

namespace game {
namespace {

engine::Ref<LoadScene> gInstance;

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get()) g->SetActive(on);
}

// Unlike the two helpers around it, this one needs a non-null image; callers check first.
void SetAlpha(engine::ui::Image* image, float a) {
    engine::Color c = image->color();
    c.a = a;
    image->SetColor(c);
}

void SetFill(const engine::Ref<engine::ui::Image>& image, float amount) {
    if (engine::ui::Image* i = image.Get()) i->SetFillAmount(amount);
}

/// The fill of `image` towards 1 over `seconds`, out-sine, on real time.
engine::Tween FillTo(const engine::Ref<engine::ui::Image>& image, float seconds) {
    engine::ui::Image* img = image.Get();
    // Without a bar an empty delayed call of the same length is returned, so that a caller's
    // OnComplete still fires on time. CityLoading depends on that to set allowRedirection.
    if (!img) return engine::TweenService::Current().DelayedCall(seconds, [] {}).SetUnscaledTime(true);
    return engine::TweenService::Current()
        .To<float>([image] { return image.Get() ? image.Get()->fillAmount() : 1.0f; },
                   [image](float v) {
                       if (auto* i = image.Get()) i->SetFillAmount(v);
                   },
                   1.0f, seconds)
        .SetEase(engine::Ease::OutSine)
        .SetUnscaledTime(true)
        .SetTarget(img)
        .SetLink([image] { return image.Get() != nullptr; });
}

}  // namespace

LoadScene* LoadScene::Instance() {
    return gInstance.Get();
}

void LoadScene::Awake() {
    // A duplicate leaves before it touches gInstance or registers as a partner, so both keep
    // pointing at the first screen.
    if (gInstance.Get() && gInstance.Get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    SetFill(loadFill, 0);
    SetActive(loadMask, false);
    SetActive(cityLoadMask, false);
    if (engine::ui::Text* t = fpsText.Get()) t->gameObject()->SetActive(fps);
    gInstance = this;
    engine::DontDestroyOnLoad(gameObject());
    loadTime = LoadTimeFor(platform);
    if (engine::ui::RectTransform* rt = cityImageRect.Get()) {
        // The pan runs to the mirrored position: a picture placed at x = 300 moves to -300. The
        // start is read once here, so a later load does not begin where the last pan ended.
        startX = rt->anchoredPosition().x;
        targetX = -startX;
    }
    Partners::Register<ILoadScreenPartner>(*this);
}

void LoadScene::Update() {
    if (!fps) return;
    // Tick gives a value only when a window closes, so the label changes at most once per 0.2 s.
    // Unscaled time keeps the count going while the game clock is stopped.
    if (auto shown = counter.Tick(engine::Time::unscaledDeltaTime()))
        if (engine::ui::Text* t = fpsText.Get()) t->SetText(std::to_string(*shown));
}

void LoadScene::Load(const std::string& scene, float duration) {
    // A second load while one is under way would race the first for the scene change and leave
    // two routines driving one screen: the first load wins.
    if (isLoading) {
        engine::Debug::LogWarning("LoadScene: already loading; " + scene + " refused");
        return;
    }
    SoundMgr::Instance().PlayBgm(Sounds::Bgm2);
    if (scene == "City") {
        SetActive(cityLoadMask, true);
        StartRoutine(CityLoading(scene, duration), "CityLoading");
    } else {
        SetActive(loadMask, true);
        StartRoutine(GenericLoading(scene, duration), "GenericLoading");
        // Comes after the routine's start because ImageShow books the next change only while
        // isLoading is set, and GenericLoading sets it before its first wait.
        ImageSwitch();
    }
}

std::shared_ptr<engine::AsyncOperation> LoadScene::StartLoad(const std::string& scene) {
    std::shared_ptr<engine::AsyncOperation> op = loader ? loader->LoadAsync(scene) : nullptr;
    if (!op) {
        engine::Debug::LogError("LoadScene: no scene named '" + scene + "'");
        return nullptr;
    }
    // Left on, the scene could open as soon as it was loaded, before the caller's minimum duration
    // had passed.
    op->allowSceneActivation = false;
    return op;
}

void LoadScene::Finish(engine::GameObject* screen) {
    StopTips();
    isLoading = false;
    if (screen) screen->SetActive(false);
    SoundMgr::Instance().PlayBgm(Sounds::Bgm3);
    // Sent last, so that a receiver finds the screen hidden and isLoading already false, and may
    // call Load again.
    GameMsg::Send(Msg::GAME_LOADED);
}

engine::Routine LoadScene::GenericLoading(std::string scene, float duration) {
    StartTips(tipText);
    isLoading = true;
    SetFill(loadFill, 0);
    co_await engine::WaitForSecondsRealtime{waitSecond};
    // The bar covers the wait before activation plus the hold after it. With duration 1 and the
    // desktop loadTime of 1.8 it takes 2.8 s; a slow load keeps the screen up longer with the bar
    // already full.
    FillTo(loadFill, duration + loadTime);
    std::shared_ptr<engine::AsyncOperation> op = StartLoad(scene);
    if (!op) {
        // Nothing to wait for: the screen goes away and the old scene stays.
        StopTips();
        isLoading = false;
        SetActive(loadMask, false);
        co_return;
    }
    co_await engine::WaitForSecondsRealtime{duration};
    // Polled every 0.1 s, so activation comes after duration or at progress 0.9, whichever is
    // later.
    while (op->progress < 0.9f)
        co_await engine::WaitForSecondsRealtime{0.1f};
    op->allowSceneActivation = true;
    co_await engine::WaitForSecondsRealtime{loadTime};
    Finish(loadMask.Get());
}

engine::Routine LoadScene::CityLoading(std::string scene, float duration) {
    // Cleared for each load; a true left from the previous one would let the transition start
    // before this bar has filled.
    allowRedirection = false;
    StartTips(cityTipText);
    isLoading = true;
    SetFill(cityLoadFill, 0);
    co_await engine::WaitForSecondsRealtime{waitSecond};
    // The tween service runs the callback, possibly after this object is gone, hence a ref instead
    // of a bare this.
    engine::Ref<LoadScene> self = this;
    FillTo(cityLoadFill, duration + loadTime).OnComplete([self] {
        if (LoadScene* s = self.Get()) s->allowRedirection = true;
    });
    // A pan from an earlier load may still be running, and two tweens would then write the same x.
    cityTween.Kill();
    if (engine::ui::RectTransform* rt = cityImageRect.Get()) {
        engine::Ref<engine::ui::RectTransform> rect = rt;
        rt->SetAnchoredPosition({startX, rt->anchoredPosition().y});
        // The pan lasts 0.5 s longer than the bar, so the picture is still moving when the bar
        // fills: with duration 0 and loadTime 1.8, 2.3 s against 1.8 s.
        cityTween = engine::TweenService::Current()
                        .FromTo<float>(
                            startX, targetX,
                            [rect](float x) {
                                if (auto* r = rect.Get())
                                    r->SetAnchoredPosition({x, r->anchoredPosition().y});
                            },
                            duration + loadTime + 0.5f)
                        .SetEase(engine::Ease::Linear)
                        .SetUnscaledTime(true)
                        .SetLink([rect] { return rect.Get() != nullptr; });
    }
    std::shared_ptr<engine::AsyncOperation> op = StartLoad(scene);
    if (!op) {
        StopTips();
        isLoading = false;
        SetActive(cityLoadMask, false);
        co_return;
    }
    co_await engine::WaitForSecondsRealtime{duration};
    while (op->progress < 0.9f)
        co_await engine::WaitForSecondsRealtime{0.1f};
    op->allowSceneActivation = true;
    // Must be stored before Play, since the transition takes the step from this field partway
    // through. Until it runs, the mask stays up and isLoading stays true, although the scene may
    // already be open.
    loadingCompletedAction = [this] { Finish(cityLoadMask.Get()); };
    co_await engine::WaitUntil{[this] { return allowRedirection; }};
    if (Cutscene* cut = cityAnimator.Get()) {
        cut->Play();
    } else {
        // Without a transition nothing would ever call the completion step.
        Cutscene::RunCompletion(*this);
    }
    SoundMgr::Instance().PlayBgm(Sounds::TransitionSound);
    engine::Debug::Log("加载完毕进行跳转");
}

void LoadScene::StartTips(engine::Ref<engine::ui::Text> text) {
    // Two tip routines would draw from the same deck and overwrite each other's text.
    StopTips();
    tipRoutine = StartRoutine(TipRoutine(text), "Tips");
}

void LoadScene::StopTips() {
    if (tipRoutine) StopRoutine(tipRoutine);
    tipRoutine = {};
}

void LoadScene::ShowNextTip(engine::ui::Text* text) {
    std::optional<std::string> key = tips.Next();
    if (!key || !text) return;
    const LocalizationManager& loc = LocalizationManager::GetInstance();
    // Prefix and tip are looked up separately, and each falls back to its own key when the table
    // has no entry.
    text->SetText(loc.GetValue("小提示：").value_or("小提示：") + loc.GetValue(*key).value_or(*key));
}

engine::Routine LoadScene::TipRoutine(engine::Ref<engine::ui::Text> text) {
    // Has no end of its own; StopTips ends it through the stored handle.
    for (;;) {
        ShowNextTip(text.Get());
        co_await engine::WaitForSecondsRealtime{3.0f};
    }
}

void LoadScene::ImageSwitch() {
    if (images.empty()) return;
    const int count = int(images.size());
    if (currIndex < 0 || currIndex >= count) currIndex = 0;
    // Wraps round: with three pictures, index 2 is followed by 0. With one picture next equals
    // current, and the fades are skipped.
    nextIndex = currIndex + 1 >= count ? 0 : currIndex + 1;
    auto& tweens = engine::TweenService::Current();
    engine::Ref<engine::ui::Image> current = images[size_t(currIndex)];
    engine::Ref<engine::ui::Image> next = images[size_t(nextIndex)];
    if (nextIndex != currIndex) {
        if (engine::ui::Image* n = next.Get()) SetAlpha(n, 0);
        if (current.Get())
            tweens
                .FromTo<float>(
                    1.0f, 0.0f,
                    [current](float a) {
                        if (auto* i = current.Get()) SetAlpha(i, a);
                    },
                    1.0f)
                .SetUnscaledTime(true)
                .SetLink([current] { return current.Get() != nullptr; })
                .OnComplete([current] {
                    if (auto* i = current.Get()) i->transform()->SetLocalScale({1, 1, 1});
                });
        if (engine::ui::Image* n = next.Get()) {
            n->transform()->SetAsFirstSibling();
            n->transform()->SetLocalScale({1, 1, 1});
            tweens
                .FromTo<float>(
                    0.0f, 1.0f,
                    [next](float a) {
                        if (auto* i = next.Get()) SetAlpha(i, a);
                    },
                    1.0f)
                .SetUnscaledTime(true)
                .SetLink([next] { return next.Get() != nullptr; });
        }
    }
    // Moves on while the fades are still running; they hold their own refs and do not read the
    // index.
    currIndex = nextIndex;
    ImageShow();
}

void LoadScene::ImageShow() {
    if (!isLoading) return;
    engine::Ref<LoadScene> self = this;
    // ImageSwitch and ImageShow call each other in a chain, one change every 4 s. isLoading is
    // tested again when the delay ends, as the load may have finished meanwhile.
    GlobalTool::DelayInvoke(4.0f, engine::Ref<engine::Object>(this), [self] {
        if (LoadScene* s = self.Get(); s && s->isLoading) s->ImageSwitch();
    });
}

}  // namespace game
