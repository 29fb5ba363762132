#pragma once
// The main menu's store, skin and pet screens, with their buttons on the main view.
//
//   content::MenuShops shops = content::BuildMenuShops(kit, canvas, *mainView);
//   ui->views.insert(ui->views.end(), {shops.store, shops.skin, shops.pet});

namespace engine {
class GameObject;
}

namespace game {
class MainView;
class PetView;
class SkinView;
class StoreView;
class UiKit;
}  // namespace game

namespace content {

struct MenuShops {
    game::StoreView* store = nullptr;
    game::SkinView* skin = nullptr;
    game::PetView* pet = nullptr;
};

MenuShops BuildMenuShops(game::UiKit& kit, engine::GameObject* root, game::MainView& main);

}  // namespace content
