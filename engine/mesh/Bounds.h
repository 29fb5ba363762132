#pragma once
// An axis-aligned box given by centre and size, as meshes, box colliders and navigation obstacles
// use it.
//
//   engine::Bounds b{{0, 1, 0}, {2, 2, 2}};
//   b.Min();   // (-1, 0, -1)

#include "engine/core/Math.h"

namespace engine {

struct Bounds {
    Vector3 center{0, 0, 0};  ///< centre of the box
    Vector3 size{0, 0, 0};    ///< full edge lengths along x, y, z

    /// Corner with the smallest coordinates.
    Vector3 Min() const { return center - size * 0.5f; }
    /// Corner with the largest coordinates.
    Vector3 Max() const { return center + size * 0.5f; }
    /// Half the size.
    Vector3 Extents() const { return size * 0.5f; }
    /// The box spanning `min` .. `max`.
    static Bounds FromMinMax(const Vector3& min, const Vector3& max) {
        return {min + (max - min) * 0.5f, max - min};
    }
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace engine
