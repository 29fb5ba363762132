#pragma once
// One catalogue record: what a placeable unit, vehicle, building, weapon or ammunition kind is
// called, how it fights, how rare it is, what it costs and where it is hidden. A plain value: a copy
// never shares anything with its source.
//
//   SandboxItemData d;                   // the defaults below
//   AttackNumberText(d);                 // "500000": cells show atkDamage x 10000
//   HiddenOnPlatform(d, CurrentPlatform::TT);
//
// Pictures are sprite names in the interface atlas "UI/ui"; the shipped catalogue names an item's
// picture "item_" + its key (a name the atlas lacks draws the atlas's stand-in until it is drawn).

#include <cstdint>
#include <string>

#include "game/core/game/GameMode.h"
#include "game/sandbox/catalogue/SandboxType.h"

namespace game {

struct SandboxItemData {
    std::string prefabName = "SandboxPrefabName";  ///< look-up key (template, weapon or ammunition name)
    std::string itemName = "SandboxItemName";      ///< display name: a key of the text table "My/lang"
    int32_t health = 100;                          ///< starting health of the spawned unit or vehicle
    float atkRange = 10;                           ///< base attack reach in world units
    int32_t atkDamage = 50;                        ///< damage of one hit
    float atkTimer = 1;                            ///< seconds between two attacks
    SandboxItemQuality quality = SandboxItemQuality::R;
    std::string menuSprite;        ///< icon on item cells and in the item view; empty: none
    std::string bottomRailSprite;  ///< icon on the placing-gun slot and the battle's selection slots
    bool showName = false;         ///< the item cell shows itemName
    bool reward = false;           ///< locked behind a rewarded video
    bool once = false;             ///< a paid unlock is good for one pick only
    bool purchase = false;         ///< priced in destroy-score points (Burst only)
    bool diamond = false;          ///< priced in diamonds (every mode but Burst)
    int32_t purchasePrice = 0;     ///< destroy-score points per unit bought
    int32_t diamondPrice = 0;      ///< diamonds per unit bought in a game scene
    int32_t menuPrice = 0;         ///< diamonds per unit bought on the main menu
    bool isSpecial = false;        ///< the in-game cell shows only on CurrentPlatform::Other
    bool isTTSpecial = false;      ///< the in-game cell is hidden on CurrentPlatform::TT

    friend bool operator==(const SandboxItemData&, const SandboxItemData&) = default;
};

/// The catalogue's holder of one record.
struct SandboxItemDataObject {
    SandboxItemData data;
    /// A new record with every field of `data`.
    SandboxItemData Clone() const { return data; }
};

/// The attack number an item cell shows: atkDamage x 10000 as a plain decimal ("0" for 0). Worked out
/// in 64 bits, so a large authored damage shows as itself instead of wrapping.
std::string AttackNumberText(const SandboxItemData& data);
/// The defence number an item cell shows: health x 1000 as a plain decimal.
std::string DefenseNumberText(const SandboxItemData& data);

/// Whether an in-game item cell showing `data` is hidden on `platform`: an isSpecial record shows
/// only on Other, an isTTSpecial record never on TT.
bool HiddenOnPlatform(const SandboxItemData& data, CurrentPlatform platform);

}  // namespace game
