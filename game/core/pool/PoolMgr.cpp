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

engine::GameObject* PoolMgr::Holder(const std::string& templateName) {
    const std::string holderName = templateName + std::string(kHolderSuffix);
    // Looked up under our own root: another object that happens to share the name is not ours.
    if (engine::Transform* found = pool->transform()->Find(holderName)) return found->gameObject();
    return engine::GameObject::Create(holderName, pool->transform());
}

engine::GameObject* PoolMgr::PopLive(const std::string& name, std::string_view templatePath) {
    auto it = objectPool.find(name);
    if (it == objectPool.end()) return nullptr;
    auto& queue = it->second;
    for (auto at = queue.begin(); at != queue.end();) {
        engine::GameObject* obj = at->Get();
        if (!obj) {  // destroyed by someone else while it waited
            at = queue.erase(at);
            continue;
        }
        // Templates in other folders may share the name: their instances are not ours.
        auto made = madeFrom.find(obj->GetInstanceID());
        if (made == madeFrom.end() || made->second == templatePath) {
            queue.erase(at);
            return obj;
        }
        ++at;
    }
    return nullptr;
}

engine::GameObject* PoolMgr::Take(std::string_view templatePath, const engine::Vector3& position,
                                  const std::optional<engine::Quaternion>& rotation) {
    if (!pool) {  // first use, or the scene that held the root is gone with every instance
        pool = engine::GameObject::Create(std::string(kRootName));
        objectPool.clear();
        madeFrom.clear();
    }
    const std::string name = TemplateName(templatePath);
    engine::GameObject* obj = PopLive(name, templatePath);
    if (!obj) {
        engine::GameObject* made =
            engine::Prefabs::Instantiate(templatePath, position, rotation.value_or(engine::kIdentity));
        if (!made) return nullptr;
        madeFrom[made->GetInstanceID()] = std::string(templatePath);
        Push(made);
        made->transform()->SetParent(Holder(name)->transform());
        obj = PopLive(name, templatePath);
        if (!obj) {  // only when its own OnDisable destroyed it at once
            engine::Debug::LogError("PoolMgr: the new instance of \"" + std::string(templatePath) +
                                    "\" did not survive being pooled");
            return nullptr;
        }
    }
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
