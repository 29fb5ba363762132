// The physics components in a running frame loop: bodies moving transforms, callbacks into
// components, queries returning components, mesh bakes on workers, the character mover.
#include "engine/core/Log.h"
#include "engine/mesh/Mesh.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace engine;

/// Counts the physics callbacks its object receives.
class Recorder : public Component {
public:
    int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
    int collisionEnter = 0, collisionExit = 0;
    // Copied on the first enter only, so later contacts cannot overwrite what a test inspects.
    Collision firstCollision;
    // Set by both enter and exit, so it names the other collider of whichever came last.
    Ref<Collider> lastTriggerOther;
    void OnTriggerEnter(Collider* other) override {
        ++triggerEnter;
        lastTriggerOther = other;
    }
    void OnTriggerStay(Collider*) override { ++triggerStay; }
    void OnTriggerExit(Collider* other) override {
        ++triggerExit;
        lastTriggerOther = other;
    }
    void OnCollisionEnter(const Collision& c) override {
        // The post-increment compares the old count: the first call sees 0 and copies the
        // collision, so a test can read it after the callback has returned.
        if (collisionEnter++ == 0) firstCollision = c;
    }
    void OnCollisionExit(const Collision&) override { ++collisionExit; }
};

// A flat square in the plane y = 0, centred on the origin and 2 * half wide: half = 2 covers x and
// z from -2 to 2. The rays below rely on that extent to choose points that hit or miss.
std::shared_ptr<Mesh> QuadMesh(float half) {
    auto m = std::make_shared<Mesh>();
    std::vector<Vector3> v = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
    // In both triangles the cross product of the two edges leaving vertex 0 points to +y, towards
    // the rays the tests cast down from above.
    std::vector<int> tris = {0, 2, 1, 0, 3, 2};
    m->SetVertices(v);
    m->SetTriangles(tris);
    m->RecalculateBounds();
    return m;
}

GameObject* Floor() {
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    // Centred at y = -0.5 and 1 thick, the box has its top face at y = 0, so a resting object's
    // centre height is simply its own half height. It has no Rigidbody and stays put.
    floor->transform()->SetLocalScale({40, 1, 40});
    floor->AddComponent<BoxCollider>();
    return floor;
}

// Without gravity the ball stays where it is put or keeps the velocity it is given, which the
// trigger and collision tests count on.
GameObject* Ball(const Vector3& pos, bool gravity = true) {
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition(pos);
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    ball->AddComponent<Rigidbody>()->SetUseGravity(gravity);
    return ball;
}

TEST(PhysicsScene, DynamicBodyDrivesItsTransformAndRestsOnTheFloor) {
    Runtime runtime;
    Floor();
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->SetPosition({0, 3, 0});
    crate->transform()->SetRotation(Euler(0, 30, 0));
    crate->AddComponent<BoxCollider>();
    auto* rb = crate->AddComponent<Rigidbody>();
    runtime.StepSeconds(0.5f);
    EXPECT_LT(crate->transform()->position().y, 3.0f);
    runtime.StepSeconds(5);
    // The crate is 1 high and the floor's top is at y = 0, so its centre comes to rest at 0.5.
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(crate->transform()->eulerAngles().y, 30.0f, 0.5f);
    // The body is asleep at this point, so the teleport below also has to reach a body that the
    // simulation has stopped moving.
    EXPECT_TRUE(rb->IsSleeping());
    // Moving the transform by code teleports the body.
    crate->transform()->SetPosition({5, 0.5f, 0});
    runtime.StepFrames(2);
    EXPECT_NEAR(rb->position().x, 5.0f, 1e-3f);
}

TEST(PhysicsScene, CollisionCallbackSeesRelativeVelocityNormalAndTheOtherObject) {
    Runtime runtime;
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition({3, 0, 0});
    // The wall is 1 thick around x = 3, so its near face is at 2.5. The ball, radius 0.25, touches
    // it with its centre at 2.25, after 0.45 s at speed 5 and well inside the one second stepped.
    wall->AddComponent<BoxCollider>()->SetSize({1, 10, 10});
    auto* wallRec = wall->AddComponent<Recorder>();
    GameObject* ball = Ball({0, 0, 0}, false);
    ball->GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
    auto* rec = ball->AddComponent<Recorder>();
    runtime.StepSeconds(1);
    ASSERT_EQ(rec->collisionEnter, 1);
    const Collision& c = rec->firstCollision;
    EXPECT_EQ(c.gameObject, wall);
    EXPECT_EQ(c.collider, wall->GetComponent<BoxCollider>());
    // The wall has a collider but no Rigidbody, so the collision carries a null body for it.
    EXPECT_EQ(c.rigidbody, nullptr);
    // Relative velocity is the other object's minus the receiver's: 0 - 5 = -5 for the ball, and 5
    // - 0 = 5 for the wall further down.
    EXPECT_NEAR(c.relativeVelocity.x, -5.0f, 0.05f);
    ASSERT_GT(c.contactCount(), 0);
    // The normal points towards the object that receives the callback: from the wall back to the
    // ball is -x.
    EXPECT_NEAR(c.GetContact(0).normal.x, -1.0f, 1e-3f);
    EXPECT_EQ(c.GetContact(0).thisCollider, ball->GetComponent<SphereCollider>());
    // The wall sees the same contact from its side.
    ASSERT_EQ(wallRec->collisionEnter, 1);
    EXPECT_NEAR(wallRec->firstCollision.relativeVelocity.x, 5.0f, 0.05f);
    EXPECT_NEAR(wallRec->firstCollision.GetContact(0).normal.x, 1.0f, 1e-3f);
    EXPECT_EQ(wallRec->firstCollision.rigidbody, ball->GetComponent<Rigidbody>());
}

enum class Leave { Destroy, Deactivate, DisableCollider };

TEST(PhysicsScene, TriggerEnterAndExitOnceEachAlsoWhenTheObjectGoesInside) {
    const std::pair<const char*, Leave> cases[] = {{"destroyed", Leave::Destroy},
                                                   {"deactivated", Leave::Deactivate},
                                                   {"collider off", Leave::DisableCollider}};
    // Each way of leaving runs in its own Runtime with fresh recorders, so the counts start from
    // 0.
    for (auto [name, how] : cases) {
        SCOPED_TRACE(name);
        Runtime runtime;
        GameObject* zone = GameObject::Create("Zone");
        auto* box = zone->AddComponent<BoxCollider>();
        box->SetSize({4, 4, 4});
        box->SetIsTrigger(true);
        auto* zoneRec = zone->AddComponent<Recorder>();
        GameObject* ball = Ball({0, 0, 0}, false);
        auto* ballRec = ball->AddComponent<Recorder>();
        // The ball starts at the centre of the zone, which reaches from -2 to 2 on each axis.
        // Enter must therefore come from an overlap that exists from the first step, without any
        // movement across the border.
        runtime.StepFrames(5);
        EXPECT_EQ(zoneRec->triggerEnter, 1);
        EXPECT_EQ(ballRec->triggerEnter, 1);
        EXPECT_GT(zoneRec->triggerStay, 0);
        EXPECT_EQ(zoneRec->lastTriggerOther.Get(), ball->GetComponent<SphereCollider>());
        if (how == Leave::Destroy)
            Destroy(ball);
        else if (how == Leave::Deactivate)
            ball->SetActive(false);
        else
            ball->GetComponent<SphereCollider>()->SetEnabled(false);
        runtime.StepFrames(10);
        EXPECT_EQ(zoneRec->triggerEnter, 1);
        // The exit has to arrive although the ball's collider has been destroyed or switched off
        // rather than moved out.
        EXPECT_EQ(zoneRec->triggerExit, 1);
        // The ball's object hears the exit only while it stays active (a destroyed one is gone).
        if (how != Leave::Destroy) {
            // Switching off the collider leaves the ball's Recorder on an active object, so it
            // hears the exit (1). Deactivating the object silences the Recorder too (0).
            EXPECT_EQ(ballRec->triggerExit, how == Leave::DisableCollider ? 1 : 0);
        }
        // Ten more frames with the count held fixed show that the pair is forgotten: no second
        // exit and no further stay.
        int stays = zoneRec->triggerStay;
        runtime.StepFrames(10);
        EXPECT_EQ(zoneRec->triggerExit, 1);
        EXPECT_EQ(zoneRec->triggerStay, stays);
    }
}

TEST(PhysicsScene, DestroyingABodyRestingOnTheFloorEndsItsCollisionOnce) {
    Runtime runtime;
    auto* floorRec = Floor()->AddComponent<Recorder>();
    GameObject* crate = GameObject::Create("Crate");
    // The crate's bottom starts 0.1 above the floor, so the contact begins during the run and not
    // at creation.
    crate->transform()->SetPosition({0, 0.6f, 0});
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<Rigidbody>();
    runtime.StepSeconds(1);
    // Still 1 after a second of lying there: contact that goes on must not be reported as a new
    // enter.
    EXPECT_EQ(floorRec->collisionEnter, 1);
    EXPECT_EQ(floorRec->firstCollision.gameObject, crate);
    Destroy(crate);
    // The exit is counted on the floor, the side that outlives the crate. A full second leaves
    // room for a wrong second exit to show up.
    runtime.StepSeconds(1);
    EXPECT_EQ(floorRec->collisionEnter, 1);
    EXPECT_EQ(floorRec->collisionExit, 1);
}

TEST(PhysicsScene, MeshBakedByAGameJobIsSwappedInWhole) {
    Runtime runtime;
    GameObject* go = GameObject::Create("Baked");
    auto* mc = go->AddComponent<MeshCollider>();
    auto mesh = QuadMesh(2);
    const physics::PhysicsWorld* world = &PhysicsSystem::Get().World();
    std::shared_ptr<const physics::BakedMesh> baked;
    // Taken on this thread before the worker starts, so the worker reads the snapshot and never
    // the Mesh itself.
    auto snapshot = SnapshotOf(*mesh);
    std::thread worker([&] { baked = world->MeshBake(snapshot, false); });
    // The lambda captures locals by reference and writes baked, so the join must come before baked
    // is read or any of them goes out of scope.
    worker.join();
    // A finished bake alone changes nothing in the scene; the collider has no shape until the bake
    // is handed to it.
    EXPECT_FALSE(Physics::Raycast({1, 5, 1}, {0, -1, 0}));
    mc->SetBakedMesh(mesh, baked);
    EXPECT_EQ(mc->sharedMesh(), mesh);
    // No frame is stepped after the swap: queries see the new shape at once.
    EXPECT_TRUE(Physics::Raycast({1, 5, 1}, {0, -1, 0}));
}

TEST(PhysicsScene, RaycastReturnsComponentsAndHonoursTheTriggerSwitch) {
    Runtime runtime;
    GameObject* zone = GameObject::Create("Zone");
    // Along the ray from the origin, the zone's box covers z from 2.5 to 3.5. The door hangs at 8
    // - 1 = 7, so its near face is at 6.5, behind the zone.
    zone->transform()->SetPosition({0, 0, 3});
    zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition({0, 0, 8});
    auto* carBody = car->AddComponent<Rigidbody>();
    carBody->SetIsKinematic(true);
    GameObject* door = GameObject::Create("Door", car->transform());
    door->transform()->SetLocalPosition({0, 0, -1});
    auto* doorBox = door->AddComponent<BoxCollider>();
    runtime.StepFrames(1);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, zone->GetComponent<BoxCollider>());
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::kAllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, doorBox);
    // The door has no Rigidbody of its own, so its collider belongs to the car's. The hit then
    // reports the body's transform, the car's, and not the door's.
    EXPECT_EQ(hit.rigidbody, carBody);
    EXPECT_EQ(hit.transform, car->transform());
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    // This static switch governs calls that pass no trigger argument, such as the next one. It is
    // set back to true so that RaycastAll below counts the zone as well as the door.
    Physics::queriesHitTriggers = false;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, doorBox);
    Physics::queriesHitTriggers = true;
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}).size(), 2u);
    // A layer left out of the mask, and "Ignore Raycast" left out by default.
    door->SetLayer(Physics::kIgnoreRaycastLayer);
    runtime.StepFrames(2);  // colliders pick up layer changes at the next physics step
    // The mask drops the door and Ignore drops the zone, which leaves the ray nothing to hit.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::kDefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore));
    // The kinematic body follows its transform.
    car->transform()->SetPosition({10, 0, 8});
    runtime.StepFrames(2);
    // The door keeps its offset of -1 from the car and is now at (10, 0, 7). It is still on the
    // Ignore Raycast layer, so this also shows that the default mask of overlap queries, unlike
    // that of rays, includes this layer.
    EXPECT_TRUE(Physics::CheckSphere({10, 0, 7}, 0.2f));
    EXPECT_EQ(Physics::OverlapSphere({10, 0, 7}, 0.2f).size(), 1u);
}

TEST(PhysicsScene, MeshColliderBakedOnAWorkerIsHitOnlyAfterTheSwap) {
    Runtime runtime;
    GameObject* ground = GameObject::Create("Ground");
    auto* mc = ground->AddComponent<MeshCollider>();
    mc->BakeAsync(QuadMesh(2));
    EXPECT_TRUE(mc->isBaking());
    EXPECT_FALSE(Physics::Raycast({1, 5, 1}, {0, -1, 0}));
    // Headless frames take no time: give the worker real time between them (bounded at 10 s).
    for (int i = 0; i < 10000 && mc->isBaking(); ++i) {
        // Cast before the frame is stepped, so the miss is checked while the bake was last seen to
        // be unfinished.
        EXPECT_FALSE(Physics::Raycast({1, 5, 1}, {0, -1, 0}));
        runtime.StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(mc->isBaking());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 5, 1}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, mc);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
}

TEST(PhysicsScene, MeshReplacedOrDestroyedDuringItsBakeIsSafe) {
    Runtime runtime;
    {
        // Destroyed with its object while the bake runs.
        GameObject* go = GameObject::Create("Doomed");
        auto mesh = QuadMesh(2);
        go->AddComponent<MeshCollider>()->BakeAsync(mesh);
        // Drops the test's own reference, so the running bake cannot lean on this variable to keep
        // the mesh alive.
        mesh.reset();
        DestroyImmediate(go);
    }
    // Replaced by a mesh set at once: the late bake must not win.
    GameObject* go = GameObject::Create("Replaced");
    auto* mc = go->AddComponent<MeshCollider>();
    mc->BakeAsync(QuadMesh(10));
    mc->SetSharedMesh(QuadMesh(1));
    // Thirty frames give the outdated bake of the large quad a chance to arrive.
    runtime.StepFrames(30);
    EXPECT_TRUE(Physics::Raycast({0.5f, 5, 0.5f}, {0, -1, 0}));
    // The point (5, 5) is inside the quad of half 10 but outside the one of half 1, so a hit here
    // would mean that the late bake had replaced the newer mesh.
    EXPECT_FALSE(Physics::Raycast({5, 5, 5}, {0, -1, 0}));
    // Dropping the mesh takes the shape away.
    mc->SetSharedMesh(nullptr);
    EXPECT_FALSE(Physics::Raycast({0.5f, 5, 0.5f}, {0, -1, 0}));
}

TEST(PhysicsScene, KinematicBodyMovesByMovePositionAndCarriesItsChildColliders) {
    Runtime runtime;
    GameObject* lift = GameObject::Create("Lift");
    auto* rb = lift->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    GameObject* arm = GameObject::Create("Arm", lift->transform());
    arm->transform()->SetLocalPosition({2, 0, 0});
    auto* capsule = arm->AddComponent<CapsuleCollider>();
    capsule->SetDirection(0);  // lies along x: 2 long, radius 0.5
    runtime.StepFrames(1);
    for (int i = 1; i <= 10; ++i) {
        rb->MovePosition({0, 0.1f * i, 0});
        runtime.StepFrames(3);  // a few frames per move: moves apply at the next physics step
    }
    EXPECT_NEAR(lift->transform()->position().y, 1.0f, 1e-4f);
    RaycastHit hit;
    // The lift has no collider of its own, so the first thing on this line is the arm, which must
    // have risen to y = 1 with its parent.
    ASSERT_TRUE(Physics::Raycast({-5, 1, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, capsule);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.point.x, 1.0f, 5e-3f);  // the arm's centre is at x = 2, its cap reaches 1
    EXPECT_TRUE(Physics::Raycast({2, 5, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 1.5f, 5e-3f);  // rays against round shapes converge to a few mm
}

TEST(PhysicsScene, CharacterControllerStandsAndSwitchesItsColliderOff) {
    Runtime runtime;
    Floor();
    GameObject* player = GameObject::Create("Player");
    player->transform()->SetPosition({0, 0.2f, 0});
    auto* cc = player->AddComponent<CharacterController>();
    // With the centre 1 above the transform, the transform marks the character's feet: standing on
    // the floor means y close to 0.
    cc->SetCenter({0, 1, 0});
    // The ten moves ask for 0.5 sideways and 1.0 down, but only 0.2 of the fall is free. The floor
    // must stop the rest without holding back the sideways part. No frame is stepped, as Move acts
    // at once.
    for (int i = 0; i < 10; ++i)
        cc->Move({0.05f, -0.1f, 0});
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(player->transform()->position().y, 0.0f, 0.05f);
    EXPECT_NEAR(player->transform()->position().x, 0.5f, 0.01f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-5, 1, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, cc);
    cc->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({-5, 1, 0}, {1, 0, 0}));
    LogCapture capture;
    cc->Move({1, 0, 0});
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "inactive controller"));
    player->transform()->SetPosition({0, 0, 3});  // moved while off, as a teleport does
    cc->SetEnabled(true);
    // The collider comes back at the transform's present place, z = 3, and not where it was
    // switched off.
    ASSERT_TRUE(Physics::Raycast({-5, 1, 3}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, cc);
}

TEST(PhysicsScene, LayerCollisionMatrixIsSharedByBodiesAndCharacter) {
    Runtime runtime;
    GameObject* floor = Floor();
    floor->SetLayer(8);
    // Lets the floor's collider pick up its new layer before the character tests against it.
    runtime.StepFrames(2);
    Physics::IgnoreLayerCollision(8, 9);
    // Asked with the layers swapped: the matrix is symmetric.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    GameObject* ghost = GameObject::Create("Ghost");
    ghost->SetLayer(9);
    ghost->transform()->SetPosition({0, 0.2f, 0});
    auto* cc = ghost->AddComponent<CharacterController>();
    cc->SetCenter({0, 1, 0});
    for (int i = 0; i < 10; ++i)
        cc->Move({0, -0.1f, 0});
    EXPECT_FALSE(cc->isGrounded());
    // With no floor in the way the ten moves add up: 0.2 - 1.0 = -0.8.
    EXPECT_LT(ghost->transform()->position().y, -0.5f);
}

}  // namespace
