#pragma once
// The kinds of catalogue entries (and of spawned units) and the rarity tiers of the item cells.
//
//   SandboxTypeName(SandboxType::Enemy);    // "Enemy" (log lines)
//   SandboxTypeLabel(SandboxType::Enemy);   // "敌人" (shown on item cells)

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

/// The kind of a catalogue entry and of a spawned unit; each kind has its own list in the catalogue.
enum class SandboxType : int32_t {
    Paper = 0,
    Enemy = 1,
    Allies = 2,
    Vehicle = 3,
    Building = 4,
    Weapon = 5,
    Ammo = 6,
};

/// Rarity tier; it only chooses which of an item cell's four backgrounds shows.
enum class SandboxItemQuality : int32_t {
    R = 0,
    SR = 1,
    SSR = 2,
    SHR = 3,
};

inline constexpr int kSandboxTypeCount = 7;

/// True for the seven kinds; a value cast from scene data may be anything.
constexpr bool IsSandboxType(SandboxType type) {
    return int32_t(type) >= 0 && int32_t(type) < kSandboxTypeCount;
}

/// The enumerator's name ("Paper"); a value outside the enumeration gives its number.
std::string SandboxTypeName(SandboxType type);
/// The label item cells show ("纸片人", "敌人", "盟友", "载具", "建筑", "武器", "弹药"); empty outside
/// the enumeration.
std::string SandboxTypeLabel(SandboxType type);

/// The enumerator's name ("SSR"); a value outside the enumeration gives its number.
std::string SandboxItemQualityName(SandboxItemQuality quality);
/// The tier named `name` exactly ("R", "SR", "SSR", "SHR"), or none.
std::optional<SandboxItemQuality> SandboxItemQualityFromName(std::string_view name);

}  // namespace game
