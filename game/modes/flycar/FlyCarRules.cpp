/*
 * Holds the course's arithmetic apart from the scene: the damage degree, the reward steps and
 * their texts, and the order of giant kinds. ClaimRewards records what it pays in the caller's
 * set, so asking again at the same degree pays nothing. BossCycle draws kinds from a pool without
 * putting them back and refills it when it is empty.
 */
#include "game/modes/flycar/FlyCarRules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/Random.h"

namespace game {

int32_t DegreeOfDamage(float total, float active) {
    // Written as a negation so that a NaN total also gives 0, as does a total of zero or less.
    if (!(total > 0.0f)) return 0;
    const float degree = 200.0f * (total - active) / total;
    if (!std::isfinite(degree)) return 0;
    // The default rounding mode sends halves to the even neighbour.
    const float rounded = std::nearbyint(degree);
    // Half the integer range, because the maximum itself rounds up as a float and would overflow
    // the conversion back.
    constexpr float kMax = float(std::numeric_limits<int32_t>::max() / 2);
    return int32_t(std::clamp(rounded, -kMax, kMax));
}

std::vector<int32_t> DefaultThresholds() {
    std::vector<int32_t> t;
    for (int32_t step = kFlyCarRewardStep; step <= 10 * kFlyCarRewardStep; step += kFlyCarRewardStep)
        t.push_back(step);
    return t;
}

const char* RewardClaim::Key() const {
    switch (kind) {
        case Kind::Paid:
            return "(获得钻石<color=red>x{0}</color>)";
        case Kind::Short:
            return "(还差<color=red>{0}%</color>可获得钻石奖励)";
        case Kind::AllClaimed:
            break;
    }
    return "(已领取所有奖励)";
}

std::string RewardClaim::Text() const {
    return kind == Kind::AllClaimed ? std::string(Key()) : FormatFirst(Key(), std::to_string(value));
}

// With steps of 10 up to 100, a first call at degree 34 claims 10, 20 and 30 and returns Paid with
// 3. A second call at 34 returns Short with 6, the distance to 40.
RewardClaim ClaimRewards(const std::vector<int32_t>& thresholds, std::set<int32_t>& claimed, int32_t degree) {
    RewardClaim out;
    int32_t reached = 0;
    for (int32_t t : thresholds)
        if (t <= degree && !claimed.contains(t)) {
            claimed.insert(t);
            ++reached;
        }
    if (reached > 0) {
        out.kind = RewardClaim::Kind::Paid;
        out.value = reached;
        return out;
    }
    std::optional<int32_t> next;
    for (int32_t t : thresholds)
        if (!claimed.contains(t) && t > degree && (!next || t < *next)) next = t;
    if (!next) return out;  // every step paid (or the giant has none)
    out.kind = RewardClaim::Kind::Short;
    out.value = *next - degree;
    return out;
}

void BossCycle::StartDefault(int32_t kinds, int32_t defaultIndex) {
    count = kinds;
    defaultBossIndex = defaultIndex;
    lastBossIndex = defaultIndex;
    bossPool.clear();
    // The default giant is shown first, so it stays out of this round; a default of -1 leaves
    // every kind in.
    for (int32_t i = 0; i < kinds; ++i)
        if (i != defaultIndex) bossPool.push_back(i);
}

int32_t BossCycle::Next() {
    if (count <= 0) return -1;
    // A refill brings back the last kind too, so the draw below leaves it out. With 2 kinds and
    // default 0, the order is 0, 1, 0, 1.
    if (bossPool.empty())
        for (int32_t i = 0; i < count; ++i)
            bossPool.push_back(i);
    int32_t picked;
    if (bossPool.size() == 1) {
        picked = bossPool.front();
        bossPool.clear();
    } else {
        std::vector<int32_t> others;
        for (int32_t i : bossPool)
            if (i != lastBossIndex) others.push_back(i);
        if (!others.empty()) {
            picked = others[size_t(engine::Random::Range(0, int(others.size())))];
            bossPool.erase(std::find(bossPool.begin(), bossPool.end(), picked));
        } else {
            picked = bossPool.front();
            bossPool.erase(bossPool.begin());
        }
    }
    lastBossIndex = picked;
    return picked;
}

std::string FormatFirst(std::string text, const std::string& value) {
    // Replaces every {0}, resuming after the inserted value so that a value containing {0} is not
    // expanded again.
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + value.size()))
        text.replace(at, 3, value);
    return text;
}

}  // namespace game
