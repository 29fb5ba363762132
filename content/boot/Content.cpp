/*
 * Makes the game's scenes known to the scene manager by calling the registration function of each
 * scene module, and names the one to start with. The launch options are stored first, then the
 * scenes are registered; loading one by name comes after that.
 */
#include "content/boot/Content.h"

#include "content/scenes/arena/ArenaScene.h"
#include "content/scenes/box_test/BoxTestScene.h"
#include "content/scenes/burst/BurstScene.h"
#include "content/scenes/city/CityScene.h"
#include "content/scenes/flycar/FlyCarScene.h"
#include "content/scenes/garden/GardenScene.h"
#include "content/scenes/guide_test/GuideTestScene.h"
#include "content/scenes/health/HealthScene.h"
#include "content/scenes/hud_test/HudTestScene.h"
#include "content/scenes/main/FrontDoor.h"
#include "content/scenes/model_gallery/ModelGalleryScene.h"
#include "content/scenes/modes/ModeScenes.h"
#include "content/scenes/monkey/MonkeyScene.h"
#include "content/scenes/pickups/PickupsShowcase.h"
#include "content/scenes/progression/ProgressionScene.h"
#include "content/scenes/ui_gallery/UiGalleryScene.h"
#include "content/scenes/vehicle_test/VehicleTestScene.h"
#include "content/scenes/weapon_range/WeaponRangeScene.h"
#include "content/scenes/wheel_test/WheelTestScene.h"
#include "engine/scene/SceneManager.h"

namespace content {

void RegisterContent(const LaunchOptions& options) {
    // Comes before the registrations, so that any code they run already reads this run's options
    // through Launch() and not the defaults.
    SetLaunch(options);
    // An empty scene is always there, so a run without content still has somewhere to be.
    engine::SceneManager::RegisterScene("Empty", [](engine::Scene&) {});
    RegisterArenaScene();
    RegisterUiGalleryScene();
    RegisterProgressionScene();
    RegisterWheelTestScene();
    RegisterVehicleTestScenes();
    RegisterModelGalleryScene();
    RegisterWeaponRangeScene();
    RegisterHealthScene();
    RegisterMainScene();
    RegisterModeScenes();
    RegisterBurstScene();
    RegisterCityScenes();
    RegisterFlyCarScene();
    RegisterGuideTestScene();
    RegisterHudTestScenes();
    RegisterBoxTestScenes();
    RegisterPickupsShowcaseScene();
    RegisterGardenScene();
    RegisterMonkeyScene();
}

// The name has to match a registered scene exactly. It is a plain string, so renaming the scene
// elsewhere does not produce a compile error here.
std::string FirstScene() {
    return "health";
}

}  // namespace content
