#pragma once
// Position, rotation and scale of a game object, and its place in the hierarchy. Every game
// object has exactly one Transform (its first component). World values are derived from the
// parent chain when first asked for after a change and kept until the transform or an ancestor
// changes again; setting a world value converts it into the local frame. Main thread only (the
// kept world values are filled in by the reading calls).

#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

enum class Space { Self, World };

/// Told when a transform or one of its ancestors changes, and when its object's layer changes, so
/// that a service can keep a list of what changed instead of checking everything every step.
class TransformListener {
public:
    virtual void TransformChanged() = 0;

protected:
    ~TransformListener() = default;
};

class Transform final : public Component {
public:
    // ---- hierarchy ----
    Transform* parent() const { return parentTransform; }
    /// Re-parents; with `worldPositionStays` the world pose is kept, otherwise the local one.
    /// A null parent makes the object a root. Refuses (with a warning) to make a cycle.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const;
    /// Child by name, or by a path of names separated by '/'; inactive children included.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    // ---- local pose ----
    const Vector3& localPosition() const { return localPos; }
    const Quaternion& localRotation() const { return localRot; }
    const Vector3& localScale() const { return localScl; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return EulerAngles(localRot); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Euler(degrees)); }

    // ---- world pose ----
    Vector3 position() const;
    Quaternion rotation() const;
    /// World scale, ignoring any shear from rotated parents.
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Euler(degrees)); }

    Vector3 forward() const { return rotation() * Vec3::forward; }
    Vector3 right() const { return rotation() * Vec3::right; }
    Vector3 up() const { return rotation() * Vec3::up; }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    /// Local point -> world point (position, rotation and scale applied).
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    /// Direction: rotation only.
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const;
    /// Vector: rotation and scale.
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    /// Turns so that forward points at `target`, with up towards `worldUp`.
    void LookAt(const Vector3& target, const Vector3& worldUp = Vec3::up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vec3::up) {
        LookAt(target.position(), worldUp);
    }
    /// Rotates by Euler angles in degrees, about local (Self) or world axes.
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void Translate(const Vector3& delta, Space relativeTo = Space::Self);

    /// Bumped whenever this transform or any ancestor changes; services compare it to skip work.
    uint64_t Version() const;
    /// Adds a listener, called at each later change (not owned: remove it before it goes away).
    void AddListener(TransformListener* listener);
    void RemoveListener(TransformListener* listener);

private:
    friend class GameObject;
    friend struct SceneInternals;
    void Touch();
    void NotifyListeners();
    void DetachFromParent();
    /// World values as of the current version (recomputed from the parent's when stale).
    struct WorldPose {
        Matrix4x4 matrix;
        Quaternion rotation;
        Vector3 scale;
        uint64_t version = 0;  // versions start at 1: never valid before the first use
    };
    const WorldPose& World() const;

    Transform* parentTransform = nullptr;
    std::vector<Transform*> children;
    Vector3 localPos{0, 0, 0};
    Quaternion localRot = kIdentity;
    Vector3 localScl{1, 1, 1};
    uint64_t version = 1;
    std::vector<TransformListener*> listeners;
    mutable WorldPose world;
    mutable Matrix4x4 inverseWorld;
    mutable uint64_t inverseVersion = 0;
};

}  // namespace engine
