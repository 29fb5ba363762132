#pragma once
// The flying-car giant's rules, apart from the scene so each can be checked on its own: how far a
// giant is torn down, which reward steps a death pays, and which giant comes next.
//
//   int degree = DegreeOfDamage(total, active);            // 0..200, 0 while nothing is counted
//   RewardClaim c = ClaimRewards(thresholds, claimed, degree);
//   if (c.paid) GameMgr::Game_DiamondNum(c.paid);
//   BossCycle cycle; cycle.StartDefault(3, 0); int next = cycle.Next();

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace game {

/// Degree-of-damage points per diamond step.
inline constexpr int32_t kFlyCarRewardStep = 10;

/// 200 x (total - active) / total in single precision, to the nearest integer with halves going
/// to the even neighbour. A giant whose centre bodies hold no counted cell yet (total 0: not set
/// up) reads 0 instead of the undefined integer of 0/0.
int32_t DegreeOfDamage(float total, float active);

/// The reward steps every new giant starts with: 10, 20, ..., 100.
std::vector<int32_t> DefaultThresholds();

/// What one death-screen opening gets for the giant's damage.
struct RewardClaim {
    enum class Kind {
        Paid,        ///< `value` steps reached now and paid (one diamond each)
        AllClaimed,  ///< every step was paid before
        Short,       ///< `value` more points to the next step
    };
    Kind kind = Kind::AllClaimed;
    int32_t value = 0;
    /// Diamonds to add (the steps paid).
    int32_t Paid() const { return kind == Kind::Paid ? value : 0; }
    /// The text table key of the line shown under the degree, with its {0}.
    const char* Key() const;
    /// The shown line in the text table's own language.
    std::string Text() const;
};

/// Marks every unclaimed step at or below `degree` as claimed and says what that paid; with none,
/// how far the next step is (or that all are paid).
RewardClaim ClaimRewards(const std::vector<int32_t>& thresholds, std::set<int32_t>& claimed, int32_t degree);

/// The order the giants come in: the default kind first, then every other kind once (never the
/// one just seen while another is left), then every kind once per refill.
struct BossCycle {
    int32_t count = 0;  ///< kinds of giant
    std::vector<int32_t> bossPool;
    int32_t lastBossIndex = -1;
    int32_t defaultBossIndex = -1;

    /// The default giant is up: the pool holds every other kind, ascending.
    void StartDefault(int32_t kinds, int32_t defaultIndex);
    /// The next kind (engine::Random picks among the candidates); -1 with no kinds at all.
    int32_t Next();
};

/// `text` with every "{0}" replaced by `value`.
std::string FormatFirst(std::string text, const std::string& value);

}  // namespace game
