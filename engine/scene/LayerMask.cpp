/*
 * Translates between layer names, indices and masks through one table of names, built on first use
 * and shared by the lookups and SetLayerName; invalid indices and unknown names are ignored or
 * answered with -1 or an empty string.
 */
#include "engine/scene/LayerMask.h"

#include <array>

namespace engine {
namespace {

std::array<std::string, LayerMask::kCount>& Names() {
    static std::array<std::string, LayerMask::kCount> names = [] {
        std::array<std::string, LayerMask::kCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this check an empty name would match the first
    // of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (Names()[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int index) {
    if (index < 0 || index >= kCount) return {};
    return Names()[static_cast<size_t>(index)];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        // With the initial names, "Default" and "Water" give 1 | 16 = 17.
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

void LayerMask::SetLayerName(int index, std::string name) {
    if (index >= 0 && index < kCount) Names()[static_cast<size_t>(index)] = std::move(name);
}

}  // namespace engine
