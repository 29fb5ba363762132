#include "content/templates/flycar/FlyCarTemplates.h"

#include <memory>

#include "content/models/Models.h"
#include "content/models/rig/RigLoader.h"
#include "content/templates/vehicles/VehicleTemplates.h"
#include "content/templates/weapons/WeaponTemplates.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Transform.h"
#include "game/modes/flycar/FlyCarBoss.h"
#include "game/modes/flycar/FlyCarCar.h"
#include "game/vehicles/vehicle/Vehicle.h"
#include "game/voxel/data/VoxelSettings.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace content {
namespace {

using engine::GameObject;

/// The parts' mesh settings with one change: an emptied part is deactivated rather than removed,
/// so the giant still reads its residual count.
std::shared_ptr<game::MeshSettingsObj> KeptWhenEmpty(const game::MeshSettingsRef& from) {
    auto s =
        from ? std::make_shared<game::MeshSettingsObj>(*from) : std::make_shared<game::MeshSettingsObj>();
    s->emptyAction = game::EmptyAction::Deactive;
    return s;
}

void BuildGiant(GameObject& root, const std::string& figure) {
    auto* boss = root.AddComponent<game::FlyCarBoss>();
    std::shared_ptr<game::MeshSettingsObj> kept;
    RigBuildOptions options;
    options.carvable = true;
    options.colliders = true;
    options.configure = [&](game::VoxelObjBase& part, const RigPart& rigPart) {
        auto* body = dynamic_cast<game::DynamicVoxelObj*>(&part);
        if (!body) return;
        if (!kept) kept = KeptWhenEmpty(body->meshSettings);
        body->meshSettings = kept;
        body->activeCount = true;
        body->destroyScore = true;
        auto* relay = body->gameObject()->AddComponent<game::FlyCarBodyRelay>();
        if (rigPart.role == kRoleCentre) {
            boss->centerBodys.emplace_back(body);
            boss->centerCheckes.emplace_back(relay);
        } else {
            boss->otherBodys.emplace_back(body);
            boss->otherCheckes.emplace_back(relay);
        }
    };
    BuildRig(figure, root.transform(), options);
    if (boss->centerBodys.empty())
        engine::Debug::LogError("FlyCar giant " + figure + " has no centre body: it can never be destroyed");
    // The attack zone: the ground around the giant's feet and the air up to its chest.
    auto* zone = root.AddComponent<engine::BoxCollider>();
    zone->SetIsTrigger(true);
    zone->SetSize({36, 24, 36});
    zone->SetCenter({0, 12, 0});
}

}  // namespace

const std::vector<std::string>& FlyCarGiantTemplates() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> t;
        for (const std::string& figure : BossModelNames())
            t.push_back("FlyCar/Giants/" + figure);
        return t;
    }();
    return all;
}

std::string FlyCarCarTemplate(std::string_view key) {
    return "FlyCar/Cars/" + std::string(key);
}

const std::vector<std::string>& FlyCarCarKeys() {
    static const std::vector<std::string> keys = {"FalaJeep", "Jeep", "WideBody"};
    return keys;
}

void RegisterFlyCarTemplates() {
    RegisterVehicleTemplates();
    for (const std::string& figure : BossModelNames())
        engine::Prefabs::Register("FlyCar/Giants/" + figure,
                                  [figure](GameObject& root) { BuildGiant(root, figure); });
    for (const std::string& key : FlyCarCarKeys())
        engine::Prefabs::Register(FlyCarCarTemplate(key), [key](GameObject& root) {
            if (!BuildVehicle(key, root)) return;
            // The course doubles a car's carve; at the catalogue's 10 cells one crash would take a
            // giant's whole core, so a flying car bites a smaller hole and a giant takes a few runs.
            if (auto* car = root.GetComponent<game::Vehicle>()) car->destructionRadius = 2;
            auto* unit = root.AddComponent<game::FlyCarCar>();
            unit->explosionTemplate = kEffectExplosion;
        });
}

}  // namespace content
