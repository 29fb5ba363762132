#pragma once
// Two small picture components of the menus:
//
//   ImageHollowOut  taps on the (nearly) transparent pixels of its image pass through to what lies
//                   behind, so a cut-out frame only catches taps on its drawn part
//   ImageSwitching  a slideshow: each picture slowly zooms in, and after 8 s of real time cross-fades
//                   to the next (the last to the first), for as long as the component lives
//
//   go->AddComponent<ImageHollowOut>()->image = frame;
//   auto* show = go->AddComponent<ImageSwitching>();  show->images = {a, b, c};

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

namespace game {

class ImageHollowOut final : public engine::Component {
public:
    engine::Ref<engine::ui::Image> image;
    /// Alpha below which a tap misses.
    static constexpr float kAlphaThreshold = 0.1f;
    void Start() override;
};

class ImageSwitching final : public engine::Component {
public:
    std::vector<engine::Ref<engine::ui::Image>> images;
    int currIndex = 0;
    int nextIndex = 0;

    static constexpr float kZoom = 1.25f;
    static constexpr float kZoomSeconds = 9;
    static constexpr float kShowSeconds = 8;
    static constexpr float kFadeSeconds = 1;

    void Start() override;
    void OnDestroy() override;
    /// Zooms the current picture and plans the switch.
    void ImageShow();
    /// Cross-fades to the next picture and shows it.
    void ImageSwitch();

private:
    engine::ui::Image* At(int index) const;
    engine::Tween pending;
};

}  // namespace game
