// The loading screen's two faces, built on a persistent canvas above every scene's own: the
// generic one (pictures that cross-fade, a progress bar, tips) and the city one (a wide picture that
// pans, its own bar and tips, and a transition that covers the change).

#include <string>
#include <vector>

#include "content/scenes/main/FrontDoor.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "game/core/localization/DataEmbeddingPointMgr.h"
#include "game/core/publisher/Constant.h"
#include "game/core/sceneflow/Cutscene.h"
#include "game/core/sceneflow/LoadScene.h"
#include "game/ui/kit/UiKit.h"

namespace content {
namespace {

using engine::GameObject;
using namespace engine::ui;
using namespace game::UiColors;

const std::vector<std::string> kTips = {
    "切一层楼，上面的楼层会整个塌下来。", "碎块越多，拆迁得分越高。",       "钻石可以解锁新的武器和载具。",
    "看一段视频就能免费复活。",           "坦克的炮弹能一次打穿好几面墙。", "在设置里可以随时关掉音乐。",
};

struct Bar {
    Image* fill;
    Text* tip;
};

Bar BuildBarAndTip(game::UiKit& kit, GameObject* screen) {
    Image* back = kit.Picture(screen, "BarBack", "bar_back", ImageType::Sliced);
    game::UiKit::Place(back->gameObject(), {0.15f, 0}, {0.85f, 0}, {0.5f, 0}, {0, 150}, {0, 36});
    Image* fill = kit.Picture(back->gameObject(), "Fill", "white", ImageType::Filled, kGold);
    game::UiKit::Rt(fill->gameObject())->StretchToParent({4, 4}, {4, 4});
    fill->fillMethod = FillMethod::Horizontal;
    fill->SetFillAmount(0);
    fill->raycastTarget = false;
    Text* loading = game::UiKit::Label(screen, "Loading", "加载中…", 34, kWhite, TextAlign::MiddleLeft);
    game::UiKit::Place(loading->gameObject(), {0.15f, 0}, {0.85f, 0}, {0.5f, 0}, {0, 196}, {0, 50});
    Text* tip = game::UiKit::Label(screen, "Tip", {}, 32, kWhite, TextAlign::MiddleCenter);
    game::UiKit::Place(tip->gameObject(), {0.1f, 0}, {0.9f, 0}, {0.5f, 0}, {0, 70}, {0, 60});
    return {fill, tip};
}

GameObject* Backdrop(game::UiKit& kit, GameObject* parent, const std::string& name, engine::Color color) {
    Image* bg = kit.Picture(parent, name, "white", ImageType::Simple, color);
    game::UiKit::Rt(bg->gameObject())->StretchToParent();
    return bg->gameObject();
}

void BuildGeneric(game::UiKit& kit, GameObject* root, game::LoadScene& screen) {
    GameObject* mask = Backdrop(kit, root, "LoadMask", {0.16f, 0.24f, 0.36f, 1});
    // The pictures cross-fade in turn: the generated buildings, large, on the night sky.
    GameObject* pictures = game::UiKit::Ui("Pictures", mask);
    game::UiKit::Place(pictures, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 90}, {520, 520});
    for (int i = 1; i <= 4; ++i) {
        const std::string sprite = "item_Building" + std::to_string(i * 2 - 1);
        Image* img = kit.Picture(pictures, "Picture" + std::to_string(i), sprite.c_str(), ImageType::Simple);
        game::UiKit::Rt(img->gameObject())->StretchToParent();
        img->SetColor({1, 1, 1, i == 1 ? 1.0f : 0.0f});
        img->raycastTarget = false;
        screen.images.push_back(img);
    }
    // The first picture is on top and shown; the cycle puts each next one behind and fades.
    screen.images.front()->transform()->SetAsLastSibling();
    const Bar bar = BuildBarAndTip(kit, mask);
    screen.loadMask = mask;
    screen.loadFill = bar.fill;
    screen.tipText = bar.tip;
}

void BuildCity(game::UiKit& kit, GameObject* root, game::LoadScene& screen) {
    GameObject* mask = Backdrop(kit, root, "CityLoadMask", {0.45f, 0.68f, 0.88f, 1});
    // A wide street of buildings that pans from one end to the other while the city loads.
    GameObject* street = game::UiKit::Ui("CityImage", mask);
    game::UiKit::Place(street, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {420, 60}, {2800, 420});
    for (int i = 0; i < 8; ++i) {
        const std::string sprite = "item_Building" + std::to_string(i + 1);
        Image* img = kit.Picture(street, "House" + std::to_string(i), sprite.c_str(), ImageType::Simple);
        game::UiKit::Place(img->gameObject(), {0, 0}, {0, 0}, {0, 0}, {float(i) * 350.0f, 0}, {340, 340});
        img->raycastTarget = false;
    }
    const Bar bar = BuildBarAndTip(kit, mask);
    screen.cityLoadMask = mask;
    screen.cityLoadFill = bar.fill;
    screen.cityTipText = bar.tip;
    screen.cityImageRect = game::UiKit::Rt(street);
    // The transition: an ink curtain over the change of scene.
    GameObject* curtain = Backdrop(kit, root, "Cutscene", kInk);
    auto* cut = curtain->AddComponent<game::Cutscene>();
    cut->loadScene = &screen;
    curtain->SetActive(false);
    screen.cityAnimator = cut;
}

}  // namespace

void EnsureLoadingScreen() {
    if (game::LoadScene::Instance()) return;
    game::UiKit kit;
    GameObject* root = game::UiKit::Canvas("LoadScene", 100);
    root->SetActive(false);  // configure everything before it wakes
    auto* screen = root->AddComponent<game::LoadScene>();
    screen->platform = game::LoadPlatform::Desktop;
    screen->tips = game::TipDeck(kTips);
    BuildGeneric(kit, root, *screen);
    BuildCity(kit, root, *screen);
    Text* fps = game::UiKit::Label(root, "Fps", {}, 26, kWhite, TextAlign::UpperRight, "");
    game::UiKit::Place(fps->gameObject(), {1, 1}, {1, 1}, {1, 1}, {-16, -12}, {160, 40});
    screen->fpsText = fps;
    root->SetActive(true);
}

void EnsurePersistentServices() {
    game::Constant::Instance();
    if (!game::DataEmbeddingPointMgr::instance())
        GameObject::Create("DataEmbeddingPointMgr")->AddComponent<game::DataEmbeddingPointMgr>();
    EnsureLoadingScreen();
}

}  // namespace content
