#pragma once
// A rig: how the separate models of one figure (a body, a weapon, a vehicle, a boss) fit together.
// Each part names its model, its parent part, where its joint sits relative to the parent's joint
// and which point of its model lies on that joint. The text form is the JSON file that the model
// generator writes next to the models (resource "Rigs/<name>"); content/models/README.md describes
// it, and the rig loader (content/models/rig) builds scene objects from it.
//
//   std::optional<Rig> rig = ParseRig(text, "Rigs/Player", &error);
//   if (!rig) Log(error);

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace content {

/// What a part is to the game; bosses use it to tell armour from their core.
inline constexpr const char* kRoleOuter = "outer";    ///< a boss's limb or armour plate
inline constexpr const char* kRoleCentre = "centre";  ///< a boss's core

struct RigPart {
    std::string name;    ///< unique in its rig; the scene object's name
    std::string parent;  ///< another part's name, or empty for the rig's root
    std::string model;   ///< path of the model below the raw-file folder, without ".vox"
    /// The joint relative to the parent's joint (the rig's origin for a root part), in cells and in
    /// the models' axes (x right, y front to back, z up).
    engine::Vector3 joint{0, 0, 0};
    /// The point of the model that lies on the joint: cells from the model's (0, 0, 0) corner.
    engine::Vector3 pivot{0, 0, 0};
    engine::Vector3Int size{1, 1, 1};  ///< the model's size in cells
    std::string role;                  ///< empty, kRoleOuter or kRoleCentre
};

struct Rig {
    std::string name;
    float cellSize = 0.1f;  ///< metres per cell, for every part
    std::vector<RigPart> parts;
    /// Pairs of parts whose cells are meant to overlap (a hand closed around a grip).
    std::vector<std::pair<std::string, std::string>> overlaps;

    /// The part named `name`, or null.
    const RigPart* Find(std::string_view name) const;
    /// Slash-separated path of a part from the rig's root ("Torso/Head"); empty for an unknown part
    /// or a parent chain that loops.
    std::string PathOf(std::string_view name) const;
    /// The part's joint in the rig's own space (cells, model axes), summed over its parents.
    engine::Vector3 JointInRig(std::string_view name) const;
};

/// The rig as JSON text (stable key order and number format: same rig, same bytes).
std::string RigToJson(const Rig& rig);
/// Reads a rig; nothing (with the reason in `error`) for bad JSON, a missing field, a cell size that
/// is not positive, a repeated part name, an unknown parent or a parent chain that loops.
std::optional<Rig> ParseRig(std::string_view text, std::string_view fileName, std::string* error = nullptr);

/// A point or offset in the models' axes (x right, y front to back, z up) turned into the scene's
/// axes (x right, y up, z forward), as standing a model up turns it.
inline engine::Vector3 ModelToScene(engine::Vector3 v) {
    return {v.x, v.z, -v.y};
}

}  // namespace content
