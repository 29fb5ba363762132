/*
 * Builds the item catalogue from JSON and answers look-ups by type and key. Load registers a
 * loader with the resource system; that loader fetches the text and hands it to FromJson, which
 * picks a list by name and has ReadRecord fill one record at a time through ReadMember and the
 * typed readers. A reader returns nothing on success, or a phrase saying what is wrong, which
 * ReadRecord puts into its warning. Both public look-ups go through Find, so they match keys and
 * log misses alike and differ only in handing out a copy or the record itself.
 */
#include "game/sandbox/catalogue/SandboxItemDataContainer.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace game {
namespace {

constexpr std::string_view kCloneSuffix = "(Clone)";

// Indexed by the numeric value of SandboxType and used in both directions: ListName goes from type
// to name, FromJson from name back to type. The order must follow the enumeration, or records
// would land in another type's list.
constexpr const char* kListNames[kSandboxTypeCount] = {
    "paperItems", "enemyItems", "alliesItems", "vehicleItems", "buildingItems", "weaponItems", "ammoItems"};

// Folds only a to z, independent of the locale, so the bytes of a multi-byte character pass
// through unchanged.
char FoldAscii(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Folding turns one byte into one byte, so keys of different lengths can never match; the loop
    // below also relies on equal lengths when it indexes b.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

void LogInvalidType(SandboxType type) {
    engine::Debug::LogError("无效的 SandboxType 类型: " + SandboxTypeName(type));
}

// Reading one record. Each member has one kind; a value of another kind makes the record unreadable.
using Json = nlohmann::json;

// The JSON parser stores non-negative whole numbers as unsigned and negative ones as signed, so
// each form gets its own range check before narrowing. 2147483647 is taken, 2147483648 is out of
// range, and 2.0 is refused because it is stored as floating point. On failure out keeps its
// value.
std::optional<std::string> ReadInt(const Json& v, int32_t& out) {
    if (!v.is_number_integer()) return "is not a whole number";
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        // Compared while still unsigned: 18446744073709551615 read as a signed 64-bit number would
        // become -1 and pass for a value in range.
        if (u > uint64_t(std::numeric_limits<int32_t>::max())) return "is out of range";
        out = int32_t(u);
        return std::nullopt;
    }
    const int64_t s = v.get<int64_t>();
    if (s < std::numeric_limits<int32_t>::min() || s > std::numeric_limits<int32_t>::max())
        return "is out of range";
    out = int32_t(s);
    return std::nullopt;
}

std::optional<std::string> ReadFloat(const Json& v, float& out) {
    if (!v.is_number()) return "is not a number";
    const double d = v.get<double>();
    // The check is made on the double, because converting a value beyond float's range is
    // undefined. Whole numbers are accepted here too, so 10 reads as 10.0.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
        return "is out of range";
    out = float(d);
    return std::nullopt;
}

std::optional<std::string> ReadBool(const Json& v, bool& out) {
    if (!v.is_boolean()) return "is not true or false";
    out = v.get<bool>();
    return std::nullopt;
}

std::optional<std::string> ReadString(const Json& v, std::string& out) {
    if (!v.is_string()) return "is not a text";
    out = v.get<std::string>();
    return std::nullopt;
}

std::optional<std::string> ReadQuality(const Json& v, SandboxItemQuality& out) {
    if (v.is_string()) {
        const std::optional<SandboxItemQuality> q = SandboxItemQualityFromName(v.get<std::string>());
        if (!q) return "is not R, SR, SSR or SHR";
        out = *q;
        return std::nullopt;
    }
    int32_t n = 0;
    // ReadInt returns a reason on failure, which counts as true here, so n is tested only after a
    // successful read. Its own reason is dropped for one that lists the accepted names: 2 gives
    // the same quality as "SSR", while 4 and 1.5 are both refused.
    if (ReadInt(v, n) || n < 0 || n > 3) return "is not R, SR, SSR or SHR";
    out = SandboxItemQuality(n);
    return std::nullopt;
}

// The reader of each member, by name.
std::optional<std::string> ReadMember(const std::string& name, const Json& v, SandboxItemData& d,
                                      bool& known) {
    // Assumed true and cleared only when no name matches. The caller needs it because an unknown
    // member and a successful read both return no reason.
    known = true;
    if (name == "prefabName") return ReadString(v, d.prefabName);
    if (name == "itemName") return ReadString(v, d.itemName);
    if (name == "health") return ReadInt(v, d.health);
    if (name == "atkRange") return ReadFloat(v, d.atkRange);
    if (name == "atkDamage") return ReadInt(v, d.atkDamage);
    if (name == "atkTimer") return ReadFloat(v, d.atkTimer);
    if (name == "quality") return ReadQuality(v, d.quality);
    if (name == "menuSprite") return ReadString(v, d.menuSprite);
    if (name == "bottomRailSprite") return ReadString(v, d.bottomRailSprite);
    if (name == "showName") return ReadBool(v, d.showName);
    if (name == "reward") return ReadBool(v, d.reward);
    if (name == "once") return ReadBool(v, d.once);
    if (name == "purchase") return ReadBool(v, d.purchase);
    if (name == "diamond") return ReadBool(v, d.diamond);
    if (name == "purchasePrice") return ReadInt(v, d.purchasePrice);
    if (name == "diamondPrice") return ReadInt(v, d.diamondPrice);
    if (name == "menuPrice") return ReadInt(v, d.menuPrice);
    if (name == "isSpecial") return ReadBool(v, d.isSpecial);
    if (name == "isTTSpecial") return ReadBool(v, d.isTTSpecial);
    known = false;
    return std::nullopt;
}

// "SandboxData/SandboxItemDataContainer: enemyItems[2] (\"EnemyImp\")"
std::string EntryName(std::string_view source, const char* list, size_t index, const Json& item) {
    std::string s = std::string(source) + ": " + list + "[" + std::to_string(index) + "]";
    // ReadRecord asks for this name before it has checked the entry's kind, so the key is added
    // only if the entry is an object whose prefabName is a text; reading another kind as a string
    // would throw.
    if (item.is_object()) {
        const auto key = item.find("prefabName");
        if (key != item.end() && key->is_string()) s += " (\"" + key->get<std::string>() + "\")";
    }
    return s;
}

std::optional<SandboxItemData> ReadRecord(std::string_view source, const char* list, size_t index,
                                          const Json& item) {
    const std::string entry = EntryName(source, list, index, item);
    if (!item.is_object()) {
        engine::Debug::LogWarning(entry + " left out: not an object");
        return std::nullopt;
    }
    SandboxItemData d;
    // A fresh record already carries a non-empty default prefabName, so testing for an empty key
    // alone would let an entry without that member in under the default. This flag notes that the
    // member was really there.
    bool hasKey = false;
    for (const auto& [name, value] : item.items()) {
        bool known = false;
        // A reason means the read failed. The whole record is dropped at the first one, so a
        // half-filled record never reaches a list.
        if (const std::optional<std::string> why = ReadMember(name, value, d, known)) {
            engine::Debug::LogWarning(entry + " left out: \"" + name + "\" " + *why);
            return std::nullopt;
        }
        if (!known) engine::Debug::LogWarning(entry + ": unknown member \"" + name + "\" ignored");
        if (name == "prefabName") hasKey = true;
    }
    if (!hasKey || d.prefabName.empty()) {
        engine::Debug::LogWarning(entry + " left out: no prefabName to look it up by");
        return std::nullopt;
    }
    return d;
}

}  // namespace

// The result is a view into the caller's characters and must not outlive them. One suffix is
// removed at most: "Ak(Clone)(Clone)" becomes "Ak(Clone)".
std::string_view PrefabNameOf(std::string_view objectName) {
    if (objectName.ends_with(kCloneSuffix)) objectName.remove_suffix(kCloneSuffix.size());
    return objectName;
}

SandboxItemDataContainer::List* SandboxItemDataContainer::ItemsOf(SandboxType type) {
    // Reuses the const overload so that the mapping exists once. Casting const away is allowed
    // because this overload runs on a non-const catalogue.
    return const_cast<List*>(std::as_const(*this).ItemsOf(type));
}

const SandboxItemDataContainer::List* SandboxItemDataContainer::ItemsOf(SandboxType type) const {
    switch (type) {
        case SandboxType::Paper:
            return &paperItems;
        case SandboxType::Enemy:
            return &enemyItems;
        case SandboxType::Allies:
            return &alliesItems;
        case SandboxType::Vehicle:
            return &vehicleItems;
        case SandboxType::Building:
            return &buildingItems;
        case SandboxType::Weapon:
            return &weaponItems;
        case SandboxType::Ammo:
            return &ammoItems;
    }
    // Reached by values cast from numbers outside the enumeration. With no default case above, a
    // compiler can warn when a new type lacks its case.
    return nullptr;
}

const char* SandboxItemDataContainer::ListName(SandboxType type) {
    return IsSandboxType(type) ? kListNames[size_t(type)] : "";
}

SandboxItemData* SandboxItemDataContainer::Add(SandboxType type, SandboxItemData data) {
    List* list = ItemsOf(type);
    if (!list) {
        LogInvalidType(type);
        return nullptr;
    }
    // Each record gets its own heap object, so the returned pointer stays valid when the vector
    // grows; it lasts until that entry is removed or destroyed. Unlike FromJson, this gives no
    // warning for a repeated key.
    list->push_back(std::make_unique<SandboxItemDataObject>(SandboxItemDataObject{std::move(data)}));
    return &list->back()->data;
}

const SandboxItemDataObject* SandboxItemDataContainer::Find(SandboxType type,
                                                            std::string_view prefabName) const {
    const List* list = ItemsOf(type);
    if (!list) {
        LogInvalidType(type);
        return nullptr;
    }
    // A linear scan that stops at the first match, so a later entry with the same key cannot be
    // reached by look-up. The pointer returned still belongs to the list.
    for (const auto& item : *list)
        if (EqualsIgnoringCase(item->data.prefabName, prefabName)) return item.get();
    engine::Debug::LogError("未在类型 " + SandboxTypeName(type) + " 中找到 prefabName 为 \"" +
                            std::string(prefabName) + "\" 的数据项！");
    return nullptr;
}

std::optional<SandboxItemData> SandboxItemDataContainer::FindSandboxItemDataByPrefabName(
    SandboxType type, std::string_view prefabName) const {
    const SandboxItemDataObject* item = Find(type, prefabName);
    if (!item) return std::nullopt;
    return item->Clone();
}

SandboxItemData* SandboxItemDataContainer::FindTrueSandboxItemDataByPrefabName(SandboxType type,
                                                                               std::string_view prefabName) {
    // The lists hold non-const objects; Find only hands them out through const.
    auto* item = const_cast<SandboxItemDataObject*>(Find(type, prefabName));
    // Find compares the live prefabName, so changing that member through this pointer also changes
    // the key the record is found under.
    return item ? &item->data : nullptr;
}

std::vector<SandboxItemDataObject*> SandboxItemDataContainer::GetAllItems() const {
    std::vector<SandboxItemDataObject*> all;
    // Dereferencing ItemsOf without a check relies on every number below kSandboxTypeCount having
    // a case there. The collected pointers are borrowed from the lists.
    for (int t = 0; t < kSandboxTypeCount; ++t)
        for (const auto& item : *ItemsOf(SandboxType(t)))
            all.push_back(item.get());
    return all;
}

SandboxItemDataContainer SandboxItemDataContainer::FromJson(std::string_view text, std::string_view source) {
    SandboxItemDataContainer out;
    // With exceptions off, a syntax error yields a discarded value instead of throwing, which the
    // next test turns into an empty catalogue.
    const Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object()) {
        engine::Debug::LogError(std::string(source) + ": " +
                                (root.is_discarded() ? "not valid JSON" : "not a JSON object") +
                                "; the catalogue is empty");
        return out;
    }
    for (const auto& [name, value] : root.items()) {
        int type = 0;
        // Stops at the matching name, or at kSandboxTypeCount when there is none; past that check,
        // type is a valid index and ItemsOf cannot return null.
        while (type < kSandboxTypeCount && name != kListNames[type])
            ++type;
        if (type == kSandboxTypeCount) {
            engine::Debug::LogWarning(std::string(source) + ": unknown list \"" + name + "\" ignored");
            continue;
        }
        if (!value.is_array()) {
            engine::Debug::LogWarning(std::string(source) + ": \"" + name +
                                      "\" is not a list; it stays empty");
            continue;
        }
        List& list = *out.ItemsOf(SandboxType(type));
        for (size_t i = 0; i < value.size(); ++i) {
            std::optional<SandboxItemData> d = ReadRecord(source, kListNames[type], i, value[i]);
            // A dropped record leaves no gap, so positions in the list can differ from those in
            // the asset. Warnings use the asset's: if entry 0 is left out, entry 1 becomes the
            // first record but is still reported as [1].
            if (!d) continue;
            // A repeated key only earns a warning; the record is appended all the same, so
            // GetAllItems returns it although Find does not.
            for (const auto& earlier : list)
                if (EqualsIgnoringCase(earlier->data.prefabName, d->prefabName)) {
                    engine::Debug::LogWarning(EntryName(source, kListNames[type], i, value[i]) +
                                              " repeats an earlier key; look-ups find the earlier entry");
                    break;
                }
            list.push_back(std::make_unique<SandboxItemDataObject>(SandboxItemDataObject{std::move(*d)}));
        }
    }
    return out;
}

std::shared_ptr<SandboxItemDataContainer> SandboxItemDataContainer::Load() {
    // Load may be called many times, so the loader is registered only once, and before the request
    // below that depends on it.
    if (!engine::Resources::IsRegistered<SandboxItemDataContainer>())
        engine::Resources::Register<SandboxItemDataContainer>(
            "SandboxItemDataContainer", [](std::string_view path) {
                // Never null: a catalogue that cannot be read is an empty one, kept like any other, so
                // the error shows once and every scene works on the same (empty) catalogue.
                auto catalogue = std::make_shared<SandboxItemDataContainer>();
                // Tested apart from reading, so the log tells a missing asset from one that exists
                // but cannot be read.
                if (!engine::Resources::Exists(path)) {
                    engine::Debug::LogError("SandboxItemDataContainer: the catalogue \"" + std::string(path) +
                                            "\" is missing; no item has a record");
                    return catalogue;
                }
                const std::optional<std::string> text = engine::Resources::LoadText(path);
                if (!text) {
                    engine::Debug::LogError("SandboxItemDataContainer: the catalogue \"" + std::string(path) +
                                            "\" cannot be read; no item has a record");
                    return catalogue;
                }
                *catalogue = FromJson(*text, path);
                return catalogue;
            });
    std::shared_ptr<SandboxItemDataContainer> c =
        engine::Resources::Load<SandboxItemDataContainer>(kResourcePath);
    // Only a refused path (which Load has logged) gets here without one; an empty catalogue then serves.
    return c ? c : std::make_shared<SandboxItemDataContainer>();
}

}  // namespace game
