// The tank's turret and the aircraft's flight under the pads: dead zone, clamps and the camera
// rig's values at the barrel's limits; the jet's speed on a diagonal stick, the velocity kept when
// the stick is released, gravity and the frozen roll on entering and leaving, the tilt clamp; the
// intro helicopter's place on its circle at a time and what leaving it does.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera_rig/FreeLookRig.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/partners/Partners.h"
#include "game/player/player/Player.h"
#include "game/player/weapons/Weapon.h"
#include "game/vehicles/vehicle/Aiming.h"
#include "game/vehicles/vehicle/StartHelicopter.h"
#include "game/vehicles/vehicle/VehiclePlane.h"
#include "game/vehicles/vehicle/VehicleTank.h"
#include "tests/support/TestSupport.h"

using namespace game;

// Each row holds one pad position for a number of seconds on a fresh aim and checks where the
// angles end up. At full stick the head turns 200 degrees a second, so 0.11 for one second gives
// 22, and its angle is not wrapped: three seconds give 600. The barrel moves 150 degrees a second,
// negative is up, and it stops at -25 and 5. A pad value of exactly 0.1 still counts as inside the
// dead zone.
TEST(TurretAim, PadValuesWithinTheDeadZoneAreIgnoredAndTheBarrelStopsAtItsLimits) {
    const struct {
        const char* what;
        float h, v, seconds;
        float head, barrel;
        // The height runs in a straight line over the barrel's 30 degrees of travel, from -0.4 at
        // -25 to 0.6 at 5. At -15.15 that is 9.85 / 30 - 0.4 = -0.0717.
        float rigY;  ///< NAN: the rig's height is not touched
    } cases[] = {
        {"dead zone", 0.1f, -0.1f, 1, 0, 0, NAN},
        {"just past it", 0.11f, 0, 1, 22, 0, NAN},
        {"turning left", -1, 0, 0.5f, -100, 0, NAN},
        {"the head turns on past a full circle", 1, 0, 3, 600, 0, NAN},
        {"barrel up a little", 0, 0.1f + 1e-3f, 1, 0, -15.15f, -0.0716667f},
        {"barrel up to its stop", 0, 1, 2, 0, -25, -0.4f},
        {"barrel down to its stop", 0, -1, 2, 0, 5, 0.6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TurretAim aim;
        // Keeps the last height that a step returned. It stays empty when no step moved the
        // barrel, which is how a row tells "not touched" from a height of zero.
        std::optional<float> rigY;
        const float dt = 0.02f;
        // The quotient is rounded because 0.02 has no exact float value, and plain truncation
        // could drop the last frame.
        for (int i = 0; i < int(std::lround(c.seconds / dt)); ++i)
            if (auto y = aim.Step(c.h, c.v, dt)) rigY = y;
        EXPECT_NEAR(aim.headCurrentAngle, c.head, 1e-2f);
        EXPECT_NEAR(aim.barrelCurrentAngle, c.barrel, 1e-2f);
        // NaN compares unequal even to itself, so the marker has to be tested with isnan.
        if (std::isnan(c.rigY)) {
            EXPECT_FALSE(rigY.has_value());
        } else {
            ASSERT_TRUE(rigY.has_value());
            EXPECT_NEAR(*rigY, c.rigY, 1e-3f);
        }
    }
}

// The first pad value drives the Y angle and the second the X angle. Both start inside the dead
// zone for two seconds and must stay exactly zero, without any drift.
TEST(PlaneAttitude, TiltStopsAtFortyFiveDegreesAndSmallPadValuesAreIgnored) {
    PlaneAttitude a;
    for (int i = 0; i < 100; ++i)
        a.Step(0.1f, 0.1f, 0.02f);
    EXPECT_EQ(a.currentAngleX, 0);
    EXPECT_EQ(a.currentAngleY, 0);
    for (int i = 0; i < 100; ++i)
        a.Step(0, 1, 0.02f);
    EXPECT_FLOAT_EQ(a.currentAngleX, 45);
    // Twice as many steps as before, because the tilt now has to cross 90 degrees, from one stop
    // to the other.
    for (int i = 0; i < 200; ++i)
        a.Step(0, -1, 0.02f);
    EXPECT_FLOAT_EQ(a.currentAngleX, -45);
    // Half stick for one 0.02 s step adds 2 degrees, the same 200 degrees a second as the tank's
    // head.
    a.Step(0.5f, 0, 0.02f);
    EXPECT_FLOAT_EQ(a.currentAngleY, 2);
}

TEST(FlightStick, DiagonalsFlyAtPlaneSpeedAndACentredStickLeavesTheVelocity) {
    const engine::Vector3 fwd{0, 0, 1}, right{1, 0, 0};
    const struct {
        float h, v;
        engine::Vector3 velocity;
    } cases[] = {
        {0, 1, {0, 0, 20}},
        {-1, 0, {-20, 0, 0}},
        {1, 1, {14.1421f, 0, 14.1421f}},
        {0.3f, -0.3f, {14.1421f, 0, -14.1421f}},
        {0.01f, 0, {20, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto v = StickVelocity(fwd, right, c.h, c.v, 20);
        ASSERT_TRUE(v.has_value());
        EXPECT_NEAR(glm::length(*v), 20, 1e-4f);
        EXPECT_NEAR(glm::distance(*v, c.velocity), 0, 1e-3f) << c.h << "," << c.v;
    }
    // An empty result means "leave the velocity alone", which differs from a velocity of zero that
    // would stop the plane in the air.
    EXPECT_FALSE(StickVelocity(fwd, right, 0, 0, 20).has_value());
    // The stick is off centre here, yet the sum of the two axes is zero. The check therefore has
    // to look at the combined vector, since a zero vector cannot be normalised.
    EXPECT_FALSE(StickVelocity(fwd, fwd, 1, -1, 20).has_value()) << "axes that cancel give no direction";
}

namespace {

// Gives each test its own settings folder, runtime and message bus. The member order matters: the
// store opens in the folder and the settings scope refers to the store, so each is declared after
// what it needs and destroyed before it.
struct VehicleScene : ::testing::Test {
    testing_support::TempDir dir;
    std::unique_ptr<engine::SettingsStore> store = engine::OpenSettingsStore(dir.Path());
    engine::ScopedSettings use{*store};
    std::unique_ptr<engine::Runtime> runtime;
    std::vector<std::string> bar;

    struct BarRecorder : LiveToken {
        // A nested struct cannot reach the fixture's members by itself, so the constructor points
        // this at the fixture's list before the recorder is registered.
        std::vector<std::string>* log = nullptr;
        void Heard(bool b) { log->push_back(b ? "bottom bar on" : "bottom bar off"); }
    } recorder;

    // The bus and the partners are shared static state, so whatever an earlier test left there is
    // cleared before the runtime exists.
    VehicleScene() {
        GameMsg::Clear();
        Partners::Clear();
        runtime = std::make_unique<engine::Runtime>();
        recorder.log = &bar;
        GameMsg::Register(Msg::UPDATE_BOTTOMBARSTATE, &recorder, &BarRecorder::Heard);
    }
    ~VehicleScene() override {
        // The runtime goes first, while the recorder and the list are still alive. Left to member
        // order, it would be destroyed after both of them.
        runtime.reset();
        GameMsg::Clear();
        Partners::Clear();
    }
};

}  // namespace

// The tank itself is turned by 30 degrees so that the head's local angle and its world heading
// differ, and the test can tell which of the two the camera follows.
TEST_F(VehicleScene, TheTankCameraFollowsTheTurretAndSitsAtTheBarrelLimits) {
    engine::GameObject* go = engine::GameObject::Create("Tank");
    go->transform()->SetRotation(engine::Euler(0, 30, 0));
    engine::Transform* head = engine::GameObject::Create("Head", go->transform())->transform();
    engine::Transform* barrel = engine::GameObject::Create("Barrel", head)->transform();
    auto* rig = engine::GameObject::Create("Rig")->AddComponent<engine::FreeLookRig>();
    rig->autoUpdate = false;
    auto* tank = go->AddComponent<VehicleTank>();
    tank->tankHead = head;
    tank->tankBarrel = barrel;
    tank->cameraFreeLook = rig;
    tank->Init();
    EXPECT_FLOAT_EQ(rig->yAxis.value, 0.5f);
    EXPECT_EQ(rig->xAxis.value, 0);

    // One second at half stick turns the head by 0.5 x 200 = 100 degrees, while the barrel reaches
    // its upper stop well before the end.
    for (int i = 0; i < 50; ++i)
        tank->StepTurret(0.5f, 1, 0.02f);  // +100 degrees, barrel right up
    EXPECT_FLOAT_EQ(tank->aim.barrelCurrentAngle, -25);
    // The tank writes -0.4; the rig's own step then holds its height within 0..1 (the bottom orbit).
    EXPECT_NEAR(rig->yAxis.value, 0, 1e-4f);
    EXPECT_NEAR(head->localEulerAngles().y, 100, 1e-2f);
    // Headings above 180 would be expected as negative angles. Here 30 + 100 = 130 stays as it is.
    EXPECT_NEAR(rig->xAxis.value, 130 - 360 * (130 > 180), 1e-2f) << "the head's world heading";
    for (int i = 0; i < 50; ++i)
        tank->StepTurret(0.05f, -1, 0.02f);
    EXPECT_FLOAT_EQ(tank->aim.barrelCurrentAngle, 5);
    EXPECT_NEAR(rig->yAxis.value, 0.6f, 1e-4f);
    EXPECT_NEAR(tank->aim.headCurrentAngle, 100, 1e-3f) << "0.05 is inside the dead zone";
}

// Follows one flight from entering to leaving on a real body, so the stick and tilt rules tested
// alone above are checked through the component as well.
TEST_F(VehicleScene, AJetFliesOnTheStickWithoutGravityAndFallsWhenLeft) {
    engine::GameObject* go = engine::GameObject::Create("Jet");
    auto* body = go->AddComponent<engine::Rigidbody>();
    auto* jet = go->AddComponent<VehiclePlane>();
    engine::Transform* model = engine::GameObject::Create("Model", go->transform())->transform();
    jet->planeMode = model;
    jet->Init();
    jet->Enter();
    EXPECT_FALSE(body->useGravity());
    EXPECT_TRUE(body->constraints() & engine::physics::FreezeRotationZ);
    jet->Fly(1, 1);
    EXPECT_NEAR(glm::length(body->velocity()), 20, 1e-4f) << "a diagonal is not faster";
    // The centred stick yields no velocity, so the body keeps the one from the diagonal call
    // before it.
    jet->Fly(0, 0);
    EXPECT_NEAR(glm::length(body->velocity()), 20, 1e-4f) << "a released stick keeps the velocity";
    for (int i = 0; i < 100; ++i)
        jet->StepAttitude(0, 1, 0.02f);
    EXPECT_FLOAT_EQ(jet->attitude.currentAngleX, 45);
    jet->Leave();
    EXPECT_TRUE(body->useGravity());
    EXPECT_TRUE(body->constraints() & engine::physics::FreezeRotationZ) << "the roll stays frozen";
    EXPECT_FALSE(jet->driving);
}

TEST_F(VehicleScene, TheIntroHelicopterCirclesWithThePlayerHiddenAboardUntilLeft) {
    engine::GameObject* body = engine::GameObject::Create("Player");
    body->AddComponent<Player>();
    engine::GameObject* centre = engine::GameObject::Create("Centre");
    centre->transform()->SetPosition({10, 40, -3});
    engine::GameObject* go = engine::GameObject::Create("Helicopter");
    auto* heli = go->AddComponent<StartHelicopter>();
    heli->rotateCenter = centre->transform();
    ASSERT_EQ(StartHelicopter::Instance(), heli);

    GameMsg::Send(Msg::CITY_STARTHEHICOPTERINIT);
    EXPECT_FALSE(body->activeSelf());
    EXPECT_EQ(body->transform()->parent(), go->transform());

    // 18 s at 5 degrees a second: a quarter of the way round.
    for (int i = 0; i < 900; ++i)
        heli->Step(0.02f);
    // At 90 degrees the helicopter is straight along Z from the centre, at the circle's radius of
    // 150, and its height is the centre's own.
    EXPECT_NEAR(heli->currentAngle, 90, 1e-2f);
    const engine::Vector3 at = go->transform()->position();
    EXPECT_NEAR(at.x, 10, 0.05f);
    EXPECT_NEAR(at.y, 40, 1e-4f);
    EXPECT_NEAR(at.z, -3 + 150, 0.05f);
    EXPECT_NEAR(go->transform()->forward().x, -1, 1e-3f) << "nose along the circle";
    for (int i = 0; i < 2700; ++i)  // 72 s in all: one lap

        heli->Step(0.02f);
    EXPECT_NEAR(heli->currentAngle, 0, 0.05f) << "wraps at a full lap";

    heli->Leave();
    EXPECT_TRUE(body->activeSelf());
    EXPECT_EQ(body->transform()->parent(), nullptr);
    // The player is compared with the helicopter's place after the lap, so being detached must not
    // send him back to where he boarded.
    EXPECT_NEAR(glm::distance(body->transform()->position(), go->transform()->position()), 0, 1e-3f)
        << "drops from where the helicopter is";
    EXPECT_FALSE(go->activeSelf());
    // The whole list is compared, so a repeated message or the wrong order fails too.
    EXPECT_EQ(bar, (std::vector<std::string>{"bottom bar off", "bottom bar on"}));
}

// With no centre there is no circle to place it on, so position and angle must stay exactly as
// they were while the rotor still turns 400 x 0.1 = 40 degrees.
TEST_F(VehicleScene, WithoutACentreTheIntroHelicopterOnlySpinsItsRotors) {
    engine::GameObject* go = engine::GameObject::Create("Helicopter");
    go->transform()->SetPosition({1, 2, 3});
    engine::Transform* rotor = engine::GameObject::Create("Rotor", go->transform())->transform();
    auto* heli = go->AddComponent<StartHelicopter>();
    heli->havePropellers = true;
    heli->rotors.bigPlusPropellers = {rotor};
    heli->Step(0.1f);
    EXPECT_EQ(go->transform()->position(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(heli->currentAngle, 0);
    EXPECT_NEAR(std::fabs(rotor->localEulerAngles().y - 40), 0, 1e-2f) << "400 degrees a second";
}

namespace {
// Counts the calls instead of firing, and leaves its own attacking flag alone, so the test decides
// when the gun is cooling down.
struct CountingGun final : Weapon {
    int shots = 0;
    void Attack() override { ++shots; }
};
}  // namespace

TEST_F(VehicleScene, TheMountedGunFiresOnlyForItsRiderHoldingFireWhileReady) {
    engine::GameObject* body = engine::GameObject::Create("Player");
    Player* player = body->AddComponent<Player>();
    engine::GameObject* go = engine::GameObject::Create("Tank");
    auto* tank = go->AddComponent<VehicleTank>();
    auto* gun = engine::GameObject::Create("Gun", go->transform())->AddComponent<CountingGun>();
    tank->currentVehicleWeapon = gun;
    tank->Init();
    // The rows are consecutive frames on the same tank, so their order matters and the shot count
    // runs on from row to row. The cooling row still expects 1, and the next one reaches 2 with
    // fire held throughout.
    const struct {
        const char* what;
        bool rides, fire, coolingDown;
        int shots;  ///< after this frame
    } frames[] = {
        {"parked, fire held", false, true, false, 0}, {"riding, fire released", true, false, false, 0},
        {"riding, fire held", true, true, false, 1},  {"cooling down", true, true, true, 1},
        {"ready again", true, true, false, 2},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.what);
        // An empty reference stands for a player who rides nothing, so the parked tank must ignore
        // his fire button.
        player->currentRideVehicle = f.rides ? engine::Ref<Vehicle>(tank) : engine::Ref<Vehicle>();
        player->attacking = f.fire;
        gun->attacking = f.coolingDown;
        tank->Update();
        EXPECT_EQ(gun->shots, f.shots);
    }
}
