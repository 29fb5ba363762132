// Walking, looking and the jet: the look pad's gains and its resting finger, the pitch limits, the
// keyboard over the on-screen stick, jumps on the ground only, the jet replacing gravity, and the
// jet button's drain, on the frame loop's fixed clock and a live character mover.

#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/partners/Partners.h"
#include "game/player/input/LookJoystick.h"
#include "game/player/input/MoveAxes.h"
#include "game/player/player/EnergyItem.h"
#include "game/player/player/FollowTailItem.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"
#include "game/player/player/PlayerGamepad.h"
#include "tests/support/TestSupport.h"

using namespace game;
using engine::Vector2;

namespace {

// Puts a player with its look pad, jet button, game controller and mouse look into a small live
// scene, and checks the speeds, angles, positions and flags they leave behind. The fixture builds
// a floor, a body with a character mover, and this fake stick, whose two fields stand for the
// on-screen stick. A test writes input into the stick, the pad or the shared key state, advances
// time with Frames or LookStep, and reads the controller back. The bus, the partner registry and
// the input state are static, so the fixture clears or detaches them around each test.
class FakeStick final : public engine::Component, public IMoveAxes {
public:
    // Written directly by a test and kept until changed; h = -1 walks towards negative x. At 0 the
    // stick adds nothing.
    float h = 0, v = 0;
    float Horizontal() const override { return h; }
    float Vertical() const override { return v; }
};

// Member order matters: the store opens inside dir and `use` refers to the store, so they are
// built in this order and destroyed in reverse. The raw pointers are borrowed from scene objects
// and are not deleted here.
struct MovementTest : ::testing::Test {
    testing_support::TempDir dir;
    std::unique_ptr<engine::SettingsStore> store = engine::OpenSettingsStore(dir.Path());
    engine::ScopedSettings use{*store};
    std::unique_ptr<engine::Runtime> runtime;
    // Declared after the runtime, so plain member destruction would take the keys away first. The
    // destructor therefore resets the runtime by hand.
    engine::InputState keys;
    LookJoystick* pad = nullptr;
    FakeStick* stick = nullptr;
    PlayerController* controller = nullptr;
    Player* player = nullptr;
    engine::GameObject* body = nullptr;

    // The static registries are emptied before the scene exists, so registrations from an earlier
    // test cannot reach this one. The runtime comes before the first GameObject::Create.
    MovementTest() {
        GameMsg::Clear();
        Partners::Clear();
        runtime = std::make_unique<engine::Runtime>();
        engine::Input::SetState(&keys);
        engine::GameObject* floor = engine::GameObject::Create("Floor");
        // The box is 1 high and centred at -0.5, which puts its top face at y = 0. Heights in the
        // tests are therefore heights above the floor.
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->transform()->SetLocalScale({200, 1, 200});
        floor->AddComponent<engine::BoxCollider>();
        pad = engine::GameObject::Create("LookPad")->AddComponent<LookJoystick>();
        stick = engine::GameObject::Create("Stick")->AddComponent<FakeStick>();
        body = engine::GameObject::Create("Player");
        // Starts 5 cm above the floor, so a test that needs firm ground runs a few frames first.
        body->transform()->SetPosition({0, 0.05f, 0});
        auto* mover = body->AddComponent<engine::CharacterController>();
        // Lifts the mover's shape 1 m above the body's origin, so that the origin lies at the feet
        // and a standing player has y near 0.
        mover->SetCenter({0, 1, 0});
        controller = body->AddComponent<PlayerController>();
        controller->look = pad;
        controller->joy = stick->gameObject();
        controller->camera = engine::GameObject::Create("Head", body->transform())->transform();
        player = body->AddComponent<Player>();
        player->controller = controller;
        // With control off the view does not turn, so the tests start with it on.
        controller->control = true;
    }
    // The scene goes first, while the keys and the bus can still answer components that are being
    // torn down. The static input pointer is then detached before `keys` is destroyed, or it would
    // dangle.
    ~MovementTest() override {
        runtime.reset();
        engine::Input::SetState(nullptr);
        GameMsg::Clear();
        Partners::Clear();
    }
    // Opens a new input frame before each step, so events sent before the call belong to the first
    // of the n frames. Thirty frames are half a second, the 0.5 used in the rate checks below.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            keys.NewFrame(1.0f / 60.0f);
            runtime->StepFrames(1);
        }
    }
    /// One physics step of the pad and then the controller, as the frame loop runs them.
    void LookStep() {
        // The pad goes first because the controller turns by what this step works out. Swapped, a
        // drag would reach the view one call late.
        pad->Step();
        controller->FixedUpdate();
    }
};

}  // namespace

// The rows at 30 and 31 pixels sit on either side of the change of gain: 30 / 40 gives 0.75, while
// 31 / 20 gives 1.55.
TEST_F(MovementTest, TheLookPadReportsHowFarTheFingerMovedInTheLastStep) {
    const struct {
        Vector2 swipe, input;
    } cases[] = {
        {{31, 0}, {31.0f / 20, 0}},    // fast: amplified twice as much
        {{30, 0}, {30.0f / 40, 0}},    // slow
        {{0, -31}, {0, -31.0f / 20}},  // vertical, the same gains
        {{0.6f, 0}, {0, 0}},           // under a pixel: no drag
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.swipe.x << "," << c.swipe.y);
        // The expected values depend on the distance from the press point alone: in the first row
        // the finger goes from x = 500 to 531, which counts as 31.
        pad->OnPointerDown(3, {500, 400});
        pad->OnDrag(3, Vector2{500, 400} + c.swipe);
        pad->Step();
        EXPECT_NEAR(pad->Horizontal(), c.input.x, 1e-6f);
        EXPECT_NEAR(pad->Vertical(), c.input.y, 1e-6f);
        pad->Step();
        EXPECT_FALSE(pad->HaveInput()) << "a finger that rests gives nothing from the next step on";
        // The release goes by the finger's id; the position it reports, far from the finger here,
        // does not matter. The next row starts from an untouched pad.
        pad->OnPointerUp(3, {0, 0});
        EXPECT_FALSE(pad->touched);
    }
    pad->OnPointerDown(1, {100, 100});
    pad->OnPointerDown(2, {900, 900});
    EXPECT_EQ(pad->pointer_Id, 1) << "the first finger keeps the pad";
    pad->OnPointerUp(2, {900, 900});
    EXPECT_TRUE(pad->touched) << "another finger cannot let it go";
    pad->OnDrag(1, {150, 100});
    pad->Step();
    EXPECT_TRUE(pad->HaveInput());
    // A cancel names no finger. It ends the touch and also wipes the reading that the last step
    // left.
    pad->OnCancel();
    EXPECT_FALSE(pad->touched);
    EXPECT_FALSE(pad->HaveInput());
}

// Yaw is checked on a single drag, the pitch limits over 400 steps each way. Each step but the
// first of a pass moves 40 pixels, which is above the threshold and so reads as 40 / 20 = 2.
TEST_F(MovementTest, LookingTurnsByTheGainsAndThePitchStaysInItsRange) {
    pad->OnPointerDown(0, {0, 0});
    pad->OnDrag(0, {31, 0});
    LookStep();
    EXPECT_NEAR(controller->angle_H, 31.0f / 20 * controller->rotateSpeed, 1e-5f);
    for (float dir : {1.0f, -1.0f}) {
        SCOPED_TRACE(dir);
        // Drag positions are absolute and the finger is never lifted. The first pass ends at y =
        // 16000 and the second begins at -40, so its first step is one swipe of 16040 pixels, and
        // the limits must hold for that too.
        Vector2 at{0, 0};
        for (int i = 0; i < 400; ++i) {
            at.y += 40 * dir;
            pad->OnDrag(0, at);
            LookStep();
            ASSERT_GE(controller->angle_V, PlayerController::kMinPitch);
            ASSERT_LE(controller->angle_V, PlayerController::kMaxPitch);
        }
        // Dragging towards positive y lowers angle_V, so the upper end of the view is kMinPitch.
        EXPECT_FLOAT_EQ(controller->angle_V,
                        dir > 0 ? PlayerController::kMinPitch : PlayerController::kMaxPitch)
            << "dragging up looks up as far as it goes";
    }
    // Without control the view stands still however the finger drags.
    controller->control = false;
    const float yaw = controller->angle_H;
    const engine::Quaternion turned = body->transform()->localRotation();
    pad->OnDrag(0, {500, 0});
    LookStep();
    EXPECT_FLOAT_EQ(controller->angle_H, yaw);
    EXPECT_EQ(body->transform()->localRotation(), turned);
}

// The stick keeps pushing left throughout. If the two inputs were added they would cancel and the
// body would stay near `left`; it has to pass that point by a metre.
TEST_F(MovementTest, TheKeyboardWinsOverTheStickWheneverItMoves) {
    stick->h = -1;  // the stick says left
    Frames(30);
    const float left = body->transform()->position().x;
    EXPECT_LT(left, -1.0f) << "the stick walks when no key is held";
    keys.KeyEvent(engine::KeyCode::D, true);  // the keyboard says right
    Frames(30);
    EXPECT_GT(body->transform()->position().x, left + 1.0f);
    EXPECT_GT(controller->temp_Horizontal, 0.0f);
}

// Jump only leaves a request in `jumped`; the controller's next walk applies it if the body is on
// the ground.
TEST_F(MovementTest, AJumpLeavesOnlyTheGroundAndWaitsInTheAirForTheLanding) {
    Frames(10);  // settle on the floor
    ASSERT_TRUE(controller->controller->isGrounded());
    player->Jump();
    // With jumpSpeed 8 and gravity 10, one frame costs about 0.17, leaving some 7.8 and so more
    // than 7.
    Frames(1);
    EXPECT_GT(controller->moveDir.y, 7.0f) << "jumpSpeed added on the ground";
    Frames(5);
    EXPECT_GT(body->transform()->position().y, 0.3f);

    // In the air a new request is kept, not applied, and cleared on landing.
    player->Jump();
    EXPECT_TRUE(controller->jumped);
    const float vy = controller->moveDir.y;
    Frames(1);
    EXPECT_LT(controller->moveDir.y, vy) << "no second jump in the air";
    EXPECT_TRUE(controller->jumped);
    // Four seconds, while a jump at 8 m/s under gravity 10 is down again after about 1.6 s.
    Frames(240);
    EXPECT_TRUE(controller->controller->isGrounded());
    EXPECT_FALSE(controller->jumped);
}

TEST_F(MovementTest, TheJetReplacesGravityAndItsButtonDrainsTheEnergy) {
    // High enough that the fall is not cut short: half a second under gravity 10 takes about 1.25
    // m.
    body->transform()->SetPosition({0, 50, 0});
    Frames(1);
    // Taken after a frame in the air and compared with a later speed, so whatever speed the body
    // had before drops out of the rate.
    const float before = controller->moveDir.y;
    Frames(30);
    const float fallingRate = (before - controller->moveDir.y) / 0.5f;
    EXPECT_NEAR(fallingRate, controller->gravity, 0.5f);

    auto* jet = engine::GameObject::Create("JetButton")->AddComponent<EnergyItem>();
    player->energy = 1.0f;
    jet->OnPointerDown();
    EXPECT_TRUE(controller->jetted);
    const float jetStart = controller->moveDir.y;
    Frames(30);  // half a second of game time
    // Measured like gravity above, as speed lost per second; a negative jetSpeed therefore pushes
    // upwards.
    EXPECT_NEAR((jetStart - controller->moveDir.y) / 0.5f, controller->jetSpeed, 0.5f);
    // Half a second spends 0.5 of the 1.0. The tolerance allows one drain of 0.1 more or less,
    // plus float rounding.
    EXPECT_NEAR(player->energy, 0.5f, 0.1001f) << "0.1 every 0.1 s";
    EXPECT_NEAR(jet->energyRingFill, player->energy / 10.0f, 1e-6f);
    jet->OnPointerUp();
    EXPECT_FALSE(controller->jetted);
    const float left = player->energy;
    Frames(30);
    EXPECT_FLOAT_EQ(player->energy, left) << "released: no drain";

    jet->OnPointerDown();
    // Two seconds, well beyond the half second or so that the remaining energy lasts.
    Frames(120);
    EXPECT_FLOAT_EQ(player->energy, 0.0f);
    EXPECT_FALSE(controller->jetted) << "used up: the jet goes off by itself";

    // Cleared by hand so that the check below can only see the request made by this press.
    controller->jumped = false;
    jet->OnPointerDown();
    EXPECT_FALSE(controller->jetted);
    EXPECT_TRUE(controller->jumped) << "with no energy a press is a jump request";
}

TEST_F(MovementTest, AGameControllerLooksFiresJumpsAndJets) {
    auto* gamepad = body->AddComponent<PlayerGamepad>();
    auto* jet = engine::GameObject::Create("JetButton")->AddComponent<EnergyItem>();
    // The East button works through this jet button, so the pad's jet shares its energy rules.
    gamepad->jet = jet;
    player->energy = 5;
    keys.GamepadConnected(true);
    // Lets the body settle, so that the South button later finds it on the ground.
    Frames(10);

    keys.GamepadAxisEvent(engine::GamepadAxis::RightX, 1.0f);
    Frames(30);  // half a second at full deflection
    EXPECT_NEAR(controller->angle_H, gamepad->stickLookSpeed * 0.5f, 3.0f);
    // An axis keeps its last value until the next event, so each part returns its axis to 0 before
    // the following one.
    keys.GamepadAxisEvent(engine::GamepadAxis::RightX, 0.0f);
    keys.GamepadAxisEvent(engine::GamepadAxis::RightY, 1.0f);
    Frames(120);
    EXPECT_FLOAT_EQ(controller->angle_V, PlayerController::kMinPitch) << "stick up looks up, to the limit";
    keys.GamepadAxisEvent(engine::GamepadAxis::RightY, 0.0f);

    keys.GamepadAxisEvent(engine::GamepadAxis::RightTrigger, 1.0f);
    Frames(1);
    EXPECT_TRUE(Player::Attacking());
    keys.GamepadAxisEvent(engine::GamepadAxis::RightTrigger, 0.0f);
    Frames(1);
    EXPECT_FALSE(Player::Attacking());

    keys.GamepadButtonEvent(engine::GamepadButton::South, true);
    // One frame at nearly 8 m/s already lifts the body about 0.13 m, past the 0.05 checked below.
    Frames(3);  // the request, then the walk that applies it
    EXPECT_GT(body->transform()->position().y, 0.05f) << "jumped";
    Frames(120);  // held all the way down and after the landing
    EXPECT_FALSE(controller->jumped) << "one jump per press";
    keys.GamepadButtonEvent(engine::GamepadButton::South, false);

    keys.GamepadButtonEvent(engine::GamepadButton::East, true);
    Frames(1);
    EXPECT_TRUE(controller->jetted);
    keys.GamepadButtonEvent(engine::GamepadButton::East, false);
    Frames(1);
    EXPECT_FALSE(controller->jetted);
    // East was down for a single frame, much less than the 0.1 s between drains, so the first
    // drain does not wait for a full interval.
    EXPECT_LT(player->energy, 5.0f) << "the controller's jet spends the jet button's energy";
}

TEST_F(MovementTest, TheMouseLooksOnlyWhileThePointerIsHeld) {
    auto* gamepad = body->AddComponent<PlayerGamepad>();
    // The window layer, reduced to what it answers: it holds the pointer when asked.
    auto frame = [&] {
        keys.SetPointerCaptured(keys.PointerCaptureRequested());
        Frames(1);
    };
    // Gives the pointer a known place first, so that the next event is a plain move of 100 pixels.
    keys.MouseMoveEvent({100, 100});
    frame();
    const float yaw = controller->angle_H;
    keys.MouseMoveEvent({200, 100});
    frame();
    EXPECT_FLOAT_EQ(controller->angle_H, yaw) << "a free pointer belongs to the interface";
    EXPECT_FALSE(keys.PointerCaptureRequested()) << "only desktop play holds the pointer";

    gamepad->capturePointer = true;
    // The first call makes the request, the second grants it.
    frame();
    frame();
    EXPECT_TRUE(gamepad->pointerCaptured) << "playing: held";
    keys.MouseRelativeEvent({100, 0});
    frame();
    EXPECT_GT(controller->angle_H, yaw + 1.0f) << "a held pointer's motion turns the view";

    keys.MouseButtonEvent(0, true, {640, 360});
    frame();
    EXPECT_TRUE(Player::Attacking()) << "a held pointer's click fires";
    EXPECT_EQ(keys.TouchCount(), 0) << "and presses no widget";
    keys.MouseButtonEvent(0, false, {640, 360});
    frame();
    EXPECT_FALSE(Player::Attacking());

    keys.KeyEvent(engine::KeyCode::Escape, true);
    frame();
    keys.KeyEvent(engine::KeyCode::Escape, false);
    frame();
    EXPECT_FALSE(gamepad->pointerCaptured) << "Esc hands the pointer back";
    // capturePointer is still on here; one more frame shows that the request does not come back by
    // itself after Esc.
    frame();
    EXPECT_FALSE(keys.PointerCaptureRequested()) << "and it stays free";

    // A click on a control presses it; a click elsewhere takes the pointer again.
    gamepad->overControls = [](engine::Vector2 p) { return p.x > 1000; };
    // The control row has to come first, while the pointer is still free; after the second row it
    // is held.
    const struct {
        engine::Vector2 at;
        bool takes;
    } clicks[] = {{{1100, 200}, false}, {{300, 200}, true}};
    for (const auto& c : clicks) {
        keys.MouseButtonEvent(0, true, c.at);
        frame();
        keys.MouseButtonEvent(0, false, c.at);
        frame();
        EXPECT_EQ(gamepad->pointerCaptured, c.takes) << c.at.x;
    }
    EXPECT_FALSE(Player::Attacking()) << "the click that takes the pointer does not fire";

    controller->control = false;  // a view, a pause, death
    frame();
    frame();
    EXPECT_FALSE(keys.PointerCaptureRequested());
    EXPECT_FALSE(gamepad->pointerCaptured);
    // Unlike after Esc, no click is needed: the return of control is enough.
    controller->control = true;
    frame();
    frame();
    EXPECT_TRUE(gamepad->pointerCaptured) << "back in play: held again";
}

TEST_F(MovementTest, TheTailChasesItsTargetAndBillboardsFaceThePlayer) {
    engine::Transform* hand = engine::GameObject::Create("Hand")->transform();
    hand->SetPosition({0, 1, 0});
    engine::Transform* eyes = engine::GameObject::Create("Eyes", hand)->transform();
    eyes->SetPosition({0, 1, 10});
    auto* tail = engine::GameObject::Create("Tail")->AddComponent<FollowTailItem>();
    tail->target = eyes;
    tail->speed = 5;
    Frames(1);
    EXPECT_LT(engine::Distance(tail->Position(), eyes->position()), 0.2f) << "starts on its target";
    // About 10 m from the tail, so half a second at speed 5 closes 2.5 m without arriving.
    eyes->SetPosition({10, 1, 10});
    const float before = engine::Distance(tail->Position(), eyes->position());
    Frames(30);
    EXPECT_NEAR(before - engine::Distance(tail->Position(), eyes->position()), 5 * 0.5f, 0.3f)
        << "at its speed";
    // With its target inactive the tail goes for the target's parent, here `hand`. It is still
    // some 10 m away, so the 5 m of this half second cannot overshoot.
    eyes->gameObject()->SetActive(false);  // put away: chase the hand, twice as fast
    const float fromHand = engine::Distance(tail->Position(), hand->position());
    Frames(30);
    EXPECT_NEAR(fromHand - engine::Distance(tail->Position(), hand->position()), 2 * 5 * 0.5f, 0.5f);

    engine::GameObject* plate = engine::GameObject::Create("Plate");
    // Raised to y = 3 so that a plate tilting down towards the player would show up in facing.y.
    plate->transform()->SetPosition({5, 3, 0});
    plate->AddComponent<LookAtPlayer>();
    Frames(1);
    const engine::Vector3 facing = plate->transform()->forward();
    EXPECT_NEAR(facing.y, 0.0f, 1e-5f) << "turns about the vertical only";
    EXPECT_NEAR(facing.x, -1.0f, 1e-4f) << "towards the player at the origin";
}
