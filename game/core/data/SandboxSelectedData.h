#pragma once
// The stored record of unlocked catalogue cells (a stored value of DataMgr, so it lives with it in
// core), kept as JSON under the settings key "SelectedData":
//
//   {"data":[{"name":"SandboxSelect_AK","unlocked":true}]}
//
//   SandboxSelectedData list = DataMgr::GetSelectedData();
//   list.data.push_back({"SandboxSelect_AK", true});
//   DataMgr::SetSelectedData(list);

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// One catalogue cell: the name of its scene object and whether it has been unlocked.
struct SandboxSelected {
    std::string name;
    bool unlocked = false;
    friend bool operator==(const SandboxSelected&, const SandboxSelected&) = default;
};

/// The list of unlocked cells.
struct SandboxSelectedData {
    std::vector<SandboxSelected> data;
    friend bool operator==(const SandboxSelectedData&, const SandboxSelectedData&) = default;

    /// The JSON form: an object with one member "data", an array of {"name", "unlocked"} objects
    /// (members in that order).
    std::string ToJson() const;
    /// Parses the JSON form. Null (with the reason in `error`) when `text` is not JSON or not an
    /// object with a "data" array. Elements that are not {"name": string, "unlocked": bool} are
    /// skipped; `error` then names how many, and the result holds the readable ones.
    static std::optional<SandboxSelectedData> FromJson(std::string_view text, std::string* error = nullptr);
};

}  // namespace game
