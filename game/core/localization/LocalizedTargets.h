#pragma once
// What the localization components write into: the text or picture element on their own object.
// The interface's text and image elements implement these (an adapter component on the object
// works too), so the components stay independent of the widget classes.
//
//   class Label : public engine::Component, public ILocalizedText { ... };
//   go->AddComponent<Label>();
//   go->AddComponent<LocalizationText>()->key = "开始";

#include <memory>
#include <string>

#include "engine/ui/Sprite.h"

namespace game {

/// A text element a LocalizationText keeps in the current language.
class ILocalizedText {
public:
    virtual std::string CurrentText() const = 0;
    virtual void ApplyText(const std::string& text) = 0;

protected:
    ~ILocalizedText() = default;
};

/// A picture element a LocalizationImage keeps in the current language.
class ILocalizedImage {
public:
    /// Shows `picture` (null shows none).
    virtual void ApplyPicture(const std::shared_ptr<const engine::ui::Sprite>& picture) = 0;

protected:
    ~ILocalizedImage() = default;
};

}  // namespace game
