/*
 * Converts isolation origins and modes to their text names, and origin names back to values.
 */
#include "game/voxel/isolation/IsolationTypes.h"

#include <array>
#include <utility>

namespace game {

namespace {

// One table serves both directions, so a listed origin's name parses back to the same origin. A
// new origin needs an entry here and a larger array size.
constexpr std::array<std::pair<IsolationOrigin, std::string_view>, 7> kOriginNames{{
    {IsolationOrigin::XPos, "XPos"},
    {IsolationOrigin::XNeg, "XNeg"},
    {IsolationOrigin::YPos, "YPos"},
    {IsolationOrigin::YNeg, "YNeg"},
    {IsolationOrigin::ZPos, "ZPos"},
    {IsolationOrigin::ZNeg, "ZNeg"},
    {IsolationOrigin::None, "None"},
}};

}  // namespace

std::string_view IsolationOriginName(IsolationOrigin origin) {
    for (const auto& [value, name] : kOriginNames) {
        if (value == origin) return name;
    }
    // Reached for a value outside the table; this text is not an entry, so it does not parse back.
    return "Unknown";
}

std::optional<IsolationOrigin> ParseIsolationOrigin(std::string_view name) {
    for (const auto& [value, text] : kOriginNames) {
        if (text == name) return value;
    }
    return std::nullopt;
}

std::string_view IsolationModeName(IsolationMode mode) {
    switch (mode) {
        case IsolationMode::None:
            return "None";
        case IsolationMode::Remove:
            return "Remove";
        case IsolationMode::Fragment:
            return "Fragment";
    }
    return "Unknown";
}

}  // namespace game
