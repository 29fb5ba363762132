// How the game's vehicles feel on the real wheel model, driven through the same buttons the player
// presses: a jeep reaches town speed within a short run, stops by itself when the pedals rest,
// turns round tightly at town speed, drifts under the handbrake and gets its grip back, and runs straight
// without tipping over; the tank climbs a 20 degree ramp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "content/templates/vehicles/VehicleTemplates.h"
#include "content/templates/voxel/VoxelTemplates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/partners/Partners.h"
#include "game/player/input/GameInput.h"
#include "game/vehicles/vehicle/VehicleCar.h"
#include "game/vehicles/vehicle/VehicleTank.h"
#include "game/voxel/manager/VoxelManager.h"
#include "tests/support/TestSupport.h"

using namespace game;
using engine::Vector3;

namespace {

// Test fixture holding one scene with a flat ground, a button object and the shipped vehicle
// templates. Member order matters: the store is opened in the temporary directory, and the scoped
// settings refer to the store, so each must be declared before what uses it and is destroyed after
// it.
struct Drive : ::testing::Test {
    testing_support::TempDir dir;
    std::unique_ptr<engine::SettingsStore> store = engine::OpenSettingsStore(dir.Path());
    engine::ScopedSettings use{*store};
    std::unique_ptr<engine::Runtime> runtime;
    GameInput* input = nullptr;
    // Read by a default initialiser, which runs before the constructor body, so it holds the root
    // as it was before SetRoot changes it; the destructor puts it back.
    std::filesystem::path previousRoot = engine::Resources::Root();

    Drive() {
        // The shipped catalogue and generated models.
        engine::Resources::SetRoot(testing_support::AssetsDir());
        // The bus and the partners are reached through static calls, so entries left by an earlier
        // test in the same process are dropped before the scene is built.
        GameMsg::Clear();
        Partners::Clear();
        runtime = std::make_unique<engine::Runtime>();
        // The jeep wears its generated model (its wheels set the wheel size) when a voxel manager
        // is in the scene, as in the game's scenes.
        content::ConfigureVoxelManager(
            *engine::GameObject::Create("VoxelManager")->AddComponent<VoxelManager>());
        content::RegisterVehicleTemplates();
        input = engine::GameObject::Create("Input")->AddComponent<GameInput>();
        // The tests set the button flags themselves through Press(), so the keyboard is switched
        // off as a source.
        input->useKeyboard = false;
        engine::GameObject* g = engine::GameObject::Create("Ground");
        // The box is 1 thick and centred at -0.5, which puts its top face at y = 0. It reaches
        // 1000 m each way from the origin; 20 s at about 90 km/h (25 m/s) needs some 500 m, so no
        // run here gets to the edge.
        g->transform()->SetPosition({0, -0.5f, 0});
        g->AddComponent<engine::BoxCollider>()->SetSize({2000, 1, 2000});
    }
    ~Drive() override {
        // The scene goes first, while the asset root, the bus and the settings are still in place
        // for components that are being destroyed. The settings members outlive this body.
        runtime.reset();
        engine::Resources::SetRoot(previousRoot);
        GameMsg::Clear();
        Partners::Clear();
    }

    // Instantiates the template, then runs Init, one second of settling and Enter, in that order,
    // so a test starts with a driven vehicle at rest on its wheels. Returns null when no object
    // came out of the template or it has no component of type V.
    template <class V = VehicleCar>
    V* Spawn(const char* key, const Vector3& at = {0, 1.2f, 0}) {
        engine::GameObject* go = engine::Prefabs::Instantiate(content::VehicleTemplate(key), at);
        V* v = go ? go->GetComponent<V>() : nullptr;
        if (!v) return nullptr;
        v->Init();
        runtime->StepSeconds(1);  // settle on the springs
        v->Enter();
        return v;
    }
    static engine::Rigidbody* Body(Vehicle* v) { return v->gameObject()->GetComponent<engine::Rigidbody>(); }
    // Speed along the vehicle's nose in m/s, negative when it rolls backwards; sideways sliding
    // does not count.
    static float Forward(Vehicle* v) { return glm::dot(Body(v)->velocity(), v->transform()->forward()); }
    // Steps the scene one frame at a time, taking 60 frames as a second, and asks `done` after
    // each step, so the condition is never met before one frame has run. False means the time ran
    // out. A `done` that returns false every time turns this into a plain wait: 1.5 s is 90
    // frames.
    template <class F>
    bool RunUntil(float seconds, F done) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            runtime->StepFrames(1);
            if (done()) return true;
        }
        return false;
    }
    // Overwrites all four buttons, so whatever is passed as false is released. The flags stay as
    // set until the next call.
    void Press(bool accelerate, bool left, bool right, bool handbrake) {
        input->accelerate = accelerate;
        input->turnLeft = left;
        input->turnRight = right;
        input->handbrake = handbrake;
    }
};

// Yaw in degrees, 0 along +z and 90 along +x. atan2 jumps from 180 to -180, so a difference of two
// headings may need 360 added.
float Heading(const Vehicle* v) {
    const Vector3 f = v->transform()->forward();
    return std::atan2(f.x, f.z) * 57.29578f;
}

}  // namespace

TEST_F(Drive, TheJeepReachesSixtyWithinAHundredMetresAndTheGaugeAgreesWithTheGround) {
    VehicleCar* car = Spawn("Jeep");
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->transform()->Find("CarJeep"), nullptr) << "the jeep wears its generated model";
    const Vector3 start = car->transform()->position();
    Press(true, false, false, false);
    ASSERT_TRUE(RunUntil(20, [&] { return car->drive.carSpeed >= 60; })) << car->drive.carSpeed;
    // Straight-line distance from the settled position, not from the spawn height.
    EXPECT_LT(glm::distance(start, car->transform()->position()), 100.0f);
    // The factor 3.6 turns m/s into km/h. The tolerance scales with the gauge: at 60 the body may
    // differ by 9.
    EXPECT_NEAR(Forward(car) * 3.6f, car->drive.carSpeed, car->drive.carSpeed * 0.15f)
        << "the gauge reads the wheel's spin: near the body's speed while the tyres grip";
    // At the limit the torque is cut: the gauge stays near 90.
    RunUntil(20, [] { return false; });
    EXPECT_NEAR(car->drive.carSpeed, 90, 5);
}

TEST_F(Drive, ReleasedPedalsBringTheJeepToAStandstill) {
    VehicleCar* car = Spawn("Jeep");
    Press(true, false, false, false);
    ASSERT_TRUE(RunUntil(20, [&] { return car->drive.carSpeed >= 60; }));
    Press(false, false, false, false);
    const Vector3 from = car->transform()->position();
    // Uses the length of the whole velocity, so sideways creep or bobbing on the springs also
    // counts as still moving.
    ASSERT_TRUE(RunUntil(15, [&] { return glm::length(Body(car)->velocity()) < 0.05f; }))
        << glm::length(Body(car)->velocity());
    EXPECT_LT(glm::distance(from, car->transform()->position()), 150.0f);
}

TEST_F(Drive, FullLockAtTownSpeedTurnsTheJeepRoundWithinEightMetres) {
    VehicleCar* car = Spawn("Jeep");
    Press(true, false, false, false);
    ASSERT_TRUE(RunUntil(20, [&] { return car->drive.carSpeed >= 25; }));
    const Vector3 from = car->transform()->position();
    const float h0 = Heading(car);
    float widest = 0;
    // The condition drives as well as watches: it presses the buttons for the next frame, records
    // the farthest point and ends the run at half a turn.
    ASSERT_TRUE(RunUntil(15,
                         [&] {
                             // Full lock at town speed: the driver taps the throttle to hold about 25.
                             Press(car->drive.carSpeed < 25, false, true, false);
                             widest = std::max(widest, glm::distance(from, car->transform()->position()));
                             float turned = Heading(car) - h0;
                             // Starting at heading 0, a right turn reads 179 and then -179; adding
                             // 360 makes that 181 and keeps the angle growing. A slight twitch to
                             // the left at the start becomes nearly 360, outside the window below,
                             // so it cannot end the run early.
                             if (turned < 0) turned += 360;
                             return turned > 170 && turned < 190;
                         }))
        << "never turned round: heading " << Heading(car) - h0 << " speed " << car->drive.carSpeed
        << " steer " << car->wheelColliders[0]->steerAngle() << " up " << car->transform()->up().y;
    // After half a circle the farthest point lies about one diameter from the start, so half of it
    // approximates the radius: 14 m gives 7.
    EXPECT_LT(widest / 2, 8.0f) << "turn radius at " << car->drive.carSpeed;
    EXPECT_GT(car->transform()->up().y, 0.9f);
}

TEST_F(Drive, TheHandbrakeDriftsTheJeepAndReleasingItGivesTheGripBack) {
    VehicleCar* car = Spawn("Jeep");
    Press(true, false, false, false);
    ASSERT_TRUE(RunUntil(20, [&] { return car->drive.carSpeed >= 50; }));
    Press(true, false, true, true);
    float side = 0;
    // The condition only records the largest sideways speed and returns false, so the whole 1.5 s
    // is sampled and a short peak is not missed.
    RunUntil(1.5f, [&] {
        side = std::max(side, std::fabs(car->drive.localVelocityX));
        return false;
    });
    EXPECT_GT(side, 2.5f) << "the tail must step out";
    // Read while the handbrake is still pressed; the next Press lets it go.
    EXPECT_TRUE(car->drive.isTractionLocked);
    Press(true, false, false, false);
    ASSERT_TRUE(RunUntil(3, [&] { return std::fabs(car->drive.localVelocityX) < 1; }))
        << "still sliding at " << car->drive.localVelocityX;
    // The slide can fall below 1 before the tyre curves are back to normal, so they get another
    // 1.5 s before being compared with their stored base values.
    RunUntil(1.5f, [] { return false; });
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(car->wheelColliders[i]->sidewaysFriction().extremumSlip,
                        car->drive.baseExtremumSlip[i]);
    EXPECT_GT(car->transform()->up().y, 0.9f);
}

TEST_F(Drive, AFullThrottleStraightRunStaysUprightAndOnCourse) {
    VehicleCar* car = Spawn("Jeep");
    const float h0 = Heading(car);
    Press(true, false, false, false);
    float lowestUp = 1;
    RunUntil(15, [&] {
        lowestUp = std::min(lowestUp, car->transform()->up().y);
        return false;
    });
    // The y of the up vector is the cosine of the tilt: 0.97 allows about 14 degrees, tested on
    // the worst frame of the run and not just the last.
    EXPECT_GT(lowestUp, 0.97f);
    EXPECT_NEAR(Heading(car), h0, 3);
    EXPECT_GT(car->drive.carSpeed, 80);
}

TEST_F(Drive, TheTankClimbsATwentyDegreeRamp) {
    // A ramp rising along +z from the ground at z = 10.
    engine::GameObject* ramp = engine::GameObject::Create("Ramp");
    engine::Quaternion tilt = engine::Euler(-20, 0, 0);
    // Picks whichever sign of pitch makes the forward vector point upwards, so the ramp rises
    // along +z without relying on the rotation convention.
    if ((tilt * engine::Vec3::forward).y < 0) tilt = engine::Euler(20, 0, 0);
    const Vector3 along = tilt * engine::Vec3::forward, normal = tilt * engine::Vec3::up;
    // The centre is half the 40 m length up the slope and half the 1 m thickness below the
    // surface, so the lower edge of the driving surface lies at y = 0, z = 10, flush with the
    // ground.
    ramp->transform()->SetPositionAndRotation(Vector3(0, 0, 10) + along * 20.0f - normal * 0.5f, tilt);
    ramp->AddComponent<engine::BoxCollider>()->SetSize({12, 1, 40});
    // Height of the ramp's upper end: 40 * sin(20°) is about 13.7, so the tank has to reach about
    // 10.9.
    const float top = (along * 40.0f).y;

    VehicleTank* tank = Spawn<VehicleTank>("BattleTank", {0, 1.5f, 0});
    ASSERT_NE(tank, nullptr);
    Press(true, false, false, false);
    ASSERT_TRUE(RunUntil(40, [&] { return tank->transform()->position().y > top * 0.8f; }))
        << "stuck at height " << tank->transform()->position().y << " of " << top;
    // On the slope itself the up vector's y is about 0.94, so 0.85 leaves some room for pitching
    // but not for tipping over.
    EXPECT_GT(tank->transform()->up().y, 0.85f);
}
