/*
 * Translates item types and qualities into texts, and quality names back, through tables indexed
 * by the enumeration's number. Values outside the range are caught before a table is read: names
 * fall back to the number in decimal, the label to an empty text.
 */
#include "game/sandbox/catalogue/SandboxType.h"

#include <array>

namespace game {
namespace {

constexpr std::array<const char*, kSandboxTypeCount> kTypeNames = {"Paper",    "Enemy",  "Allies", "Vehicle",
                                                                   "Building", "Weapon", "Ammo"};
constexpr std::array<const char*, kSandboxTypeCount> kTypeLabels = {"纸片人", "敌人", "盟友", "载具",
                                                                    "建筑",   "武器", "弹药"};
// The position is the quality's number, read both ways: 2 gives "SSR" and "SSR" gives 2.
constexpr std::array<const char*, 4> kQualityNames = {"R", "SR", "SSR", "SHR"};

}  // namespace

std::string SandboxTypeName(SandboxType type) {
    if (!IsSandboxType(type)) return std::to_string(int32_t(type));
    return kTypeNames[size_t(type)];
}

std::string SandboxTypeLabel(SandboxType type) {
    if (!IsSandboxType(type)) return {};
    return kTypeLabels[size_t(type)];
}

std::string SandboxItemQualityName(SandboxItemQuality quality) {
    const int32_t v = int32_t(quality);
    if (v < 0 || v >= int32_t(kQualityNames.size())) return std::to_string(v);
    return kQualityNames[size_t(v)];
}

std::optional<SandboxItemQuality> SandboxItemQualityFromName(std::string_view name) {
    // Compares exactly, so "sr" finds nothing.
    for (size_t i = 0; i < kQualityNames.size(); ++i)
        if (name == kQualityNames[i]) return SandboxItemQuality(int32_t(i));
    return std::nullopt;
}

}  // namespace game
