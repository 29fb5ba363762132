/*
 * Keeps a tree of local poses and derives world poses from it on demand. A change to a local value
 * or to the parent ends in Touch, which raises the version of the transform and its whole subtree
 * and tells the listeners. The cached world pose and inverse matrix each remember the version they
 * were made for and are rebuilt on the next read after it moves on. World-space setters convert
 * into the parent's frame and then use the local setters. Reordering siblings changes no version.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RuntimeImpl.h"

namespace engine {
namespace {

// Scaling the rotation's columns makes a point get scaled first, then rotated, then moved by p.
Matrix4x4 Trs(const Vector3& p, const Quaternion& q, const Vector3& s) {
    Matrix4x4 m = glm::mat4_cast(q);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vector4(p, 1.0f);
    return m;
}

}  // namespace

void Transform::Touch() {
    // Raised before the listeners run, so one that reads this world pose gets the new value.
    // Because the walk reaches every descendant, World can check its own version without looking
    // at its ancestors.
    ++version;
    NotifyListeners();
    for (Transform* c : children)
        c->Touch();
}

void Transform::NotifyListeners() {
    // By index: a listener may add or remove listeners of this transform while it is told.
    for (size_t i = 0; i < listeners.size(); ++i)
        listeners[i]->TransformChanged();
}

void Transform::AddListener(TransformListener* listener) {
    // A second add of the same listener is ignored, so it is told once per change and one removal
    // is enough.
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void Transform::RemoveListener(TransformListener* listener) {
    std::erase(listeners, listener);
}

const Transform::WorldPose& Transform::World() const {
    if (world.version == version) return world;
    // The same arithmetic as walking the chain on every call, so kept and fresh values agree to the bit.
    const Matrix4x4 local = Trs(localPos, localRot, localScl);
    if (parentTransform) {
        // Climbs only as far as the nearest ancestor whose cached pose is current.
        const WorldPose& p = parentTransform->World();
        world.matrix = p.matrix * local;
        world.rotation = p.rotation * localRot;
        world.scale = p.scale * localScl;
    } else {
        world.matrix = local;
        world.rotation = localRot;
        world.scale = localScl;
    }
    world.version = version;
    return world;
}

uint64_t Transform::Version() const {
    return version;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children[static_cast<size_t>(index)];
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parentTransform)
        t = t->parentTransform;
    return t;
}

// Each round matches one path part among the direct children: "Arm/Hand" finds Arm, then looks for
// Hand below it. The first match in sibling order wins, and a later sibling with the same name is
// not tried if the rest of the path fails. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children)
            if (c->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

// A transform counts as a child of itself, which is how SetParent also refuses to make an object
// its own parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parentTransform)
        if (t == other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parentTransform) return 0;
    const auto& sib = parentTransform->children;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parentTransform) return;
    auto& sib = parentTransform->children;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    // The range is taken after the erase: with 4 siblings, 3 are left, so the 4 passed by
    // SetAsLastSibling becomes 3, the end.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parentTransform) SetSiblingIndex(parentTransform->childCount());
}

void Transform::DetachFromParent() {
    if (!parentTransform) return;
    auto& sib = parentTransform->children;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parentTransform = nullptr;
}

void Transform::DetachChildren() {
    // SetParent takes the child out of this list, which is what ends the loop.
    while (!children.empty())
        children.back()->SetParent(nullptr, true);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parentTransform) return;
    if (newParent && newParent->IsChildOf(this)) {
        Debug::LogWarning("SetParent refused: '" + name() + "' cannot become a child of its own descendant");
        return;
    }
    // The world pose must be read before detaching, while the old parent still defines it.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    DetachFromParent();
    parentTransform = newParent;
    if (newParent) newParent->children.push_back(this);
    if (worldPositionStays) {
        localPos = newParent ? newParent->InverseTransformPoint(worldPos) : worldPos;
        localRot = newParent ? glm::inverse(newParent->rotation()) * worldRot : worldRot;
        const Vector3 ps = newParent ? newParent->lossyScale() : Vec3::one;
        // Divides axis by axis: world scale 6 under a parent scale of 2 gives local 3. A parent
        // axis of 0 gives 0 instead of a division by zero.
        localScl = Vector3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                           ps.z != 0 ? worldScale.z / ps.z : 0);
    }
    Touch();
    // Comes last, when the hierarchy, the local pose and the versions are all up to date.
    gameObject()->ParentChanged();
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPos = p;
    Touch();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    // Normalising stops rounding errors from building up when rotations are multiplied onto each
    // other again and again.
    localRot = glm::normalize(q);
    Touch();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScl = s;
    Touch();
}

Matrix4x4 Transform::localToWorldMatrix() const {
    return World().matrix;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    // The inverse has its own version mark, so it is computed on request and not each time the
    // world pose is rebuilt.
    if (inverseVersion != version) {
        inverseWorld = glm::inverse(World().matrix);
        inverseVersion = version;
    }
    return inverseWorld;
}

Vector3 Transform::position() const {
    // Goes through the parent's matrix, so reading the position of a moved object does not build
    // its own.
    return parentTransform ? parentTransform->TransformPoint(localPos) : localPos;
}

Quaternion Transform::rotation() const {
    return parentTransform ? World().rotation : localRot;  // a root needs no world matrix
}

Vector3 Transform::lossyScale() const {
    return parentTransform ? World().scale : localScl;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parentTransform ? parentTransform->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(parentTransform ? glm::inverse(parentTransform->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    // The position is converted in the parent's frame, so the rotation set next does not disturb
    // it. Listeners are told twice, once for each setter.
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return glm::inverse(rotation()) * d;
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    // With w = 0 the translation column drops out.
    return Vector3(localToWorldMatrix() * Vector4(v, 0.0f));
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return Vector3(worldToLocalMatrix() * Vector4(v, 0.0f));
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 dir = target - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(LookRotation(dir, worldUp));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    const Quaternion q = Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the object's own axes; on the left, as below, about
        // the world axes.
        SetLocalRotation(localRot * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion q = AngleAxis(degrees, axis);
    // Turns the offset from the pivot, which keeps the distance to it.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
    // A Self delta is rotated but not scaled: a delta of length 1 moves an object of scale 2 by 1
    // world unit.
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

}  // namespace engine
