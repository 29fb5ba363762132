#include "game/core/pool/PoolMgr.h"

#include "engine/core/Log.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Transform.h"

namespace game {
namespace {

constexpr std::string_view kClone = "(Clone)";
constexpr std::string_view kRootName = "ObjectPool";
constexpr std::string_view kHolderSuffix = "Pool";

/// A template's name: the last segment of its path ("Prefab/PointSource" -> "PointSource").
std::string TemplateName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::string PoolMgr::PoolKey(std::string_view objectName) {
    std::string key(objectName);
    for (size_t at = key.find(kClone); at != std::string::npos; at = key.find(kClone, at))
        key.erase(at, kClone.size());
    return key;
}

engine::GameObject* PoolMgr::Get(std::string_view templatePath, const engine::Vector3& position) {
    return Take(templatePath, position, std::nullopt);
}

engine::GameObject* PoolMgr::Get(std::string_view templatePath, const engine::Vector3& position,
                                 const engine::Quaternion& rotation) {
    return Take(templatePath, position, rotation);
}

engine::GameObject* PoolMgr::Holder(const std::string& key) {
    const std::string holderName = key + std::string(kHolderSuffix);
    // Looked up under our own root: another object that happens to share the name is not ours.
    if (engine::Transform* found = pool->transform()->Find(holderName)) return found->gameObject();
    return engine::GameObject::Create(holderName, pool->transform());
}

engine::GameObject* PoolMgr::Take(std::string_view templatePath, const engine::Vector3& position,
                                  const std::optional<engine::Quaternion>& rotation) {
    if (!pool) {  // first use, or the scene that held the root is gone with every instance
        pool = engine::GameObject::Create(std::string(kRootName));
        objectPool.clear();
    }
    const std::string key = TemplateName(templatePath);
    auto& queue = objectPool[key];
    // An instance destroyed by someone else while it waited reads as null: skip it.
    while (!queue.empty() && !queue.front())
        queue.pop_front();
    if (queue.empty()) {
        engine::GameObject* made =
            engine::Prefabs::Instantiate(templatePath, position, rotation.value_or(engine::kIdentity));
        if (!made) return nullptr;
        Push(made);
        made->transform()->SetParent(Holder(key)->transform());
    }
    engine::GameObject* obj = queue.front().Get();
    queue.pop_front();
    if (rotation) obj->transform()->SetRotation(*rotation);
    obj->transform()->SetPosition(position);
    obj->SetActive(true);
    return obj;
}

void PoolMgr::Push(engine::GameObject* obj) {
    if (!obj) {
        engine::Debug::LogWarning("PoolMgr: Push of a missing object");
        return;
    }
    objectPool[PoolKey(obj->name())].push_back(obj);
    obj->SetActive(false);
}

}  // namespace game
