#pragma once
// One selection slot of the faction battle: the item cell chosen for it, the slot's icon and its
// button (pressing it makes the slot the one the next chosen cell goes into).

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine::ui {
class Button;
class Image;
struct Sprite;
}  // namespace engine::ui

namespace game {

class SandboxSelect;

class SelectBattleSandBoxItem final : public engine::Component {
public:
    engine::Ref<SandboxSelect> selectSandboxsItem;
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Button> btn;
    /// Looks a picture up by name (scene data; without it the icon shows no picture).
    std::function<std::shared_ptr<const engine::ui::Sprite>(const std::string&)> spriteOf;

    /// Holds `cell` and shows its bottom-rail picture as the icon.
    void Set(SandboxSelect& cell);
    /// No cell; the icon hidden and emptied.
    void Clear();
    /// A cell is held (and still exists).
    bool Filled() const { return selectSandboxsItem.Get() != nullptr; }
    /// The object template of the held cell, or empty.
    std::string Template() const;

    /// Pressing the button makes this slot the battle's current one (once; the battle manager
    /// calls it at start, so a slot on a panel that was never shown answers too).
    void Wire();

private:
    bool wired = false;
};

}  // namespace game
