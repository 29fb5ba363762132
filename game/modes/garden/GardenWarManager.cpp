/*
 * Puts single units into GardenWar on request. SpawnEnemy and SpawnAllies only choose the place;
 * the shared Spawn draws a template, takes the object from the pool, adds the unit to the sandbox
 * lists if an owner is registered and starts it fighting. A failed spawn is logged and gives null.
 */
#include "game/modes/garden/GardenWarManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/sandbox/units/SandboxItem.h"

namespace game {
namespace {

GardenWarManager* gInstance = nullptr;

engine::GameObject* Spawn(const std::vector<std::string>& templates, const engine::Transform* at,
                          const char* what) {
    if (templates.empty() || !at) {
        engine::Debug::LogWarning(std::string("GardenWarManager: nothing to spawn for ") + what);
        return nullptr;
    }
    const std::string& path = templates[size_t(engine::Random::Range(0, int(templates.size())))];
    engine::GameObject* go = PoolMgr::Instance().Get(path, at->position());
    SandboxItem* unit = go ? go->GetComponent<SandboxItem>() : nullptr;
    if (!unit) {
        engine::Debug::LogError("GardenWarManager: \"" + path + "\" is not a unit");
        // Without a unit component the object is handed back to the pool rather than left in the
        // scene unlisted.
        if (go) PoolMgr::Instance().Push(go);
        return nullptr;
    }
    if (ISandboxUnitsOwner* owner = Partners::Find<ISandboxUnitsOwner>()) owner->LiveUnits().Add(*unit);
    unit->Init(true);
    return go;
}

}  // namespace

GardenWarManager* GardenWarManager::Instance() {
    return gInstance;
}

void GardenWarManager::Awake() {
    // A duplicate leaves gInstance alone, and the test in OnDestroy keeps its removal from
    // clearing the first manager's entry.
    if (gInstance && gInstance != this) {
        engine::Destroy(this);
        return;
    }
    gInstance = this;
}

void GardenWarManager::OnDestroy() {
    if (gInstance == this) gInstance = nullptr;
}

engine::GameObject* GardenWarManager::SpawnEnemy() {
    // Passing null reaches the warning in Spawn and avoids drawing an index from an empty list.
    if (enemySpawnPoints.empty()) return Spawn(enemyObjs, nullptr, "the enemies");
    const engine::Transform* at =
        enemySpawnPoints[size_t(engine::Random::Range(0, int(enemySpawnPoints.size())))].Get();
    return Spawn(enemyObjs, at, "the enemies");
}

engine::GameObject* GardenWarManager::SpawnAllies() {
    return Spawn(alliesObjs, alliesSpawnPoint.Get(), "the allies");
}

}  // namespace game
