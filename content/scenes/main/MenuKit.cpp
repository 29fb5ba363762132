/*
 * Creates UI objects in code and hands back the object or component that the caller goes on to
 * configure. Larger pieces are made from smaller ones: Ui makes the bare object, Picture and Label
 * add a graphic to it, and the two button makers put a Button on a Picture, so the picture is what
 * gets pressed. The atlas loaded by the constructor is the only state, and the functions that need
 * no sprite are static.
 */
#include "content/scenes/main/MenuKit.h"

#include "engine/render/RenderDevice.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/localization/LocalizationText.h"

namespace content {

using engine::GameObject;
using namespace engine::ui;

MenuKit::MenuKit() : atlas(SpriteAtlas::Load("UI/ui", engine::GetRenderDevice())) {}

std::shared_ptr<const Sprite> MenuKit::Find(const char* name) const {
    // Aliasing: the image keeps the atlas alive for as long as it shows the sprite.
    return std::shared_ptr<const Sprite>(atlas, atlas->Find(name));
}

GameObject* MenuKit::Canvas(const std::string& name, int sortingOrder) {
    GameObject* root = GameObject::Create(name);
    auto* canvas = root->AddComponent<engine::ui::Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    // Weighs the screen's width and height equally, so the scale does not follow one side alone on
    // wide or tall screens.
    scaler->matchWidthOrHeight = 0.5f;
    return root;
}

GameObject* MenuKit::Ui(const std::string& name, GameObject* parent) {
    return CreateUiObject(name, parent->transform());
}

RectTransform* MenuKit::Rt(GameObject* go) {
    return go->GetComponent<RectTransform>();
}

RectTransform* MenuKit::Place(GameObject* go, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                              engine::Vector2 pivot, engine::Vector2 pos, engine::Vector2 size) {
    RectTransform* rt = Rt(go);
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    // With equal anchors this is the plain width and height. Across stretched anchors it is added
    // to the anchored span, so -240 on a parent 1460 wide gives 1220.
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

Image* MenuKit::Picture(GameObject* parent, const std::string& name, const char* sprite, ImageType type,
                        engine::Color color) const {
    GameObject* go = Ui(name, parent);
    auto* img = go->AddComponent<Image>();
    img->SetSprite(Find(sprite));
    img->SetType(type);
    img->SetColor(color);
    return img;
}

Text* MenuKit::Label(GameObject* parent, const std::string& name, const std::string& key, float size,
                     engine::Color color, TextAlign align, const std::string& literal) {
    GameObject* go = Ui(name, parent);
    auto* text = go->AddComponent<Text>();
    text->SetFontSize(size);
    text->SetColor(color);
    text->SetAlignment(align);
    // Labels lie over button faces, so they must not take the press meant for the graphic below.
    text->raycastTarget = false;
    if (!key.empty()) {
        go->AddComponent<game::LocalizationText>()->key = key;
        // Sets the text at once when the table has the key. The literal is not a fallback: a
        // missing key leaves the text unset here.
        if (auto v = game::LocalizationManager::GetInstance().GetValue(key)) text->SetText(*v);
    } else {
        text->SetText(literal);
    }
    return text;
}

Button* MenuKit::MakeButton(GameObject* parent, const std::string& name, const char* sprite,
                            const std::string& key, float fontSize) const {
    Image* face = Picture(parent, name, sprite, ImageType::Sliced);
    auto* button = face->gameObject()->AddComponent<Button>();
    Text* label = Label(face->gameObject(), "Label", key, fontSize, palette::kWhite, TextAlign::MiddleCenter);
    // On a face 130 high the margins leave 112 for the label, whose middle then sits 3 above the
    // face's middle.
    Rt(label->gameObject())->StretchToParent({10, 12}, {10, 6});  // the lip sits at the bottom
    auto* shadow = label->gameObject()->AddComponent<Shadow>();
    shadow->effectColor = {palette::kInk.r, palette::kInk.g, palette::kInk.b, 0.6f};
    shadow->effectDistance = {0, -2};
    return button;
}

Button* MenuKit::IconButton(GameObject* parent, const std::string& name, const char* icon) const {
    Image* img = Picture(parent, name, icon, ImageType::Simple);
    return img->gameObject()->AddComponent<Button>();
}

}  // namespace content
