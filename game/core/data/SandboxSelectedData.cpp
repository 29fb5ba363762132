/*
 * Converts the unlock list to JSON text and back. Reading is tolerant in two steps: a broken outer
 * structure rejects the whole text, while a broken entry drops only itself. What ToJson writes,
 * FromJson reads back, except that invalid UTF-8 in a name comes back replaced.
 */
#include "game/core/data/SandboxSelectedData.h"

#include <nlohmann/json.hpp>

namespace game {

// An empty list still gives {"data":[]}: the list starts as an array, not as null, which FromJson
// would refuse.
std::string SandboxSelectedData::ToJson() const {
    // ordered_json keeps "name" before "unlocked", as the stored form has them.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const SandboxSelected& s : data) {
        nlohmann::ordered_json item;
        item["name"] = s.name;
        item["unlocked"] = s.unlocked;
        list.push_back(std::move(item));
    }
    nlohmann::ordered_json root;
    root["data"] = std::move(list);
    // Replace invalid UTF-8 rather than throw: a name comes from scene data, never from a player.
    return root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<SandboxSelectedData> SandboxSelectedData::FromJson(std::string_view text, std::string* error) {
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return std::nullopt;
    };
    if (root.is_discarded()) return fail("not valid JSON");
    if (!root.is_object()) return fail("not a JSON object");
    const auto it = root.find("data");
    if (it == root.end() || !it->is_array()) return fail("no \"data\" array");
    SandboxSelectedData out;
    size_t skipped = 0;
    for (const auto& item : *it) {
        const auto name = item.is_object() ? item.find("name") : item.end();
        const auto unlocked = item.is_object() ? item.find("unlocked") : item.end();
        if (!item.is_object() || name == item.end() || !name->is_string() || unlocked == item.end() ||
            !unlocked->is_boolean()) {
            ++skipped;
            continue;
        }
        out.data.push_back({name->get<std::string>(), unlocked->get<bool>()});
    }
    // Success writes `error` too, clearing any older text. Two entries, one lacking "unlocked",
    // return one entry and "1 unreadable entries skipped", so a partial read shows only in this
    // text.
    if (error) *error = skipped ? std::to_string(skipped) + " unreadable entries skipped" : std::string();
    return out;
}

}  // namespace game
