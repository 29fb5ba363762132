#pragma once
// A picture of each mode's goal in a bot run asked for a screenshot: `--screenshot shot.png` with the
// menu bot playing every mode also writes shot-City.png, shot-Burst.png... at the frame each mode's
// goal is reached, so a whole run can be judged from its pictures as well as its log.

#include <string>

#include "content/scenes/main/ModeBotGoal.h"
#include "engine/scene/Component.h"

namespace engine {
class RenderDevice;
class RenderSystem;
}  // namespace engine

namespace app {

class GoalPictures final : public engine::Component, public content::IGoalPictures {
public:
    /// `shot` is the run's screenshot path; the pictures go beside it.
    void Setup(engine::RenderSystem& renderer, engine::RenderDevice& device, std::string shot);

    void Awake() override;
    void TakeGoalPicture(const std::string& mode) override;

    /// "dir/shot.png" and "City" give "dir/shot-City.png" (a path without an extension gets ".png").
    static std::string PathFor(const std::string& shot, const std::string& mode);

private:
    engine::RenderSystem* renderer = nullptr;
    engine::RenderDevice* device = nullptr;
    std::string shot;
};

}  // namespace app
