#include "app/StoreNotice.h"

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/partners/View.h"
#include "game/core/sceneflow/MainMgr.h"
#include "game/ui/framework/GameUI.h"
#include "game/ui/menus/MenuViews.h"

namespace app {
namespace {

/// The notice bar of the open scene, showing `text`; false when the scene has none (the splash,
/// a loading screen), so that the notice waits for the next scene.
bool ShowOnNoticeBar(const std::string& text) {
    if (game::MainMgr* menu = game::MainMgr::Instance();
        menu && menu->messageBar.Get() && menu->message.Get()) {
        menu->Show_Message(text);
        return true;
    }
    game::GameUI* ui = game::GameUI::Instance();
    if (!ui) return false;
    auto it = ui->viewDict.find(game::View::MessageView);
    if (it == ui->viewDict.end()) return false;
    auto* bar = dynamic_cast<game::MessageView*>(it->second.Get());
    if (!bar || !bar->messageBar.Get() || !bar->message.Get()) return false;
    bar->Show_Message(text);
    return true;
}

}  // namespace

void StoreNotice::Poll() {
    if (shown || !store.KeepsChangesInMemoryOnly()) return;
    const std::string text = game::LocalizationManager::GetInstance()
                                 .GetValue(kMemoryOnlyNoticeKey)
                                 .value_or(kMemoryOnlyNoticeKey);
    if (!ShowOnNoticeBar(text)) return;
    shown = true;
    engine::Debug::Log("Told the player: " + text);
}

}  // namespace app
