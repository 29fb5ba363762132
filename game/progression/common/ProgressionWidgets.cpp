/*
 * Builds the UI objects of the progression screens under a parent the caller supplies. Ui makes
 * the bare child object, Picture and Label each add one component to such a child and return it,
 * and MakeButton combines the two into a sprite face with a text child. The only state is the
 * atlas pointer, which sprite lookups go through; Ui, Place and Label are static and need no kit.
 */
#include "game/progression/common/ProgressionWidgets.h"

#include "engine/render/RenderDevice.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/atlas/SpriteAtlas.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/localization/LocalizationText.h"

namespace game {

using engine::GameObject;
using engine::Vector2;

WidgetKit::WidgetKit() : atlas(engine::ui::SpriteAtlas::Shared("UI/ui")) {}

std::shared_ptr<const engine::ui::Sprite> WidgetKit::Sprite(const char* name) const {
    // Aliasing: the image keeps the atlas alive for as long as it shows the sprite.
    return std::shared_ptr<const engine::ui::Sprite>(atlas, atlas->Find(name));
}

GameObject* WidgetKit::Ui(const std::string& name, GameObject* parent) {
    return engine::ui::CreateUiObject(name, parent->transform());
}

engine::ui::RectTransform* WidgetKit::Place(GameObject* go, Vector2 anchorMin, Vector2 anchorMax,
                                            Vector2 pivot, Vector2 pos, Vector2 size) {
    // The object must already carry a RectTransform, since the lookup is used without a null
    // check.
    auto* rt = go->GetComponent<engine::ui::RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

engine::ui::Image* WidgetKit::Picture(GameObject* parent, const std::string& name, const char* sprite,
                                      engine::ui::ImageType type, engine::Color color) const {
    auto* img = Ui(name, parent)->AddComponent<engine::ui::Image>();
    img->SetSprite(Sprite(sprite));
    img->SetType(type);
    img->SetColor(color);
    return img;
}

engine::ui::Text* WidgetKit::Label(GameObject* parent, const std::string& name, const std::string& key,
                                   float size, engine::Color color, engine::ui::TextAlign align) {
    GameObject* go = Ui(name, parent);
    auto* text = go->AddComponent<engine::ui::Text>();
    text->SetFontSize(size);
    text->SetColor(color);
    text->SetAlignment(align);
    // Text takes no pointer hits, so a label lying over a button's face leaves the click to the
    // button.
    text->raycastTarget = false;
    if (!key.empty()) {
        go->AddComponent<LocalizationText>()->key = key;
        // Fills the text at once; a key without a value leaves the new Text as it was created.
        if (auto v = LocalizationManager::GetInstance().GetValue(key)) text->SetText(*v);
    }
    return text;
}

engine::ui::Button* WidgetKit::MakeButton(GameObject* parent, const std::string& name, const char* sprite,
                                          const std::string& key, float size) const {
    engine::ui::Image* face = Picture(parent, name, sprite);
    auto* button = face->gameObject()->AddComponent<engine::ui::Button>();
    engine::ui::Text* label = Label(face->gameObject(), "Label", key, size, ProgressionColors::kWhite,
                                    engine::ui::TextAlign::MiddleCenter);
    // The label is a child of the face, so stretching it with these insets makes it follow
    // whatever size the caller later gives the button.
    label->gameObject()->GetComponent<engine::ui::RectTransform>()->StretchToParent({8, 10}, {8, 6});
    return button;
}

}  // namespace game
