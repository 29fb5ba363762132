#pragma once
// Keeps the text element on its object in the current language: on its first frame and whenever
// the element's text differs from the table's text of `key` (a language change, or someone else
// writing the element), it writes the table's text again. A key the table lacks shows an empty
// text (with one warning naming the key). The element is the object's engine::ui::Text, or else a
// component implementing ILocalizedText.
//
//   go->AddComponent<engine::ui::Text>();
//   go->AddComponent<LocalizationText>()->key = "已清除所有对象";

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine::ui {
class Text;
}  // namespace engine::ui

namespace game {

class LocalizationText final : public engine::Component {
public:
    /// The key in "My/lang" (scene data).
    std::string key;

    void Start() override;
    void Update() override;

private:
    void Find();
    void Apply(bool always);
    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::Component> adapter;  // an ILocalizedText, when the object has no Text
    bool warnedKey = false, warnedTarget = false;
};

}  // namespace game
