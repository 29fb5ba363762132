/*
 * Sets the game language from the publisher channel, then loads NextScene either at once or after
 * the notice has been up for a fixed real-time wait. Start makes the choice and ShowNotice is the
 * slower branch.
 */
#include "game/core/sceneflow/Health.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/publisher/Constant.h"

namespace game {

bool Health::SkipsNotice(const std::string& channel) {
    return channel == "none" || channel == "overseas" || channel == "hwedu";
}

void Health::Start() {
    const std::string channel = Constant::Instance().getChannel();
    // The language follows the channel at every launch.
    LocalizationManager::GetInstance().setLang(channel == "overseas" ? "en" : "zh");
    if (SkipsNotice(channel)) {
        if (engine::GameObject* panel = health.Get()) panel->SetActive(false);
        engine::SceneManager::LoadScene(NextScene);
        // Going on would start ShowNotice as well, which shows the panel again and asks for
        // NextScene a second time.
        return;
    }
    StartRoutine(ShowNotice(), "ShowNotice");
}

engine::Routine Health::ShowNotice() {
    if (engine::GameObject* panel = health.Get()) {
        panel->SetActive(true);
        // A missing "Agency" child or Text only leaves the name unset; the wait and the scene load
        // still follow.
        if (engine::Transform* agency = panel->transform()->Find("Agency"))
            if (auto* text = agency->gameObject()->GetComponent<engine::ui::Text>())
                text->SetText(Constant::Instance().getRuanZhu());
    }
    co_await engine::WaitForSecondsRealtime{noticeSeconds};
    engine::SceneManager::LoadScene(NextScene);
}

}  // namespace game
