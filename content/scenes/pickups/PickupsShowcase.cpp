/*
 * Builds a small stage for looking at pickups and then sets off the diamond on it by itself. The
 * builder lays the arena ground, bakes a nav mesh from a generated plane and creates the units'
 * owner before it places the pickups, then adds a camera that carries a director component. The
 * director counts updates and calls the diamond's trigger handler directly with the visitor's
 * collider, so no physics contact is needed.
 */
#include "content/scenes/pickups/PickupsShowcase.h"

#include "content/scenes/arena/ArenaScene.h"
#include "content/templates/pickups/PickupTemplates.h"
#include "engine/audio/AudioSource.h"
#include "engine/mesh/Mesh.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/render/Primitives.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "game/pickups/diamonds/Diamond.h"
#include "game/sandbox/units/SandboxUnitsHost.h"

namespace content {
namespace {

using engine::Vector3;

// Counted in updates, not in seconds: 60 of them last one second at 60 frames per second and two
// at 30.
constexpr int kTouchFrame = 60;

/// Touches the diamond once and then pulls the camera back over the guardians.
class ShowcaseDirector final : public engine::Component {
public:
    engine::Ref<engine::Collider> visitor;
    void Update() override {
        if (++frame != kTouchFrame) return;
        if (auto* diamond = engine::GameObject::FindObjectOfType<game::Diamond>()) {
            diamond->OnTriggerEnter(visitor.Get());
            // The offset is 26 up and 38 back, so a diamond at (6, 0, -55) puts the camera at (6,
            // 26, -93). The position is set before the aim because the viewing direction depends
            // on it.
            transform()->SetPosition(diamond->transform()->position() + Vector3{0, 26, -38});
            transform()->LookAt(diamond->transform()->position());
        }
        // Runs even when no diamond was found, so the touch is tried once and not again.
        SetPhaseEnabled(engine::kPhaseUpdate, false);
    }

private:
    int frame = 0;
};

void BuildShowcase(engine::Scene&) {
    BuildArenaWorld();
    engine::GameObject* floor = engine::GameObject::Create("NavFloor");
    auto* source = floor->AddComponent<engine::NavMeshSource>();
    // Colliders are left out of the bake, so its walkable surface comes from the plane set on the
    // next line.
    source->includeColliders = false;
    source->mesh = engine::MeshFromData(engine::BuildPlane(150, 150, 1), "NavFloor");
    engine::NavMesh::Build();
    // The units' owner: the guardians join its lists.
    engine::GameObject::Create("Units")->AddComponent<game::SandboxUnitsHost>();

    PickupsLayout layout;
    layout.holders = {
        {{-2.5f, 0, -62}, game::HolderType::Weapon, game::Weapons::Stinger, {}, true, true},
        {{2.5f, 0, -62}, game::HolderType::Weapon, game::Weapons::LaserGun, {}, false, true},
    };
    layout.moneyCage = Vector3{-8, 0, -56};
    layout.diamondAnchors = {{6, 0, -55}};
    layout.diamondCount = 1;
    PlacePickups(layout);

    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 3.2f, -71});
    cam->transform()->LookAt(Vector3{0, 1.4f, -57});
    cam->AddComponent<engine::Camera>()->farClipPlane = 600;
    cam->AddComponent<engine::AudioListener>();
    engine::GameObject* visitor = engine::GameObject::Create("Visitor");
    visitor->SetTag("Player");
    auto* director = cam->AddComponent<ShowcaseDirector>();
    director->visitor = visitor->AddComponent<engine::BoxCollider>();
}

}  // namespace

void RegisterPickupsShowcaseScene() {
    engine::SceneManager::RegisterScene("PickupsShowcase", BuildShowcase);
}

}  // namespace content
