#pragma once
// Small services many parts of the game share: a delayed call on real time, distance and
// placement tests around the player and the navigation mesh, and the explosion fall-off.
//
//   GlobalTool::DelayInvoke(0.5f, [] { ShowBanner(); });          // fires even while paused
//   GlobalTool::DelayInvoke(2, this, [self = Ref<Tank>(this)] { self->Fire(); });  // not once gone
//   GlobalTool::DelayInvoke(1, DataMgr::Instance().gameObject(), [] { ... });  // across scene loads
//   if (GlobalTool::SafeDistance(spawn, 5)) Spawn(spawn);          // not on top of the player
//   float hurt = damage * GlobalTool::DamageRatio(blast, victim, radius, false);
//   engine::Vector3 point;
//   if (GlobalTool::SafePlacePoint(aim, 5, point)) Drop(point);    // the placing gun's spot
//
// The single instance lives on the persistent object "GlobalTool", made at the first use of
// Instance() (a Runtime must exist) and kept across scene changes. A delayed call never outlives the
// scene it points into: a plain call belongs to the scene active when it was made and is dropped when
// that scene is replaced, and a call with an owner lives exactly as long as its owner. Everything else
// is static.
//
// The player is reached as a partner (IPlayerPartner, game/core/partners), so that these tests work
// in scenes without a player: with no player, SafeDistance answers true (nothing to keep away from)
// and SafePlacePoint answers false (no one to place in front of).

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace game {

class GlobalTool final : public engine::Component {
public:
    /// The instance; the first call makes the persistent object "GlobalTool".
    static GlobalTool& Instance();

    /// The player's transform: the player partner's, else (no partner, or it answers null) the
    /// active object tagged "Player"'s; null when there is neither.
    static engine::Transform* PlayerTransform();

    /// Runs `callback` (if set) once, `delay` seconds of real (unscaled) time from now, so it also
    /// fires at time scale 0. Never runs it before the next frame, even for a delay of 0 or less.
    /// Each call schedules its own timer, which does not depend on the caller's object (a hidden or
    /// pooled caller still gets its call), but the call is dropped when the scene that was active
    /// when it was made is replaced by a scene load: its callback points into that scene.
    static void DelayInvoke(float delay, std::function<void()> callback);
    /// The same, but tied to `owner` (a game object or component, passed as a pointer or a Ref)
    /// instead of the scene: skipped when the owner is gone by then (a null owner counts as gone),
    /// and run across scene loads when the owner is persistent.
    static void DelayInvoke(float delay, engine::Ref<engine::Object> owner, std::function<void()> callback);

    void Awake() override;
    void OnDestroy() override;

    /// The straight distance between two points.
    static float GetDistance(const engine::Vector3& p1, const engine::Vector3& p2);
    /// p2 - p1, not normalised.
    static engine::Vector3 GetDirection(const engine::Vector3& p1, const engine::Vector3& p2);
    /// True when the horizontal distance (height ignored) from the player to `pos` is greater than `dis`.
    static bool SafeDistance(const engine::Vector3& pos, float dis);
    /// True when the full distance from `item` (the player when null) to `pos` is greater than `dis`.
    static bool SafeDistance(const engine::Vector3& pos, float dis, const engine::GameObject* item);
    /// True when a point of the walkable navigation area lies within `dis` of `pos`.
    static bool CanPlaceItem(const engine::Vector3& pos, float dis);
    /// False when `agent` is missing or not on the navigation mesh; true when `item` is not tagged
    /// "Player" (or missing); otherwise true exactly when a complete path leads from the agent to
    /// (item.x, 0.5, item.z).
    static bool CalculatePath(const engine::NavMeshAgent* agent, const engine::GameObject* item);
    /// The placing gun's drop point: `dis` short of `pos`'s horizontal distance, straight ahead of
    /// the player, on walkable ground, farther than `dis` from the player, at `pos`'s height. False
    /// (and `point` = `pos`) when there is no such point or no player.
    static bool SafePlacePoint(const engine::Vector3& pos, float dis, engine::Vector3& point);
    /// The same rule for a player standing at `from` facing `facing`, with `walkable` telling
    /// whether a point has walkable ground within 1 m (the placing gun's tests pass their own).
    static bool SafePlacePoint(const engine::Vector3& from, const engine::Vector3& facing,
                               const engine::Vector3& pos, float dis,
                               const std::function<bool(const engine::Vector3&, float)>& walkable,
                               engine::Vector3& point);
    /// Explosion fall-off in 0..1: full up to half of `range`, then d / range off, reaching 0 at
    /// `range`. With `onlyHor` the height difference is ignored.
    static float DamageRatio(const engine::Vector3& p1, const engine::Vector3& p2, float range, bool onlyHor);

private:
    /// Waits, then runs `callback`, unless `scene` is set and another scene has loaded since.
    engine::Routine Delayed(float delay, std::optional<uint64_t> scene, std::function<void()> callback);

    uint64_t scenesLoaded = 0;  ///< scene loads seen since this object woke
    int sceneListener = -1;
};

}  // namespace game
