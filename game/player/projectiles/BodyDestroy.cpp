/*
 * Swaps a dead unit's intact body for loose pieces. The part reads its own mesh, materials, box
 * and world scale and hands them to a pooled clone, which copies them, is thrown and counts down
 * in Update. The clone alternates between resting and flying, with inited telling which, and it
 * rests before it goes back to the pool.
 */
#include "game/player/projectiles/BodyDestroy.h"

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/core/pool/PoolMgr.h"

namespace game {

void BodyDestroyPart::BodyInit() {
    scale = transform()->lossyScale();
    if (!filter) filter = gameObject()->GetComponent<engine::MeshFilter>();
    if (!renderer) renderer = gameObject()->GetComponent<engine::MeshRenderer>();
    if (!collider) collider = gameObject()->GetComponent<engine::BoxCollider>();
    // Undoes what BodyDestroy does to the parent, so a unit set up again after a death shows its
    // body.
    if (engine::Transform* p = transform()->parent()) p->gameObject()->SetActive(true);
    gameObject()->SetActive(false);
}

void BodyDestroyPart::BodyDestroy() {
    if (engine::Transform* p = transform()->parent()) p->gameObject()->SetActive(false);
    // Without a template the body still vanishes, but nothing is thrown.
    if (bodyClone.empty()) return;
    engine::GameObject* piece =
        PoolMgr::Instance().Get(bodyClone, transform()->position(), transform()->rotation());
    if (auto* clone = piece ? piece->GetComponent<BodyDestroyClone>() : nullptr)
        clone->Init(filter.Get(), renderer.Get(), collider.Get(), transform()->lossyScale());
}

void BodyDestroyClone::Awake() {
    if (!filter) filter = gameObject()->GetComponent<engine::MeshFilter>();
    if (!renderer) renderer = gameObject()->GetComponent<engine::MeshRenderer>();
    if (!collider) collider = gameObject()->GetComponent<engine::BoxCollider>();
    rb = gameObject()->GetComponent<engine::Rigidbody>();
    // Keeps a new clone from falling or colliding before Init gives it a shape.
    Rest();
}

void BodyDestroyClone::Rest() {
    if (engine::BoxCollider* c = collider.Get()) c->SetEnabled(false);
    if (engine::Rigidbody* b = rb.Get()) b->SetUseGravity(false);
    inited = false;
}

void BodyDestroyClone::Init(const engine::MeshFilter* f, const engine::MeshRenderer* r,
                            const engine::BoxCollider* c, const engine::Vector3& s) {
    if (engine::MeshFilter* mine = filter.Get(); mine && f) mine->SetSharedMesh(f->sharedMesh());
    if (engine::MeshRenderer* mine = renderer.Get(); mine && r)
        mine->SetSharedMaterials(r->sharedMaterials());
    // The part's world scale becomes a local scale here, so the sizes match as long as the piece
    // has no scaled parent.
    transform()->SetLocalScale(s);
    if (engine::BoxCollider* mine = collider.Get()) {
        if (c) {
            mine->SetCenter(c->center());
            mine->SetSize(c->size());
        }
        mine->SetEnabled(true);
    }
    if (engine::Rigidbody* b = rb.Get()) {
        b->SetUseGravity(true);
        // Gives 0.8 to 4 m/s upwards and 1.6 to 8 m/s along z; as a velocity change it does not
        // depend on the piece's mass.
        b->AddForce(
            engine::Vector3(0, engine::Random::Range(0.2f, 1.0f) * 4, engine::Random::Range(0.2f, 1.0f) * 8),
            engine::ForceMode::VelocityChange);
    }
    left = engine::Random::Range(2.0f, 4.0f);
    inited = true;
}

void BodyDestroyClone::Update() {
    if (!inited) return;
    left -= engine::Time::deltaTime();
    if (left > 0) return;
    // Rest comes before the push so that the piece waits in the pool without collider or gravity,
    // and its countdown stays stopped until the next Init.
    Rest();
    PoolMgr::Instance().Push(gameObject());
}

}  // namespace game
