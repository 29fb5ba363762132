#pragma once
// The character mover: a capsule moved by code with collide-and-slide. It stands on ground it may
// walk on (slopes up to slopeLimit), steps onto ledges up to stepOffset, slides along walls, and
// pushes nothing and is pushed by nothing. Disabling the component switches its collider off
// (rays pass, triggers end); enabling it again takes the transform's position as it then is.
//
//   auto* cc = player->AddComponent<engine::CharacterController>();
//   cc->Move(velocity * engine::Time::deltaTime());
//   if (cc->isGrounded()) ...

#include "engine/physics/Collider.h"

namespace engine {

class CharacterController final : public Collider {
public:
    ~CharacterController() override;

    /// Moves by `motion` (world units); returns CollisionFlagBits of what was touched.
    uint32_t Move(const Vector3& motion);
    bool isGrounded() const;
    uint32_t collisionFlags() const { return flags; }
    /// Displacement of the last move divided by the frame time.
    Vector3 velocity() const { return lastVelocity; }

    float radius() const { return def.radius; }
    void SetRadius(float r);
    float height() const { return def.height; }
    void SetHeight(float h);
    const Vector3& center() const { return def.center; }
    void SetCenter(const Vector3& c);
    float stepOffset() const { return def.stepOffset; }
    void SetStepOffset(float s);
    /// Degrees.
    float slopeLimit() const { return def.slopeLimit; }
    void SetSlopeLimit(float degrees);
    float skinWidth() const { return def.skinWidth; }
    void SetSkinWidth(float w);
    float minMoveDistance() const { return def.minMoveDistance; }
    void SetMinMoveDistance(float d) { def.minMoveDistance = d; }
    physics::CharacterHandle MoverHandle() const { return character; }

protected:
    physics::ShapeHandle CreateShape(physics::PhysicsWorld&, const Vector3&) override { return {}; }

private:
    void Attach() override;
    void Detach() override;
    void Sync() override;
    physics::CharacterDef ScaledDef() const;
    void PushShape();

    physics::CharacterDef def{.skinWidth = 0.02f, .minMoveDistance = 0.001f};
    physics::CharacterHandle character;
    uint32_t flags = 0;
    Vector3 lastVelocity{0, 0, 0};
    Vector3 seenPosition{0, 0, 0};
    int pushedLayer = 0;
};

}  // namespace engine
