#pragma once
// Carves the carvable voxel objects its own rigid body runs into: a collision fast enough sends one
// request at the first contact point, along the contact normal.
//
//   auto* wreckingBall = go->AddComponent<game::VoxCollider>();
//   wreckingBall->destructionRadius = 4;          // in cells
//   wreckingBall->useRelativeVelocity = true;     // faster hits carve more
//
// Main thread (collision calls).

#include "engine/scene/Component.h"
#include "game/voxel/data/DestructionData.h"

namespace engine {
struct Collision;
}

namespace game {

class VoxCollider : public engine::Component {
public:
    float minCollisionRelative = 1.0f;  ///< slower collisions carve nothing
    float destructionRadius = 10.0f;    ///< range of the request, in cells
    bool useRelativeVelocity = false;   ///< range scaled by speed x 0.1
    bool useObjScale = false;           ///< destructionRadius in world units (divided by the cell size)
    DestructionType destructionType = DestructionType::Sphere;

    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
