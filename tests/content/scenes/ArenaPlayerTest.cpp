// The arena played on foot: the player stands on the ground with the head camera drawing the world
// and a second camera drawing only the weapon in hand; the keyboard walks it; F1 hands the arena to
// the free camera and back.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "content/boot/Content.h"
#include "content/scenes/arena/ArenaBot.h"
#include "content/scenes/arena/ArenaPlayer.h"
#include "content/templates/player/PlayerTemplate.h"
#include "engine/core/Random.h"
#include "engine/jobs/JobSystem.h"
#include "engine/physics/CharacterController.h"
#include "engine/platform/Input.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"

namespace {

// Loads the Arena scene headless, steps it frame by frame and checks what the player, its cameras
// and the bot have become. Two fixtures share that pattern: one feeds scripted key events through
// its own input state, the other launches the bot and lets it do the walking. A key event reaches
// the game only on the next stepped frame, so each check comes after a step. The player is reached
// through a global instance, which has to be looked up after frames have run.
engine::Camera* CameraOfHead(game::Player& p) {
    engine::Transform* head = p.controller->camera.Get();
    return head ? head->gameObject()->GetComponent<engine::Camera>() : nullptr;
}

struct ArenaOnFoot : ::testing::Test {
    ArenaOnFoot() {
        content::LaunchOptions launch;
        launch.headless = true;
        content::RegisterContent(launch);
        engine::Random::InitState(5);
        engine::Input::SetState(&keys);
        engine::SceneManager::LoadScene("Arena");
    }
    // The global input holds a pointer to the keys member, which dies with the fixture, so the
    // pointer is withdrawn first.
    ~ArenaOnFoot() override { engine::Input::SetState(nullptr); }
    // Key state and runtime advance in lockstep: NewFrame opens each frame before the step that
    // reads it. Passing n to StepFrames at once would leave the key state on a single frame
    // throughout.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            keys.NewFrame(1.0f / 60.0f);
            runtime.StepFrames(1);
        }
    }
    // The press is held through one whole frame and the release through another, so a tap costs
    // two frames and a following tap starts with the key up.
    void Tap(engine::KeyCode key) {
        keys.KeyEvent(key, true);
        Frames(1);
        keys.KeyEvent(key, false);
        Frames(1);
    }
    // Null passes through, so a missing head or child ends in the caller's ASSERT_NE and not in a
    // crash here.
    static engine::Camera* CameraOf(engine::Transform* t) {
        return t ? t->gameObject()->GetComponent<engine::Camera>() : nullptr;
    }

    // Members are destroyed in reverse order, so the runtime goes first, while the job scope,
    // settings and key state it ran with still exist. The store must also stay above the settings
    // scope that refers to it.
    engine::InlineJobsScope jobs;
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings{*store};
    engine::InputState keys;
    engine::Runtime runtime;
};

}  // namespace

TEST_F(ArenaOnFoot, ThePlayerWalksTheArenaWithTheWeaponDrawnByItsOwnCamera) {
    // The player gets these frames to settle on the ground before its grounded state and height
    // are read.
    Frames(60);
    game::Player* player = game::Player::Instance();
    ASSERT_NE(player, nullptr);
    auto* mover = player->gameObject()->GetComponent<engine::CharacterController>();
    ASSERT_NE(mover, nullptr);
    EXPECT_TRUE(mover->isGrounded());
    EXPECT_NEAR(player->transform()->position().y, 0.0f, 0.05f) << "on the ground";

    engine::Transform* head = player->controller->camera.Get();
    engine::Camera* eye = CameraOf(head);
    engine::Camera* hands = CameraOf(head ? head->Find("ViewModelCamera") : nullptr);
    ASSERT_NE(eye, nullptr);
    ASSERT_NE(hands, nullptr);
    EXPECT_EQ(engine::Camera::main(), eye);
    // The weapon in hand is drawn after the world over a cleared depth, and only there.
    engine::Transform* model = hands->transform()->Find("RifleView");
    ASSERT_NE(model, nullptr) << "the rifle in hand";
    EXPECT_EQ(model->gameObject()->layer(), content::kViewModelLayer);
    // Equality, not a bit test: the mask must hold this one layer bit and no other, or the second
    // camera would draw parts of the world again.
    EXPECT_EQ(hands->cullingMask, 1u << content::kViewModelLayer);
    EXPECT_EQ(hands->clearFlags, engine::CameraClear::DepthOnly);
    EXPECT_GT(hands->depth, eye->depth);
    // The two layer bits are joined before the AND, so the result is zero only if both are missing
    // from the head camera's mask.
    EXPECT_EQ(eye->cullingMask & ((1u << content::kViewModelLayer) | (1u << content::kPlayerBodyLayer)), 0u)
        << "the head camera shows neither the weapon's copy nor the player's own body";

    const engine::Vector3 start = player->transform()->position();
    keys.KeyEvent(engine::KeyCode::W, true);
    Frames(60);
    keys.KeyEvent(engine::KeyCode::W, false);
    // The difference keeps its sign, so walking backwards fails the check below just as standing
    // still does. More than 3 units in 60 frames means over 0.05 a frame on average.
    const engine::Vector3 walked = player->transform()->position() - start;
    EXPECT_GT(walked.z, 3.0f) << "W walks forwards";
}

TEST_F(ArenaOnFoot, F1HandsTheArenaToTheFreeCameraAndBack) {
    Frames(10);
    auto* who = engine::GameObject::FindObjectOfType<content::ArenaPlayer>();
    ASSERT_NE(who, nullptr);
    game::Player* player = game::Player::Instance();
    engine::Camera* eye = CameraOf(player->controller->camera.Get());
    engine::Camera* free = who->freeCamera->GetComponent<engine::Camera>();
    ASSERT_TRUE(eye && free);
    EXPECT_TRUE(who->PlayerInUse());
    EXPECT_TRUE(eye->enabled());
    EXPECT_FALSE(free->enabled());

    // One tap must flip the whole set together: the camera in use, the player's control flag and
    // the on-screen controls.
    Tap(engine::KeyCode::F1);
    EXPECT_FALSE(who->PlayerInUse());
    EXPECT_FALSE(eye->enabled());
    EXPECT_TRUE(free->enabled());
    EXPECT_FALSE(player->controller->control) << "the player stands still meanwhile";
    EXPECT_FALSE(who->controls->activeSelf()) << "its controls are hidden";
    const engine::Vector3 at = player->transform()->position();
    // W is held for 30 frames although the player has no control. At the pace the walking test
    // demands this would move it well over a unit, so a tolerance of 0.01 tells the two cases
    // apart.
    keys.KeyEvent(engine::KeyCode::W, true);
    Frames(30);
    keys.KeyEvent(engine::KeyCode::W, false);
    EXPECT_NEAR(engine::Magnitude(player->transform()->position() - at), 0.0f, 0.01f);

    Tap(engine::KeyCode::F1);
    EXPECT_TRUE(who->PlayerInUse());
    EXPECT_TRUE(eye->enabled());
    EXPECT_FALSE(free->enabled());
    EXPECT_TRUE(player->controller->control);
    EXPECT_TRUE(who->controls->activeSelf());
}

namespace {

struct ArenaBotOnFoot : ::testing::Test {
    ArenaBotOnFoot() {
        content::LaunchOptions launch;
        launch.headless = true;
        // The bot drives the player here, so this fixture installs no key state of its own.
        launch.bot = true;
        content::RegisterContent(launch);
        engine::Random::InitState(5);
        engine::SceneManager::LoadScene("Arena");
    }
    engine::InlineJobsScope jobs;
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings{*store};
    engine::Runtime runtime;
};

}  // namespace

TEST_F(ArenaBotOnFoot, TheBotWalksJumpsAndJetsWhileItCarves) {
    runtime.StepFrames(1);
    auto* bot = engine::GameObject::FindObjectOfType<content::ArenaBot>();
    ASSERT_NE(bot, nullptr);
    game::Player* player = game::Player::Instance();
    ASSERT_NE(player, nullptr);
    // The bot's round with the placing weapons comes first; then the walking bot has the player.
    for (int i = 0; i < 60 * 30 && !bot->walker; ++i)
        runtime.StepFrames(1);
    ASSERT_EQ(bot->walker.Get(), player);

    const engine::Vector3 start = player->transform()->position();
    const float energy = player->energy;
    float highest = 0;
    bool walked = false, jumped = false, jetted = false;
    // The flags latch: once true they stay true, so walking, jumping and jetting may happen in any
    // order and at different times. The loop ends early when all three were seen and more than
    // three goals counted, and otherwise after 2400 frames.
    for (int i = 0; i < 60 * 40 && !(walked && jumped && jetted && bot->Goals() > 3); ++i) {
        runtime.StepFrames(1);
        const engine::Vector3 at = player->transform()->position();
        highest = std::max(highest, at.y);
        walked = walked || engine::Magnitude(at - start) > 20;
        // Height alone would not prove a jump, since the jet lifts the player too, so the jump
        // goal must be current in the same frame.
        jumped = jumped || (bot->CurrentGoal() == content::ArenaBot::Goal::Jump && at.y > 0.5f);
        jetted = jetted || player->controller->jetted;
    }
    EXPECT_TRUE(walked) << "to a building";
    EXPECT_TRUE(jumped);
    EXPECT_TRUE(jetted);
    EXPECT_LT(player->energy, energy) << "the jet spent energy";
    EXPECT_GT(bot->Goals(), 3) << "and on to the next building";
    EXPECT_GT(bot->Shots(), 0) << "carving all the while";
    EXPECT_FALSE(CameraOfHead(*player)->enabled()) << "watched from the bot's camera";
}
