#pragma once
// Small builders of the progression screens' widgets in the game's visual style (the sprite atlas
// "UI/ui", sizes in units of the 1920x1080 canvas reference). Labels with a fixed text keep
// themselves in the current language (LocalizationText); labels the code writes start empty.
//
//   WidgetKit kit;                                          // the shared atlas "UI/ui"
//   engine::GameObject* panel = kit.Picture(parent, "Panel", "panel")->gameObject();
//   WidgetKit::Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 700});
//   engine::ui::Button* close = kit.MakeButton(panel, "Close", "button_red", "关闭");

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
namespace ProgressionColors {
inline constexpr engine::Color kInk{0.149f, 0.165f, 0.212f, 1};
inline constexpr engine::Color kWhite{1, 1, 1, 1};
inline constexpr engine::Color kGold{1.0f, 0.773f, 0.239f, 1};
inline constexpr engine::Color kRed{0.898f, 0.282f, 0.302f, 1};
inline constexpr engine::Color kGreen{0.298f, 0.749f, 0.353f, 1};
inline constexpr engine::Color kShade{0.05f, 0.06f, 0.09f, 0.55f};
}  // namespace ProgressionColors

class WidgetKit {
public:
    /// Over the shared atlas "UI/ui" (sprites without textures when no render device is installed).
    WidgetKit();

    std::shared_ptr<const engine::ui::Sprite> Sprite(const char* name) const;

    static engine::GameObject* Ui(const std::string& name, engine::GameObject* parent);
    static engine::ui::RectTransform* Place(engine::GameObject* go, engine::Vector2 anchorMin,
                                            engine::Vector2 anchorMax, engine::Vector2 pivot,
                                            engine::Vector2 pos, engine::Vector2 size);
    engine::ui::Image* Picture(engine::GameObject* parent, const std::string& name, const char* sprite,
                               engine::ui::ImageType type = engine::ui::ImageType::Sliced,
                               engine::Color color = ProgressionColors::kWhite) const;
    /// A text; with a `key`, the table's text in the current language, kept so.
    static engine::ui::Text* Label(engine::GameObject* parent, const std::string& name,
                                   const std::string& key, float size, engine::Color color,
                                   engine::ui::TextAlign align);
    /// A nine-sliced button with a label from the table.
    engine::ui::Button* MakeButton(engine::GameObject* parent, const std::string& name, const char* sprite,
                                   const std::string& key, float size = 30) const;

private:
    std::shared_ptr<engine::ui::SpriteAtlas> atlas;
};

}  // namespace game
