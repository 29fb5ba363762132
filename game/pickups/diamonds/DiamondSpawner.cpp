/*
 * Lays diamonds out on anchor points at start and, in the modes that replace them, puts a new one
 * elsewhere when one is won. Layout and RecycleDiamond both place through PlaceNewDiamond, which
 * asks Usable and then Place. They share usedIndices, the anchors now taken, and
 * lastRecycledPosition, which bars the spot just emptied.
 */
#include "game/pickups/diamonds/DiamondSpawner.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/game/GameMgr.h"
#include "game/core/pool/PoolMgr.h"

namespace game {

namespace {
engine::Ref<DiamondSpawner> instance;

float DistanceSq(const engine::Vector3& a, const engine::Vector3& b) {
    const engine::Vector3 d = a - b;
    return glm::dot(d, d);
}
}  // namespace

DiamondSpawner* DiamondSpawner::Instance() {
    return instance.Get();
}

void DiamondSpawner::Awake() {
    instance = engine::Ref<DiamondSpawner>(this);
}

void DiamondSpawner::OnDestroy() {
    // A newer spawner may have taken over in Awake; destroying the older one must not unset it.
    if (instance.Get() == this) instance = {};
}

// City and KnifeAndSword use the given count, with a negative one read as 0; Burst has a fixed
// number and ignores it.
int DiamondSpawner::LayoutCount(GameMode mode, int count) {
    switch (mode) {
        case GameMode::City:
        case GameMode::KnifeAndSword:
            return std::max(0, count);
        case GameMode::Burst:
            return kBurstDiamonds;
        default:
            return 0;
    }
}

bool DiamondSpawner::Replaces(GameMode mode) {
    return mode == GameMode::City || mode == GameMode::KnifeAndSword;
}

void DiamondSpawner::Start() {
    Layout();
}

bool DiamondSpawner::Usable(int index) const {
    if (index < 0 || size_t(index) >= anchorPoints.size() || usedIndices.count(index)) return false;
    const engine::Transform* anchor = anchorPoints[size_t(index)].Get();
    // The limit is a squared distance, so 1e-10 means 0.00001 units: only an anchor practically at
    // the last recycled position is refused.
    return anchor && DistanceSq(anchor->position(), lastRecycledPosition) >= 1e-10f;
}

// The index must have passed Usable, since the anchor is used here without a check. It is marked
// taken first and stays so even if the template is missing.
void DiamondSpawner::Place(int index) {
    usedIndices.insert(index);
    const engine::Vector3 at = anchorPoints[size_t(index)].Get()->position();
    engine::GameObject* d = PoolMgr::Instance().Get(diamondPrefab, at, engine::Quaternion{1, 0, 0, 0});
    if (!d) {
        engine::Debug::LogWarning("Diamond template '" + diamondPrefab + "' is missing", name());
        return;
    }
    // Under the spawner, so that hiding the spawner (the city tutorial does) hides its diamonds.
    d->transform()->SetParent(transform(), true);
}

void DiamondSpawner::Layout() {
    usedIndices.clear();
    const int wanted = LayoutCount(GameMgr::mode, diamondCount);
    if (wanted <= 0) return;
    int usable = 0;
    for (int i = 0; i < int(anchorPoints.size()); ++i)
        usable += Usable(i) ? 1 : 0;
    // Ten wanted with seven usable anchors places seven and logs the warning.
    const int count = std::min(wanted, usable);
    if (count < wanted)
        engine::Debug::LogWarning(fmt::format("Diamond layout: {} usable anchors for {} diamonds; placing {}",
                                              usable, wanted, count),
                                  name());
    for (int placed = 0; placed < count && PlaceNewDiamond(); ++placed) {
    }
}

bool DiamondSpawner::PlaceNewDiamond() {
    const int n = int(anchorPoints.size());
    for (int pick = 0; pick < kRandomPicks && n > 0; ++pick) {
        const int i = engine::Random::Range(0, n);
        if (!Usable(i)) continue;
        Place(i);
        return true;
    }
    // Random picks can keep hitting taken anchors when few are free; this sweep in index order
    // finds any that is left.
    for (int i = 0; i < n; ++i)
        if (Usable(i)) {
            Place(i);
            return true;
        }
    engine::Debug::LogWarning("无法生成新的钻石：所有锚点已被占用或无效。", name());
    return false;
}

void DiamondSpawner::RecycleDiamond(const engine::Vector3& position) {
    // Stored before the replacement is placed, so that Usable refuses the anchor freed below.
    lastRecycledPosition = position;
    for (int i : usedIndices) {
        const engine::Transform* anchor = anchorPoints[size_t(i)].Get();
        // 0.01 is squared too: the anchor within 0.1 units of the diamond is freed.
        if (anchor && DistanceSq(anchor->position(), position) <= 0.01f) {
            usedIndices.erase(i);
            // Needed for more than speed: the erase invalidates the loop's iterator, so the loop
            // must not go on.
            break;
        }
    }
    if (Replaces(GameMgr::mode)) PlaceNewDiamond();
}

}  // namespace game
