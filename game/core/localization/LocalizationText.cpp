/*
 * Writes the text for a key into the object's text element and restores it whenever it differs.
 * Find picks the target, Start writes unconditionally, and Update compares first, which also
 * catches a language change without a callback.
 */
#include "game/core/localization/LocalizationText.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/localization/LocalizedText.h"

namespace game {

void LocalizationText::Find() {
    text = gameObject()->GetComponent<engine::ui::Text>();
    // Cleared so that a Text found now takes the place of an earlier adapter; among several
    // adapters the last one listed wins.
    adapter = nullptr;
    if (!text)
        for (engine::Component* c : gameObject()->GetComponents<engine::Component>())
            if (dynamic_cast<ILocalizedText*>(c)) adapter = c;
    if (!text && !adapter && !warnedTarget) {
        warnedTarget = true;
        engine::Debug::LogWarning("LocalizationText: no text element on the object", name());
    }
}

void LocalizationText::Start() {
    Find();
    Apply(true);
}

void LocalizationText::Update() {
    if (!text && !adapter) Find();  // the element came or went
    Apply(false);
}

void LocalizationText::Apply(bool always) {
    engine::ui::Text* widget = text.Get();
    ILocalizedText* other = widget ? nullptr : dynamic_cast<ILocalizedText*>(adapter.Get());
    if (!widget && !other) return;
    const std::optional<std::string> value = LocalizationManager::GetInstance().GetValue(key);
    if (!value && !warnedKey) {
        warnedKey = true;
        engine::Debug::LogWarning("LocalizationText: no text for key \"" + key + "\"", name());
    }
    const std::string wanted = value.value_or(std::string());
    if (widget) {
        // Writing only on a difference spares the element a SetText every frame.
        if (always || widget->text() != wanted) widget->SetText(wanted);
    } else if (always || other->CurrentText() != wanted) {
        other->ApplyText(wanted);
    }
}

}  // namespace game
