#include "game/core/localization/LocalizationImage.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/localization/LocalizedTargets.h"

namespace game {

void LocalizationImage::Start() {
    Apply();
}

void LocalizationImage::Update() {
    if (key != LocalizationManager::GetInstance().language) Apply();
}

void LocalizationImage::Apply() {
    key = LocalizationManager::GetInstance().language;
    ILocalizedImage* target = gameObject()->GetComponent<ILocalizedImage>();
    if (!target) {
        if (!warnedTarget)
            engine::Debug::LogWarning("LocalizationImage: no picture element on the object", name());
        warnedTarget = true;
        return;
    }
    if (key == "zh")
        target->ApplyPicture(zh);
    else if (key == "en")
        target->ApplyPicture(en);
}

}  // namespace game
