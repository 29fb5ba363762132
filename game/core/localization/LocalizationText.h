#pragma once
// Keeps the text element on its object in the current language: on its first frame and whenever
// the element's text differs from the table's text of `key` (a language change, or someone else
// writing the element), it writes the table's text again. A key the table lacks shows an empty
// text (with one warning naming the key).
//
//   go->AddComponent<LocalizationText>()->key = "已清除所有对象";   // next to an ILocalizedText

#include <string>

#include "engine/scene/Component.h"

namespace game {

class ILocalizedText;

class LocalizationText final : public engine::Component {
public:
    /// The key in "My/lang" (scene data).
    std::string key;

    void Start() override;
    void Update() override;

private:
    void Apply(bool always);
    ILocalizedText* Target();
    bool warnedKey = false, warnedTarget = false;
};

}  // namespace game
