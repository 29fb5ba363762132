#pragma once
// Lays out guarded diamonds on the scene's anchor points: diamondCount of them in the City and
// KnifeAndSword modes (each one collected is replaced on another anchor), 20 in Burst (never
// replaced), none elsewhere. The freshly freed anchor is never reused at once.
//
//   auto* s = go->AddComponent<DiamondSpawner>();
//   s->anchorPoints = {a, b, c, ...};
//   s->diamondPrefab = "Pickups/Diamond";
//
// Diamonds stand under the spawner, so hiding it hides them. A scene with fewer usable anchors than diamonds
// gets one diamond per usable anchor and a warning (the layout would otherwise never finish).

#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/core/game/GameMode.h"

namespace game {

class DiamondSpawner final : public engine::Component {
public:
    /// The spawner set at creation (the latest), or null.
    static DiamondSpawner* Instance();

    std::vector<engine::Ref<engine::Transform>> anchorPoints;
    std::string diamondPrefab;
    int diamondCount = 20;
    engine::Vector3 lastRecycledPosition{0, 0, 0};
    /// Anchor indices holding a diamond.
    std::set<int> usedIndices;

    static constexpr int kBurstDiamonds = 20;
    static constexpr int kRandomPicks = 30;

    /// How many diamonds `mode` lays out at first with `diamondCount` set.
    static int LayoutCount(GameMode mode, int diamondCount);
    /// Whether a collected diamond is replaced in `mode`.
    static bool Replaces(GameMode mode);

    /// Lays out the first diamonds for the current mode (the scene's first frame).
    void Layout();
    /// A diamond at `position` was collected: its anchor is freed and, in the city modes, a new
    /// diamond is placed on another one.
    void RecycleDiamond(const engine::Vector3& position);
    /// Places one diamond on a free anchor (30 random picks, then the first free one in order);
    /// false, with the warning "无法生成新的钻石：所有锚点已被占用或无效。", when none is left.
    bool PlaceNewDiamond();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool Usable(int index) const;
    void Place(int index);
};

}  // namespace game
