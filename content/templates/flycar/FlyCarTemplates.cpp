#include "content/templates/flycar/FlyCarTemplates.h"

#include <memory>

#include "content/models/Models.h"
#include "content/templates/bosses/BossTemplates.h"
#include "content/templates/vehicles/VehicleTemplates.h"
#include "content/templates/weapons/WeaponTemplates.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Transform.h"
#include "game/modes/burst/BurstBoss.h"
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

// The burst giant's builder makes the figure (bodies and relays, the attack animation, the fists,
// the attack zone); the flying-car giant takes its pieces over and the burst rules leave before
// they ever run.
void BuildGiant(GameObject& root, const std::string& figure) {
    BuildBoss(root, figure);
    auto* burst = root.GetComponent<game::BurstBoss>();
    auto* boss = root.AddComponent<game::FlyCarBoss>();
    if (burst) {
        boss->centerBodys = burst->centerBodys;
        boss->centerCheckes = burst->centerCheckes;
        boss->otherBodys = burst->otherBodys;
        boss->otherCheckes = burst->otherCheckes;
        boss->weapons = burst->weapons;
        boss->animationEvent = burst->animationEvent;
        engine::DestroyImmediate(burst);
    }
    std::shared_ptr<game::MeshSettingsObj> kept;
    auto keep = [&kept](const engine::Ref<game::DynamicVoxelObj>& b) {
        game::DynamicVoxelObj* body = b.Get();
        if (!body) return;
        if (!kept) kept = KeptWhenEmpty(body->meshSettings);
        body->meshSettings = kept;
    };
    for (const auto& b : boss->centerBodys)
        keep(b);
    for (const auto& b : boss->otherBodys)
        keep(b);
    if (boss->centerBodys.empty())
        engine::Debug::LogError("FlyCar giant " + figure + " has no centre body: it can never be destroyed");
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
