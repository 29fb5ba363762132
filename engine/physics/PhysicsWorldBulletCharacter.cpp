// Bullet backend: the character mover. A kinematic capsule that moves by sweeps (collide and slide),
// steps up ledges no higher than its step offset, treats slopes steeper than its limit as walls, and
// pushes nothing: other bodies only see an immovable capsule.
#include "engine/physics/PhysicsWorldBullet.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cmath>

namespace engine::physics::bullet {

namespace {

bool Blocks(const BulletWorld& w, const btCollisionObject* self, int layer, const btCollisionObject* obj) {
    if (obj == self) return false;
    auto* info = static_cast<const ObjInfo*>(obj->getUserPointer());
    if (!info || info->noCollide || info->trigger) return false;
    return w.Collides(layer, info->layer);
}

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const BulletWorld& w, const btCollisionObject* self, int layer, const btVector3& from,
                  const btVector3& to)
        : ClosestConvexResultCallback(from, to),
          world(w),
          self(self),
          layer(layer),
          dir((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(world, self, layer, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces the capsule moves along or away from do not stop it (it starts touching them).
        if (n.dot(dir) > -1e-3f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, true);
    }
    const BulletWorld& world;
    const btCollisionObject* self;
    int layer;
    btVector3 dir;
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    PenetrationCallback(const BulletWorld& w, const btCollisionObject* self, int layer)
        : world(w), self(self), layer(layer) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(world, self, layer, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& pt, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        float depth = -float(pt.getDistance());
        if (depth <= 1e-4f) return 0;
        btVector3 n = w0->getCollisionObject() == self ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
        push += n * depth;
        ++count;
        return 0;
    }
    const BulletWorld& world;
    const btCollisionObject* self;
    int layer;
    btVector3 push{0, 0, 0};
    int count = 0;
};

struct LedgeRay : btCollisionWorld::ClosestRayResultCallback {
    LedgeRay(const BulletWorld& w, const btCollisionObject* self, int layer, const btVector3& from,
             const btVector3& to)
        : ClosestRayResultCallback(from, to), world(w), self(self), layer(layer) {
        // The exact cast: the default one misses a box's top from just above it.
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(world, self, layer, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    const BulletWorld& world;
    const btCollisionObject* self;
    int layer;
};

float WalkableCos(const CharacterDef& d) {
    return std::cos(glm::radians(std::clamp(d.slopeLimit, 0.0f, 90.0f)));
}

}  // namespace

btTransform BulletWorld::CharacterTransform(const CharacterRec& c, const btVector3& pos) const {
    return btTransform(btQuaternion::getIdentity(), pos + ToBt(c.def.center));
}

bool BulletWorld::CharacterSweep(const CharacterRec& c, const btVector3& from, const btVector3& to,
                                 btVector3& normal, float& fraction, btVector3* point) const {
    if ((to - from).length2() < 1e-12f) return false;
    btTransform t0 = CharacterTransform(c, from), t1 = CharacterTransform(c, to);
    SweepCallback cb(*this, c.object.get(), c.def.layer, t0.getOrigin(), t1.getOrigin());
    dynamics->convexSweepTest(c.capsule.get(), t0, t1, cb);
    if (!cb.hasHit()) return false;
    normal = cb.m_hitNormalWorld.normalized();
    fraction = cb.m_closestHitFraction;
    if (point) *point = cb.m_hitPointWorld;
    return true;
}

// Collide and slide: move, stop a skin short of what is hit, and go on along the surface. With
// `walls` (the sideways pass) a surface too steep to walk on acts as a vertical wall, so sliding
// along it never gains height.
btVector3 BulletWorld::CharacterSlide(CharacterRec& c, btVector3 pos, btVector3 move, bool walls,
                                      uint32_t& flags) const {
    const float walkable = WalkableCos(c.def);
    const btVector3 original = move;
    for (int iter = 0; iter < 4; ++iter) {
        float len = move.length();
        if (len < 1e-6f) break;
        btVector3 dir = move / len, n;
        float f;
        if (!CharacterSweep(c, pos, pos + move, n, f)) {
            pos += move;
            break;
        }
        float travel = std::max(0.0f, f * len - c.def.skinWidth);
        pos += dir * travel;
        if (n.y() >= walkable)
            flags |= CollidedBelow;
        else if (n.y() <= -0.7f)
            flags |= CollidedAbove;
        else
            flags |= CollidedSides;
        btVector3 rest = dir * (len - travel);
        if (walls && n.y() < walkable) {
            n.setY(0);
            if (n.length2() < 1e-8f) break;
            n.normalize();
        }
        rest -= n * rest.dot(n);
        // Never slide back against the requested direction (that would jitter in corners).
        if (rest.dot(original) <= 0) break;
        move = rest;
    }
    return pos;
}

btVector3 BulletWorld::CharacterRecover(const CharacterRec& c, btVector3 pos) const {
    for (int iter = 0; iter < 4; ++iter) {
        c.object->setWorldTransform(CharacterTransform(c, pos));
        PenetrationCallback cb(*this, c.object.get(), c.def.layer);
        dynamics->contactTest(c.object.get(), cb);
        if (cb.count == 0) break;
        pos += cb.push / float(cb.count) + cb.push.normalized() * (c.def.skinWidth * 0.5f);
    }
    return pos;
}

uint32_t BulletWorld::CharacterMove(CharacterHandle h, const Vector3& delta) {
    CharacterRec* c = characters.Get(h);
    if (!c) {
        Debug::LogWarning("Physics: CharacterMove on a stale character handle");
        return 0;
    }
    if (!c->enabled) return c->flags;
    if (Magnitude(delta) < c->def.minMoveDistance) return c->flags;
    const bool wasGrounded = c->flags & CollidedBelow;
    const float walkable = WalkableCos(c->def);
    btVector3 start = CharacterRecover(*c, ToBt(c->position));
    btVector3 horizontal(delta.x, 0, delta.z);
    float up = std::max(delta.y, 0.0f), fall = std::max(-delta.y, 0.0f);

    // The rounded bottom of the capsule comes down on the edge of a ledge with a tilted normal
    // until its axis is nearly over the edge; at walking speed one frame's step never gets that far.
    // The edge counts as ground when it lies ahead (the character climbs onto it, never hovers off
    // one it leaves), is no higher than the step it may take, and the ledge's top just past it is
    // walkable (a steep slope's surface is not).
    const float foot = start.y() + c->def.center.y - std::max(c->def.height, 2 * c->def.radius) * 0.5f;
    auto onLedge = [&](const btVector3& pos, const btVector3& hit) {
        btVector3 away(hit.x() - pos.x() - c->def.center.x, 0, hit.z() - pos.z() - c->def.center.z);
        if (away.length2() < 1e-8f || away.dot(horizontal) <= 0) return false;
        if (hit.y() - foot > c->def.stepOffset + c->def.skinWidth) return false;
        away.normalize();
        // Down from the highest top the character may step onto, just past the contact.
        const float reach = std::max(c->def.skinWidth, 0.01f);
        btVector3 at = hit + away * reach;
        btVector3 from(at.x(), foot + c->def.stepOffset + c->def.skinWidth, at.z());
        btVector3 to(at.x(), hit.y() - reach, at.z());
        LedgeRay ray(*this, c->object.get(), c->def.layer, from, to);
        dynamics->rayTest(from, to, ray);
        return ray.hasHit() && ray.m_hitNormalWorld.normalized().y() >= walkable;
    };

    // One attempt: rise (by the jump and, when walking on the ground, the step offset), move
    // sideways, then come down by the step and the fall. Reports the landing normal.
    auto attempt = [&](float stepUp, uint32_t& flags, bool& landedWalkable, bool& landed) {
        btVector3 pos = start;
        if (up + stepUp > 0) pos = CharacterSlide(*c, pos, btVector3(0, up + stepUp, 0), false, flags);
        float risen = pos.y() - start.y();
        float stepTaken = std::clamp(risen - up, 0.0f, stepUp);
        pos = CharacterSlide(*c, pos, horizontal, true, flags);
        float down = stepTaken + fall;
        landed = landedWalkable = false;
        if (down > 0) {
            // Probe a little further than the move so that a character resting a skin above the
            // floor still knows it stands on it.
            float probe = down + 2 * c->def.skinWidth;
            btVector3 n, hit;
            float f;
            if (CharacterSweep(*c, pos, pos - btVector3(0, probe, 0), n, f, &hit) &&
                f * probe - c->def.skinWidth <= down) {
                landed = true;
                landedWalkable = n.y() >= walkable || (stepTaken > 0 && onLedge(pos, hit));
                if (landedWalkable) {
                    pos.setY(pos.y() - std::max(0.0f, f * probe - c->def.skinWidth));
                    flags |= CollidedBelow;
                } else {
                    pos = CharacterSlide(*c, pos, btVector3(0, -down, 0), false, flags);
                }
            } else {
                pos.setY(pos.y() - down);
            }
        }
        return pos;
    };

    const float stepUp = (wasGrounded && up == 0 && horizontal.length2() > 0) ? c->def.stepOffset : 0.0f;
    uint32_t flags = 0;
    bool walkableLanding = false, landed = false;
    btVector3 end = attempt(stepUp, flags, walkableLanding, landed);
    if (stepUp > 0 && landed && !walkableLanding) {
        // The step put the character onto ground it may not stand on: walk without stepping.
        flags = 0;
        end = attempt(0, flags, walkableLanding, landed);
    }
    c->flags = flags;
    c->lastMove = FromBt(end) - c->position;
    c->position = FromBt(end);
    c->object->setWorldTransform(CharacterTransform(*c, end));
    dynamics->updateSingleAabb(c->object.get());
    return flags;
}

CharacterHandle BulletWorld::CharacterCreate(const CharacterDef& def) {
    if (Locked("CharacterCreate")) return {};
    CharacterHandle h = characters.Create(CharacterRec{});
    CharacterRec& c = *characters.Get(h);
    c.info = ObjInfo{ObjKind::Character, BodyType::Kinematic, false, false, def.layer & 31, {}, {}, h, 0};
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    c.object->forceActivationState(DISABLE_DEACTIVATION);
    c.object->setUserPointer(&c.info);
    c.enabled = false;
    c.position = def.position;
    CharacterSetShape(h, def);
    CharacterSetEnabled(h, true);
    return h;
}

void BulletWorld::CharacterSetShape(CharacterHandle h, const CharacterDef& def) {
    CharacterRec* c = characters.Get(h);
    if (!c) return;
    bool enabled = c->enabled;
    CharacterSetEnabled(h, false);
    c->def = def;
    c->def.layer = def.layer & 31;
    c->def.radius = std::max(def.radius, 0.01f);
    c->def.skinWidth = std::clamp(def.skinWidth, 0.001f, c->def.radius * 0.5f);
    c->def.stepOffset = std::max(0.0f, def.stepOffset);
    c->info.layer = c->def.layer;
    c->info.queryBits = 1u << c->def.layer;
    c->capsule =
        std::make_unique<btCapsuleShape>(c->def.radius, std::max(0.0f, def.height - 2 * c->def.radius));
    c->object->setCollisionShape(c->capsule.get());
    c->object->setWorldTransform(CharacterTransform(*c, ToBt(c->position)));
    if (enabled) CharacterSetEnabled(h, true);
}

void BulletWorld::CharacterDestroy(CharacterHandle h) {
    if (Locked("CharacterDestroy")) return;
    CharacterRec* c = characters.Get(h);
    if (!c) return;
    CharacterSetEnabled(h, false);
    characters.Destroy(h);
}

Vector3 BulletWorld::CharacterGetPosition(CharacterHandle h) const {
    const CharacterRec* c = characters.Get(h);
    return c ? c->position : Vector3{};
}

void BulletWorld::CharacterSetPosition(CharacterHandle h, const Vector3& position) {
    CharacterRec* c = characters.Get(h);
    if (!c) return;
    c->position = position;
    c->object->setWorldTransform(CharacterTransform(*c, ToBt(position)));
    if (c->enabled) dynamics->updateSingleAabb(c->object.get());
}

bool BulletWorld::CharacterIsGrounded(CharacterHandle h) const {
    const CharacterRec* c = characters.Get(h);
    return c && (c->flags & CollidedBelow);
}

uint32_t BulletWorld::CharacterGetFlags(CharacterHandle h) const {
    const CharacterRec* c = characters.Get(h);
    return c ? c->flags : 0;
}

Vector3 BulletWorld::CharacterGetLastMove(CharacterHandle h) const {
    const CharacterRec* c = characters.Get(h);
    return c ? c->lastMove : Vector3{};
}

void BulletWorld::CharacterSetEnabled(CharacterHandle h, bool enabled) {
    if (Locked("CharacterSetEnabled")) return;
    CharacterRec* c = characters.Get(h);
    if (!c || c->enabled == enabled) return;
    c->enabled = enabled;
    if (enabled) {
        c->object->setWorldTransform(CharacterTransform(*c, ToBt(c->position)));
        dynamics->addCollisionObject(c->object.get(), int(1u << c->def.layer), -1);
    } else {
        EndPairsOf(h.Key() | (1ull << 63));
        dynamics->removeCollisionObject(c->object.get());
        c->flags = 0;
    }
}

}  // namespace engine::physics::bullet
