/*
 * Turns a collision that is fast enough into one carve request on the DynamicVoxelObj found from
 * the collider that was hit; slower hits and hits on anything else end early.
 */
#include "game/voxel/objects/VoxCollider.h"

#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/GameObject.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace game {

void VoxCollider::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.collider == nullptr || collision.contacts.empty()) return;
    DynamicVoxelObj* target = collision.collider->gameObject()->GetComponentInParent<DynamicVoxelObj>();
    if (target == nullptr) return;
    const float v = engine::Magnitude(collision.relativeVelocity);
    if (v < minCollisionRelative) return;
    // With a radius of 10, speed 5 gives a range of 5 and speed 20 gives 20; speed 10 leaves the
    // radius unchanged.
    float range = useRelativeVelocity ? v * 0.1f * destructionRadius : destructionRadius;
    if (useObjScale) {
        const float cell = target->GetSingleVoxelSize();
        if (cell <= 0) return;
        range /= cell;
    }
    const engine::ContactPoint contact = collision.GetContact(0);
    target->AddDestruction(std::make_shared<DestructionData>(destructionType, contact.point,
                                                             contact.point - range * contact.normal, range),
                           {});
}

}  // namespace game
