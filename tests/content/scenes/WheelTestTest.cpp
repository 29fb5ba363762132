// The wheel test scene without a window: the car circles upright inside the posts, slides out when
// its driver loosens the rear tyres and grips again, and the camera rig keeps it in view.

#include <gtest/gtest.h>

#include "content/boot/Content.h"
#include "content/scenes/wheel_test/WheelTestCar.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"

#include <algorithm>
#include <cmath>

TEST(WheelTestScene, CarCirclesDriftsAndGripsAgainInTheCameraView) {
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings{*store};
    engine::Runtime runtime;
    content::LaunchOptions launch;
    launch.headless = true;
    content::RegisterContent(launch);
    engine::SceneManager::LoadScene("WheelTest");
    runtime.StepFrames(2);
    auto* driver = engine::GameObject::FindObjectOfType<content::CircleDriver>();
    ASSERT_NE(driver, nullptr);
    auto* rb = driver->gameObject()->GetComponent<engine::Rigidbody>();
    engine::GameObject* camera = engine::GameObject::FindWithTag("MainCamera");
    ASSERT_NE(camera, nullptr);
    // The driver loosens the rear tyres from 6 s to 7.5 s; by 9.5 s the car circles on its tyres again.
    float driftSide = 0, afterSide = 0, leastUp = 1, farthest = 0;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        runtime.StepFrames(1);
        engine::Transform* t = driver->transform();
        float side = std::abs(glm::dot(rb->velocity(), t->right()));
        float seconds = float(frame) / 60;
        if (driver->drifting()) driftSide = std::max(driftSide, side);
        if (seconds > 9.5f) afterSide = std::max(afterSide, side);
        leastUp = std::min(leastUp, t->up().y);
        farthest = std::max(farthest, engine::Magnitude(t->position()));
        // The camera looks at the car.
        engine::Vector3 toCar = engine::Normalized(t->position() - camera->transform()->position());
        ASSERT_GT(glm::dot(camera->transform()->forward(), toCar), 0.99f) << frame;
    }
    EXPECT_GT(leastUp, 0.9f);
    EXPECT_LT(farthest, 40.0f);  // still circling near where it started
    EXPECT_GT(driftSide, 2.5f);  // the game's reading of a drift
    EXPECT_LT(afterSide, 1.5f);  // a gripping circle slides the body's middle about 1 m/s
}
