#include "app/StoreNotice.h"

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "game/core/partners/View.h"
#include "game/core/sceneflow/MainMgr.h"
#include "game/ui/framework/GameUI.h"
#include "game/ui/menus/MenuViews.h"

namespace app {
namespace {

/// The notice bar of the open scene, showing the notice; false when the scene has none (the
/// splash, a loading screen), so that the notice waits for the next scene. The bars take the
/// text-table key and show it in the player's language.
bool ShowOnNoticeBar() {
    if (game::MainMgr* menu = game::MainMgr::Instance();
        menu && menu->messageBar.Get() && menu->message.Get()) {
        menu->Show_Message(kMemoryOnlyNoticeKey);
        return true;
    }
    game::GameUI* ui = game::GameUI::Instance();
    if (!ui) return false;
    auto it = ui->viewDict.find(game::View::MessageView);
    if (it == ui->viewDict.end()) return false;
    auto* bar = dynamic_cast<game::MessageView*>(it->second.Get());
    if (!bar || !bar->messageBar.Get() || !bar->message.Get()) return false;
    bar->Show_Message(kMemoryOnlyNoticeKey);
    return true;
}

}  // namespace

void StoreNotice::Poll() {
    if (shown || !store.KeepsChangesInMemoryOnly()) return;
    if (!ShowOnNoticeBar()) return;
    shown = true;
    engine::Debug::Log(std::string("Told the player: ") + kMemoryOnlyNoticeKey);
}

}  // namespace app
