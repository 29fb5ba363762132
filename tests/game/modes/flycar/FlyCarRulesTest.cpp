// The flying-car giant's rules on their own: the degree of damage and its rounding, the reward
// steps a death pays, and the order the giant kinds come in.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/modes/flycar/FlyCarRules.h"

using namespace game;

// Checks three plain rules against tables and seeded runs, with no scene or giant behind them. The
// degree turns the lost share of a count into a whole number, and ClaimRewards takes such a number
// and pays each threshold once per giant by way of the set of steps already claimed. Order seeds
// the random generator, starts a BossCycle at its default kind and lists what Next returns, so
// that a whole sequence can be compared.
TEST(FlyCarDegree, TheDegreeRoundsHalvesToEvenAndReadsZeroBeforeAnythingIsCounted) {
    const struct {
        const char* what;
        float total, active;
        int32_t degree;
    } cases[] = {
        {"untouched", 100, 100, 0},
        {"a new giant with nothing counted yet (0/0)", 0, 0, 0},
        {"a broken count: total 0 with cells left", 0, 10, 0},
        {"37 points", 200, 163, 37},
        {"every core body gone at half", 800, 400, 100},
        {"standing bodies emptied", 100, 0, 200},
        {"0.5 goes to 0", 400, 399, 0},
        {"1.5 goes to 2", 400, 397, 2},
        {"2.5 goes to 2", 400, 395, 2},
        {"just above a half", 3, 2, 67},  // 66.67
    };
    // Each row with a total above zero fits 200 * (total - active) / total: 200 and 163 give 37,
    // 400 and 397 give 1.5 and so 2, 400 and 395 give 2.5 and also 2. A total of zero reads 0
    // whatever is left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DegreeOfDamage(c.total, c.active), c.degree);
    }
}

TEST(FlyCarRewards, EachDeathPaysTheStepsReachedSinceTheLastAndOtherwiseSaysWhatIsLeft) {
    const std::vector<int32_t> thresholds = DefaultThresholds();
    ASSERT_EQ(thresholds, (std::vector<int32_t>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    const struct {
        const char* what;
        std::vector<int32_t> degrees;  ///< one death screen each, same giant
        std::vector<std::string> lines;
        int32_t diamonds;
    } cases[] = {
        {"37 pays three, then three short of the next",
         {37, 37},
         {"(获得钻石<color=red>x3</color>)", "(还差<color=red>3%</color>可获得钻石奖励)"},
         3},
        {"nothing torn down yet", {0}, {"(还差<color=red>10%</color>可获得钻石奖励)"}, 0},
        {"120 pays all ten at once, then nothing is left",
         {120, 120, 150},
         {"(获得钻石<color=red>x10</color>)", "(已领取所有奖励)", "(已领取所有奖励)"},
         10},
        {"growing damage pays only the new steps",
         {37, 55, 100},
         {"(获得钻石<color=red>x3</color>)", "(获得钻石<color=red>x2</color>)",
          "(获得钻石<color=red>x5</color>)"},
         10},
        {"exactly on a step", {10}, {"(获得钻石<color=red>x1</color>)"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The claimed set lives as long as one giant, and ClaimRewards adds to it. The first 37
        // takes steps 10, 20 and 30 and pays 3; the second finds them claimed and reports 40 - 37
        // = 3 still missing.
        std::set<int32_t> claimed;
        int32_t paid = 0;
        std::vector<std::string> lines;
        for (int32_t degree : c.degrees) {
            const RewardClaim claim = ClaimRewards(thresholds, claimed, degree);
            paid += claim.Paid();
            lines.push_back(claim.Text());
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(paid, c.diamonds);
    }
}

namespace {

/// `bosses` giants in a row after the default one, for a run seeded with `seed`.
std::vector<int32_t> Order(int32_t kinds, int32_t defaultIndex, uint64_t seed, int bosses) {
    // Seeding comes before the cycle starts, so its draws depend on the seed alone.
    engine::Random::InitState(seed);
    BossCycle cycle;
    cycle.StartDefault(kinds, defaultIndex);
    std::vector<int32_t> out{cycle.lastBossIndex};
    for (int i = 0; i < bosses; ++i)
        out.push_back(cycle.Next());
    return out;
}

}  // namespace

TEST(FlyCarBossOrder, TheDefaultComesFirstThenTheOthersOnceThenNoKindTwiceInARow) {
    for (uint64_t seed : {1u, 2u, 3u, 17u, 99u, 1234u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // This gives 13 entries. Entry 0 is the default, 1 and 2 are the other kinds in either
        // order, and then refills start at 3, 6 and 9; entry 12 is checked only against its
        // neighbour.
        const std::vector<int32_t> order = Order(3, 0, seed, 12);
        EXPECT_EQ(order[0], 0);
        EXPECT_EQ(std::set<int32_t>(order.begin() + 1, order.begin() + 3), (std::set<int32_t>{1, 2}));
        for (size_t i = 1; i < order.size(); ++i)
            EXPECT_NE(order[i], order[i - 1]) << "at " << i;
        // After the first cycle each refill covers every kind once.
        for (size_t from = 3; from + 3 <= order.size(); from += 3)
            EXPECT_EQ(std::set<int32_t>(order.begin() + long(from), order.begin() + long(from) + 3),
                      (std::set<int32_t>{0, 1, 2}));
    }
    // The same seed gives the same order.
    EXPECT_EQ(Order(3, 0, 42, 9), Order(3, 0, 42, 9));
}

TEST(FlyCarBossOrder, EdgeCasesOfThePool) {
    const struct {
        const char* what;
        int32_t kinds, defaultIndex;
        std::vector<int32_t> order;
    } cases[] = {
        {"one kind repeats", 1, 0, {0, 0, 0, 0}},
        {"two kinds take turns", 2, 1, {1, 0, 1, 0, 1}},
        {"no kinds at all", 0, -1, {-1, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Order puts the default in front, so it is asked for one giant less than the expected
        // list holds.
        EXPECT_EQ(Order(c.kinds, c.defaultIndex, 5, int(c.order.size()) - 1), c.order);
    }
}
