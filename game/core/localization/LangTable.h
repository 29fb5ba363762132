#pragma once
// The text table "My/lang": one text per line as key=Chinese=English, lines separated by a line
// feed. A line that lacks a field (or has an empty one, or more than three) and a line that repeats
// an earlier key are left out with a warning naming the line; the first line of a key wins.
// Carriage returns before a line feed and blank lines are ignored. The '=' of a colour tag is part
// of its text, so texts may hold rich text: "警告=<color=red>危险</color>=<color=red>Danger</color>".
//
//   LangTable t = ParseLangTable("开始=开始=Start\n", "My/lang");
//   t.zh.at("开始");   // "开始"

#include <string>
#include <string_view>
#include <unordered_map>

namespace game {

struct LangTable {
    std::unordered_map<std::string, std::string> zh;  ///< key -> Chinese text
    std::unordered_map<std::string, std::string> en;  ///< key -> English text
    int skipped = 0;                                  ///< malformed or repeated lines left out
};

/// Parses the table; `source` names it in warnings.
LangTable ParseLangTable(std::string_view text, std::string_view source);

}  // namespace game
