#pragma once
// A dead unit breaks into pieces: each body part carries a hidden BodyDestroyPart marker that, at
// the death, hides the intact body and throws a physics copy of the part (BodyDestroyClone, from
// the pool) that flies off and returns to the pool after 2 to 4 s.

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class MeshFilter;
class MeshRenderer;
class BoxCollider;
class Rigidbody;
}  // namespace engine

namespace game {

class BodyDestroyPart final : public engine::Component {
public:
    /// Template of the flying piece.
    std::string bodyClone;
    engine::Vector3 scale{1};
    engine::Ref<engine::MeshFilter> filter;
    engine::Ref<engine::MeshRenderer> renderer;
    engine::Ref<engine::BoxCollider> collider;

    /// When the unit is set up: remembers the part's world scale, finds what is not set, shows the
    /// intact body and hides this marker.
    void BodyInit();
    /// When the unit dies: hides the intact body and throws the piece.
    void BodyDestroy();
};

class BodyDestroyClone final : public engine::Component {
public:
    engine::Ref<engine::MeshFilter> filter;
    engine::Ref<engine::MeshRenderer> renderer;
    engine::Ref<engine::BoxCollider> collider;
    engine::Ref<engine::Rigidbody> rb;
    bool inited = false;

    /// Collider off and gravity off until thrown.
    void Awake() override;
    /// Copies the part's look and box, then flies up and forward; back to the pool after 2-4 s.
    void Init(const engine::MeshFilter* f, const engine::MeshRenderer* r, const engine::BoxCollider* c,
              const engine::Vector3& s);
    void Update() override;

    float left = 0;

private:
    void Rest();
};

}  // namespace game
