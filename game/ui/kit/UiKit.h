#pragma once
// Builders of the game's screens in its one visual style (docs/VISUAL_STYLE.md): canvases on the
// 1920x1080 reference, pictures from the shared sprite atlas "UI/ui", texts from the text table that
// keep themselves in the current language, and buttons with a white label over an ink shadow. Every
// screen builds on these, so a change of style is made here once.
//
//   UiKit kit;                                              // the shared atlas "UI/ui"
//   engine::GameObject* root = UiKit::Canvas("MenuCanvas", 0);
//   engine::ui::Button* play = kit.MakeButton(root, "StartBtn", "button_green", "开始游戏", 48);
//   UiKit::Place(play->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 80}, {420, 130});

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class RectTransform;
class SpriteAtlas;
}  // namespace ui
}  // namespace engine

namespace game {

/// The palette of the visual style.
namespace UiColors {
inline constexpr engine::Color kInk{0.149f, 0.165f, 0.212f, 1};
inline constexpr engine::Color kWhite{1, 1, 1, 1};
inline constexpr engine::Color kGold{1.0f, 0.773f, 0.239f, 1};
inline constexpr engine::Color kRed{0.898f, 0.282f, 0.302f, 1};
inline constexpr engine::Color kGreen{0.298f, 0.749f, 0.353f, 1};
inline constexpr engine::Color kBlue{0.243f, 0.588f, 0.902f, 1};
inline constexpr engine::Color kOrange{0.961f, 0.588f, 0.165f, 1};
inline constexpr engine::Color kCyan{0.271f, 0.831f, 0.941f, 1};
inline constexpr engine::Color kShade{0.05f, 0.06f, 0.09f, 0.55f};
inline constexpr engine::Color kNight{0.110f, 0.133f, 0.188f, 0.62f};
}  // namespace UiColors

class UiKit {
public:
    /// Over the shared atlas "UI/ui" (sprites without textures when no render device is installed).
    UiKit();

    /// The sprite by name; the stand-in for an unknown name. It keeps the atlas alive.
    std::shared_ptr<const engine::ui::Sprite> Sprite(const char* name) const;

    /// A screen-space canvas scaled from the 1920x1080 reference, drawn above lower sorting orders.
    static engine::GameObject* Canvas(const std::string& name, int sortingOrder);
    static engine::GameObject* Ui(const std::string& name, engine::GameObject* parent);
    static engine::ui::RectTransform* Rt(engine::GameObject* go);
    static engine::ui::RectTransform* Place(engine::GameObject* go, engine::Vector2 anchorMin,
                                            engine::Vector2 anchorMax, engine::Vector2 pivot,
                                            engine::Vector2 pos, engine::Vector2 size);
    engine::ui::Image* Picture(engine::GameObject* parent, const std::string& name, const char* sprite,
                               engine::ui::ImageType type = engine::ui::ImageType::Sliced,
                               engine::Color color = UiColors::kWhite) const;
    /// A text: with a `key`, the table's text in the current language, kept so; else `literal`
    /// (empty for texts the code writes).
    static engine::ui::Text* Label(engine::GameObject* parent, const std::string& name,
                                   const std::string& key, float size, engine::Color color,
                                   engine::ui::TextAlign align, const std::string& literal = {});
    /// A nine-sliced button with a label from the table.
    engine::ui::Button* MakeButton(engine::GameObject* parent, const std::string& name, const char* sprite,
                                   const std::string& key, float fontSize = 36) const;
    /// A round icon button (settings, close, back).
    engine::ui::Button* IconButton(engine::GameObject* parent, const std::string& name,
                                   const char* icon) const;

private:
    std::shared_ptr<engine::ui::SpriteAtlas> atlas;
};

}  // namespace game
