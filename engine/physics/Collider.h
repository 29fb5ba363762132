#pragma once
// Collider components: the solid or trigger shape of a game object. A collider joins the nearest
// Rigidbody up its parent chain (a compound body of all of them); without one it is static and
// follows its own transform. Sizes are in the object's local units and scale with the transform.
//
//   auto* box = go->AddComponent<engine::BoxCollider>();
//   box->SetSize({2, 1, 2});
//   box->SetIsTrigger(true);   // OnTriggerEnter/Exit instead of collisions

#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

#include <memory>

namespace engine::physics {
class PhysicsWorld;
}

namespace engine {

class Mesh;
class PhysicsSystem;
class Rigidbody;

class Collider : public Component, public TransformListener {
public:
    ~Collider() override;
    bool isTrigger() const { return trigger; }
    void SetIsTrigger(bool value);
    /// The rigid body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    /// Handle in the physics world while the collider is active (null otherwise).
    physics::ColliderHandle Handle() const { return handle; }

    void OnEnable() override;
    void OnDisable() override;
    void TransformChanged() override;

protected:
    /// The shape to build in the physics world at the current scale; null when there is none yet.
    virtual physics::ShapeHandle CreateShape(physics::PhysicsWorld& world, const Vector3& scale) = 0;
    /// Local offset of the shape from the transform (before scale).
    virtual Vector3 ShapeCenter() const { return {0, 0, 0}; }
    virtual Quaternion ShapeRotation() const { return kIdentity; }
    /// Rebuilds the shape after a property change (while active).
    void ShapeChanged();
    bool attached = false;  ///< in the world (or waiting for a shape) while enabled

private:
    friend class PhysicsSystem;
    friend class Rigidbody;
    /// Creates the collider in the world on the attached body (or an own static one).
    virtual void Attach();
    /// Removes it from the world; its touching pairs end at once.
    virtual void Detach();
    /// Called each physics step before the world steps: follow transform changes.
    virtual void Sync();
    physics::Pose LocalPoseOnBody(const Transform* bodyTransform) const;

    bool trigger = false;
    Ref<Rigidbody> body;          ///< the rigid body joined, when any
    physics::BodyHandle ownBody;  ///< static body of a collider without a rigid body
    physics::ColliderHandle handle;
    PhysicsSystem* system = nullptr;  ///< the system it queues its syncs with, while enabled
    bool syncQueued = false;
    uint64_t seenVersion = 0;  ///< transform version last pushed
    int seenLayer = 0;
    Vector3 seenScale{1, 1, 1};
    physics::Pose seenLocal;
};

class BoxCollider final : public Collider {
public:
    const Vector3& center() const { return boxCenter; }
    void SetCenter(const Vector3& c);
    const Vector3& size() const { return boxSize; }
    void SetSize(const Vector3& s);

protected:
    physics::ShapeHandle CreateShape(physics::PhysicsWorld& world, const Vector3& scale) override;
    Vector3 ShapeCenter() const override { return boxCenter; }

private:
    Vector3 boxCenter{0, 0, 0};
    Vector3 boxSize{1, 1, 1};
};

class SphereCollider final : public Collider {
public:
    const Vector3& center() const { return sphereCenter; }
    void SetCenter(const Vector3& c);
    float radius() const { return sphereRadius; }
    void SetRadius(float r);

protected:
    physics::ShapeHandle CreateShape(physics::PhysicsWorld& world, const Vector3& scale) override;
    Vector3 ShapeCenter() const override { return sphereCenter; }

private:
    Vector3 sphereCenter{0, 0, 0};
    float sphereRadius = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    const Vector3& center() const { return capsuleCenter; }
    void SetCenter(const Vector3& c);
    float radius() const { return capsuleRadius; }
    void SetRadius(float r);
    /// Total height including both caps.
    float height() const { return capsuleHeight; }
    void SetHeight(float h);
    /// Axis of the capsule: 0 = x, 1 = y, 2 = z.
    int direction() const { return capsuleDirection; }
    void SetDirection(int axis);

protected:
    physics::ShapeHandle CreateShape(physics::PhysicsWorld& world, const Vector3& scale) override;
    Vector3 ShapeCenter() const override { return capsuleCenter; }
    Quaternion ShapeRotation() const override;

private:
    Vector3 capsuleCenter{0, 0, 0};
    float capsuleRadius = 0.5f;
    float capsuleHeight = 2.0f;
    int capsuleDirection = 1;
};

/// Mesh-collider cooking flags (kept for the game's settings; the Bullet bake always welds nothing
/// and builds a quantized tree).
enum MeshColliderCookingOptions : uint32_t {
    CookingNone = 0,
    CookForFasterSimulation = 2,
    EnableMeshCleaning = 4,
    WeldColocatedVertices = 8,
    UseFastMidphase = 16
};

/// A collider from a triangle mesh. Setting a mesh bakes it on the main thread at once; BakeAsync
/// bakes it on a worker job from a snapshot and swaps it in on the main thread when done (the
/// collider keeps its old shape, or none, until then). Replacing or dropping the mesh while a bake
/// runs is safe: the job owns its snapshot, and the collider keeps the mesh until the bake ends.
class MeshCollider final : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh; }
    /// Sets the mesh and bakes it now (null removes the shape).
    void SetSharedMesh(std::shared_ptr<Mesh> m);
    /// Sets the mesh and bakes it on a worker job; the shape changes when the bake is swapped in.
    void BakeAsync(std::shared_ptr<Mesh> m);
    /// Sets the mesh with collision data baked elsewhere (a game job calling PhysicsWorld::MeshBake on
    /// a snapshot of `m`); no bake runs here. A null `baked` removes the shape.
    void SetBakedMesh(std::shared_ptr<Mesh> m, std::shared_ptr<const physics::BakedMesh> bakedData);
    /// True while a worker bake is running or waiting to be swapped in.
    bool isBaking() const { return bake != nullptr; }
    /// Waits for a running bake and swaps it in now.
    void CompleteBake();
    bool convex() const { return isConvex; }
    void SetConvex(bool value);
    uint32_t cookingOptions() const { return cooking; }
    void SetCookingOptions(uint32_t options) { cooking = options; }
    /// The solid cells the mesh is the outer faces of (null: a plain mesh); taken by the next bake,
    /// which lets boxes collide with them cell by cell (physics::VoxelCells).
    const std::shared_ptr<const physics::VoxelCells>& voxelCells() const { return cells; }
    void SetVoxelCells(std::shared_ptr<const physics::VoxelCells> c) { cells = std::move(c); }

protected:
    physics::ShapeHandle CreateShape(physics::PhysicsWorld& world, const Vector3& scale) override;

private:
    friend class PhysicsSystem;
    struct PendingBake;
    /// Swaps a finished bake in; returns true when one was swapped (or dropped).
    bool PollBake(bool wait);
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<const physics::BakedMesh> baked;
    std::unique_ptr<PendingBake> bake;
    std::shared_ptr<const physics::VoxelCells> cells;
    bool isConvex = false;
    uint32_t cooking = CookingNone;
};

/// A plain copy of a mesh's positions and indices, for bakes on worker threads, with the cells it
/// is the faces of, if any.
std::shared_ptr<const physics::MeshSnapshot> SnapshotOf(
    const Mesh& mesh, std::shared_ptr<const physics::VoxelCells> cells = nullptr);

}  // namespace engine
