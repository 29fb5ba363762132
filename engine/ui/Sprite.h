#pragma once
// A picture inside an atlas texture, as the interface's images draw it.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace engine::ui {

/// CPU copy of a sprite's alpha, for hit tests that ignore transparent pixels.
struct SpriteAlpha {
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;  ///< row-major, bottom row first, width * height bytes
    /// Alpha 0..1 at normalised (u, v) inside the sprite, (0,0) bottom-left; 0 outside.
    float At(float u, float v) const {
        if (width <= 0 || height <= 0 || u < 0 || v < 0 || u > 1 || v > 1) return 0.0f;
        const int x = std::min(width - 1, static_cast<int>(u * width));
        const int y = std::min(height - 1, static_cast<int>(v * height));
        return alpha[static_cast<size_t>(y) * width + x] / 255.0f;
    }
};

struct Sprite {
    std::string name;
    TextureHandle texture;        ///< the atlas page; null draws plain colour
    Rect uv{0, 0, 1, 1};          ///< normalised rectangle in the texture, origin bottom-left
    float width = 0, height = 0;  ///< size in pixels
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;  ///< nine-slice insets, pixels
    std::shared_ptr<const SpriteAlpha> alpha;  ///< null: hit tests treat the sprite as opaque
};

}  // namespace engine::ui
