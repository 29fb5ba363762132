#pragma once
// The Monkey mode's two panels: the opening panel with its confirm button, and the end panel (with
// the way home) that the money cage opens when it breaks. A scene component, not a view:
//
//   MonkeyView::Instance()->UpdateGameOverState(true);   // the cage is broken

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Selectable.h"

namespace game {

class MonkeyView final : public engine::Component {
public:
    engine::Ref<engine::GameObject> firstPanel, overPanel;
    engine::Ref<engine::ui::Button> confirmBtn, homeBtn;

    /// The scene's instance, or null.
    static MonkeyView* Instance();

    void Awake() override;
    void OnDestroy() override;
    /// Shows the opening panel, hides the end panel.
    void Init();
    void UpdateGameOverState(bool state);
    void OnClick_ConfirmBtn();
    void OnClick_HomeBtn();
};

}  // namespace game
