/*
 * Limits image taps by pixel alpha and runs a cross-fading picture cycle. The cycle is a loop of
 * two methods: ImageShow zooms the current picture and books a delayed call, and that call runs
 * ImageSwitch, which fades to the next picture and calls ImageShow again. Engine refs guard the
 * callbacks, since a picture or the component may be gone by the time they run.
 */
#include "game/ui/menus/ImageEffects.h"

#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"

namespace game {
namespace {

// Starts from the image's live alpha and writes back only that channel, so the tint is kept.
// Naming the image as the tween's target is what lets OnDestroy find and kill a running fade.
void FadeTo(engine::ui::Image* img, float alpha, float seconds, std::function<void()> done = nullptr) {
    engine::Ref<engine::ui::Image> ref = img;
    engine::Tween t = engine::TweenService::Current()
                          .To<float>([ref] { return ref.Get() ? ref.Get()->color().a : 0.0f; },
                                     [ref](float a) {
                                         if (auto* i = ref.Get()) {
                                             engine::Color c = i->color();
                                             c.a = a;
                                             i->SetColor(c);
                                         }
                                     },
                                     alpha, seconds)
                          .SetTarget(img)
                          .SetLink([ref] { return ref.Get() != nullptr; });
    if (done) t.OnComplete(std::move(done));
}

void SetAlpha(engine::ui::Image* img, float a) {
    engine::Color c = img->color();
    c.a = a;
    img->SetColor(c);
}

}  // namespace

void ImageHollowOut::Start() {
    if (auto* i = image.Get()) i->alphaHitTestMinimumThreshold = kAlphaThreshold;
}

engine::ui::Image* ImageSwitching::At(int index) const {
    if (index < 0 || index >= int(images.size())) return nullptr;
    return images[size_t(index)].Get();
}

void ImageSwitching::Start() {
    ImageShow();
}

void ImageSwitching::OnDestroy() {
    // The cycle ends with the component: no switch may run on pictures it no longer drives.
    pending.Kill();
    for (const auto& ref : images)
        if (auto* i = ref.Get()) {
            engine::TweenService::Current().KillTweensOf(i);
            engine::TweenService::Current().KillTweensOf(i->transform());
        }
}

void ImageSwitching::ImageShow() {
    engine::ui::Image* current = At(currIndex);
    if (!current) return;
    // At normal game speed the 9 s zoom outlasts the 8 s wait, so the picture is still growing
    // during its 1 s fade-out.
    engine::TransformTweens::ScaleTo(current->transform(), engine::Vector3(kZoom), kZoomSeconds)
        .SetEase(engine::Ease::OutSine);
    engine::Ref<ImageSwitching> self = this;
    pending = engine::TweenService::Current()
                  .DelayedCall(kShowSeconds,
                               [self] {
                                   if (ImageSwitching* s = self.Get()) s->ImageSwitch();
                               })
                  .SetUnscaledTime(true);
}

// With fewer than two pictures, or when one of the pair is missing, no further call is booked and
// the cycle stops.
void ImageSwitching::ImageSwitch() {
    if (images.size() < 2) return;
    // With three pictures, index 1 leads to 2, and index 2 wraps to 0 because 2 + 1 >= 3.
    nextIndex = currIndex + 1 >= int(images.size()) ? 0 : currIndex + 1;
    engine::ui::Image* current = At(currIndex);
    engine::ui::Image* next = At(nextIndex);
    if (!current || !next) return;
    SetAlpha(next, 0);
    engine::Ref<engine::Transform> currentTransform = current->transform();
    FadeTo(current, 0, kFadeSeconds, [currentTransform] {
        if (auto* t = currentTransform.Get()) t->SetLocalScale(engine::Vector3(1));
    });
    // A zoom left over from this picture's last turn would keep overwriting the scale that is
    // reset below.
    engine::TweenService::Current().KillTweensOf(next->transform());
    next->transform()->SetAsFirstSibling();
    next->transform()->SetLocalScale(engine::Vector3(1));
    FadeTo(next, 1, kFadeSeconds);
    // Has to change before ImageShow, which zooms whichever picture currIndex points at.
    currIndex = nextIndex;
    ImageShow();
}

}  // namespace game
