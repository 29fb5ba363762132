#include "content/scenes/guide_test/GuideTestScene.h"

#include <string>

#include "content/launch/Launch.h"
#include "engine/core/Log.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "game/core/data/DataMgr.h"
#include "game/tutorial/modeguide/GuideMask.h"
#include "game/tutorial/modeguide/GuideMgr.h"
#include "game/ui/kit/UiKit.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector2;
using game::UiKit;
namespace Colors = game::UiColors;

// Starts the guide the way the game-mode manager does once a scene has loaded, then (with the bot)
// moves it on every few seconds.
class GuideShowcase final : public engine::Component {
public:
    engine::Ref<game::GuideMgr> guide;
    void Start() override { StartRoutine(Run(), "GuideShowcase"); }

private:
    engine::Routine Run() {
        co_await engine::NextFrame{};  // the guide has read its flag
        game::GuideMgr* g = guide.Get();
        if (g == nullptr || !g->IsGuided()) co_return;
        g->GuideInit();
        g->GuideStart();
        if (!Launch().bot) co_return;
        while (game::GuideMgr::Guided) {
            co_await engine::WaitForSecondsRealtime{3.0f};
            if (game::GuideMgr* live = guide.Get()) live->NextStep();
        }
        engine::Debug::Log("GuideTest: the guide is finished");
    }
};

// Moves the mode guide on when a highlighted control is used, as the HUD's buttons do.
void NextOnClick(engine::ui::Button* button) {
    button->onClick.AddListener([] {
        if (game::GuideMgr::Guided)
            if (game::GuideMgr* g = game::GuideMgr::Instance()) g->NextStep();
    });
}

void BuildGuideTest(engine::Scene&) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->clearFlags = engine::CameraClear::SolidColor;
    cam->backgroundColor = {0.42f, 0.58f, 0.74f, 1};
    GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();

    GameObject* root = GameObject::Create("GuideCanvas");
    root->AddComponent<engine::ui::Canvas>();
    auto* scaler = root->AddComponent<engine::ui::CanvasScaler>();
    scaler->uiScaleMode = engine::ui::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    scaler->matchWidthOrHeight = 0.5f;

    UiKit kit;
    // The stand-in HUD: four weapon slots along the bottom, the item box and the erase button on
    // the right, as the on-foot screen places them.
    GameObject* hud = UiKit::Ui("PlayerView", root);
    UiKit::Place(hud, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    const char* slots[] = {"GravityItem", "WeaponItem", "MeleeWeaponItem", "WeaponItem2"};
    const char* labels[] = {"抓取", "开火", "投掷", "喷射"};
    for (int i = 0; i < 4; ++i) {
        engine::ui::Button* b = kit.MakeButton(hud, slots[i], "button_blue", labels[i], 30);
        UiKit::Place(b->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-270.0f + 180.0f * float(i), 30},
                     {160, 120});
        NextOnClick(b);
    }
    engine::ui::Button* boxBtn = kit.MakeButton(hud, "BoxBtn", "button_orange", "道具箱", 30);
    UiKit::Place(boxBtn->gameObject(), {1, 1}, {1, 1}, {1, 1}, {-40, -160}, {150, 110});
    NextOnClick(boxBtn);
    engine::ui::Button* eraseBtn = kit.MakeButton(hud, "EraseBtn", "button_purple", "清除", 32);
    UiKit::Place(eraseBtn->gameObject(), {1, 1}, {1, 1}, {1, 1}, {-40, -290}, {150, 110});

    // The guide's layer on top: the mask with the hand and the tip box inside it (hiding the mask
    // hides them too), and the end panel.
    GameObject* maskGo = UiKit::Ui("GuideMask", root);
    UiKit::Place(maskGo, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* mask = maskGo->AddComponent<game::GuideMask>();
    mask->SetColor({0.05f, 0.06f, 0.09f, 0.62f});

    engine::ui::Image* tipBox = kit.Picture(maskGo, "GuideTips", "panel");
    UiKit::Place(tipBox->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {520, 130});
    tipBox->raycastTarget = false;
    engine::ui::Text* tipText =
        UiKit::Label(tipBox->gameObject(), "Text", "", 32, Colors::kInk, engine::ui::TextAlign::MiddleCenter);
    UiKit::Place(tipText->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20});
    tipText->raycastTarget = false;

    engine::ui::Image* hand = kit.Picture(maskGo, "GuideHand", "icon_hand", engine::ui::ImageType::Simple);
    // The fingertip is the point that sits on the highlighted corner; the hand points down at it from
    // above, so that it stays on screen over the bottom bar too.
    UiKit::Place(hand->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.44f, 0.97f}, {0, 0}, {110, 110});
    hand->transform()->SetLocalEulerAngles({0, 0, 180});
    hand->raycastTarget = false;

    engine::ui::Image* endPanel = kit.Picture(root, "GuideEnd", "panel");
    UiKit::Place(endPanel->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {820, 300});
    engine::ui::Text* endText =
        UiKit::Label(endPanel->gameObject(), "Text", "先打碎首领的外壳，再摧毁它的核心！", 36, Colors::kInk,
                     engine::ui::TextAlign::MiddleCenter);
    UiKit::Place(endText->gameObject(), {0, 0.4f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, -30});
    engine::ui::Button* ok = kit.MakeButton(endPanel->gameObject(), "OkBtn", "button_green", "确定", 34);
    UiKit::Place(ok->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 30}, {240, 90});
    NextOnClick(ok);

    // Shown again in this scene on every visit.
    game::DataMgr::SetBurstGuided(true);
    auto* guide = GameObject::Create("GuideMgr")->AddComponent<game::GuideMgr>();
    guide->type = game::GuideType::BurstMode;
    guide->mask = mask;
    guide->hand = hand->transform();
    guide->tips = tipBox->rectTransform();
    guide->tipsText = tipText;
    guide->guideEnd = endPanel->gameObject();
    guide->LoadSteps(hud->transform());

    GameObject::Create("GuideShowcase")->AddComponent<GuideShowcase>()->guide = guide;
}

}  // namespace

void RegisterGuideTestScene() {
    engine::SceneManager::RegisterScene("GuideTest", BuildGuideTest);
}

}  // namespace content
