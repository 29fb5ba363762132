// Debris bodies: a box collider on a child with the body's centre of mass in its middle (the world
// then uses the box itself as the body's shape) rests and reports contacts exactly as a compound
// would, and a shorter rest time puts a settled body to sleep sooner.
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

class FloorContacts : public Component {
public:
    Collider* first = nullptr;
    Vector3 point{0, 0, 0};
    void OnCollisionEnter(const Collision& c) override {
        if (first || c.contacts.empty()) return;
        first = c.contacts[0].thisCollider;
        point = c.contacts[0].point;
    }
};

GameObject* Floor() {
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->transform()->SetLocalScale({40, 1, 40});
    floor->AddComponent<BoxCollider>();
    return floor;
}

struct CentreCase {
    const char* name;
    Vector3 centerOfMass;  ///< in the root's frame; the box's middle is (0.75, 0.25, 0)
};

TEST(PhysicsDebris, ABoxOnAChildRestsOnItsFaceWhereverTheCentreOfMassIs) {
    const CentreCase cases[] = {
        {"at the box's middle (the box is the body's shape)", {0.75f, 0.25f, 0}},
        {"off the middle, inside the box (a compound of one box)", {1.0f, 0.4f, 0.2f}},
        {"a hair off the middle", {0.7501f, 0.25f, 0}},
    };
    for (const CentreCase& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime runtime;
        Floor();
        GameObject* root = GameObject::Create("Debris");
        root->transform()->SetPosition({0, 2, 0});
        auto* contacts = root->AddComponent<FloorContacts>();
        GameObject* child = GameObject::Create("Mesh", root->transform());
        child->transform()->SetLocalPosition({0.5f, 0.25f, 0});
        auto* box = child->AddComponent<BoxCollider>();
        box->SetCenter({0.25f, 0, 0});
        box->SetSize({1, 1, 1});
        auto* rb = root->AddComponent<Rigidbody>();
        rb->SetCenterOfMass(c.centerOfMass);
        runtime.StepSeconds(4);
        // The box's bottom face on the floor: its middle half a metre up, the root a quarter below.
        EXPECT_NEAR(root->transform()->position().y, 0.25f, 0.03f);
        EXPECT_NEAR(root->transform()->position().x, 0.0f, 0.03f);
        EXPECT_EQ(contacts->first, box) << "the contact names the child's collider";
        EXPECT_NEAR(contacts->point.y, 0.0f, 0.05f);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0.75f, 5, 0}, {0, -1, 0}, hit, 10));
        EXPECT_EQ(hit.collider, box);
        EXPECT_NEAR(hit.point.y, 1.0f, 0.03f) << "the box's top face";
    }
}

struct SleepCase {
    const char* name;
    float restTimeToSleep;
    float asleepAfterAtLeast, asleepAfterAtMost;  ///< game seconds since it was let go
};

TEST(PhysicsDebris, ASettledBodySleepsAfterItsRestTime) {
    const SleepCase cases[] = {
        {"the world's rest time", 0.0f, 1.9f, 3.0f},
        {"half a second, as debris", 0.5f, 0.45f, 1.2f},
    };
    for (const SleepCase& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime runtime;
        Floor();
        GameObject* crate = GameObject::Create("Crate");
        crate->transform()->SetPosition({0, 0.51f, 0});  // a centimetre above the floor
        crate->AddComponent<BoxCollider>();
        auto* rb = crate->AddComponent<Rigidbody>();
        rb->SetRestTimeToSleep(c.restTimeToSleep);
        float asleepAt = -1;
        for (int frame = 1; frame <= 300 && asleepAt < 0; ++frame) {
            runtime.StepFrames(1);
            if (rb->IsSleeping()) asleepAt = float(frame) * runtime.Def().fixedFrameTime;
        }
        EXPECT_GE(asleepAt, c.asleepAfterAtLeast);
        EXPECT_LE(asleepAt, c.asleepAfterAtMost);
        // Asleep means resting: a push wakes it like any body.
        rb->AddForce({0, 0, 50}, ForceMode::Impulse);
        runtime.StepFrames(2);
        EXPECT_FALSE(rb->IsSleeping());
    }
}

}  // namespace
