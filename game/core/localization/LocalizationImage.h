#pragma once
// Shows the picture of the current language on the image (engine::ui::Image) of its object: on its
// first frame, and on the next frame after every language change.
//
//   auto* li = go->AddComponent<LocalizationImage>();               // next to an engine::ui::Image
//   li->zh = ...;  li->en = ...;                                     // the two pictures (scene data)

#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Sprite.h"

namespace game {

class LocalizationImage final : public engine::Component {
public:
    /// The language last applied (overwritten on the first frame).
    std::string key;
    std::shared_ptr<const engine::ui::Sprite> zh;  ///< the picture shown in Chinese
    std::shared_ptr<const engine::ui::Sprite> en;  ///< the picture shown in English

    void Start() override;
    void Update() override;

private:
    void Apply();
    bool warnedTarget = false;
};

}  // namespace game
