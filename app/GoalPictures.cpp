#include "app/GoalPictures.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/core/partners/Partners.h"

namespace app {

void GoalPictures::Setup(engine::RenderSystem& r, engine::RenderDevice& d, std::string path) {
    renderer = &r;
    device = &d;
    shot = std::move(path);
}

void GoalPictures::Awake() {
    engine::DontDestroyOnLoad(gameObject());  // the modes come and go; the pictures are the run's
    game::Partners::Register<content::IGoalPictures>(*this);
}

void GoalPictures::TakeGoalPicture(const std::string& mode) {
    if (!renderer || !device || shot.empty()) return;
    const std::string path = PathFor(shot, mode);
    // A picture that cannot be written is logged by the writer; the run goes on.
    if (engine::SaveScreenshot(*renderer, *device, path)) engine::Debug::Log("Wrote " + path);
}

std::string GoalPictures::PathFor(const std::string& shot, const std::string& mode) {
    const std::filesystem::path p(shot);
    const std::string ext = p.has_extension() ? p.extension().string() : std::string(".png");
    return (p.parent_path() / (p.stem().string() + "-" + mode + ext)).string();
}

}  // namespace app
