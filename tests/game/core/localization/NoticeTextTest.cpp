// The notice bar's translation: whole keys, notices put together from keys with places, notices
// that are no key, and the game's own notices in English from the shipped text table.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/localization/NoticeText.h"

namespace {

class NoticeTextTest : public testing::Test {
protected:
    NoticeTextTest() { game::LocalizationManager::Reset(); }
    ~NoticeTextTest() override { game::LocalizationManager::Reset(); }
    /// A small table in place of the shipped one.
    game::LocalizationManager& Fixture(const char* language) {
        game::LocalizationManager& m = game::LocalizationManager::GetInstance();
        m.dic1.clear();
        m.dic2.clear();
        auto add = [&](const std::string& key, const std::string& en) {
            m.dic1[key] = key;
            m.dic2[key] = en;
        };
        add("当前钻石不足", "Not enough diamonds");
        add("步枪子弹", "rifle rounds");
        add("获得{0}*{1}", "Got {1} {0}");
        add("获得钻石x{0}", "Diamonds x{0}");
        add("{0}米", "{0} m");
        add("{0}不足", "Not enough {0}");
        add("{x}价格{0}", "{x} price {0}");
        m.language = language;
        return m;
    }
    std::unique_ptr<engine::SettingsStore> store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings{*store};
};

TEST_F(NoticeTextTest, NoticesAreTranslatedWholeOrByTheirKeyWithPlaces) {
    Fixture("en");
    const struct {
        const char* sent;
        const char* shown;
    } cases[] = {
        {"当前钻石不足", "Not enough diamonds"},      // a whole key wins over "{0}不足"
        {"获得钻石x3", "Diamonds x3"},                // more literal text than "获得{0}*{1}"' s
        {"获得步枪子弹*30", "Got 30 rifle rounds"},   // two places, the first a key itself
        {"获得能源电池*5", "Got 5 能源电池"},         // a value that is no key stays as sent
        {"步枪子弹不足", "Not enough rifle rounds"},  //
        {"120米", "120 m"},                           //
        {"米", "米"},                                 // a place takes one character at least
        {"{x}价格7", "{x} price 7"},                  // a brace that is no place is literal
        {"Diamonds x3", "Diamonds x3"},               // already English: shown as sent
        {"", ""},                                     //
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::NoticeText(c.sent), c.shown) << c.sent;
}

TEST_F(NoticeTextTest, ChineseShowsTheChineseTextsAndTranslatedValues) {
    game::LocalizationManager& m = Fixture("zh");
    m.dic1["步枪子弹"] = "步枪弹";
    EXPECT_EQ(game::NoticeText("获得步枪子弹*30"), "获得步枪弹*30");
    EXPECT_EQ(game::NoticeText("当前钻石不足"), "当前钻石不足");
}

TEST_F(NoticeTextTest, AChineseNoticeWithoutEnglishIsLoggedOnceAndShownAsSent) {
    Fixture("en");
    engine::LogCapture capture;
    EXPECT_EQ(game::NoticeText("没有这条提示"), "没有这条提示");
    EXPECT_EQ(game::NoticeText("没有这条提示"), "没有这条提示");
    EXPECT_EQ(capture.Count("no English for the notice \"没有这条提示\""), 1u);
    // In Chinese nothing is missing.
    game::LocalizationManager::GetInstance().language = "zh";
    EXPECT_EQ(game::NoticeText("另一条提示"), "另一条提示");
    EXPECT_FALSE(capture.Contains("另一条提示"));
}

TEST_F(NoticeTextTest, TheGamesNoticesHaveEnglishInTheShippedTable) {
    game::LocalizationManager::GetInstance().setLang("en");
    // Notices as their senders put them together: whole keys, an ammunition name with a count, a
    // name with "不足", a count after a key with a place.
    const char* notices[] = {
        "当前钻石不足",
        "当前积分不足",
        "紫钻不足",
        "请先选择放置对象",
        "获得步枪子弹*30",
        "获得坦克弹药*2",
        "步枪子弹不足",
        "飞机弹药不足",
        "获得钻石x3",
        "当前武器弹药不足",
        "载具异常，无法进入",
        "载具异常，无法离开",
        "已清除所有对象",
        "请先摧毁其他部位",
        "Boss出现啦",
        "巨人出现啦",
        "获得紫钻+50",
        "距离太近无法放置",
        "传送门只能在地面放置",
        "钻石守卫者出现，请击败他们",
    };
    engine::LogCapture capture;
    for (const char* n : notices) {
        const std::string shown = game::NoticeText(n);
        EXPECT_FALSE(shown.empty()) << n;
        for (const char ch : shown)
            ASSERT_LT(static_cast<unsigned char>(ch), 0x80) << n << " shows \"" << shown << "\"";
    }
    EXPECT_FALSE(capture.Contains(engine::LogLevel::Warning, "no English for the notice"));
}

}  // namespace
