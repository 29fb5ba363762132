#pragma once
// What LocalizationText writes into: the text element on its own object (the element itself, or an
// adapter component beside it).
//
//   class Label : public engine::Component, public ILocalizedText { ... };
//   go->AddComponent<Label>();
//   go->AddComponent<LocalizationText>()->key = "开始";

#include <string>

namespace game {

/// A text element a LocalizationText keeps in the current language.
class ILocalizedText {
public:
    virtual std::string CurrentText() const = 0;
    virtual void ApplyText(const std::string& text) = 0;

protected:
    ~ILocalizedText() = default;
};

}  // namespace game
