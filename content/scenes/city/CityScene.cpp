#include "content/scenes/city/CityScene.h"

#include <algorithm>
#include <string>

#include "content/launch/Launch.h"
#include "content/models/rig/RigLoader.h"
#include "content/scenes/city/CityBot.h"
#include "content/scenes/city/CityPet.h"
#include "content/scenes/city/CityWorld.h"
#include "content/scenes/city/KnifeBot.h"
#include "content/scenes/city_guide/CityGuide.h"
#include "content/scenes/city_guide/CityGuideBot.h"
#include "content/scenes/common/GameScene.h"
#include "content/templates/pickups/PickupTemplates.h"
#include "content/templates/sandbox/SandboxTemplates.h"
#include "content/templates/vehicles/VehicleTemplates.h"
#include "engine/core/Log.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Selectable.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/partners/Partners.h"
#include "game/modes/city/CityDynamicLoad.h"
#include "game/player/partners/PlayerPartners.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerGamepad.h"
#include "game/player/weapons/WeaponTypes.h"
#include "game/tutorial/guide/GuideManager.h"
#include "game/ui/kit/UiKit.h"
#include "game/vehicles/vehicle/Aiming.h"
#include "game/vehicles/vehicle/StartHelicopter.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kFlightHeight = 95;   // metres: above the landmark's spire
constexpr float kFlightRadius = 100;  // metres round the city's middle

// Until the City's tutorial shows the helicopter's leave button, a game without the tutorial shows
// it at once: otherwise a first game would circle for ever with no way down.
class CityStart final : public engine::Component {
public:
    engine::Ref<engine::ui::Button> leaveBtn;
    void Awake() override {
        game::GameMsg::Register(game::Msg::CITY_STARTHEHICOPTERINIT, this, &CityStart::Boarded);
    }
    void OnDestroy() override {
        game::GameMsg::Remove(game::Msg::CITY_STARTHEHICOPTERINIT, this, &CityStart::Boarded);
    }
    void Boarded() {
        if (game::Partners::Find<game::IGuidePartner>()) return;
        if (engine::ui::Button* b = leaveBtn.Get()) b->gameObject()->SetActive(true);
    }
};

game::StartHelicopter* BuildHelicopter(GameScene& set) {
    GameObject* centre = GameObject::Create("HelicopterCentre");
    centre->transform()->SetPosition({0, kFlightHeight, 0});

    GameObject* go = GameObject::Create("StartHelicopter");
    go->SetActive(false);  // everything wired before it wakes
    go->transform()->SetPosition(game::CirclePoint(centre->transform()->position(), kFlightRadius, 0));
    GameObject* model = BuildRig("Helicopter", go->transform());
    // The camera rides on the left, where the circle's middle lies, looking down at the city.
    GameObject* cam = GameObject::Create("HelicopterCamera", go->transform());
    cam->transform()->SetLocalPosition({-3, 2, -6});
    cam->transform()->SetLocalRotation(engine::Euler(28, -70, 0));
    cam->AddComponent<engine::Camera>()->farClipPlane = 700;
    cam->SetActive(false);

    engine::ui::Button* leave = nullptr;
    if (set.kit) {
        leave = set.kit->MakeButton(set.canvas, "LeaveBtn", "button_orange", "跳下直升机", 40);
        game::UiKit::Place(leave->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 60}, {420, 120});
        leave->gameObject()->SetActive(false);
    }

    auto* heli = go->AddComponent<game::StartHelicopter>();
    heli->rotateCenter = centre->transform();
    heli->rotateRadius = kFlightRadius;
    heli->havePropellers = true;
    if (engine::Transform* rotor = model->transform()->Find("Body/MainRotor"))
        heli->rotors.bigPlusPropellers.emplace_back(rotor);
    if (engine::Transform* tail = model->transform()->Find("Body/TailRotor"))
        heli->rotors.smallPropellers.emplace_back(tail);
    heli->cameraHolder = cam;
    heli->leaveBtn = leave;
    auto* start = go->AddComponent<CityStart>();
    start->leaveBtn = leave;
    go->SetActive(true);
    return heli;
}

// Weapon holders and a vehicle holder round the square, guarded diamonds on the street spots.
void PlaceCityPickups(const CityWorld& world) {
    PickupsLayout layout;
    const Vector3 s = world.square;
    layout.holders = {
        {s + Vector3{-4, 0, 4}, game::HolderType::Weapon, game::Weapons::LaserGun, {}, false, true},
        {s + Vector3{4, 0, 4}, game::HolderType::Weapon, game::Weapons::Stinger, {}, true, true},
        {s + Vector3{-4, 0, -6}, game::HolderType::Vehicle, game::Weapons::Ak, VehicleTemplate("Jeep"), false,
         true},
    };
    for (size_t i = 0; i < world.holderSpots.size(); i += 6)
        layout.holders.push_back({world.holderSpots[i],
                                  game::HolderType::Weapon,
                                  i % 12 == 0 ? game::Weapons::Hand : game::Weapons::Ak,
                                  {},
                                  false,
                                  true});
    layout.diamondAnchors = world.diamondSpots;
    PlacePickups(layout);
}

void BuildCity(engine::Scene&) {
    CityWorld world = BuildCityWorld({});
    GameSceneOptions options;
    options.mode = game::GameMode::City;
    options.playerPosition = world.square + Vector3{0, 0.2f, 0};
    GameScene set = BuildGameScene(options);
    ParkVehicles(world.square + Vector3{6, 0, 10});
    PlaceCityPickups(world);
    game::StartHelicopter* heli = BuildHelicopter(set);
    if (set.player) {
        if (auto* pad = set.player->gameObject()->GetComponent<game::PlayerGamepad>())
            pad->capturePointer = !Launch().headless;
        SpawnPet(set.player->transform(), world.square + Vector3{2, 0.2f, -2});
    }
    game::GuideManager* guide =
        BuildCityGuide(set, CityGuidePlacesNear(options.playerPosition, world.holderSpots));
    if (Launch().bot && set.player) {
        auto* bot = GameObject::Create("CityBot")->AddComponent<CityBot>();
        bot->player = set.player;
        bot->helicopter = heli;
        bot->loader = world.loader;
        bot->buildings = world.buildings;
        if (guide && !CityGuideDone()) {
            // A new player's City starts with the tutorial: the guide's bot plays it, then this one.
            bot->SetEnabled(false);
            auto* guided = GameObject::Create("CityGuideBot")->AddComponent<CityGuideBot>();
            guided->guide = guide;
            guided->player = set.player;
            guided->helicopter = heli;
            guided->loader = world.loader;
            guided->next = bot;
        }
    }
    set.Finish();
}

void BuildKnifeAndSword(engine::Scene&) {
    // The district north of the river beyond the ring, with the stadium.
    CityWorldOptions o;
    o.districts = {3};
    CityWorld world = BuildCityWorld(o);
    GameSceneOptions options;
    options.mode = game::GameMode::KnifeAndSword;
    options.playerPosition = world.square + Vector3{0, 0.2f, 0};
    GameScene set = BuildGameScene(options);
    // Blade holders round the start and guarded diamonds on the district's streets.
    PickupsLayout layout;
    const Vector3 at = world.square;
    layout.holders = {
        {at + Vector3{-4, 0, 4}, game::HolderType::Weapon, game::Weapons::Sword_2, {}, false, true},
        {at + Vector3{4, 0, 4}, game::HolderType::Weapon, game::Weapons::FiretipSpear, {}, true, true},
        {at + Vector3{0, 0, 8}, game::HolderType::Weapon, game::Weapons::Sword_3, {}, false, true},
    };
    layout.diamondAnchors = world.diamondSpots;
    // Blade against claw: the diamonds here call up the monsters that fight hand to hand. The
    // raider's rifle outranges every blade by twenty metres and shoots from beyond the reach of
    // one who can only walk up to it; with a sword alone that guardian could not be beaten.
    RegisterSandboxTemplates();
    layout.guardianTemplates = {SandboxTemplate("EnemyImp"), SandboxTemplate("EnemyBrute")};
    // Half the anchors hold a diamond, so a collected one always has a free anchor to come back on.
    layout.diamondCount = std::max(1, int(world.diamondSpots.size()) / 2);
    PlacePickups(layout);
    if (game::Player* p = set.player) {
        // Blades only: the sword in hand from the first frame, and again after every start.
        p->defaultWeapon = game::Weapons::Sword_1;
        p->SetWeapon(game::Weapons::Sword_1);
        if (auto* pad = p->gameObject()->GetComponent<game::PlayerGamepad>())
            pad->capturePointer = !Launch().headless;
        if (Launch().bot) {
            auto* bot = GameObject::Create("KnifeBot")->AddComponent<KnifeBot>();
            bot->player = p;
            bot->bladeAt = layout.holders[0].position;
        }
    }
    set.Finish();
}

}  // namespace

void RegisterCityScenes() {
    engine::SceneManager::RegisterScene(game::GameModeName(game::GameMode::City), BuildCity);
    engine::SceneManager::RegisterScene(game::GameModeName(game::GameMode::KnifeAndSword),
                                        BuildKnifeAndSword);
}

}  // namespace content
