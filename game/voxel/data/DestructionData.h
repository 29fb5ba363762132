#pragma once
// One request to carve cells out of a voxel object. The destruction routine converts `start` and `end`
// from world space to the object's cell space in place; `range` is always in cells.
//
//   auto d = std::make_shared<game::DestructionData>(game::DestructionType::Sphere, hitPoint,
//                                                    engine::Vec3::zero, 3.0f);
//   if (d->IsValidData()) obj.AddDestruction(d);

#include "engine/core/Math.h"

namespace game {

/// Shape of a carve.
enum class DestructionType { Sphere = 0, Line = 1, Cube = 2 };

struct DestructionData {
    engine::Vector3 start{0, 0, 0};  ///< sphere/cube centre or first line end
    engine::Vector3 end{0, 0, 0};    ///< second line end; spheres and cubes pass zero
    float range = 0;                 ///< sphere radius, line radius or cube half-extent, in cells
    DestructionType destructionType = DestructionType::Sphere;

    DestructionData() = default;
    DestructionData(DestructionType type, engine::Vector3 start_, engine::Vector3 end_, float range_)
        : start(start_), end(end_), range(range_), destructionType(type) {}

    /// True when range >= 1 cell; smaller requests are refused.
    bool IsValidData() const { return range >= 1.0f; }
};

}  // namespace game
