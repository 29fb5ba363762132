#pragma once
// The loading screen's small rules, apart from the screen so that they can be checked alone: the
// tips that do not repeat until all have been shown, and the frame counter.
//
//   TipDeck deck({"a", "b", "c"});
//   std::optional<std::string> tip = deck.Next();   // none only when there are no tips at all
//
//   FpsCounter fps;
//   if (auto shown = fps.Tick(dt)) text->SetText(std::to_string(*shown));

#include <optional>
#include <string>
#include <vector>

namespace game {

/// Tips drawn at random without repeating: once every tip has been drawn, all go back in the deck.
class TipDeck {
public:
    TipDeck() = default;
    explicit TipDeck(std::vector<std::string> all) : tips(std::move(all)) {}

    /// The next tip (uniform among those not yet shown); none when the deck was given no tips.
    std::optional<std::string> Next();

    std::vector<std::string> tips;      ///< not shown since the deck was last refilled
    std::vector<std::string> usedTips;  ///< shown since then
};

/// Frames per second over windows of at least 0.2 s.
class FpsCounter {
public:
    static constexpr float kWindow = 0.2f;
    /// Counts one frame of `dt` seconds; at the end of a window, the rate to show (rounded up).
    std::optional<int> Tick(float dt);

private:
    int frames = 0;
    float elapsed = 0;
};

/// Seconds the loading screen holds after the new scene has opened, by where the game runs.
enum class LoadPlatform { Android, Desktop, Other };
float LoadTimeFor(LoadPlatform platform);

}  // namespace game
