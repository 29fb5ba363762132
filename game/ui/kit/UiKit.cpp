/*
 * Builds interface objects in code, each helper resting on the simpler ones: Ui creates a bare
 * child, Picture and Label add an image or a text to it, and the button builders put a Button on a
 * picture's object. The only state is the shared atlas, which is why the sprite helpers are const
 * members and the rest are static. No reference to a built object is kept, and positions are left
 * to the caller, usually through Place.
 */
#include "game/ui/kit/UiKit.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/atlas/SpriteAtlas.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/localization/LocalizationText.h"

namespace game {

using engine::GameObject;
using engine::Vector2;
using namespace engine::ui;

UiKit::UiKit() : atlas(SpriteAtlas::Shared("UI/ui")) {}

std::shared_ptr<const Sprite> UiKit::Sprite(const char* name) const {
    // Aliasing: the image keeps the atlas alive for as long as it shows the sprite.
    return std::shared_ptr<const engine::ui::Sprite>(atlas, atlas->Find(name));
}

GameObject* UiKit::Canvas(const std::string& name, int sortingOrder) {
    GameObject* root = GameObject::Create(name);
    auto* canvas = root->AddComponent<engine::ui::Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    scaler->matchWidthOrHeight = 0.5f;
    return root;
}

// The parent is dereferenced unchecked and must not be null; only Canvas creates an object without
// one.
GameObject* UiKit::Ui(const std::string& name, GameObject* parent) {
    return CreateUiObject(name, parent->transform());
}

RectTransform* UiKit::Rt(GameObject* go) {
    return go->GetComponent<RectTransform>();
}

RectTransform* UiKit::Place(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 pos,
                            Vector2 size) {
    // The object must already carry a RectTransform, as the result is used without a null test.
    RectTransform* rt = Rt(go);
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

Image* UiKit::Picture(GameObject* parent, const std::string& name, const char* sprite, ImageType type,
                      engine::Color color) const {
    auto* img = Ui(name, parent)->AddComponent<Image>();
    img->SetSprite(Sprite(sprite));
    img->SetType(type);
    img->SetColor(color);
    return img;
}

Text* UiKit::Label(GameObject* parent, const std::string& name, const std::string& key, float size,
                   engine::Color color, TextAlign align, const std::string& literal) {
    GameObject* go = Ui(name, parent);
    auto* text = go->AddComponent<Text>();
    text->SetFontSize(size);
    text->SetColor(color);
    text->SetAlignment(align);
    // Keeps the text from taking taps meant for the control beneath it, such as the button whose
    // label it is.
    text->raycastTarget = false;
    // A key takes precedence and literal is then ignored. The text is also set here at once; if
    // the table lacks the key, nothing is written but the component still holds the key.
    if (!key.empty()) {
        go->AddComponent<LocalizationText>()->key = key;
        if (auto v = LocalizationManager::GetInstance().GetValue(key)) text->SetText(*v);
    } else {
        text->SetText(literal);
    }
    return text;
}

Button* UiKit::MakeButton(GameObject* parent, const std::string& name, const char* sprite,
                          const std::string& key, float fontSize) const {
    Image* face = Picture(parent, name, sprite, ImageType::Sliced);
    // The Button shares the object of its face image, and the label is a child of that object, so
    // moving or hiding the button takes all of it along.
    auto* button = face->gameObject()->AddComponent<Button>();
    Text* label =
        Label(face->gameObject(), "Label", key, fontSize, UiColors::kWhite, TextAlign::MiddleCenter);
    Rt(label->gameObject())->StretchToParent({10, 12}, {10, 6});  // the lip sits at the bottom
    auto* shadow = label->gameObject()->AddComponent<Shadow>();
    // The ink colour is taken apart to give it an alpha of 0.6 in place of its own 1.
    shadow->effectColor = {UiColors::kInk.r, UiColors::kInk.g, UiColors::kInk.b, 0.6f};
    shadow->effectDistance = {0, -2};
    return button;
}

Button* UiKit::IconButton(GameObject* parent, const std::string& name, const char* icon) const {
    Image* img = Picture(parent, name, icon, ImageType::Simple);
    return img->gameObject()->AddComponent<Button>();
}

}  // namespace game
