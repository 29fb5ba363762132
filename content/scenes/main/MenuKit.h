#pragma once
// Building blocks of the front door's screens, on the visual style (docs/VISUAL_STYLE.md): canvases
// on the 1920x1080 reference, panels, buttons with a white label and an ink shadow, texts from the
// text table that follow the language.
//
//   MenuKit kit;                                   // loads the "UI/ui" atlas
//   GameObject* root = kit.Canvas("MenuCanvas", 0);
//   Button* play = kit.MakeButton(root, "StartBtn", "button_green", "开始游戏", 48);
//   MenuKit::Place(play->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 80}, {420, 130});

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/atlas/SpriteAtlas.h"

namespace engine {
class GameObject;
}

namespace content {

namespace palette {
inline constexpr engine::Color kInk{0.149f, 0.165f, 0.212f, 1};
inline constexpr engine::Color kWhite{1, 1, 1, 1};
inline constexpr engine::Color kGreen{0.298f, 0.749f, 0.353f, 1};
inline constexpr engine::Color kBlue{0.243f, 0.588f, 0.902f, 1};
inline constexpr engine::Color kOrange{0.961f, 0.588f, 0.165f, 1};
inline constexpr engine::Color kGold{1.0f, 0.773f, 0.239f, 1};
inline constexpr engine::Color kCyan{0.271f, 0.831f, 0.941f, 1};
inline constexpr engine::Color kNight{0.110f, 0.133f, 0.188f, 0.62f};
}  // namespace palette

class MenuKit {
public:
    MenuKit();

    std::shared_ptr<const engine::ui::Sprite> Find(const char* name) const;

    /// A screen-space canvas scaled from the 1920x1080 reference, drawn above lower sorting orders.
    static engine::GameObject* Canvas(const std::string& name, int sortingOrder);
    static engine::GameObject* Ui(const std::string& name, engine::GameObject* parent);
    static engine::ui::RectTransform* Rt(engine::GameObject* go);
    static engine::ui::RectTransform* Place(engine::GameObject* go, engine::Vector2 anchorMin,
                                            engine::Vector2 anchorMax, engine::Vector2 pivot,
                                            engine::Vector2 pos, engine::Vector2 size);

    engine::ui::Image* Picture(engine::GameObject* parent, const std::string& name, const char* sprite,
                               engine::ui::ImageType type, engine::Color color = palette::kWhite) const;
    /// A text from the table by key (kept in the current language); `literal` when the key is empty.
    static engine::ui::Text* Label(engine::GameObject* parent, const std::string& name,
                                   const std::string& key, float size, engine::Color color,
                                   engine::ui::TextAlign align, const std::string& literal = {});
    engine::ui::Button* MakeButton(engine::GameObject* parent, const std::string& name, const char* sprite,
                                   const std::string& key, float fontSize = 36) const;
    /// A round icon button (settings, close, back).
    engine::ui::Button* IconButton(engine::GameObject* parent, const std::string& name,
                                   const char* icon) const;

private:
    std::shared_ptr<engine::ui::SpriteAtlas> atlas;
};

}  // namespace content
