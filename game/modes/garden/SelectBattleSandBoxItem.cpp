/*
 * Keeps a slot's chosen cell and its icon in step: Set and Clear change both together, and
 * Template reads the held cell back. The click listener added by Wire hands the slot to the battle
 * manager.
 */
#include "game/modes/garden/SelectBattleSandBoxItem.h"

#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "game/modes/garden/ClanBattleManager.h"
#include "game/sandbox/select/SandboxSelect.h"

namespace game {

void SelectBattleSandBoxItem::Set(SandboxSelect& cell) {
    selectSandboxsItem = engine::Ref<SandboxSelect>(&cell);
    engine::ui::Image* image = icon.Get();
    if (!image) return;
    const SandboxItemData& d = cell.sandboxItemData;
    // The cell's own rail picture wins; with none, a catalogue key K asks for "item_K". Without a
    // lookup the sprite stays as it was.
    if (spriteOf)
        image->SetSprite(
            spriteOf(!d.bottomRailSprite.empty() ? d.bottomRailSprite : "item_" + cell.CatalogueKey()));
    image->gameObject()->SetActive(true);
}

void SelectBattleSandBoxItem::Clear() {
    selectSandboxsItem.Reset();
    if (engine::ui::Image* image = icon.Get()) {
        image->SetSprite(std::shared_ptr<const engine::ui::Sprite>());
        image->gameObject()->SetActive(false);
    }
}

std::string SelectBattleSandBoxItem::Template() const {
    const SandboxSelect* cell = selectSandboxsItem.Get();
    return cell ? cell->prefab : std::string();
}

void SelectBattleSandBoxItem::Wire() {
    if (wired) return;
    wired = true;
    if (engine::ui::Button* b = btn.Get()) {
        const engine::Ref<SelectBattleSandBoxItem> self(this);
        // Holds a Ref, not `this`, so a click after the slot is gone does nothing.
        b->onClick.AddListener([self] {
            ClanBattleManager* battle = ClanBattleManager::Instance();
            if (SelectBattleSandBoxItem* s = self.Get(); s && battle) battle->SelectSlot(*s);
        });
    }
}

}  // namespace game
