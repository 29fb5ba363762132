/*
 * Answers distance, placement and damage questions and runs delayed calls. The tests are static
 * and hold no state; those about the player start from PlayerTransform, asked anew on each call.
 * Delayed calls need the instance: its routines do the waiting, and its scene listener counts
 * loads so that Delayed can tell whether the scene of a call is still there.
 */
#include "game/core/utilities/GlobalTool.h"

#include <algorithm>
#include <cmath>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/partners/Partners.h"

namespace game {
namespace {

engine::Ref<GlobalTool> gInstance;

constexpr float kPathProbeHeight = 0.5f;  // the height at which a path to the player is tested
constexpr float kPlaceProbeDistance = 1.0f;
constexpr float kMaxPlaceDistance = 99.0f;

float HorizontalDistance(const engine::Vector3& a, const engine::Vector3& b) {
    return glm::length(engine::Vector2{a.x - b.x, a.z - b.z});
}

}  // namespace

GlobalTool& GlobalTool::Instance() {
    if (GlobalTool* live = gInstance.Get()) return *live;
    engine::GameObject* holder = engine::GameObject::Create("GlobalTool");
    engine::DontDestroyOnLoad(holder);
    GlobalTool* created = holder->AddComponent<GlobalTool>();
    gInstance = created;
    return *created;
}

engine::Transform* GlobalTool::PlayerTransform() {
    if (IPlayerPartner* player = Partners::Find<IPlayerPartner>())
        if (engine::Transform* t = player->PlayerTransform()) return t;
    engine::GameObject* tagged = engine::GameObject::FindWithTag("Player");
    return tagged ? tagged->transform() : nullptr;
}

void GlobalTool::Awake() {
    // The listener captures this, so OnDestroy has to remove it; -1 in sceneListener means none is
    // registered.
    sceneListener = engine::SceneManager::AddSceneLoadedListener([this](engine::Scene&) { ++scenesLoaded; });
}

void GlobalTool::OnDestroy() {
    if (sceneListener >= 0) engine::SceneManager::RemoveSceneLoadedListener(sceneListener);
    sceneListener = -1;
}

void GlobalTool::DelayInvoke(float delay, std::function<void()> callback) {
    GlobalTool& self = Instance();
    // The load count is copied at the time of the call and compared after the wait: a call made at
    // count 3 is dropped if the count has become 4.
    self.StartRoutine(self.Delayed(delay, self.scenesLoaded, std::move(callback)), "DelayInvoke");
}

void GlobalTool::DelayInvoke(float delay, engine::Ref<engine::Object> owner, std::function<void()> callback) {
    // Checked here because the wrapper lambda below is never empty, so the test in Delayed would
    // pass and the missing callback would be called.
    if (!callback) return;
    GlobalTool& self = Instance();
    self.StartRoutine(self.Delayed(delay, std::nullopt,
                                   [owner, callback = std::move(callback)] {
                                       if (owner) callback();
                                   }),
                      "DelayInvoke");
}

engine::Routine GlobalTool::Delayed(float delay, std::optional<uint64_t> scene,
                                    std::function<void()> callback) {
    // Real time, so that the call also comes while the tutorial holds the game clock at 0.
    co_await engine::WaitForSecondsRealtime{std::max(delay, 0.0f)};
    if (scene && *scene != scenesLoaded) co_return;  // its scene is gone, and whatever it pointed at
    if (callback) callback();
}

float GlobalTool::GetDistance(const engine::Vector3& p1, const engine::Vector3& p2) {
    return engine::Distance(p1, p2);
}

engine::Vector3 GlobalTool::GetDirection(const engine::Vector3& p1, const engine::Vector3& p2) {
    return p2 - p1;
}

// Height counts in the overload with an item but not here: for a point 10 straight above the
// player and dis 5, this one answers false, the other true.
bool GlobalTool::SafeDistance(const engine::Vector3& pos, float dis) {
    const engine::Transform* player = PlayerTransform();
    if (!player) return true;
    return HorizontalDistance(player->position(), pos) > dis;
}

bool GlobalTool::SafeDistance(const engine::Vector3& pos, float dis, const engine::GameObject* item) {
    const engine::Transform* from = item ? item->transform() : PlayerTransform();
    if (!from) return true;
    return engine::Distance(from->position(), pos) > dis;
}

bool GlobalTool::CanPlaceItem(const engine::Vector3& pos, float dis) {
    engine::NavMeshHit hit;
    return engine::NavMesh::SamplePosition(pos, hit, dis, engine::NavMesh::kWalkableMask);
}

bool GlobalTool::CalculatePath(const engine::NavMeshAgent* agent, const engine::GameObject* item) {
    if (!agent || !agent->isOnNavMesh()) return false;
    if (!item || !item->CompareTag("Player")) return true;
    // Only x and z of the player are used, so a jump does not turn a reachable player into an
    // unreachable one.
    const engine::Vector3 p = item->transform()->position();
    engine::NavMeshPath path;
    return agent->CalculatePath({p.x, kPathProbeHeight, p.z}, path) &&
           path.status == engine::NavMeshPathStatus::PathComplete;
}

bool GlobalTool::SafePlacePoint(const engine::Vector3& pos, float dis, engine::Vector3& point) {
    point = pos;
    const engine::Transform* player = PlayerTransform();
    if (!player) return false;
    return SafePlacePoint(player->position(), player->forward(), pos, dis, CanPlaceItem, point);
}

bool GlobalTool::SafePlacePoint(const engine::Vector3& from, const engine::Vector3& facing,
                                const engine::Vector3& pos, float dis,
                                const std::function<bool(const engine::Vector3&, float)>& walkable,
                                engine::Vector3& point) {
    point = pos;
    // Levelled to the player's height so that only the horizontal gap counts. From the origin
    // facing +z with dis 5, a pos at z 12 gives d = 7 and a spot at z 7; pos sets only how far,
    // while facing sets the direction and must have length 1.
    engine::Vector3 p{pos.x, from.y, pos.z};
    const float d = std::clamp(engine::Distance(from, p) - dis, 0.0f, kMaxPlaceDistance);
    p = from + d * facing;
    if (!walkable || !walkable(p, kPlaceProbeDistance)) return false;
    // Also rules out targets too close: with dis 5, a pos 9 away gives d = 4, which is not beyond
    // 5. Looking level, pos must be more than twice dis away.
    if (!(engine::Distance(from, p) > dis)) return false;
    point = {p.x, pos.y, p.z};
    return true;
}

float GlobalTool::DamageRatio(const engine::Vector3& p1, const engine::Vector3& p2, float range,
                              bool onlyHor) {
    const float d = onlyHor ? HorizontalDistance(p1, p2) : engine::Distance(p1, p2);
    // Inside half the range nothing falls off; past it the ratio is d / range (so it drops to 0.5
    // at once, then linearly to 0 at the range). A zero range hurts only at the very point.
    const float t = d > range * 0.5f ? d / range : 0.0f;
    // For range 10, d = 5 gives 1, d = 6 gives 0.4 and d = 12 gives 0.
    return std::clamp(1.0f - std::min(t, 1.0f), 0.0f, 1.0f);
}

}  // namespace game
