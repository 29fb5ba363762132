#pragma once
// Reuse of scene objects made from object templates: bullets, effects, units, pick-ups and
// positional sound sources are taken from the pool and pushed back instead of being created and
// destroyed.
//
//   GameObject* b = PoolMgr::Instance().Get("Prefab/Bullet", muzzle, aim);   // "Bullet(Clone)", active
//   ...
//   PoolMgr::Instance().Push(b);                                            // inactive, reused later
//
// Instances of a template live under a holder named after it ("BulletPool") under the root
// "ObjectPool" of the open scene. A scene change destroys the root with every pooled instance, and
// the first Get after it starts an empty pool. Reuse is first-in-first-out.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "game/core/bus/Singleton.h"

namespace game {

class PoolMgr final : public Singleton<PoolMgr> {
public:
    /// The pooled instance of the template at `templatePath` (a registered object template, e.g.
    /// "Prefab/PointSource") placed at `position`, active. A new instance is made only when the
    /// template's queue is empty. Null (with the template registry's error) for an unknown template.
    engine::GameObject* Get(std::string_view templatePath, const engine::Vector3& position);
    /// The same, also turned to `rotation` (set before the position).
    engine::GameObject* Get(std::string_view templatePath, const engine::Vector3& position,
                            const engine::Quaternion& rotation);
    /// Queues `obj` under its name without "(Clone)" and deactivates it. It stays where it is in the
    /// hierarchy. Pushing an object twice queues it twice: callers keep their own in-use flags. An
    /// instance the pool made is handed out again only by a Get of its own template (by full
    /// path: "A/Bullet" never gets an instance of "B/Bullet"); any other pushed object goes to the
    /// next Get of a template of its name.
    void Push(engine::GameObject* obj);

    /// Key of an object's queue: its name with every "(Clone)" removed.
    static std::string PoolKey(std::string_view objectName);

    /// Queues of inactive instances by template name (first in, first out).
    std::map<std::string, std::deque<engine::Ref<engine::GameObject>>, std::less<>> objectPool;
    /// The full template path of every instance the pool made, by instance id.
    std::map<uint64_t, std::string> madeFrom;
    /// The root "ObjectPool" of the open scene.
    engine::Ref<engine::GameObject> pool;

private:
    engine::GameObject* Take(std::string_view templatePath, const engine::Vector3& position,
                             const std::optional<engine::Quaternion>& rotation);
    engine::GameObject* Holder(const std::string& templateName);
    /// The first live object queued under `name` that may serve `templatePath` (taken off its
    /// queue), or null.
    engine::GameObject* PopLive(const std::string& name, std::string_view templatePath);
};

}  // namespace game
