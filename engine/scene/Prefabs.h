#pragma once
// Object templates: named C++ factories that build an object hierarchy. Instantiating one names
// the new root "Name(Clone)", where Name is the last segment of the template's path.
//
//   Prefabs::Register("Prefab/PointSource", [](GameObject& root) { root.AddComponent<PointSource>(); });
//   GameObject* src = Prefabs::Instantiate("Prefab/PointSource", pos, kIdentity);  // "PointSource(Clone)"
//
// Components added while a template builds wake (Awake, OnEnable) only once the whole hierarchy
// exists, so that Awake can find its siblings and children.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Transform;

class Prefabs {
public:
    using Factory = std::function<void(GameObject& root)>;
    /// Registers (or replaces) a template. Process-wide.
    static void Register(std::string path, Factory factory);
    static bool Exists(std::string_view path);
    /// Builds the template at a pose; null with an error line when the template is unknown.
    static GameObject* Instantiate(std::string_view path, const Vector3& position = Vec3::zero,
                                   const Quaternion& rotation = kIdentity, Transform* parent = nullptr);
    /// Builds it under `parent`, keeping the template's own local pose.
    static GameObject* InstantiateUnder(std::string_view path, Transform* parent);
    /// The name a template's instances get: last path segment + "(Clone)".
    static std::string CloneName(std::string_view path);
};

}  // namespace engine
