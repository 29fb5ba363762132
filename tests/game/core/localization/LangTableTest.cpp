// The text table's form: good lines, lines lacking a field, repeated keys, and the shipped table.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/core/localization/LangTable.h"
#include "tests/support/TestSupport.h"

using engine::LogCapture;
using engine::LogLevel;
using game::ParseLangTable;

TEST(LangTable, MalformedLinesAreLeftOutWithAWarningNamingTheLine) {
    const struct {
        const char* what;
        const char* text;
        std::vector<std::pair<std::string, std::string>> zh, en;  // what the table holds
        // Matched as a part of the logged line, so a case may give the table name or leave it out.
        const char* warning;                                      // nullptr: no warning
    } cases[] = {
        {"good lines",
         "开始=开始=Start\n返回=返回=Back\n",
         {{"开始", "开始"}, {"返回", "返回"}},
         {{"开始", "Start"}, {"返回", "Back"}},
         nullptr},
        {"a last line without a line feed, Windows line ends and blank lines",
         "a=甲=A\r\n\r\n\nb=乙=B",
         {{"a", "甲"}, {"b", "乙"}},
         {{"a", "A"}, {"b", "B"}},
         nullptr},
        {"a missing English field",
         "a=甲=A\nb=乙\n",
         {{"a", "甲"}},
         {{"a", "A"}},
         "My/lang line 2 has 2 of its 3 fields"},
        {"only a key", "b\na=甲=A", {{"a", "甲"}}, {{"a", "A"}}, "line 1 has 1 of its 3 fields"},
        {"an empty text", "a=甲=\nb=乙=B", {{"b", "乙"}}, {{"b", "B"}}, "line 1 has an empty text"},
        {"an empty key", "=甲=A\nb=乙=B", {{"b", "乙"}}, {{"b", "B"}}, "line 1 has an empty key"},
        {"too many fields", "a=甲=A=B\nb=乙=B", {{"b", "乙"}}, {{"b", "B"}}, "line 1 has more than 3 fields"},
        {"a repeated key keeps the first",
         "a=甲=A\nb=乙=B\na=丙=C\n",
         {{"a", "甲"}, {"b", "乙"}},
         {{"a", "A"}, {"b", "B"}},
         "line 3 repeats the key \"a\" of line 1"},
        {"colour tags in the texts",
         "a=<color=red>甲</color>=<color=#E5484D>A</color> x\n",
         {{"a", "<color=red>甲</color>"}},
         {{"a", "<color=#E5484D>A</color> x"}},
         nullptr},
        {"an empty table", "", {}, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        const game::LangTable t = ParseLangTable(c.text, "My/lang");
        // Sizes are checked because the loops below look up only expected keys and would not
        // notice an extra entry.
        EXPECT_EQ(t.zh.size(), c.zh.size());
        EXPECT_EQ(t.en.size(), c.en.size());
        for (const auto& [k, v] : c.zh)
            EXPECT_EQ(t.zh.count(k) ? t.zh.at(k) : "<none>", v) << k;
        for (const auto& [k, v] : c.en)
            EXPECT_EQ(t.en.count(k) ? t.en.at(k) : "<none>", v) << k;
        if (c.warning) {
            EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
            // Holds because no case has more than one bad line; a case with two would need its own
            // expected count.
            EXPECT_EQ(t.skipped, 1);
        } else {
            // Stricter than finding no warning: a good table must log nothing at any level.
            EXPECT_TRUE(log.Lines().empty());
            EXPECT_EQ(t.skipped, 0);
        }
    }
}

TEST(LangTable, TheShippedTableIsWellFormedAndHoldsTheGamesTexts) {
    // The root is shared by the whole process, so it is put back right after loading, before the
    // assertion that may leave the test early.
    const std::filesystem::path previous = engine::Resources::Root();
    engine::Resources::SetRoot(testing_support::AssetsDir());
    const std::optional<std::string> text = engine::Resources::LoadText("My/lang");
    engine::Resources::SetRoot(previous);
    ASSERT_TRUE(text);
    LogCapture log;
    const game::LangTable t = ParseLangTable(*text, "My/lang");
    // Any skipped line in the shipped file fails here, so a bad edit to the table shows up even if
    // its key is not listed below.
    EXPECT_EQ(t.skipped, 0);
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "My/lang"));
    // Texts the game shows today: the task titles and the notices sent to the HUD.
    for (const char* key :
         {"追击", "钻石搜刮者", "汽车报废师", "电磁坦克", "战斗机", "直升机", "盟友无敌", "无畏者", "漂移",
          "艺术", "拆迁者", "无敌", "请先摧毁其他部位", "已清除所有对象"}) {
        EXPECT_EQ(t.zh.count(key), 1u) << key;
        // An assertion rather than an expectation, because the at() below would throw for a
        // missing key.
        ASSERT_EQ(t.en.count(key), 1u) << key;
        // In UTF-8 the characters U+4000 to U+9FFF begin with a byte from E4 to E9, which covers
        // the common Chinese ideographs; 开, U+5F00, begins with E5. Following bytes lie between 80
        // and BF and cannot match by accident. Chinese punctuation such as U+3002 begins with E3
        // and is not caught.
        EXPECT_EQ(t.en.at(key).find_first_of("\xe4\xe5\xe6\xe7\xe8\xe9"), std::string::npos)
            << key << ": the English text holds Chinese: " << t.en.at(key);
    }
}
