// Colliders are pushed to the physics world only when something reached them: every path by
// which a collider's pose, size or layer can change must still arrive at the next step.
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace engine;

/// The collider a vertical ray at (x, z) hits first, or null.
Collider* HitBelow(float x, float z, uint32_t mask = Physics::kDefaultRaycastLayers) {
    RaycastHit hit;
    return Physics::Raycast({x, 10, z}, {0, -1, 0}, hit, 100, mask) ? hit.collider : nullptr;
}

/// Moves its own object away when something enters its trigger (a change made during the
/// dispatch of a step, after that step's syncing).
class Dodger : public Component {
public:
    void OnTriggerEnter(Collider*) override { transform()->SetPosition({20, 0, 0}); }
};

struct Case {
    const char* name;
    /// Builds the scene; returns the collider under test. Everything sits on x = z = 0 at first.
    std::function<Collider*()> build;
    /// The change, made after the scene has settled for a step.
    std::function<void(Collider*)> change;
    float hitX;   ///< where a ray now finds the collider (z = 0)
    float missX;  ///< where it no longer does
};

GameObject* Box(const char* name, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<BoxCollider>();
    return go;
}

}  // namespace

TEST(PhysicsSync, EveryChangeThatReachesAColliderArrivesAtTheNextStep) {
    const Case cases[] = {
        {"own transform moved", [] { return Box("Box")->GetComponent<Collider>(); },
         [](Collider* c) {
             c->transform()->SetPosition({5, 0, 0});
         },
         5, 0},
        {"parent moved",
         [] {
             GameObject* parent = GameObject::Create("Parent");
             return Box("Child", parent->transform())->GetComponent<Collider>();
         },
         [](Collider* c) {
             c->transform()->parent()->SetPosition({5, 0, 0});
         },
         5, 0},
        {"grandparent turned",
         [] {
             GameObject* top = GameObject::Create("Top");
             top->transform()->SetPosition({-4, 0, 0});
             GameObject* mid = GameObject::Create("Mid", top->transform());
             GameObject* leaf = Box("Leaf", mid->transform());
             leaf->transform()->SetLocalPosition({4, 0, 0});
             return leaf->GetComponent<Collider>();
         },
         // Half a turn about the top's own position takes the leaf from x = 0 to x = -8.
         [](Collider* c) { c->transform()->root()->SetRotation(Euler(0, 180, 0)); }, -8, 0},
        {"grown through its parent's scale",
         [] {
             GameObject* parent = GameObject::Create("Parent");
             return Box("Child", parent->transform())->GetComponent<Collider>();
         },
         [](Collider* c) {
             c->transform()->parent()->SetLocalScale({8, 1, 1});
         },
         3.5f, 4.5f},
        {"reparented under a moved object",
         [] {
             GameObject::Create("Elsewhere")->transform()->SetPosition({6, 0, 0});
             return Box("Box")->GetComponent<Collider>();
         },
         [](Collider* c) {
             Transform* elsewhere = GameObject::Find("Elsewhere")->transform();
             c->transform()->SetParent(elsewhere, false);  // keeps its local pose: lands at x = 6
         },
         6, 0},
        {"moved while switched off", [] { return Box("Box")->GetComponent<Collider>(); },
         [](Collider* c) {
             c->SetEnabled(false);
             c->transform()->SetPosition({5, 0, 0});
             c->SetEnabled(true);
         },
         5, 0},
        {"moved while its object was inactive", [] { return Box("Box")->GetComponent<Collider>(); },
         [](Collider* c) {
             c->gameObject()->SetActive(false);
             c->transform()->SetPosition({5, 0, 0});
             c->gameObject()->SetActive(true);
         },
         5, 0},
        {"child of a resting body moved on its own",
         [] {
             GameObject* body = GameObject::Create("Body");
             body->AddComponent<Rigidbody>()->SetUseGravity(false);
             return Box("Part", body->transform())->GetComponent<Collider>();
         },
         [](Collider* c) {
             c->transform()->SetLocalPosition({5, 0, 0});
         },
         5, 0},
        {"resting body moved by code",
         [] {
             GameObject* body = Box("Body");
             body->AddComponent<Rigidbody>()->SetUseGravity(false);
             return body->GetComponent<Collider>();
         },
         [](Collider* c) {
             c->transform()->SetPosition({5, 0, 0});
         },
         5, 0},
        {"kinematic body sent by MovePosition",
         [] {
             GameObject* body = Box("Body");
             body->AddComponent<Rigidbody>()->SetIsKinematic(true);
             return body->GetComponent<Collider>();
         },
         [](Collider* c) {
             c->attachedRigidbody()->MovePosition({5, 0, 0});
         },
         5, 0},
    };
    for (const Case& c : cases) {
        Runtime runtime;
        Collider* collider = c.build();
        runtime.StepFrames(2);
        ASSERT_EQ(HitBelow(0, 0), collider) << c.name << ": before the change";
        c.change(collider);
        runtime.StepFrames(2);
        EXPECT_EQ(HitBelow(c.hitX, 0), collider) << c.name;
        EXPECT_EQ(HitBelow(c.missX, 0), nullptr) << c.name;
    }
}

TEST(PhysicsSync, LayerChangeReachesTheQueryFilters) {
    Runtime runtime;
    Collider* box = Box("Box")->GetComponent<Collider>();
    runtime.StepFrames(1);
    box->gameObject()->SetLayer(Physics::kIgnoreRaycastLayer);
    runtime.StepFrames(1);
    EXPECT_EQ(HitBelow(0, 0), nullptr) << "default rays leave out Ignore Raycast";
    EXPECT_EQ(HitBelow(0, 0, Physics::kAllLayers), box);
}

TEST(PhysicsSync, MoveMadeDuringAStepsCallbacksArrivesAtTheNextStep) {
    Runtime runtime;
    GameObject* trap = Box("Trap");
    trap->GetComponent<BoxCollider>()->SetIsTrigger(true);
    trap->AddComponent<Dodger>();
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({0, 3, 0});
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    ball->AddComponent<Rigidbody>();
    runtime.StepSeconds(1.5f);  // the ball falls into the trap, which jumps to x = 20
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({20, 10, 0}, {0, -1, 0}, hit, 100, Physics::kAllLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider, trap->GetComponent<Collider>());
}

// A kinematic body left alone falls asleep like any resting body; its next move must wake it and
// whatever rests on it.
TEST(PhysicsSync, KinematicBodyAsleepWakesForItsNextMoveAndLiftsWhatRestsOnIt) {
    Runtime runtime;
    GameObject* platform = Box("Platform");
    platform->transform()->SetLocalScale({4, 1, 4});
    auto* lift = platform->AddComponent<Rigidbody>();
    lift->SetIsKinematic(true);
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({0, 1.5f, 0});
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    auto* body = ball->AddComponent<Rigidbody>();
    runtime.StepSeconds(5);  // the ball settles on the platform and both fall asleep
    ASSERT_TRUE(body->IsSleeping());
    ASSERT_NEAR(ball->transform()->position().y, 0.75f, 0.02f);
    for (int i = 1; i <= 40; ++i) {
        lift->MovePosition({0, 0.05f * float(i), 0});
        runtime.StepFrames(3);  // at 60 frames a second: one move per physics step or so
    }
    EXPECT_NEAR(platform->transform()->position().y, 2.0f, 1e-4f);
    // It rides up (and flies on a little when the platform stops) instead of being left behind.
    EXPECT_GT(ball->transform()->position().y, 2.6f) << "the ball rode up on the platform";
    EXPECT_EQ(HitBelow(1.5f, 0), platform->GetComponent<Collider>()) << "rays see the platform's new height";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1.5f, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
}
