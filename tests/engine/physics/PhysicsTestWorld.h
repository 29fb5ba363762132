#pragma once
// Small helpers that build worlds for the physics tests.

#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

namespace physics_test {

using namespace engine;
using namespace engine::physics;

/// A Bullet world with helpers for the usual set-ups.
struct TestWorld {
    std::unique_ptr<PhysicsWorld> world = CreateBulletWorld();
    uint64_t nextUser = 1;

    /// A box body; `halfExtents` of the box collider at the body's origin.
    std::pair<BodyHandle, ColliderHandle> Box(BodyType type, const Vector3& pos, const Vector3& halfExtents,
                                              bool trigger = false, int layer = 0,
                                              const Quaternion& rot = Quaternion(1, 0, 0, 0)) {
        BodyDef def;
        def.type = type;
        def.position = pos;
        def.rotation = rot;
        def.layer = layer;
        def.userData = nextUser;
        BodyHandle b = world->BodyCreate(def);
        ShapeHandle s = world->ShapeCreateBox(halfExtents);
        ColliderDef cd;
        cd.shape = s;
        cd.body = b;
        cd.isTrigger = trigger;
        cd.layer = layer;
        cd.userData = nextUser++;
        ColliderHandle c = world->ColliderCreate(cd);
        world->ShapeDestroy(s);  // the collider keeps its own reference
        return {b, c};
    }
    std::pair<BodyHandle, ColliderHandle> Sphere(BodyType type, const Vector3& pos, float radius,
                                                 bool trigger = false) {
        BodyDef def;
        def.type = type;
        def.position = pos;
        def.userData = nextUser;
        BodyHandle b = world->BodyCreate(def);
        ShapeHandle s = world->ShapeCreateSphere(radius);
        ColliderDef cd;
        cd.shape = s;
        cd.body = b;
        cd.isTrigger = trigger;
        cd.userData = nextUser++;
        ColliderHandle c = world->ColliderCreate(cd);
        world->ShapeDestroy(s);
        return {b, c};
    }
    /// A static floor whose top face is at y = 0.
    std::pair<BodyHandle, ColliderHandle> Floor() {
        return Box(BodyType::Static, {0, -0.5f, 0}, {50, 0.5f, 50});
    }
    void Steps(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i)
            world->Step(dt);
    }
};

}  // namespace physics_test
