// The character mover component over the physics world's character capsule.
#include "engine/physics/CharacterController.h"

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

#include <cmath>

namespace engine {

CharacterController::~CharacterController() {
    Detach();
}

// A capsule stays round, so its radius takes the larger of the x and z scales: radius 0.5 and
// height 2 under scale (2, 3, 1) become 1 and 6. Step offset and skin width are not scaled.
physics::CharacterDef CharacterController::ScaledDef() const {
    Vector3 s = glm::abs(transform()->lossyScale());
    physics::CharacterDef d = def;
    d.radius = def.radius * std::max(s.x, s.z);
    d.height = def.height * s.y;
    d.center = def.center * s;
    d.layer = gameObject()->layer();
    d.userData = PhysicsSystem::UserData(this);
    d.position = transform()->position();
    return d;
}

void CharacterController::Attach() {
    if (attached) Detach();
    PhysicsSystem& s = PhysicsSystem::Get();
    pushedLayer = gameObject()->layer();
    character = s.World().CharacterCreate(ScaledDef());
    // Remembered so that the next Sync does not take the starting position for a teleport.
    seenPosition = transform()->position();
    attached = true;
}

void CharacterController::Detach() {
    if (!attached) return;
    // Cleared before the removals are dispatched, so a nested call returns at once.
    attached = false;
    flags = 0;
    // Find may give null, in which case there is no world left to remove the character from.
    PhysicsSystem* s = PhysicsSystem::Find();
    if (s && character) {
        s->World().CharacterDestroy(character);
        s->DispatchRemovals();
    }
    character = {};
}

void CharacterController::Sync() {
    if (!character) return;
    if (gameObject()->layer() != pushedLayer) PushShape();
    Vector3 p = transform()->position();
    if (p == seenPosition) return;
    // Moved by code (a teleport): the capsule jumps there without sweeping.
    PhysicsSystem::Get().World().CharacterSetPosition(character, p);
    seenPosition = p;
}

uint32_t CharacterController::Move(const Vector3& motion) {
    if (!character) {
        Debug::LogWarning("CharacterController.Move called on inactive controller", name());
        return CollisionNone;
    }
    // Applies layer and transform changes made since the last move, so the sweep starts from where
    // the object is now.
    Sync();
    physics::PhysicsWorld& w = PhysicsSystem::Get().World();
    flags = w.CharacterMove(character, motion);
    Vector3 p = w.CharacterGetPosition(character);
    transform()->SetPosition(p);
    // Read back instead of using p: under a parent the transform may round the value, and Sync
    // would take the difference for a teleport.
    seenPosition = transform()->position();
    float dt = Time::deltaTime();
    // A frame time of zero gives zero velocity instead of a division by zero.
    lastVelocity = dt > 0 ? w.CharacterGetLastMove(character) / dt : Vector3{0, 0, 0};
    return flags;
}

bool CharacterController::isGrounded() const {
    return (flags & CollisionBelow) != 0;
}

// Safe to call while detached: the setters have already changed def, and Attach builds the
// character from it.
void CharacterController::PushShape() {
    pushedLayer = gameObject()->layer();
    if (character) PhysicsSystem::Get().World().CharacterSetShape(character, ScaledDef());
}
void CharacterController::SetRadius(float r) {
    def.radius = std::max(0.0f, r);
    PushShape();
}
void CharacterController::SetHeight(float h) {
    def.height = std::max(0.0f, h);
    PushShape();
}
void CharacterController::SetCenter(const Vector3& c) {
    def.center = c;
    PushShape();
}
void CharacterController::SetStepOffset(float s) {
    def.stepOffset = std::max(0.0f, s);
    PushShape();
}
void CharacterController::SetSlopeLimit(float degrees) {
    def.slopeLimit = std::clamp(degrees, 0.0f, 180.0f);
    PushShape();
}
void CharacterController::SetSkinWidth(float w) {
    // Kept above zero, unlike the other sizes, which may be 0.
    def.skinWidth = std::max(0.0001f, w);
    PushShape();
}

}  // namespace engine
