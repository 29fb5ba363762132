/*
 * Builds the item box, its detail dialog and the menu's teaser card in code, for a game canvas or
 * for the main menu. BuildGameSandbox and BuildMenuSandbox follow one path: create the manager,
 * add the box view, let BuildBox fill it with tabs, grids and catalogue cells, then build the
 * detail. The widgets reach the views through their Ref fields, and the toggle and panel lists
 * must keep the order that Kinds gives. Cells are named by a prefix and their key, and BoxStage
 * finds them by that name some frames later.
 */
#include "content/scenes/boxes/SandboxScreens.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/game/GameMgr.h"
#include "game/player/weapons/WeaponNames.h"
#include "game/sandbox/boxes/BoxViews.h"
#include "game/sandbox/catalogue/SandboxItemDataContainer.h"
#include "game/sandbox/manager/SandboxMgr.h"
#include "game/sandbox/select/SandboxSelect.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/menus/MenuViews.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::ImageType;
using engine::ui::RectTransform;
using engine::ui::Slider;
using engine::ui::Text;
using engine::ui::TextAlign;
using engine::ui::Toggle;
using game::UiKit;
namespace UiColors = game::UiColors;

// The box's geometry on the 1920x1080 reference.
constexpr Vector2 kBoxSize{1720, 820};  // fits the wide phone screen's height too
constexpr float kTabWidth = 250;
constexpr Vector2 kCellSize{250, 300};
constexpr float kCellGap = 22;
// Five columns take 5 * 250 + 4 * 22 = 1338 units. The viewport in BuildBox is 1720 - (250 + 70) -
// 40 = 1360 wide, so the grid fits with 22 to spare, while a sixth column would need 1610. Check
// this sum when the cell, gap, tab or box width changes.
constexpr int kColumns = 5;
// The tabs and the viewport both start this far below the panel's top and stop 40 above its
// bottom, which leaves them 820 - 130 - 40 = 650 units of height.
constexpr float kTop = 130;  // title band

GameObject* FullScreen(GameObject* parent, const std::string& name) {
    GameObject* go = UiKit::Ui(name, parent);
    UiKit::Rt(go)->StretchToParent();
    return go;
}

/// The shade behind a dialog: it also keeps taps from reaching what is under it.
void Shade(UiKit& kit, GameObject* view) {
    // The picture stays a raycast target, unlike the decorative icons and labels below, and that
    // is what holds the taps back. Callers add it before the dialog's panel so that it lies behind
    // the panel.
    Image* shade = kit.Picture(view, "Shade", "white", ImageType::Simple, UiColors::kShade);
    UiKit::Rt(shade->gameObject())->StretchToParent();
}

// The order must match Kinds, because BuildBox reads both lists with one index. With buildings,
// their label takes index 4 and moves weapons and ammunition from 4 and 5 to 5 and 6.
std::vector<std::string> KindLabels(bool withBuildings) {
    std::vector<std::string> l = {"纸片人", "敌人", "盟友", "载具"};
    if (withBuildings) l.push_back("建筑");
    l.push_back("武器");
    l.push_back("弹药");
    return l;
}

// The length of this list drives the loop in BuildBox: seven kinds with buildings, six without. A
// kind added here also needs its label in KindLabels and, at the same position, a toggle and a
// panel in the lists the callers pass.
std::vector<game::SandboxType> Kinds(bool withBuildings) {
    using T = game::SandboxType;
    std::vector<T> k = {T::Paper, T::Enemy, T::Allies, T::Vehicle};
    if (withBuildings) k.push_back(T::Building);
    k.push_back(T::Weapon);
    k.push_back(T::Ammo);
    return k;
}

/// The quality backgrounds and currency icons every cell and the detail show.
template <class Widgets>
void Pictures(UiKit& kit, Widgets& w) {
    // A template, because the cells and the detail view are filled through the same four field
    // names.
    w.R_BGSprite = kit.Sprite("quality_green");
    w.SR_BGSprite = kit.Sprite("quality_blue");
    w.SSR_BGSprite = kit.Sprite("quality_purple");
    w.SHR_BGSprite = kit.Sprite("quality_orange");
}

// Adds the two currency icons on top of the shared backgrounds; BuildDetail calls Pictures alone
// and so sets just the four.
void CellPictures(UiKit& kit, game::SandboxCell& cell) {
    Pictures(kit, cell);
    cell.diamondSprite = kit.Sprite("icon_diamond");
    cell.destroySprite = kit.Sprite("icon_coin");
}

/// The look-up fields of a cell for a record of `type` keyed `key`; false for a key the game has
/// no weapon or ammunition kind of.
bool SetItem(game::SandboxCell& cell, game::SandboxType type, const std::string& key) {
    // Set before the key is checked, so a false result leaves a half-filled cell behind; BuildCell
    // destroys it.
    cell.type = type;
    switch (type) {
        case game::SandboxType::Weapon:
            // Finds the enumerator by comparing the key with the name of each value from 1 to
            // Sword_3. The bound is a named enumerator, so a weapon added after Sword_3 is not
            // found until the bound moves with it.
            for (int i = 1; i <= int(game::Weapons::Sword_3); ++i)
                if (game::WeaponKey(game::Weapons(i)) == key) {
                    cell.weapon = game::Weapons(i);
                    return true;
                }
            return false;
        case game::SandboxType::Ammo:
            // The same search over the ammunition kinds, with the same condition: the enumerator
            // in the bound has to stay the last one that may be looked up.
            for (int i = 1; i <= int(game::WeaponBulletType::飞机弹药); ++i)
                if (game::WeaponBulletTypeName(game::WeaponBulletType(i)) == key) {
                    cell.bulletType = game::WeaponBulletType(i);
                    return true;
                }
            return false;
        default:
            // The other kinds are looked up by prefab path and the key is not checked here:
            // "EnemyImp" would become "Sandbox/EnemyImp", and the result is true for whatever key
            // comes in.
            cell.prefab = "Sandbox/" + key;
            return true;
    }
}

/// One cell: quality background, picture, name, type, price, video marker, selection frame and
/// the info button; the whole card is the cell's button.
template <class Cell>
Cell* BuildCell(UiKit& kit, GameObject* panel, game::SandboxType type, const std::string& key) {
    // The prefix depends on the cell class, so a game cell and a menu cell with the same key have
    // different names. BoxStage compares the full name, so a change here also has to reach the
    // scenes that pass a cell name.
    GameObject* go = UiKit::Ui(
        (std::is_same_v<Cell, game::SandboxSelect> ? "SandboxSelect_" : "MenuSandboxSelect_") + key, panel);
    UiKit::Rt(go)->SetSizeDelta(kCellSize);
    auto* cell = go->AddComponent<Cell>();
    if (!SetItem(*cell, type, key)) {
        // Removed at once, so that the grid does not keep an empty slot for a key without a weapon
        // or ammunition kind.
        engine::DestroyImmediate(go);
        return nullptr;
    }
    CellPictures(kit, *cell);
    Image* bg = kit.Picture(go, "BG", "quality_green", ImageType::Sliced);
    UiKit::Rt(bg->gameObject())->StretchToParent();
    cell->bg = bg;
    Image* icon = kit.Picture(go, "Icon", "white", ImageType::Simple);
    icon->preserveAspect = true;
    // The icon and the other decorations of the card ignore taps, so that a tap on them counts for
    // the background, the target graphic of the card's button. The info button is the exception
    // and takes its own.
    icon->raycastTarget = false;
    // Hangs 40 below the top edge and is 130 high, so in the 300-high card it ends 130 above the
    // bottom. The name covers 56 to 124 there, which leaves 6 units between them.
    UiKit::Place(icon->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -40}, {160, 130});
    cell->itemIcon = icon;
    // Room for two lines: some names wrap in English.
    Text* name = UiKit::Label(go, "Name", {}, 26, UiColors::kWhite, TextAlign::MiddleCenter);
    UiKit::Place(name->gameObject(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 56}, {-20, 68});
    name->raycastTarget = false;
    cell->nameText = name;
    Image* price = kit.Picture(go, "PriceIcon", "icon_diamond", ImageType::Simple);
    // The pivot is the icon's lower right corner, which puts its right edge 8 left of the card's
    // centre. The price text hangs on that edge with an offset of 10 and so starts 2 right of the
    // centre.
    UiKit::Place(price->gameObject(), {0.5f, 0}, {0.5f, 0}, {1, 0}, {-8, 12}, {44, 44});
    price->raycastTarget = false;
    cell->priceIcon = price;
    Text* cost = UiKit::Label(price->gameObject(), "Price", {}, 30, UiColors::kGold, TextAlign::MiddleLeft);
    UiKit::Place(cost->gameObject(), {1, 0}, {1, 1}, {0, 0.5f}, {10, 0}, {110, 0});
    cost->raycastTarget = false;
    cell->priceText = cost;
    Image* video = kit.Picture(go, "Video", "icon_video", ImageType::Simple);
    UiKit::Place(video->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 10}, {56, 48});
    video->raycastTarget = false;
    cell->video = video->gameObject();
    Image* frame = kit.Picture(go, "Highlight", "frame_select", ImageType::Sliced);
    // Negative insets push the frame 6 units out on each side, to 262 by 312. Two neighbouring
    // frames still keep 22 - 12 = 10 units between them.
    UiKit::Rt(frame->gameObject())->StretchToParent({-6, -6}, {-6, -6});
    frame->raycastTarget = false;
    cell->highlight = frame->gameObject();
    frame->gameObject()->SetActive(false);
    Button* info = kit.IconButton(go, "InfoBtn", "icon_plus");
    UiKit::Place(info->gameObject(), {1, 1}, {1, 1}, {1, 1}, {-6, -6}, {64, 64});
    cell->InfoBtn = info->gameObject();
    // The info button and the selection frame both start hidden; the cell holds them in InfoBtn
    // and highlight to show them when needed.
    info->gameObject()->SetActive(false);
    auto* button = go->AddComponent<Button>();
    button->targetGraphic = bg;
    // The listener keeps a reference and not the raw pointer, so a click that comes after the cell
    // is gone does nothing.
    engine::Ref<Cell> ref(cell);
    button->onClick.AddListener([ref] {
        if (Cell* c = ref.Get()) c->Selected();
    });
    return cell;
}

/// A box's frame: the shade, the panel, its title, the close button, the tab column and the scroll
/// view whose content holds one grid panel per kind, filled with a cell per catalogue record.
template <class View, class Cell>
void BuildBox(UiKit& kit, View& view, bool withBuildings, std::vector<engine::Ref<Toggle>*> toggles,
              std::vector<engine::Ref<GameObject>*> panels) {
    // The two lists hold the addresses of the view's own Ref fields, and the loop below writes
    // through them. They are indexed without a check, so each needs at least as many entries as
    // Kinds returns, in the same order.
    GameObject* go = view.gameObject();
    Shade(kit, go);
    Image* panel = kit.Picture(go, "Panel", "panel", ImageType::Sliced);
    UiKit::Place(panel->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kBoxSize);
    GameObject* p = panel->gameObject();
    Text* title = UiKit::Label(p, "Title", "道具箱", 56, UiColors::kInk, TextAlign::MiddleCenter);
    UiKit::Place(title->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -22}, {600, 84});
    Button* close = kit.IconButton(p, "CloseBtn", "icon_close");
    UiKit::Place(close->gameObject(), {1, 1}, {1, 1}, {1, 1}, {-24, -24}, {104, 104});
    view.closeBtn = close;

    // The balance, top left.
    Image* diamonds = kit.Picture(p, "Diamonds", "panel_dark", ImageType::Sliced);
    UiKit::Place(diamonds->gameObject(), {0, 1}, {0, 1}, {0, 1}, {40, -28}, {250, 76});
    Image* gem = kit.Picture(diamonds->gameObject(), "Icon", "icon_diamond", ImageType::Simple);
    UiKit::Place(gem->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {10, 0}, {56, 56});
    Text* num = UiKit::Label(diamonds->gameObject(), "DiamondNum", {}, 38, UiColors::kCyan,
                             TextAlign::MiddleLeft, "0");
    // Stretched over its parent with 76 cut off on the left and 10 on the right: 250 - 86 = 164
    // units are left for the digits, beginning 10 after the gem, which ends at 66.
    UiKit::Place(num->gameObject(), {0, 0}, {1, 1}, {0, 0.5f}, {76, 0}, {-86, 0});
    view.diamondNum = num;

    // The tab column on the left.
    GameObject* tabs = UiKit::Ui("Tabs", p);
    // The column covers 40 to 290 from the panel's left edge, and the viewport starts at 250 + 70
    // = 320, so 30 units separate them.
    UiKit::Place(tabs, {0, 0}, {0, 1}, {0, 1}, {40, -kTop}, {kTabWidth, -kTop - 40});
    tabs->AddComponent<engine::ui::RectMask>();
    GameObject* tabList = UiKit::Ui("TabList", tabs);
    UiKit::Place(tabList, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto* tabColumn = tabList->AddComponent<engine::ui::VerticalLayoutGroup>();
    tabColumn->spacing = 10;
    tabColumn->childForceExpandHeight = false;
    // The list grows with its tabs: seven need 7 * 78 + 6 * 10 = 606 units and fit the 650 of the
    // column, so scrolling starts to matter from an eighth tab on (694).
    tabList->AddComponent<engine::ui::ContentSizeFitter>()->verticalFit = engine::ui::FitMode::PreferredSize;
    auto* tabScroll = tabs->AddComponent<engine::ui::ScrollRect>();
    tabScroll->content = UiKit::Rt(tabList);
    tabScroll->horizontal = false;
    view.menuScrollRect = tabScroll;
    // One group for all tabs, which ties them together so that choosing one releases the other.
    auto* group = tabList->AddComponent<engine::ui::ToggleGroup>();

    // The cells' scroll view on the right.
    GameObject* viewport = UiKit::Ui("Viewport", p);
    UiKit::Place(viewport, {0, 0}, {1, 1}, {0, 1}, {kTabWidth + 70, -kTop},
                 {-(kTabWidth + 70) - 40, -kTop - 40});
    viewport->AddComponent<engine::ui::RectMask>();
    GameObject* content = UiKit::Ui("Content", viewport);
    UiKit::Place(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 800});
    auto* scroll = viewport->AddComponent<engine::ui::ScrollRect>();
    scroll->content = UiKit::Rt(content);
    scroll->horizontal = false;
    scroll->movementType = engine::ui::MovementType::Clamped;
    view.viewScrollRect = scroll;
    view.viewContent = UiKit::Rt(content);

    // Loaded once per box. This local pointer keeps the catalogue alive while the loop walks the
    // lists inside it; the cells take just the key from an entry.
    std::shared_ptr<game::SandboxItemDataContainer> catalogue = game::SandboxItemDataContainer::Load();
    const std::vector<std::string> labels = KindLabels(withBuildings);
    const std::vector<game::SandboxType> kinds = Kinds(withBuildings);
    for (size_t i = 0; i < kinds.size(); ++i) {
        Image* tabBg = kit.Picture(tabList, "Tab" + std::to_string(i), "button_blue", ImageType::Sliced);
        UiKit::Rt(tabBg->gameObject())->SetSizeDelta({kTabWidth, 78});
        // The layout group asks for a preferred height, so the 78 is given here as well as in the
        // size; the fitter adds up these values.
        tabBg->gameObject()->AddComponent<engine::ui::LayoutElement>()->sizes.preferredHeight = 78;
        Image* on = kit.Picture(tabBg->gameObject(), "On", "button_orange", ImageType::Sliced);
        UiKit::Rt(on->gameObject())->StretchToParent();
        // The orange face lies over the blue one and is the graphic the toggle shows while it is
        // on. It lets taps through to the blue picture below, which is the toggle's target.
        on->raycastTarget = false;
        Text* label = UiKit::Label(tabBg->gameObject(), "Label", labels[i], 34, UiColors::kWhite,
                                   TextAlign::MiddleCenter);
        UiKit::Rt(label->gameObject())->StretchToParent({8, 4}, {8, 4});
        label->raycastTarget = false;
        auto* toggle = tabBg->gameObject()->AddComponent<Toggle>();
        toggle->targetGraphic = tabBg;
        toggle->graphic = on;
        toggle->SetGroup(group);
        // Sets the starting tab without calling listeners. It has to agree with the SetActive(i ==
        // 0) of the grids below, or the marked tab and the visible grid would differ.
        toggle->SetIsOnWithoutNotify(i == 0);
        *toggles[i] = toggle;

        GameObject* grid = UiKit::Ui("Panel" + labels[i], content);
        UiKit::Place(grid, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
        auto* layout = grid->AddComponent<engine::ui::GridLayoutGroup>();
        layout->cellSize = kCellSize;
        layout->spacing = {kCellGap, kCellGap};
        layout->constraint = engine::ui::GridLayoutGroup::Constraint::FixedColumnCount;
        layout->constraintCount = kColumns;
        // The grid's height follows its rows: 12 cells in five columns make three rows, 3 * 300 +
        // 2 * 22 = 944 units.
        grid->AddComponent<engine::ui::ContentSizeFitter>()->verticalFit = engine::ui::FitMode::PreferredSize;
        *panels[i] = grid;
        grid->SetActive(i == 0);
        // A kind without a list in the catalogue keeps its tab and an empty grid. Entries that
        // BuildCell turns down are passed over, as its result is not used here.
        if (const game::SandboxItemDataContainer::List* list = catalogue->ItemsOf(kinds[i]))
            for (const auto& entry : *list)
                BuildCell<Cell>(kit, grid, kinds[i], entry->data.prefabName);
    }
    if (GameObject* first = panels[0]->Get()) view.defaultViewContent = UiKit::Rt(first);
}

/// A stat row of the detail: its name, a bar and the number.
void StatRow(UiKit& kit, GameObject* parent, const char* key, float y, engine::Color color,
             engine::Ref<Slider>& bar, engine::Ref<Text>& number) {
    // y is the row's middle, counted from the panel's top and therefore negative. Across, the name
    // covers 400 to 530, the bar 540 to 800, and the number starts at 816 and ends 30 before the
    // panel's right edge.
    Text* name =
        UiKit::Label(parent, std::string("Stat") + key, key, 34, UiColors::kInk, TextAlign::MiddleLeft);
    UiKit::Place(name->gameObject(), {0, 1}, {0, 1}, {0, 0.5f}, {400, y}, {130, 50});
    Image* back = kit.Picture(parent, std::string("Bar") + key, "bar_back", ImageType::Sliced);
    UiKit::Place(back->gameObject(), {0, 1}, {0, 1}, {0, 0.5f}, {540, y}, {260, 34});
    auto* slider = back->gameObject()->AddComponent<Slider>();
    // The slider serves as a gauge, so the player must not be able to drag it.
    slider->SetInteractable(false);
    GameObject* area = UiKit::Ui("FillArea", back->gameObject());
    UiKit::Rt(area)->StretchToParent({4, 4}, {4, 4});
    Image* fill = kit.Picture(area, "Fill", "bar_fill", ImageType::Sliced, color);
    UiKit::Rt(fill->gameObject())->StretchToParent();
    fill->raycastTarget = false;
    slider->fillRect = UiKit::Rt(fill->gameObject());
    // The caller passes its view's own fields by reference, so this assignment and the one for the
    // number below are what connect the row to the view.
    bar = slider;
    Text* value =
        UiKit::Label(parent, std::string("Value") + key, {}, 30, UiColors::kInk, TextAlign::MiddleLeft);
    UiKit::Place(value->gameObject(), {0, 1}, {1, 1}, {0, 0.5f}, {816, y}, {-846, 50});
    number = value;
}

// Builds the dialog once and hands its widgets to the view; most texts start empty and the
// pictures are starting values, as no item is known yet. The left side holds the picture, the
// right side the name, type, stats and price, and the lower part the buy panel.
game::SandboxItemView* BuildDetail(UiKit& kit, GameObject* canvas) {
    GameObject* go = FullScreen(canvas, "SandboxItemView");
    auto* view = go->AddComponent<game::SandboxItemView>();
    Shade(kit, go);
    Pictures(kit, *view);
    Image* panel = kit.Picture(go, "SandboxItemPanel", "panel", ImageType::Sliced);
    UiKit::Place(panel->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1160, 780});
    GameObject* p = panel->gameObject();
    view->sandboxItemPanel = p;
    Button* close = kit.IconButton(p, "CloseBtn", "icon_close");
    UiKit::Place(close->gameObject(), {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {96, 96});
    view->closeBtn = close;

    Image* bg = kit.Picture(p, "BG", "quality_green", ImageType::Sliced);
    UiKit::Place(bg->gameObject(), {0, 1}, {0, 1}, {0, 1}, {50, -60}, {320, 360});
    view->sandboxItemBG = bg;
    Image* icon = kit.Picture(bg->gameObject(), "Icon", "white", ImageType::Simple);
    icon->preserveAspect = true;
    UiKit::Rt(icon->gameObject())->StretchToParent({30, 30}, {30, 30});
    view->sandboxItemIcon = icon;

    Text* name = UiKit::Label(p, "Name", {}, 50, UiColors::kInk, TextAlign::MiddleLeft);
    // Starts at 400 and is 1160 - 520 = 640 wide, so it ends at 1040, just before the close
    // button, which begins at 1160 - 20 - 96 = 1044.
    UiKit::Place(name->gameObject(), {0, 1}, {1, 1}, {0, 0.5f}, {400, -100}, {-520, 70});
    view->sandboxItemNameText = name;
    Image* typeIcon = kit.Picture(p, "TypeIcon", "icon_star", ImageType::Simple);
    UiKit::Place(typeIcon->gameObject(), {0, 1}, {0, 1}, {0, 0.5f}, {400, -170}, {48, 48});
    view->sandboxItemTypeImage = typeIcon;
    Text* type = UiKit::Label(p, "Type", {}, 34, UiColors::kBlue, TextAlign::MiddleLeft);
    UiKit::Place(type->gameObject(), {0, 1}, {0, 1}, {0, 0.5f}, {460, -170}, {300, 50});
    view->sandboxItemTypeText = type;
    StatRow(kit, p, "攻击", -240, UiColors::kRed, view->sandboxItemAttackSlider, view->sandboxItemAttackText);
    StatRow(kit, p, "防御", -310, UiColors::kGreen, view->sandboxItemDefenseSlider,
            view->sandboxItemDefenseText);

    GameObject* priceObj = UiKit::Ui("PriceObj", p);
    UiKit::Place(priceObj, {0, 1}, {0, 1}, {0, 0.5f}, {400, -385}, {400, 60});
    Image* priceIcon = kit.Picture(priceObj, "PriceIcon", "icon_diamond", ImageType::Simple);
    UiKit::Place(priceIcon->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {56, 56});
    view->sandboxItemPriceObj = priceObj;
    view->sandboxItemPriceIcon = priceIcon;
    Text* price = UiKit::Label(priceObj, "Price", {}, 44, UiColors::kOrange, TextAlign::MiddleLeft);
    UiKit::Place(price->gameObject(), {0, 0}, {1, 1}, {0, 0.5f}, {70, 0}, {-70, 0});
    view->sandboxItemPriceText = price;

    // The buy panel along the bottom: the count row, the slider row (ammunition) and the button.
    GameObject* buy = UiKit::Ui("BuyPanel", p);
    // Reaches from 40 to 340 above the bottom of the 780-high panel, so its top is 440 below the
    // panel's top. The price row ends at 385 + 30 = 415, which keeps the two apart.
    UiKit::Place(buy, {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {-80, 300});
    view->sandboxItemBuyPanelObj = buy;
    GameObject* countRow = UiKit::Ui("CountRow", buy);
    UiKit::Place(countRow, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 70});
    view->sandboxItemBuyCountObj = countRow;
    Text* count = UiKit::Label(countRow, "Count", {}, 36, UiColors::kInk, TextAlign::MiddleCenter);
    UiKit::Rt(count->gameObject())->StretchToParent();
    view->sandboxItemBuyCountText = count;

    GameObject* sliderRow = UiKit::Ui("SliderRow", buy);
    // Inside the 300-high buy panel the count row takes the first 70 units, this row 76 to 160 and
    // the button the last 120, from 180 on.
    UiKit::Place(sliderRow, {0, 1}, {1, 1}, {0.5f, 1}, {0, -76}, {-100, 84});
    view->sandboxItemBuySliderObj = sliderRow;
    Button* reduce = kit.MakeButton(sliderRow, "ReduceBtn", "button_blue", {}, 44);
    UiKit::Place(reduce->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {90, 84});
    // MakeButton gets an empty label and the sign is written into its text afterwards. The lookup
    // goes by the child's name "Label"; without such a child the button stays blank.
    if (engine::Transform* l = reduce->transform()->Find("Label"))
        l->gameObject()->GetComponent<Text>()->SetText("-");
    view->reduceBuyCountBtn = reduce;
    Button* add = kit.MakeButton(sliderRow, "AddBtn", "button_blue", {}, 44);
    UiKit::Place(add->gameObject(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {90, 84});
    if (engine::Transform* l = add->transform()->Find("Label"))
        l->gameObject()->GetComponent<Text>()->SetText("+");
    view->addBuyCountBtn = add;
    Image* track = kit.Picture(sliderRow, "Track", "bar_back", ImageType::Sliced);
    // The row is 1080 - 100 = 980 wide, and the track gives up 220 of it: 90 for a button and 20
    // of gap on each side, which leaves 760.
    UiKit::Place(track->gameObject(), {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-220, 30});
    GameObject* fillArea = UiKit::Ui("FillArea", track->gameObject());
    UiKit::Rt(fillArea)->StretchToParent();
    Image* fill = kit.Picture(fillArea, "Fill", "bar_fill", ImageType::Sliced, UiColors::kGreen);
    UiKit::Rt(fill->gameObject())->SetSizeDelta({0, 0});
    fill->raycastTarget = false;
    GameObject* handleArea = UiKit::Ui("HandleArea", track->gameObject());
    UiKit::Rt(handleArea)->StretchToParent();
    Image* knob = kit.Picture(handleArea, "Handle", "slider_knob", ImageType::Simple);
    UiKit::Rt(knob->gameObject())->SetSizeDelta({56, 56});
    // Unlike the stat bars, this slider has a handle and stays interactable, since the player sets
    // the count with it. The fill and handle rects are made first so that they can be assigned
    // here.
    auto* slider = track->gameObject()->AddComponent<Slider>();
    slider->fillRect = UiKit::Rt(fill->gameObject());
    slider->handleRect = UiKit::Rt(knob->gameObject());
    slider->targetGraphic = knob;
    view->sandboxItemBuySlider = slider;

    Button* buyBtn = kit.MakeButton(buy, "BuyBtn", "button_green", {}, 44);
    UiKit::Place(buyBtn->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {440, 120});
    view->sandboxItemBuyBtn = buyBtn;
    // The view keeps the label itself, so that the button's wording can change with the item;
    // without a child named "Label" the field stays unset.
    if (engine::Transform* l = buyBtn->transform()->Find("Label"))
        view->sandboxItemBuyBtnText = l->gameObject()->GetComponent<Text>();
    Image* badge = kit.Picture(buyBtn->gameObject(), "VideoBadge", "icon_video", ImageType::Simple);
    UiKit::Place(badge->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {22, 0}, {64, 56});
    // Lets a tap on the badge through to the buy button below it.
    badge->raycastTarget = false;
    view->sandboxItemBuyBtnVideoObj = badge->gameObject();
    return view;
}

// Created without a parent, so the manager is not part of the canvas. Both screen builders call
// this before they build their box.
game::SandboxMgr* BuildManager() {
    auto* mgr = GameObject::Create("SandboxMgr")->AddComponent<game::SandboxMgr>();
    mgr->portalPrefabs = {"Weapons/Portals/Blue", "Weapons/Portals/Orange"};
    return mgr;
}

/// Opens the screens a look-at scene shows, on its fifth frame (the game has started by then).
class BoxStage final : public engine::Component {
public:
    BoxStageOptions options;
    void Update() override {
        // The counter goes on rising after the fifth update, so the rest of this method runs a
        // single time.
        if (++frames != 5) return;
        if (options.menu) {
            // The menu's box is found even while it is hidden, which is what the true argument
            // asks for; a scene without one skips this step and still goes on to the detail.
            if (auto* box = GameObject::FindObjectOfType<game::MenuBoxView>(true)) box->OnClick_ShowBtn();
        } else {
            // In a game the box is opened by pausing with it as the view, not by calling the box
            // directly.
            game::GameMgr::Game_Paused(game::View::BoxView);
        }
        // An empty name means that the box alone is wanted, as in the "BoxTest" scene.
        if (options.detailCell.empty()) return;
        // The cell may sit on a panel that is not shown: look among the hidden ones too.
        for (game::SandboxCell* c : GameObject::FindObjectsOfType<game::SandboxCell>(true)) {
            // Cells marked displayOnly are passed over even when their name matches.
            if (c->gameObject()->name() != options.detailCell || c->displayOnly) continue;
            // The search runs over the common base class, so the cast picks the cell class whose
            // LookInfo is called; a cell of the other class gives null and is skipped.
            if (auto* cell = dynamic_cast<game::SandboxSelect*>(c)) cell->LookInfo();
            if (auto* cell = dynamic_cast<game::MenuSandboxSelect*>(c)) cell->LookInfo();
            // Stops at the first match, so the warning below is reached when no cell qualified.
            return;
        }
        engine::Debug::LogWarning("BoxStage: no cell named " + options.detailCell);
    }

private:
    int frames = 0;
};

}  // namespace

void AddBoxStage(const BoxStageOptions& options) {
    // The options are copied into the component right after it is created, well before the fifth
    // update reads them.
    GameObject::Create("BoxStage")->AddComponent<BoxStage>()->options = options;
}

SandboxScreens BuildGameSandbox(UiKit& kit, GameObject* canvas) {
    SandboxScreens s;
    s.mgr = BuildManager();
    GameObject* go = FullScreen(canvas, "BoxView");
    s.box = go->AddComponent<game::BoxView>();
    game::BoxView& b = *s.box;
    // Both lists follow Kinds(true), with buildings fifth. A swapped pair would still compile but
    // put one kind's cells behind another kind's field.
    BuildBox<game::BoxView, game::SandboxSelect>(
        kit, b, true,
        {&b.togglePapers, &b.toggleEnemys, &b.toggleAllies, &b.toggleVehicles, &b.toggleBuildings,
         &b.toggleWeapons, &b.toggleAmmos},
        {&b.papersPanel, &b.enemysPanel, &b.alliesPanel, &b.vehiclesPanel, &b.buildingsPanel, &b.weaponsPanel,
         &b.ammosPanel});
    // The destroy score beside the diamonds.
    GameObject* p = go->transform()->Find("Panel")->gameObject();
    Image* score = kit.Picture(p, "DestroyScore", "panel_dark", ImageType::Sliced);
    // Starts 20 after the diamond plate, which ends at 40 + 250 = 290, and itself ends at 560. The
    // title, 600 wide and centred in 1720, begins exactly there, so this plate cannot grow wider.
    UiKit::Place(score->gameObject(), {0, 1}, {0, 1}, {0, 1}, {310, -28}, {250, 76});
    Image* coin = kit.Picture(score->gameObject(), "Icon", "icon_coin", ImageType::Simple);
    UiKit::Place(coin->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {10, 0}, {56, 56});
    Text* num =
        UiKit::Label(score->gameObject(), "Score", {}, 38, UiColors::kGold, TextAlign::MiddleLeft, "0");
    UiKit::Place(num->gameObject(), {0, 0}, {1, 1}, {0, 0.5f}, {76, 0}, {-86, 0});
    b.destroyScore = num;
    s.detail = BuildDetail(kit, canvas);
    return s;
}

SandboxScreens BuildMenuSandbox(UiKit& kit, GameObject* canvas, game::MainView& main) {
    SandboxScreens s;
    s.mgr = BuildManager();
    GameObject* go = FullScreen(canvas, "MenuBoxView");
    s.menuBox = go->AddComponent<game::MenuBoxView>();
    game::MenuBoxView& b = *s.menuBox;
    // The menu's box has no buildings, so the flag is false and both lists have six entries;
    // passing true would make the loop read a seventh.
    BuildBox<game::MenuBoxView, game::MenuSandboxSelect>(
        kit, b, false,
        {&b.togglePapers, &b.toggleEnemys, &b.toggleAllies, &b.toggleVehicles, &b.toggleWeapons,
         &b.toggleAmmos},
        {&b.papersPanel, &b.enemysPanel, &b.alliesPanel, &b.vehiclesPanel, &b.weaponsPanel, &b.ammosPanel});
    s.detail = BuildDetail(kit, canvas);

    // The menu's box button, bottom left, and the teaser card above it.
    GameObject* m = main.gameObject();
    Button* open = kit.MakeButton(m, "BoxBtn", "button_purple", "道具箱", 44);
    UiKit::Place(open->gameObject(), {0, 0}, {0, 0}, {0, 0}, {40, 64}, {320, 120});
    // The click resolves this reference first, so the button does nothing once the box view is
    // gone.
    engine::Ref<game::MenuBoxView> box(s.menuBox);
    open->onClick.AddListener([box] {
        if (game::MenuBoxView* v = box.Get()) v->OnClick_ShowBtn();
    });

    Image* card = kit.Picture(m, "MainSandboxSelect", "quality_orange", ImageType::Sliced);
    // Stands above the box button, which reaches from 64 to 64 + 120 = 184; the card starts at 210
    // and leaves 26 units between them.
    UiKit::Place(card->gameObject(), {0, 0}, {0, 0}, {0, 0}, {40, 210}, {240, 280});
    auto* teaser = card->gameObject()->AddComponent<game::MainSandboxSelect>();
    teaser->mainSandboxType = game::MainSandboxType::Mecha;
    teaser->icon = kit.Sprite("item_EmTank");
    teaser->name = "即将推出";
    teaser->showName = true;
    teaser->purchase = true;
    teaser->price = 999;
    Image* img = kit.Picture(card->gameObject(), "Icon", "white", ImageType::Simple);
    img->preserveAspect = true;
    img->raycastTarget = false;
    UiKit::Place(img->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {170, 140});
    teaser->img = img;
    Text* name =
        UiKit::Label(card->gameObject(), "Name", "即将推出", 30, UiColors::kWhite, TextAlign::MiddleCenter);
    // The card's 280 units from the bottom up: the price pill 16 to 68, the name 72 to 116, the
    // picture 120 to 260.
    UiKit::Place(name->gameObject(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 72}, {-16, 44});
    name->raycastTarget = false;
    // The price on a dark pill, readable on the card's bright face.
    Image* pill = kit.Picture(card->gameObject(), "PriceObj", "panel_dark", ImageType::Sliced);
    UiKit::Place(pill->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 16}, {180, 52});
    pill->raycastTarget = false;
    GameObject* priceObj = pill->gameObject();
    Image* gem = kit.Picture(priceObj, "Icon", "icon_diamond", ImageType::Simple);
    UiKit::Place(gem->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {10, 0}, {44, 44});
    gem->raycastTarget = false;
    Text* price = UiKit::Label(priceObj, "Price", {}, 30, UiColors::kGold, TextAlign::MiddleLeft);
    // The gem ends at 54; the number starts at 62 and has 180 - 70 = 110 units, ending 8 before
    // the pill's right edge.
    UiKit::Place(price->gameObject(), {0, 0}, {1, 1}, {0, 0.5f}, {62, 0}, {-70, 0});
    teaser->priceObj = priceObj;
    teaser->priceText = price;
    // Called with no selected cell once the picture and price fields are filled, so the card
    // starts in its unselected state.
    teaser->Update_SelectState(nullptr);
    // The name is a text of the table, kept in the player's language by its label.
    teaser->nameText = nullptr;
    auto* button = card->gameObject()->AddComponent<Button>();
    button->targetGraphic = card;
    // As with the cells, a click on the card goes through a reference and is dropped when the
    // teaser no longer exists.
    engine::Ref<game::MainSandboxSelect> ref(teaser);
    button->onClick.AddListener([ref] {
        if (game::MainSandboxSelect* t = ref.Get()) t->Selected();
    });
    s.teaser = teaser;
    return s;
}

}  // namespace content
