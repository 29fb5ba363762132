// The player on the live character mover (Bullet): up a 30-degree slope and ledges up to its step
// offset at walking speed without losing the ground, stopped by a wall, landing from a jump, and grounded
// exactly when standing.

#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/partners/Partners.h"
#include "game/player/input/MoveAxes.h"
#include "game/player/player/PlayerController.h"
#include "tests/support/TestSupport.h"

using namespace game;
using engine::Vector3;

namespace {

class ForwardStick final : public engine::Component, public IMoveAxes {
public:
    float v = 0;
    float Horizontal() const override { return 0; }
    float Vertical() const override { return v; }
};

struct MoverTest : ::testing::Test {
    testing_support::TempDir dir;
    std::unique_ptr<engine::SettingsStore> store = engine::OpenSettingsStore(dir.Path());
    engine::ScopedSettings use{*store};
    std::unique_ptr<engine::Runtime> runtime;
    engine::InputState keys;  // no keys held: the stick drives
    ForwardStick* stick = nullptr;
    PlayerController* controller = nullptr;
    engine::CharacterController* mover = nullptr;
    engine::GameObject* body = nullptr;

    MoverTest() {
        GameMsg::Clear();
        Partners::Clear();
        runtime = std::make_unique<engine::Runtime>();
        engine::Input::SetState(&keys);
        Box("Floor", {0, -0.5f, 0}, {200, 1, 200});
        stick = engine::GameObject::Create("Stick")->AddComponent<ForwardStick>();
        body = engine::GameObject::Create("Player");
        body->transform()->SetPosition({0, 0.02f, 0});
        mover = body->AddComponent<engine::CharacterController>();
        mover->SetCenter({0, 1, 0});
        mover->SetStepOffset(0.4f);  // a 0.3 m step with room to spare
        controller = body->AddComponent<PlayerController>();
        controller->joy = stick->gameObject();
        controller->control = true;
    }
    ~MoverTest() override {
        runtime.reset();
        engine::Input::SetState(nullptr);
        GameMsg::Clear();
        Partners::Clear();
    }
    engine::GameObject* Box(const char* name, Vector3 at, Vector3 size, Vector3 eulerDegrees = {0, 0, 0}) {
        engine::GameObject* box = engine::GameObject::Create(name);
        box->transform()->SetPosition(at);
        box->transform()->SetEulerAngles(eulerDegrees);
        box->transform()->SetLocalScale(size);
        box->AddComponent<engine::BoxCollider>();
        return box;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            keys.NewFrame(1.0f / 60.0f);
            runtime->StepFrames(1);
        }
    }
    Vector3 At() const { return body->transform()->position(); }
};

}  // namespace

TEST_F(MoverTest, WalksUpASlopeWithoutLosingTheGround) {
    // A 30-degree ramp rising along +z from z = 2, walked at walking speed.
    const float angle = 30.0f, length = 16.0f;
    const float rad = glm::radians(angle);
    Box("Ramp", {0, std::sin(rad) * length / 2 - 0.05f, 2 + std::cos(rad) * length / 2}, {4, 0.1f, length},
        {-angle, 0, 0});
    controller->moveSpeed = 4;
    Frames(20);
    ASSERT_TRUE(mover->isGrounded());

    stick->v = 1;
    float lastY = At().y;
    int airborne = 0;
    for (int i = 0; i < 90; ++i) {  // 1.5 s at 4 m/s: onto the ramp and well up it
        Frames(1);
        if (!mover->isGrounded()) ++airborne;
        ASSERT_GE(At().y, lastY - 0.01f) << "frame " << i << ": no bouncing down on the way up";
        lastY = At().y;
    }
    EXPECT_LE(airborne, 2) << "the ground is kept on the slope";
    const float up = At().y, along = At().z - 2;
    EXPECT_GT(up, 1.5f);
    EXPECT_NEAR(up, along * std::tan(rad), 0.35f) << "on the ramp's surface";
}

TEST_F(MoverTest, StepsUpLedgesNoHigherThanTheStepOffsetAtWalkingSpeed) {
    // A ledge whose face is at z = -2.5, walked towards at 4 m/s: the capsule's rounded bottom meets
    // its edge well before its axis is over it, so one frame's step never clears the edge.
    struct Case {
        float height, stepOffset;
        bool climbs;
    };
    const Case cases[] = {
        {0.1f, 0.4f, true},  {0.2f, 0.4f, true},  {0.3f, 0.4f, true},
        {0.3f, 0.35f, true}, {0.5f, 0.4f, false},  // higher than the step: it stays below, against the face
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "ledge " << k.height << " m, step offset " << k.stepOffset);
        engine::GameObject* ledge = Box("Ledge", {0, k.height / 2, -4}, {4, k.height, 3});
        mover->SetStepOffset(k.stepOffset);
        body->transform()->SetPosition({0, 0.02f, 0});
        mover->SetEnabled(false);
        mover->SetEnabled(true);
        controller->moveSpeed = 4;
        controller->moveDir = {0, 0, 0};
        Frames(10);
        ASSERT_TRUE(mover->isGrounded());
        stick->v = -1;
        float lastY = At().y;
        for (int i = 0; i < 60; ++i) {  // 4 m: over the edge at 2.5 m, short of the far end at 5.5 m
            Frames(1);
            EXPECT_GE(At().y, lastY - 0.01f) << "frame " << i << ": no dropping back on the way up";
            lastY = At().y;
        }
        stick->v = 0;
        Frames(10);
        EXPECT_TRUE(mover->isGrounded());
        if (k.climbs) {
            EXPECT_LT(At().z, -3.0f) << "over the edge";
            EXPECT_NEAR(At().y, k.height, 0.05f) << "standing on the ledge";
        } else {
            EXPECT_GT(At().z, -2.5f + mover->radius() - 0.1f) << "stopped at the face";
            EXPECT_NEAR(At().y, 0.0f, 0.05f) << "still on the floor";
        }
        engine::DestroyImmediate(ledge);
    }
}

TEST_F(MoverTest, AWallStopsTheWalk) {
    Box("Wall", {0, 1.5f, 3.5f}, {10, 3, 1});  // its face at z = 3
    stick->v = 1;
    Frames(120);
    EXPECT_LT(At().z, 3.0f - mover->radius() + 0.05f);
    EXPECT_GT(At().z, 3.0f - mover->radius() - 0.1f) << "right up against it";
    EXPECT_TRUE(mover->isGrounded());
}

TEST_F(MoverTest, GroundedExactlyWhenStandingAndAJumpLands) {
    Frames(10);
    EXPECT_TRUE(mover->isGrounded());
    controller->jumped = true;
    bool leftTheGround = false, cameBack = false;
    float peak = 0;
    for (int i = 0; i < 180 && !cameBack; ++i) {
        Frames(1);
        peak = std::max(peak, At().y);
        if (!mover->isGrounded()) {
            leftTheGround = true;
            ASSERT_GT(At().y, 0.01f) << "frame " << i << ": off the ground means above it";
        } else if (leftTheGround) {
            cameBack = true;
        }
    }
    EXPECT_TRUE(leftTheGround);
    EXPECT_TRUE(cameBack);
    // v^2 / 2g with jumpSpeed 8 and gravity 10: 3.2 m, less the frame steps' rounding.
    EXPECT_NEAR(peak, 3.2f, 0.3f);
    EXPECT_NEAR(At().y, 0.0f, 0.05f);
    EXPECT_FALSE(controller->jumped) << "cleared on landing";

    body->transform()->SetPosition({0, 6, 0});
    mover->SetEnabled(false);
    mover->SetEnabled(true);
    Frames(1);
    EXPECT_FALSE(mover->isGrounded()) << "dropped in the air";
    Frames(180);
    EXPECT_TRUE(mover->isGrounded());
    EXPECT_NEAR(At().y, 0.0f, 0.05f);
}
