#pragma once
// The rules every projectile shares: where a struck collider's health and voxel object sit, the
// carve a contact turns into, the area fall-off of rockets and finger shells, and the deferred
// return to the pool.
//
//   if (HealthItem* h = HealthOf(hitObject)) h->Hurt(damage);
//   if (auto r = CarveRadius(carve, impactSpeed, *voxel)) voxel->AddDestruction(ImpactDestruction(...));
//
// Sounds go through an ICombatSounds partner when one is registered (tests and benchmarks listen
// there), else through SoundMgr.

#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/core/layers/GameLayers.h"
#include "game/voxel/data/DestructionData.h"

namespace engine {
class GameObject;
class Collider;
class Transform;
}  // namespace engine

namespace game {

class HealthItem;
class DynamicVoxelObj;

/// Layers searched by a bullet's area damage: the player, units and vehicles.
inline constexpr uint32_t kBulletDamageLayers = layers::kBulletDamageMask;
/// Layers searched by explosions and the laser eyes' splash: those and the buildings.
inline constexpr uint32_t kExplosionDamageLayers = layers::kExplosionDamageMask;

/// Where the combat sounds go; tests register one to hear them.
class ICombatSounds {
public:
    virtual void Play(std::string_view sound) = 0;
    virtual void PlayAt(std::string_view sound, const engine::Vector3& point, float volume, float range) = 0;

protected:
    ~ICombatSounds() = default;
};
/// The named sound, to the partner or SoundMgr.
void PlayCombatSound(std::string_view sound);
/// The named sound at `point` (explosions: volume 1, heard up to 200 m).
void PlayCombatSound(std::string_view sound, const engine::Vector3& point, float volume = 1,
                     float range = 200);

/// The cross that tells the player his shot hurt something (the HUD's, or the arena's).
class IHitMarker {
public:
    virtual void ShowHit() = 0;

protected:
    ~IHitMarker() = default;
};
/// Shows the hit marker, when one is in the scene.
void ReportHit();

/// Kinds of sandbox unit a bullet cares about.
enum class UnitKind { Other, Paper, Enemy, Allies };
/// What a sandbox unit tells the projectiles about itself (implemented by the units' component).
class IUnitTarget {
public:
    virtual UnitKind TargetKind() const = 0;
    /// An enemy unit (the units' own bullets spare it).
    virtual bool IsEnemyUnit() const = 0;

protected:
    ~IUnitTarget() = default;
};
/// The unit component on `go` itself, or null.
IUnitTarget* UnitOf(const engine::GameObject* go);

/// The health of `go`, its parent or its grandparent (the first found), or null.
HealthItem* HealthOf(const engine::GameObject* go);
/// The object's own health only.
HealthItem* OwnHealth(const engine::GameObject* go);
/// The voxel object of `go` or one of its ancestors (nearest first).
DynamicVoxelObj* VoxelOf(const engine::GameObject* go);
/// A bullet's lookup: the ancestors of `go` first, then `go` itself.
DynamicVoxelObj* BulletVoxelOf(const engine::GameObject* go);
bool IsPlayerTagged(const engine::GameObject* go);

/// How an impact carves (scene data of bullets and thrown things).
struct CarveSettings {
    /// Minimum impact speed that carves.
    float minCollisionRelative = 1;
    float destructionRadius = 10;
    /// Scale the radius with the impact speed (v x 0.1 x radius).
    bool useRelativeVelocity = false;
    /// Divide the radius by the struck object's cell size.
    bool useObjScale = false;
    DestructionType destructionType = DestructionType::Sphere;
};
/// The carve radius of an impact at `speed` on an object with cells of `cellSize`; none below the
/// speed threshold.
std::optional<float> CarveRadius(const CarveSettings& s, float speed, float cellSize);
/// The request an impact at `point` with surface `normal` makes: start at the point, end `radius`
/// into the surface (only a line uses it).
std::shared_ptr<DestructionData> ImpactDestruction(DestructionType type, const engine::Vector3& point,
                                                   const engine::Vector3& normal, float radius);
/// A request from `centre` down along `up` by `radius` (mines and TNT blocks).
std::shared_ptr<DestructionData> DownwardDestruction(DestructionType type, const engine::Vector3& centre,
                                                     const engine::Vector3& up, float radius);
/// Carves `voxel` with the impact at first contact when the speed allows; true when sent.
bool CarveImpact(DynamicVoxelObj& voxel, const CarveSettings& s, float speed, const engine::Vector3& point,
                 const engine::Vector3& normal);

/// Where the player aims (his look direction); without a player in the scene, `self`'s forward.
engine::Vector3 AimOf(const engine::Transform& self);

/// Area damage of a rocket (radius 12) or finger shell (radius 10): full within 5 m, then
/// damage x (1 - d / radius), truncated to a whole number.
int AreaDamage(float damage, float distance, float radius);

/// Base of pooled projectiles: the return to the pool is asked for from collision callbacks and
/// done in the object's next Update, after the physics step has finished dispatching.
class PooledItem : public engine::Component {
public:
    /// Queues the return; the object stays until its next frame.
    void PushLater() { pushPending = true; }
    bool PushPending() const { return pushPending; }
    void Update() override;
    void OnEnable() override { pushPending = false; }

protected:
    /// Per-frame work of a live object (not called once a push is pending).
    virtual void Tick() {}

private:
    bool pushPending = false;
};

}  // namespace game
