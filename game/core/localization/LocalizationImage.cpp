/*
 * Polls the manager's language each frame and swaps the sprite when it differs from the language
 * last applied; a language other than zh or en leaves the sprite alone.
 */
#include "game/core/localization/LocalizationImage.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/core/localization/LocalizationManager.h"

namespace game {

void LocalizationImage::Start() {
    Apply();
}

void LocalizationImage::Update() {
    if (key != LocalizationManager::GetInstance().language) Apply();
}

void LocalizationImage::Apply() {
    // Set before the image is looked up, so a missing image is not sought again until the language
    // changes.
    key = LocalizationManager::GetInstance().language;
    engine::ui::Image* target = gameObject()->GetComponent<engine::ui::Image>();
    if (!target) {
        if (!warnedTarget) engine::Debug::LogWarning("LocalizationImage: no image on the object", name());
        warnedTarget = true;
        return;
    }
    if (key == "zh")
        target->SetSprite(zh);
    else if (key == "en")
        target->SetSprite(en);
}

}  // namespace game
