#include "game/core/localization/LocalizationText.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/localization/LocalizedText.h"

namespace game {

ILocalizedText* LocalizationText::Target() {
    ILocalizedText* t = gameObject()->GetComponent<ILocalizedText>();
    if (!t && !warnedTarget) {
        warnedTarget = true;
        engine::Debug::LogWarning("LocalizationText: no text element on the object", name());
    }
    return t;
}

void LocalizationText::Start() {
    Apply(true);
}

void LocalizationText::Update() {
    Apply(false);
}

void LocalizationText::Apply(bool always) {
    ILocalizedText* target = Target();
    if (!target) return;
    const std::optional<std::string> value = LocalizationManager::GetInstance().GetValue(key);
    if (!value && !warnedKey) {
        warnedKey = true;
        engine::Debug::LogWarning("LocalizationText: no text for key \"" + key + "\"", name());
    }
    const std::string text = value.value_or(std::string());
    if (always || target->CurrentText() != text) target->ApplyText(text);
}

}  // namespace game
