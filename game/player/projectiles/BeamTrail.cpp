/*
 * Redraws a line each frame, once the frame's movement is done, from a point behind the bullet up
 * to the bullet itself.
 */
#include "game/player/projectiles/BeamTrail.h"

#include "engine/render/components/Effects.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/player/projectiles/BulletItem.h"

namespace game {

void BeamTrail::Awake() {
    if (!line) line = gameObject()->GetComponent<engine::LineRenderer>();
    if (!bullet) bullet = gameObject()->GetComponent<BulletBase>();
}

void BeamTrail::LateUpdate() {
    engine::LineRenderer* l = line.Get();
    const BulletBase* b = bullet.Get();
    if (!l || !b) return;
    const engine::Vector3 head = transform()->position();
    engine::Vector3 tail = b->initPos;
    // With length 12, a bullet 30 m out has its tail 12 m back; closer in, the tail stays at
    // initPos.
    if (glm::length(head - tail) > length) tail = head - glm::normalize(head - tail) * length;
    l->SetPositions({tail, head});
}

}  // namespace game
