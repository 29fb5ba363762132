#pragma once
// Two spawn operations for GardenWar, bindable to controls: a random enemy at a random enemy spawn
// point, a random ally at the allies' spawn point; each joins the sandbox manager's lists fighting.
// One per scene: a second instance removes itself.

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Transform;
}

namespace game {

class GardenWarManager final : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> enemySpawnPoints;
    engine::Ref<engine::Transform> alliesSpawnPoint;
    /// Object template paths.
    std::vector<std::string> enemyObjs, alliesObjs;

    static GardenWarManager* Instance();

    void Awake() override;
    void OnDestroy() override;
    /// The spawned object, or null (nothing to spawn from, logged).
    engine::GameObject* SpawnEnemy();
    engine::GameObject* SpawnAllies();
};

}  // namespace game
