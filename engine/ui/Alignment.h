#pragma once
// The nine anchor points of a box, shared by texts (where lines sit in their box) and layout groups
// (where children sit in theirs), so a widget can pass one to the other without a conversion.

#include <cstdint>

namespace engine::ui {

enum class Alignment : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

}  // namespace engine::ui
