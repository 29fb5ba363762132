#pragma once
// The 32 object layers and their names. Layer i is bit (1 << i) of a mask; physics queries and
// cameras filter by masks.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
public:
    static constexpr int kCount = 32;
    /// Index of the named layer, or -1.
    static int NameToLayer(std::string_view name);
    /// Name of layer `index`, or "" for an unnamed or invalid one.
    static std::string LayerToName(int index);
    /// Mask of the named layers; unknown names are skipped.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    /// Names a layer (content does this at start-up). Layers 0..5 come named: "Default",
    /// "TransparentFX", "Ignore Raycast", "", "Water", "UI".
    static void SetLayerName(int index, std::string name);
    static constexpr uint32_t kEverything = 0xFFFFFFFFu;
    /// The mask of the "Default" layer.
    static constexpr uint32_t kDefault = 1u;
};

}  // namespace engine
