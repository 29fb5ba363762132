// The main menu's store, skin and pet screens and their buttons on the main view. The store sells
// the catalogue's weapons and vehicles for diamonds in two tabs; a bought item stays bought (the
// cells store it). The skin and pet screens show the figure on its turntable.

#include <functional>
#include <memory>
#include <string>

#include "content/scenes/main/MenuShops.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/partners/Partners.h"
#include "game/player/weapons/WeaponNames.h"
#include "game/sandbox/catalogue/SandboxItemDataContainer.h"
#include "game/sandbox/select/SandboxSelect.h"
#include "game/ui/kit/UiKit.h"
#include "game/ui/menus/MenuViews.h"
#include "game/ui/menus/StoreViews.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector2;
using game::UiKit;
using namespace engine::ui;
using namespace game::UiColors;

GameObject* FullScreen(GameObject* parent, const std::string& name) {
    GameObject* go = UiKit::Ui(name, parent);
    UiKit::Rt(go)->StretchToParent();
    return go;
}

// The dark shade, the paper panel with its title and close button; returns the panel.
GameObject* Dialog(UiKit& kit, GameObject* view, const char* title, Vector2 size, Button** close) {
    // The shade is made first so that it lies under the panel. It stays a raycast target, which
    // keeps presses beside the panel from reaching the view behind.
    Image* shade = kit.Picture(view, "Shade", "white", ImageType::Simple, kShade);
    UiKit::Rt(shade->gameObject())->StretchToParent();
    Image* panel = kit.Picture(view, "Panel", "panel", ImageType::Sliced);
    UiKit::Place(panel->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, size);
    GameObject* p = panel->gameObject();
    Text* heading = UiKit::Label(p, "Title", title, 54, kInk, TextAlign::MiddleCenter);
    // The strip is the panel's width less 240: on the store's 1460 that is 1220, leaving 120 free
    // at each end.
    UiKit::Place(heading->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -24}, {-240, 80});
    *close = kit.IconButton(p, "CloseBtn", "icon_close");
    // The button's centre is 24 inside the corner and half its size is 48, so it sticks out 24
    // past the top and right edges.
    UiKit::Place((*close)->gameObject(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {-24, -24}, {96, 96});
    return p;
}

// The balance box at the panel's top left.
Text* Balance(UiKit& kit, GameObject* panel) {
    Image* box = kit.Picture(panel, "DiamondBox", "panel_dark", ImageType::Sliced);
    UiKit::Place(box->gameObject(), {0, 1}, {0, 1}, {0, 1}, {36, -28}, {260, 76});
    Image* icon = kit.Picture(box->gameObject(), "Icon", "icon_diamond", ImageType::Simple);
    UiKit::Place(icon->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {12, 0}, {54, 54});
    icon->raycastTarget = false;
    Text* num = UiKit::Label(box->gameObject(), "DiamondNum", {}, 38, kCyan, TextAlign::MiddleLeft, "0");
    UiKit::Rt(num->gameObject())->StretchToParent({78, 4}, {10, 4});
    return num;
}

// One store cell: rarity background, picture, name, and the diamond price while it is locked. A tap
// opens the item detail when the menu has one, else buys one at once.
void Cell(UiKit& kit, GameObject* grid, game::SandboxType type, const game::SandboxItemData& d,
          game::Weapons weapon) {
    // The cell component and the Button both sit on this background, so the whole cell is the
    // press area. The pictures and the frame laid over it give up their raycasts for that reason.
    Image* bg = kit.Picture(grid, d.prefabName, "quality_white", ImageType::Sliced);
    auto* cell = bg->gameObject()->AddComponent<game::MenuSandboxSelect>();
    cell->type = type;
    cell->weapon = weapon;
    cell->prefab = "Sandbox/" + d.prefabName;
    cell->bg = bg;
    cell->R_BGSprite = kit.Sprite("quality_white");
    cell->SR_BGSprite = kit.Sprite("quality_blue");
    cell->SSR_BGSprite = kit.Sprite("quality_purple");
    cell->SHR_BGSprite = kit.Sprite("quality_orange");
    cell->diamondSprite = kit.Sprite("icon_diamond");
    Image* icon = kit.Picture(bg->gameObject(), "Icon", "white", ImageType::Simple);
    UiKit::Place(icon->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -12}, {140, 110});
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    cell->itemIcon = icon;
    // The name shows for the items whose record asks for it (the cell decides).
    Text* name = UiKit::Label(bg->gameObject(), "Name", d.itemName, 24, kWhite, TextAlign::MiddleCenter);
    UiKit::Place(name->gameObject(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 62}, {-12, 36});
    auto* ink = name->gameObject()->AddComponent<Outline>();
    ink->effectColor = {kInk.r, kInk.g, kInk.b, 0.9f};
    cell->nameText = name;
    cell->sandboxItemData.showName = true;
    Image* price = kit.Picture(bg->gameObject(), "Price", "icon_diamond", ImageType::Simple);
    // The icon spans from 48 to 10 left of the cell's middle, and the number starts 8 to the right
    // of it, so the pair sits around the middle. The number is the icon's child: moving or
    // deactivating the icon's object does the same to the number.
    UiKit::Place(price->gameObject(), {0.5f, 0}, {0.5f, 0}, {1, 0.5f}, {-10, 34}, {38, 38});
    price->raycastTarget = false;
    cell->priceIcon = price;
    Text* cost = UiKit::Label(price->gameObject(), "PriceNum", {}, 30, kCyan, TextAlign::MiddleLeft);
    UiKit::Place(cost->gameObject(), {1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {8, 0}, {120, 40});
    auto* outline = cost->gameObject()->AddComponent<Outline>();
    outline->effectColor = {kInk.r, kInk.g, kInk.b, 0.9f};
    cell->priceText = cost;
    Image* frame = kit.Picture(bg->gameObject(), "Highlight", "frame_select", ImageType::Sliced);
    UiKit::Rt(frame->gameObject())->StretchToParent();
    frame->raycastTarget = false;
    cell->highlight = frame->gameObject();
    engine::Ref<game::MenuSandboxSelect> ref = cell;
    bg->gameObject()->AddComponent<Button>()->onClick.AddListener([ref] {
        game::MenuSandboxSelect* c = ref.Get();
        if (!c) return;
        // The partner is looked up at each tap, so one registered after the store was built still
        // counts. Buying is reached only with no partner and a locked cell; an unlocked one is
        // just selected.
        if (game::Partners::Find<game::ISandboxItemViewPartner>() || c->unlocked())
            c->Selected();
        else
            c->BuyWithDiamonds(1);
    });
}

// The weapon whose key (its enumerator's name) is `key`; None for an unknown key.
game::Weapons WeaponOfKey(const std::string& key) {
    // Tries the values from 1 up to Sword_3. A weapon numbered after Sword_3 would come back as
    // None unless this bound moves with it.
    for (int i = 1; i <= int(game::Weapons::Sword_3); ++i)
        if (game::WeaponKey(game::Weapons(i)) == key) return game::Weapons(i);
    return game::Weapons::None;
}

// A scrolling grid of the catalogue list `type`; returns the grid (the tab's panel).
RectTransform* Grid(UiKit& kit, GameObject* content, const char* name, game::SandboxType type,
                    const game::SandboxItemDataContainer& catalogue) {
    GameObject* grid = UiKit::Ui(name, content);
    UiKit::Place(grid, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto* layout = grid->AddComponent<GridLayoutGroup>();
    layout->cellSize = {200, 230};
    layout->spacing = {20, 20};
    layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    // Six columns take 6 x 200 + 5 x 20 + 20 of padding = 1320, which fits the store's viewport of
    // 1380. The row count below uses the same six, so both must change together.
    layout->constraintCount = 6;
    layout->childAlignment = Alignment::UpperCenter;
    layout->padding = {10, 10, 10, 10};
    int rows = 0, count = 0;
    const game::SandboxItemDataContainer::List* items = catalogue.ItemsOf(type);
    // Without a list the grid keeps its zero height and is still returned, so the tab has a panel
    // to switch.
    if (!items) return UiKit::Rt(grid);
    for (const auto& item : *items) {
        const game::SandboxItemData& d = item->data;
        game::Weapons weapon = game::Weapons::None;
        // Only weapon records are matched to an enumerator, by prefab name. Vehicles keep None,
        // and so does a weapon record whose name is unknown; both still get a cell.
        if (type == game::SandboxType::Weapon) weapon = WeaponOfKey(d.prefabName);
        // The placing gun is always carried; it is not for sale.
        if (type == game::SandboxType::Weapon && weapon == game::Weapons::GravityGun) continue;
        Cell(kit, grid, type, d, weapon);
        ++count;
    }
    // Rounds up: 12 cells give 2 rows and 13 give 3. Skipped items are not counted, so they leave
    // no empty space at the end.
    rows = (count + 5) / 6;
    // Padding, rows and the gaps between them: 3 rows give 20 + 690 + 40 = 750, and with no rows
    // the terms cancel to 0. The 230 and 20 repeat the layout's cell height, spacing and padding,
    // so they must follow any change there.
    UiKit::Rt(grid)->SetSizeDelta({0, 20 + rows * 230.0f + (rows - 1) * 20.0f});
    return UiKit::Rt(grid);
}

// Both grids hang under one scroll content, and only the chosen tab's grid is active. ViewInit is
// told which grid is showing, once here for the first tab and again whenever a tab turns on.
game::StoreView* BuildStoreView(UiKit& kit, GameObject* root) {
    GameObject* go = FullScreen(root, "StoreView");
    auto* view = go->AddComponent<game::StoreView>();
    Button* close = nullptr;
    GameObject* p = Dialog(kit, go, "商店", {1460, 900}, &close);
    view->closeBtn = close;
    view->diamondNum = Balance(kit, p);

    // Two tabs over the scrolling area.
    auto* group = p->AddComponent<ToggleGroup>();
    // Here x is the tab's left edge. The first tab runs from 40 to 300 and the second starts at
    // 320, a gap of 20. Sharing the group is what makes the two exclude each other.
    auto tab = [&](const char* name, const char* key, float x) {
        Image* face = kit.Picture(p, name, "button_white", ImageType::Sliced);
        UiKit::Place(face->gameObject(), {0, 1}, {0, 1}, {0, 1}, {x, -130}, {260, 84});
        auto* t = face->gameObject()->AddComponent<Toggle>();
        t->SetGroup(group);
        Text* label = UiKit::Label(face->gameObject(), "Title", key, 34, kInk, TextAlign::MiddleCenter);
        UiKit::Rt(label->gameObject())->StretchToParent({6, 6}, {6, 6});
        auto* option = face->gameObject()->AddComponent<game::MenuOption>();
        option->title = label;
        option->color = kBlue;
        option->defaultColor = kInk;
        return t;
    };
    Toggle* weapons = tab("WeaponsTab", "武器", 40);
    Toggle* vehicles = tab("VehiclesTab", "载具", 320);
    view->toggleWeapons = weapons;
    view->toggleVehicle = vehicles;

    GameObject* viewport = UiKit::Ui("Viewport", p);
    // In the 1460 x 900 panel this gives 1380 x 600, with its centre 70 below the panel's. It runs
    // from 220 to 820 below the top edge, just clear of the tabs, which end at 130 + 84 = 214.
    UiKit::Place(viewport, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -70}, {-80, -300});
    // A fully transparent image gives the scroll area a surface to press, so a drag that starts in
    // a gap between cells can still scroll.
    viewport->AddComponent<Image>()->SetColor({1, 1, 1, 0});
    viewport->AddComponent<RectMask>();
    GameObject* content = UiKit::Ui("Content", viewport);
    UiKit::Place(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 600});
    auto* scroll = viewport->AddComponent<ScrollRect>();
    scroll->content = UiKit::Rt(content);
    scroll->viewport = UiKit::Rt(viewport);
    scroll->horizontal = false;
    view->viewContent = UiKit::Rt(content);

    const std::shared_ptr<game::SandboxItemDataContainer> catalogue = game::SandboxItemDataContainer::Load();
    RectTransform* weaponGrid = Grid(kit, content, "Weapons", game::SandboxType::Weapon, *catalogue);
    RectTransform* vehicleGrid = Grid(kit, content, "Vehicles", game::SandboxType::Vehicle, *catalogue);
    engine::Ref<game::StoreView> ref = view;
    engine::Ref<RectTransform> w = weaponGrid, v = vehicleGrid;
    // Each listener switches only its own grid, so on a tab change it does not matter which of the
    // two runs first. Only a grid being turned on is passed to ViewInit.
    auto show = [ref](engine::Ref<RectTransform> panel, bool on) {
        if (auto* p = panel.Get()) p->gameObject()->SetActive(on);
        if (on)
            if (auto* s = ref.Get()) s->ViewInit(panel.Get());
    };
    weapons->onValueChanged.AddListener([show, w](bool on) { show(w, on); });
    vehicles->onValueChanged.AddListener([show, v](bool on) { show(v, on); });
    vehicleGrid->gameObject()->SetActive(false);
    // Set without notifying, so the listeners above do not run. That is why the vehicle grid is
    // hidden and ViewInit is called by hand here.
    weapons->SetIsOnWithoutNotify(true);
    view->ViewInit(weaponGrid);
    return view;
}

// V needs no shared base for this: any component type with the members assigned below will do,
// namely closeBtn, diamondNum, view, viewContent, playerModels and turntable. The main view must
// already hold its models and its turntable's player, because they are read once, while this view
// is being built.
template <class V>
V* BuildShowcaseView(UiKit& kit, GameObject* root, const char* name, const char* title, const char* note,
                     game::MainView& main) {
    GameObject* go = FullScreen(root, name);
    auto* view = go->AddComponent<V>();
    // The figure stands on the left; the panel takes the right half.
    Image* panel = kit.Picture(go, "Panel", "panel", ImageType::Sliced);
    UiKit::Place(panel->gameObject(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-60, -20}, {860, 860});
    GameObject* p = panel->gameObject();
    Text* heading = UiKit::Label(p, "Title", title, 54, kInk, TextAlign::MiddleCenter);
    UiKit::Place(heading->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -24}, {-240, 80});
    Button* close = kit.IconButton(p, "CloseBtn", "icon_close");
    UiKit::Place(close->gameObject(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {-24, -24}, {96, 96});
    view->closeBtn = close;
    Image* box = kit.Picture(go, "DiamondBox", "panel_dark", ImageType::Sliced);
    UiKit::Place(box->gameObject(), {0, 1}, {0, 1}, {0, 1}, {40, -32}, {330, 92});
    Image* gem = kit.Picture(box->gameObject(), "Icon", "icon_diamond", ImageType::Simple);
    UiKit::Place(gem->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {16, 0}, {64, 64});
    gem->raycastTarget = false;
    Text* num = UiKit::Label(box->gameObject(), "DiamondNum", {}, 44, kCyan, TextAlign::MiddleLeft, "0");
    // The number starts at 96, past the icon's end at 16 + 64 = 80, and is 330 - 110 = 220 wide,
    // so it stops 14 short of the box's right edge.
    UiKit::Place(num->gameObject(), {0, 0}, {1, 1}, {0, 0.5f}, {96, 0}, {-110, 0});
    view->diamondNum = num;

    GameObject* area = UiKit::Ui("View", p);
    UiKit::Place(area, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -50}, {-80, -180});
    view->view = UiKit::Rt(area);
    GameObject* content = UiKit::Ui("Content", area);
    UiKit::Place(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    view->viewContent = UiKit::Rt(content);
    Text* text = UiKit::Label(area, "Note", note, 36, kInk, TextAlign::MiddleCenter);
    UiKit::Rt(text->gameObject())->StretchToParent({30, 30}, {30, 30});

    // The figure of the main view, turned by its own pad here.
    view->playerModels = main.playerModels;
    view->turntable.player = main.turntable.player;
    GameObject* padArea = UiKit::Ui("LookPad", go);
    // On a canvas 1920 wide the pad ends at 0.45 x 1920 = 864, while the panel starts at 1920 - 60
    // - 860 = 1000. Turning the figure and pressing the panel therefore do not compete for the
    // same touch.
    UiKit::Place(padArea, {0, 0.2f}, {0.45f, 0.85f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    padArea->AddComponent<Image>()->SetColor({1, 1, 1, 0});
    GameObject* knobBase = UiKit::Ui("Base", padArea);
    UiKit::Rt(knobBase)->SetSizeDelta({200, 200});
    GameObject* knob = UiKit::Ui("Knob", knobBase);
    UiKit::Rt(knob)->SetSizeDelta({80, 80});
    auto* pad = padArea->AddComponent<Joystick>();
    pad->type = JoystickType::Floating;
    pad->background = UiKit::Rt(knobBase);
    pad->handle = UiKit::Rt(knob);
    view->turntable.lookJoystick = pad;
    return view;
}

}  // namespace

// The screens hang under root, while the buttons that open them go on the main view's object and
// so are shown or hidden with it. The screens are built first because the button callbacks need
// references to them.
MenuShops BuildMenuShops(UiKit& kit, GameObject* root, game::MainView& main) {
    MenuShops shops;
    shops.store = BuildStoreView(kit, root);
    shops.skin = BuildShowcaseView<game::SkinView>(kit, root, "SkinView", "皮肤",
                                                   "更多皮肤即将上架，敬请期待！", main);
    shops.pet = BuildShowcaseView<game::PetView>(kit, root, "PetView", "宠物",
                                                 "宠物会在城市里陪你一起冒险。更多宠物即将到来！", main);
    // Their buttons on the main view, bottom right.
    struct Entry {
        const char* name;
        const char* key;
        const char* sprite;
        const char* icon;
        std::function<void()> open;
    };
    // The callbacks capture copies of these Refs, so they do not depend on this function's locals
    // after it returns. If a view is gone, its button does nothing.
    engine::Ref<game::StoreView> store = shops.store;
    engine::Ref<game::SkinView> skin = shops.skin;
    engine::Ref<game::PetView> pet = shops.pet;
    const Entry entries[] = {
        {"StoreBtn", "商店", "button_purple", "icon_diamond",
         [store] {
             if (auto* v = store.Get()) v->OnClick_OpenBtn();
         }},
        {"SkinBtn", "皮肤", "button_blue", "icon_star",
         [skin] {
             if (auto* v = skin.Get()) v->OnClick_OpenBtn();
         }},
        {"PetBtn", "宠物", "button_green", "icon_heart",
         [pet] {
             if (auto* v = pet.Get()) v->OnClick_OpenBtn();
         }},
    };
    // The right edges fall at -40, -250 and -460: each step is the width of 190 plus a gap of 20,
    // so the first entry is the rightmost.
    float x = -40;
    for (const Entry& e : entries) {
        Button* b = kit.MakeButton(main.gameObject(), e.name, e.sprite, e.key, 34);
        UiKit::Place(b->gameObject(), {1, 0}, {1, 0}, {1, 0}, {x, 64}, {190, 140});
        // The icon takes the part from 12 to 76 below the top of a button 140 high, so the text
        // moves to the bottom. The lookup relies on kit.MakeButton naming its text child "Label".
        if (Text* label = b->transform()->Find("Label")->gameObject()->GetComponent<Text>()) {
            label->SetAlignment(TextAlign::LowerCenter);
        }
        Image* icon = kit.Picture(b->gameObject(), "Icon", e.icon, ImageType::Simple);
        UiKit::Place(icon->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -12}, {64, 64});
        icon->raycastTarget = false;
        b->onClick.AddListener(e.open);
        x -= 210;
    }
    return shops;
}

}  // namespace content
