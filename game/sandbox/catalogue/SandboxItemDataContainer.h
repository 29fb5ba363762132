#pragma once
// The item catalogue: seven ordered lists of records, one per SandboxType, read from the data asset
// "SandboxData/SandboxItemDataContainer" once per run and shared by every scene's sandbox manager.
//
//   std::shared_ptr<SandboxItemDataContainer> catalogue = SandboxItemDataContainer::Load();
//   // a spawned unit looks itself up under its template's name and keeps a private copy:
//   std::optional<SandboxItemData> mine =
//       catalogue->FindSandboxItemDataByPrefabName(SandboxType::Enemy, PrefabNameOf("EnemyImp(Clone)"));
//   // a main-menu cell works on the catalogue's own record, so a purchase there lasts the run:
//   if (SandboxItemData* shared = catalogue->FindTrueSandboxItemDataByPrefabName(SandboxType::Weapon, "AK"))
//       shared->diamond = false;
//
// Keys compare ordinally ignoring the case of the letters A-Z (other characters compare exactly, so a
// Chinese ammunition key matches only itself); the first match in list order wins. A type outside the
// enumeration or a key with no entry logs an error and gives no record. Nothing is written back.
//
// The asset's form is JSON: an object whose members are the list names, each an array of records
// whose members are the record's field names; a missing member keeps its default, "quality" is "R",
// "SR", "SSR", "SHR" or 0..3:
//
//   {"weaponItems": [{"prefabName": "Ak", "itemName": "AK步枪", "atkDamage": 2, "quality": "R"}]}
//
// A record with a member of the wrong kind (a number where a flag belongs, a fraction where a whole
// number does, a value beyond 32 bits), without a prefabName, or that is no object at all is left out
// with a warning naming its list, place and key; an unknown member is warned about and ignored. A file
// that is missing or not a JSON object gives an empty catalogue and an error line.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/sandbox/catalogue/SandboxItemData.h"
#include "game/sandbox/catalogue/SandboxType.h"

namespace game {

/// The key a spawned unit is looked up under: its object's name with one trailing "(Clone)" removed
/// (the name of the template it was made from); any other name as it is.
std::string_view PrefabNameOf(std::string_view objectName);

class SandboxItemDataContainer {
public:
    using List = std::vector<std::unique_ptr<SandboxItemDataObject>>;

    static constexpr const char* kResourcePath = "SandboxData/SandboxItemDataContainer";

    SandboxItemDataContainer() = default;
    SandboxItemDataContainer(const SandboxItemDataContainer&) = delete;
    SandboxItemDataContainer& operator=(const SandboxItemDataContainer&) = delete;
    SandboxItemDataContainer(SandboxItemDataContainer&&) = default;
    SandboxItemDataContainer& operator=(SandboxItemDataContainer&&) = default;

    /// The catalogue of the run: read from kResourcePath on the first call and kept by the resource
    /// cache, so every later call (every scene) gets the same object and sees changes made to its
    /// shared records. Never null.
    static std::shared_ptr<SandboxItemDataContainer> Load();
    /// A catalogue from the asset's JSON text; `source` names it in log lines.
    static SandboxItemDataContainer FromJson(std::string_view text, std::string_view source = kResourcePath);

    // The seven lists, in this order.
    List paperItems;
    List enemyItems;
    List alliesItems;
    List vehicleItems;
    List buildingItems;
    List weaponItems;
    List ammoItems;

    /// The list of `type`, or null outside the enumeration.
    List* ItemsOf(SandboxType type);
    const List* ItemsOf(SandboxType type) const;
    /// The list's name in the asset ("paperItems"); empty outside the enumeration.
    static const char* ListName(SandboxType type);

    /// Appends a record to the list of `type` and returns the catalogue's copy (null, with an error
    /// line, outside the enumeration).
    SandboxItemData* Add(SandboxType type, SandboxItemData data);

    /// A copy of the first record of `type` whose prefabName equals `prefabName` ignoring case; later
    /// changes to the copy touch nothing else.
    std::optional<SandboxItemData> FindSandboxItemDataByPrefabName(SandboxType type,
                                                                   std::string_view prefabName) const;
    /// The same search, returning the catalogue's own record: a change to it is seen by every later
    /// look-up for as long as this catalogue lives. Null when there is none.
    SandboxItemData* FindTrueSandboxItemDataByPrefabName(SandboxType type, std::string_view prefabName);

    /// Every entry of the seven lists, concatenated in list order.
    std::vector<SandboxItemDataObject*> GetAllItems() const;

private:
    const SandboxItemDataObject* Find(SandboxType type, std::string_view prefabName) const;
};

}  // namespace game
