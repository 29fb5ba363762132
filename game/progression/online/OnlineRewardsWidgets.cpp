/*
 * Creates the side-bar button and the hidden step panel under a canvas and stores the widgets in
 * the manager's fields, so the manager can update them later without searching the scene. The work
 * is one pass: sprites first, then the side-bar button, then the panel with its frame and a row of
 * cells. The manager's step data is read during that pass to size the frame and fill in the
 * amounts. The close button is the one control that gets its handler here. The caller receives the
 * two root objects.
 */
#include "game/progression/online/OnlineRewardsWidgets.h"

#include <algorithm>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/progression/common/ProgressionText.h"
#include "game/progression/online/OnlineRewardsMgr.h"
#include "game/ui/kit/UiKit.h"

namespace game {

using engine::GameObject;
using engine::ui::ImageType;
using engine::ui::TextAlign;
using namespace UiColors;

// The number of cells and their amounts are read once, so steps set after this call do not appear.
// rewardsNum needs at least as many entries as rewardRequirements, because one index runs over
// both.
OnlineRewardsScreens BuildOnlineRewardsScreens(OnlineRewardsMgr& mgr, GameObject* canvas) {
    UiKit kit;
    OnlineRewardsScreens out;
    mgr.unclaimableSprite = kit.Sprite("icon_coin");
    mgr.claimableSprite = kit.Sprite("icon_diamond");
    mgr.smallClaimedSprite = kit.Sprite("icon_check");
    mgr.bigClaimedSprite = kit.Sprite("icon_star");

    // The side-bar button: icon above, state text below, the exclamation mark at its corner.
    engine::ui::Image* face = kit.Picture(canvas, "OnlineRewardsButton", "panel_dark");
    GameObject* sidebar = face->gameObject();
    UiKit::Place(sidebar, {1, 0.62f}, {1, 0.62f}, {1, 0.5f}, {-24, 0}, {250, 200});
    mgr.sidebarButton = sidebar->AddComponent<engine::ui::Button>();
    engine::ui::Image* icon = kit.Picture(sidebar, "Icon", "icon_coin", ImageType::Simple);
    UiKit::Place(icon->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -12}, {84, 84});
    // The icon lies over the button's face, so it is taken out of hit testing and taps land on the
    // face below it.
    icon->raycastTarget = false;
    mgr.sidebarIcon = icon;
    engine::ui::Text* status = UiKit::Label(sidebar, "Status", {}, 28, kWhite, TextAlign::MiddleCenter);
    // The anchors span the parent's full width, so the -16 is an inset and not a size: 250 wide
    // minus 16 leaves 234 for the text.
    UiKit::Place(status->gameObject(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-16, 92});
    mgr.sidebarStatusText = status;
    engine::ui::Image* mark = kit.Picture(sidebar, "Exclamation", "circle", ImageType::Simple, kRed);
    UiKit::Place(mark->gameObject(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {-10, -8}, {44, 44});
    mark->raycastTarget = false;
    engine::ui::Text* bang =
        UiKit::Label(mark->gameObject(), "Mark", {}, 32, kWhite, TextAlign::MiddleCenter);
    bang->SetText("!");
    bang->gameObject()->GetComponent<engine::ui::RectTransform>()->StretchToParent();
    mgr.exclamationMark = mark->gameObject();
    mark->gameObject()->SetActive(false);

    // The panel: a shade that takes the taps, a frame with one cell per step and a close button.
    GameObject* panel = UiKit::Ui("OnlineRewardsPanel", canvas);
    panel->GetComponent<engine::ui::RectTransform>()->StretchToParent();
    panel->AddComponent<engine::ui::Image>()->SetColor(kShade);
    engine::ui::Image* frame = kit.Picture(panel, "Frame", "panel");
    const size_t steps = mgr.rewardRequirements.size();
    const float cell = 230, gap = 24;
    // Three steps give 3 * 254 + 80 = 842. Two steps would give 588, so the floor of 700 applies
    // and the header and close button keep their room.
    const float width = std::max(700.0f, float(steps) * (cell + gap) + 80);
    UiKit::Place(frame->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {width, 480});
    engine::ui::Text* header =
        UiKit::Label(frame->gameObject(), "Header", "在线奖励", 44, kInk, TextAlign::MiddleCenter);
    UiKit::Place(header->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -16}, {0, 70});
    engine::ui::Image* close = kit.Picture(frame->gameObject(), "Close", "icon_close", ImageType::Simple);
    UiKit::Place(close->gameObject(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {-40, -46}, {72, 72});
    // The handler holds a Ref instead of the reference parameter, so a press after the manager is
    // gone finds null and does nothing.
    const engine::Ref<OnlineRewardsMgr> ref = &mgr;
    close->gameObject()->AddComponent<engine::ui::Button>()->onClick.AddListener([ref] {
        if (OnlineRewardsMgr* m = ref.Get()) m->OpenOrCloseView(false);
    });

    GameObject* row = UiKit::Ui("Steps", frame->gameObject());
    // The row is 80 narrower than the computed frame width, which leaves 40 on each side when
    // centred.
    UiKit::Place(row, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 50}, {float(steps) * (cell + gap), 300});
    auto* layout = row->AddComponent<engine::ui::HorizontalLayoutGroup>();
    layout->spacing = gap;
    layout->childForceExpandHeight = true;
    // Emptied first so that entry i belongs to step i even when the screens are built again for
    // the same manager.
    mgr.rewardImages.clear();
    mgr.rewardTexts.clear();
    for (size_t i = 0; i < steps; ++i) {
        engine::ui::Image* slot = kit.Picture(row, "Step" + std::to_string(i), "slot");
        slot->gameObject()->GetComponent<engine::ui::RectTransform>()->SetSizeDelta({cell, 300});
        engine::ui::Image* picture =
            kit.Picture(slot->gameObject(), "Picture", "icon_diamond", ImageType::Simple);
        UiKit::Place(picture->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -24}, {110, 110});
        picture->raycastTarget = false;
        engine::ui::Text* amount =
            UiKit::Label(slot->gameObject(), "Amount", {}, 34, kInk, TextAlign::MiddleCenter);
        UiKit::Place(amount->gameObject(), {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, -30}, {0, 50});
        amount->SetText(FormatPlaces("x{0}", {std::to_string(mgr.rewardsNum[i])}));
        engine::ui::Text* text =
            UiKit::Label(slot->gameObject(), "Text", {}, 28, kInk, TextAlign::MiddleCenter);
        UiKit::Place(text->gameObject(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 18}, {-12, 56});
        // Both lists grow once per pass, in step order, which keeps their indices in line with
        // rewardRequirements and rewardsNum.
        mgr.rewardImages.push_back(picture);
        mgr.rewardTexts.push_back(text);
    }
    mgr.OnlineRewardsPanel = panel;
    panel->SetActive(false);
    out.sidebar = sidebar;
    out.panel = panel;
    return out;
}

}  // namespace game
