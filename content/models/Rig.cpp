/*
 * Turns a rig into JSON text and back, and answers questions about its tree of parts. Parts refer
 * to their parents by name, so the path and joint lookups climb from a part to its root, finding
 * each parent afresh. Reading is strict: the first bad field ends it with a message and no rig.
 * The parent links are checked after the whole list is read, using the same climb as the path
 * lookup.
 */
#include "content/models/Rig.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

namespace content {

using Json = nlohmann::ordered_json;

// A linear scan that gives the first match, or null for an unknown name. The pointer leads into
// `parts`, so adding or removing parts can leave it dangling.
const RigPart* Rig::Find(std::string_view name) const {
    for (const RigPart& p : parts)
        if (p.name == name) return &p;
    return nullptr;
}

// Builds the path from the leaf up by putting each parent in front: "Head" held by "Torso" becomes
// "Torso/Head". An unknown name, a missing ancestor or a loop gives an empty string.
std::string Rig::PathOf(std::string_view name) const {
    std::string path;
    const RigPart* p = Find(name);
    for (size_t steps = 0; p != nullptr; ++steps) {
        // An honest chain visits each part at most once, so with 3 parts a fourth step already
        // means a repeat.
        if (steps > parts.size()) return {};  // a loop
        path = path.empty() ? p->name : p->name + "/" + path;
        if (p->parent.empty()) return path;
        p = Find(p->parent);
    }
    return {};
}

// Each joint counts from its parent's, so the sum up to the root is the position in the rig: 11 on
// a parent at 18 gives 29. An unknown name gives zero, and the step limit ends a loop.
engine::Vector3 Rig::JointInRig(std::string_view name) const {
    engine::Vector3 at{0, 0, 0};
    const RigPart* p = Find(name);
    for (size_t steps = 0; p != nullptr && steps <= parts.size(); ++steps) {
        at += p->joint;
        p = p->parent.empty() ? nullptr : Find(p->parent);
    }
    return at;
}

namespace {

// Whole numbers are written without a fraction and others rounded to 1/1000 of a cell, so the
// text does not depend on how a float prints.
Json Number(float v) {
    // Widening first matters: 2.4f is about 2.4000001 as a double, and rounding there makes it
    // print as 2.4.
    const double rounded = std::round(double(v) * 1000.0) / 1000.0;
    if (rounded == std::floor(rounded)) return Json(int64_t(rounded));
    return Json(rounded);
}

Json Vec(engine::Vector3 v) {
    return Json::array({Number(v.x), Number(v.y), Number(v.z)});
}

// On failure `out` may already hold the first components, so callers must drop it.
bool ReadVec(const Json& j, const char* key, engine::Vector3& out) {
    if (!j.contains(key)) return false;
    const Json& v = j[key];
    if (!v.is_array() || v.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

// A missing optional key succeeds and leaves `out` as it was; a value of the wrong type fails even
// when optional.
bool ReadString(const Json& j, const char* key, std::string& out, bool required) {
    if (!j.contains(key)) return !required;
    if (!j[key].is_string()) return false;
    out = j[key].get<std::string>();
    return true;
}

}  // namespace

std::string RigToJson(const Rig& rig) {
    // One part to a line: rigs stay readable and their diffs small.
    std::string out = "{\n \"name\": " + Json(rig.name).dump() +
                      ",\n \"cellSize\": " + Json(std::round(double(rig.cellSize) * 1e7) / 1e7).dump() +
                      ",\n \"parts\": [";
    for (size_t i = 0; i < rig.parts.size(); ++i) {
        const RigPart& p = rig.parts[i];
        Json part;
        part["name"] = p.name;
        part["parent"] = p.parent;
        part["model"] = p.model;
        part["joint"] = Vec(p.joint);
        part["pivot"] = Vec(p.pivot);
        part["size"] = Json::array({p.size.x, p.size.y, p.size.z});
        // The role and the overlaps are left out when empty, which ParseRig accepts.
        if (!p.role.empty()) part["role"] = p.role;
        out += (i ? ",\n  " : "\n  ") + part.dump();
    }
    out += "\n ]";
    if (!rig.overlaps.empty()) {
        Json overlaps = Json::array();
        for (const auto& [a, b] : rig.overlaps)
            overlaps.push_back(Json::array({a, b}));
        out += ",\n \"overlaps\": " + overlaps.dump();
    }
    return out + "\n}\n";
}

// `error` may be null and is written only on failure.
std::optional<Rig> ParseRig(std::string_view text, std::string_view fileName, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<Rig> {
        if (error) *error = "Rig " + std::string(fileName) + ": " + why;
        return std::nullopt;
    };
    // The last argument turns exceptions off, so broken text comes back as a discarded value.
    const Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    Rig rig;
    if (!ReadString(j, "name", rig.name, true)) return fail("no name");
    if (!j.contains("cellSize") || !j["cellSize"].is_number()) return fail("no cell size");
    rig.cellSize = j["cellSize"].get<float>();
    // Written as a negation so that NaN fails too.
    if (!(rig.cellSize > 0.0f) || !std::isfinite(rig.cellSize)) return fail("the cell size must be positive");
    if (!j.contains("parts") || !j["parts"].is_array()) return fail("no parts");
    std::set<std::string> names;
    for (const Json& pj : j["parts"]) {
        if (!pj.is_object()) return fail("a part that is not an object");
        RigPart p;
        if (!ReadString(pj, "name", p.name, true) || p.name.empty()) return fail("a part without a name");
        const std::string what = "part " + p.name + ": ";
        // PathOf joins names with a slash, so one inside a name would make paths ambiguous.
        if (p.name.find('/') != std::string::npos) return fail(what + "a name with a slash");
        if (!names.insert(p.name).second) return fail(what + "named twice");
        if (!ReadString(pj, "parent", p.parent, false)) return fail(what + "a parent that is not a name");
        if (!ReadString(pj, "model", p.model, true) || p.model.empty()) return fail(what + "no model");
        if (!ReadVec(pj, "joint", p.joint)) return fail(what + "no joint");
        if (!ReadVec(pj, "pivot", p.pivot)) return fail(what + "no pivot");
        engine::Vector3 size{0, 0, 0};
        if (!ReadVec(pj, "size", size)) return fail(what + "no size");
        for (int i = 0; i < 3; ++i) {
            if (size[i] < 1 || size[i] > 256 || size[i] != std::floor(size[i]))
                return fail(what + "a size outside 1..256 cells");
            p.size[i] = int(size[i]);
        }
        if (!ReadString(pj, "role", p.role, false)) return fail(what + "a role that is not a name");
        rig.parts.push_back(std::move(p));
    }
    // Runs once all parts are known, so a child may stand before its parent in the list.
    for (const RigPart& p : rig.parts) {
        if (!p.parent.empty() && !rig.Find(p.parent))
            return fail("part " + p.name + ": unknown parent " + p.parent);
        if (rig.PathOf(p.name).empty()) return fail("part " + p.name + ": its parents loop");
    }
    if (j.contains("overlaps")) {
        if (!j["overlaps"].is_array()) return fail("overlaps that are not a list");
        for (const Json& o : j["overlaps"]) {
            if (!o.is_array() || o.size() != 2 || !o[0].is_string() || !o[1].is_string())
                return fail("an overlap that is not a pair of names");
            rig.overlaps.emplace_back(o[0].get<std::string>(), o[1].get<std::string>());
        }
    }
    return rig;
}

}  // namespace content
