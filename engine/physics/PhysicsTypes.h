#pragma once
// Handles, Def structs and result records of the physics service (engine/physics/PhysicsWorld.h).
//
//   engine::physics::BodyDef def;            // defaults: a static body at the origin
//   def.type = engine::physics::BodyType::Dynamic;
//   def.position = {0, 5, 0};
//   BodyHandle body = world.BodyCreate(def);
//
// Handles are (index, generation) pairs; a zeroed handle is null and a handle whose object was
// destroyed reads as stale: every call on it logs a warning and does nothing (or returns a default).

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::physics {

/// Handles of the physics objects (engine/core/Handle.h): zero is null, stale once destroyed.
using BodyHandle = Handle<struct BodyTag>;
using ShapeHandle = Handle<struct ShapeTag>;
using ColliderHandle = Handle<struct ColliderTag>;
using CharacterHandle = Handle<struct CharacterTag>;

inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xffffffffu;

enum class BodyType : uint8_t {
    Static,     ///< never moves by itself; follows its owner's transform
    Kinematic,  ///< moved by code (MovePosition); pushes dynamic bodies, is pushed by nothing
    Dynamic,    ///< moved by the simulation
};

/// How AddForce/AddTorque interpret their vector.
enum class ForceMode : uint8_t {
    Force,           ///< mass * distance / time^2, applied over the next step
    Acceleration,    ///< distance / time^2, mass ignored
    Impulse,         ///< mass * distance / time, applied at once
    VelocityChange,  ///< distance / time, mass ignored, applied at once
};

/// Whether a query reports trigger colliders.
enum class QueryTriggers : uint8_t { Collide, Ignore };

/// Freeze flags of a body (bit values as the game's data stores them).
enum Constraints : uint32_t {
    ConstraintsNone = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

/// Where an object is: position and rotation, no scale (scale goes into the shapes).
struct Pose {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
};

struct BodyDef {
    BodyType type = BodyType::Static;
    Vector3 position{0, 0, 0};  ///< world position of the owner's origin
    Quaternion rotation{1, 0, 0, 0};
    float mass = 1.0f;          ///< kg; dynamic bodies only, must be > 0
    float drag = 0.0f;          ///< linear damping per second (0 = none)
    float angularDrag = 0.05f;  ///< angular damping per second
    bool useGravity = true;
    bool allowSleep = true;
    /// Seconds a slow body rests before it falls asleep; 0 keeps the world's 2 s. Debris that only
    /// has to settle and vanish sleeps sooner and stops costing contacts.
    float restTimeToSleep = 0.0f;
    uint32_t constraints = ConstraintsNone;
    Vector3 centerOfMass{0, 0, 0};  ///< in the owner's local frame
    Vector3 velocity{0, 0, 0};
    Vector3 angularVelocity{0, 0, 0};  ///< radians per second, world axes
    float friction = 0.6f;
    float restitution = 0.0f;
    int layer = 0;          ///< layer of the body's solid colliders, 0..31
    uint64_t userData = 0;  ///< owner's identity, returned in events and queries
};

enum class ShapeType : uint8_t { Box, Sphere, Capsule, Mesh, ConvexMesh };

/// The solid cells of a voxel grid whose outer faces a mesh collider's mesh is: cell (x, y, z)
/// fills the cube from (x, y, z) to (x + 1, y + 1, z + 1) times `cellSize` in the mesh's space.
/// Boxes collide with a collider that has them cell by cell (box against box, far cheaper and
/// steadier than a box against the mesh's long thin triangles); rays still use the triangles.
struct VoxelCells {
    Vector3Int length{0, 0, 0};
    float cellSize = 1;
    size_t wordsPerRow = 0;       ///< (length.x + 63) / 64
    std::vector<uint64_t> words;  ///< row y + length.y * z; cell x in bit x & 63 of word x >> 6

    /// Whether the cell is solid; cells outside the grid are empty.
    bool Solid(int x, int y, int z) const {
        if (x < 0 || y < 0 || z < 0 || x >= length.x || y >= length.y || z >= length.z) return false;
        const size_t row = size_t(y) + size_t(length.y) * size_t(z);
        return (words[row * wordsPerRow + (size_t(x) >> 6)] >> (x & 63)) & 1u;
    }
    /// Sizes agree with the words and the cell size is usable.
    bool Valid() const {
        return length.x > 0 && length.y > 0 && length.z > 0 && cellSize > 0 &&
               wordsPerRow == (size_t(length.x) + 63) / 64 &&
               words.size() == wordsPerRow * size_t(length.y) * size_t(length.z);
    }
};

/// A mesh as the baker reads it: plain arrays owned by whoever holds the shared pointer.
struct MeshSnapshot {
    std::vector<Vector3> positions;
    std::vector<uint32_t> indices;  ///< three per triangle
    /// Set when the mesh is the outer faces of these cells (see VoxelCells).
    std::shared_ptr<const VoxelCells> cells;
};

/// Collision data baked from a snapshot (opaque; made by PhysicsWorld::MeshBake on any thread).
class BakedMesh;

struct ColliderDef {
    ShapeHandle shape;
    BodyHandle body;                 ///< the body the collider is attached to
    Vector3 localPosition{0, 0, 0};  ///< relative to the body's origin
    Quaternion localRotation{1, 0, 0, 0};
    bool isTrigger = false;
    int layer = 0;  ///< used for triggers; solids take the body's layer
    uint64_t userData = 0;
};

/// Collision flags of a character move (bits).
enum CollisionFlags : uint32_t { CollidedNone = 0, CollidedSides = 1, CollidedAbove = 2, CollidedBelow = 4 };

struct CharacterDef {
    Vector3 position{0, 0, 0};  ///< owner's origin
    Vector3 center{0, 0, 0};    ///< capsule centre relative to the origin
    float radius = 0.5f;
    float height = 2.0f;  ///< total height including both caps
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f;  ///< degrees
    float skinWidth = 0.02f;   ///< gap kept to surfaces
    float minMoveDistance = 0.0f;
    int layer = 0;
    uint64_t userData = 0;
};

/// One hit of a ray or sweep.
struct QueryHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;
    ColliderHandle collider;
    BodyHandle body;
    CharacterHandle character;  ///< set when a character's capsule was hit
    uint64_t userData = 0;      ///< of the collider (or character)
};

/// One collider found by an overlap query.
struct OverlapHit {
    ColliderHandle collider;
    CharacterHandle character;
    uint64_t userData = 0;
};

enum class ContactPhase : uint8_t { Enter, Stay, Exit };

struct ContactPointData {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};  ///< points from b towards a
    float separation = 0;     ///< negative when penetrating
};

/// A pair event pulled after a step (transient: copy what you keep).
struct ContactEvent {
    ContactPhase phase = ContactPhase::Enter;
    bool trigger = false;    ///< a trigger overlap (no points)
    uint64_t userDataA = 0;  ///< of the colliders (or characters) a and b
    uint64_t userDataB = 0;
    ColliderHandle colliderA, colliderB;
    Vector3 relativeVelocity{0, 0, 0};  ///< velocity of b minus velocity of a at the contact, before the step
    uint32_t firstPoint = 0;            ///< into the step's point array
    uint32_t pointCount = 0;
};

/// A dynamic body that moved in the last step, with the pose of its owner's origin.
struct BodyMoved {
    BodyHandle body;
    uint64_t userData = 0;
    Pose pose;
};

struct DebugLine {
    Vector3 from, to;
    Color color;
};

}  // namespace engine::physics
