#pragma once
// The game's one visual style: every generated panel, button, cell and icon takes its colours and
// shapes from this table, so that the whole interface reads as one piece. docs/VISUAL_STYLE.md
// describes the same values for people; change both together.
//
//   const spritegen::Rgba fill = spritegen::style::kGreen;
//   const float r = spritegen::style::kCornerRadius;

#include <cstdint>

namespace spritegen {

/// A straight (not premultiplied) colour, 0..1 per channel.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
    static constexpr Rgba Hex(uint32_t rgb, float alpha = 1.0f) {
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
    }
    constexpr Rgba WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    /// Towards white (t > 0) or black (t < 0) by |t|.
    constexpr Rgba Shade(float t) const {
        const float k = t < 0 ? -t : t;
        const float to = t < 0 ? 0.0f : 1.0f;
        return {r + (to - r) * k, g + (to - g) * k, b + (to - b) * k, a};
    }
};

namespace style {

// ---- palette ----
inline constexpr Rgba kInk = Rgba::Hex(0x262A36);        ///< outlines, dark text
inline constexpr Rgba kPaper = Rgba::Hex(0xF6F2E8);      ///< panel fill
inline constexpr Rgba kPaperEdge = Rgba::Hex(0xD9D0BE);  ///< panel inner rim
inline constexpr Rgba kNight = Rgba::Hex(0x1C2230);      ///< translucent HUD backing (with kNightAlpha)
inline constexpr float kNightAlpha = 0.62f;
inline constexpr Rgba kGreen = Rgba::Hex(0x4CBF5A);   ///< confirm, start
inline constexpr Rgba kBlue = Rgba::Hex(0x3E96E6);    ///< neutral actions
inline constexpr Rgba kOrange = Rgba::Hex(0xF5962A);  ///< videos, rewards
inline constexpr Rgba kRed = Rgba::Hex(0xE5484D);     ///< danger, close, health
inline constexpr Rgba kPurple = Rgba::Hex(0x9A5FE0);
inline constexpr Rgba kGold = Rgba::Hex(0xFFC53D);  ///< points, stars, selection
inline constexpr Rgba kCyan = Rgba::Hex(0x45D4F0);  ///< diamonds, the jet ring
inline constexpr Rgba kGrey = Rgba::Hex(0x9CA3AD);  ///< disabled, locked
inline constexpr Rgba kSkin = Rgba::Hex(0xFFD6B0);  ///< the tutorial hand
inline constexpr Rgba kWhite = Rgba::Hex(0xFFFFFF);

// Item quality backgrounds, lowest to highest.
inline constexpr Rgba kQualityWhite = Rgba::Hex(0xE3E6EA);
inline constexpr Rgba kQualityGreen = Rgba::Hex(0x5CC46B);
inline constexpr Rgba kQualityBlue = Rgba::Hex(0x4A8FE3);
inline constexpr Rgba kQualityPurple = Rgba::Hex(0xA56BE2);
inline constexpr Rgba kQualityOrange = Rgba::Hex(0xF39A35);

// ---- shapes (pixels at the reference resolution of 1920 x 1080) ----
inline constexpr float kCornerRadius = 22;       ///< panels and buttons
inline constexpr float kSmallCornerRadius = 14;  ///< cells, bars, small frames
inline constexpr float kOutline = 4;             ///< ink outline of panels, buttons and icons
inline constexpr float kIconOutline = 5;         ///< icons are drawn smaller than they are shown
inline constexpr float kShadowDrop = 5;          ///< the drop shadow falls straight down this far
inline constexpr float kShadowBlur = 6;          ///< and softens over this width
inline constexpr float kShadowAlpha = 0.35f;
inline constexpr float kButtonLip = 7;      ///< darker lower band that makes a button look raised
inline constexpr float kHighlight = 0.22f;  ///< how much lighter the top of a fill gets
inline constexpr float kLipShade = -0.28f;  ///< how much darker a button's lip is

// ---- sizes of the generated pictures ----
inline constexpr int kPanelSize = 96;
inline constexpr int kButtonSize = 96;
inline constexpr int kCellSize = 128;
inline constexpr int kIconSize = 96;
inline constexpr int kDiscSize = 128;

// ---- atlas packing ----
inline constexpr int kAtlasPadding = 4;  ///< empty pixels between two pictures
inline constexpr int kAtlasBleed = 2;    ///< edge pixels copied outwards so filtering never sees a neighbour
inline constexpr int kAtlasWidth = 1024;

}  // namespace style
}  // namespace spritegen
