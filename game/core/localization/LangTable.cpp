/*
 * Turns the text table into two dictionaries, Chinese and English, under the same keys.
 * ParseLangTable cuts the text into lines, cuts each line into fields and keeps just those with
 * three non-empty fields and a new key; rejected lines are warned about and counted, and parsing
 * goes on. The pieces are views into the caller's text until an accepted line is copied into the
 * table.
 */
#include "game/core/localization/LangTable.h"

#include <vector>

#include "engine/core/Log.h"

namespace game {

namespace {

// There is one piece more than there are separators, so text ending in a line feed gives a last
// empty line, which the parser skips as blank.
std::vector<std::string_view> Split(std::string_view line, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t at = line.find(sep); at != std::string_view::npos; at = line.find(sep, start)) {
        out.push_back(line.substr(start, at - start));
        start = at + 1;
    }
    out.push_back(line.substr(start));
    return out;
}

/// The fields of a table line: split on '=', except the '=' of a colour tag ("<color=red>").
std::vector<std::string_view> Fields(std::string_view line) {
    constexpr std::string_view kTag = "<color";
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t at = 0; at < line.size(); ++at) {
        if (line[at] != '=') continue;
        // In "a=<color=red>x</color>=y" the second '=' follows "<color" and is kept, while the
        // third follows "color>" and splits, which gives three fields. The size test keeps the
        // subtraction from wrapping below zero.
        if (at >= kTag.size() && line.substr(at - kTag.size(), kTag.size()) == kTag) continue;
        out.push_back(line.substr(start, at - start));
        start = at + 1;
    }
    out.push_back(line.substr(start));
    return out;
}

}  // namespace

LangTable ParseLangTable(std::string_view text, std::string_view source) {
    LangTable table;
    std::unordered_map<std::string, int> firstLine;
    const std::vector<std::string_view> lines = Split(text, '\n');
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string_view line = lines[n];
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        // Blank lines count too, so the number matches what an editor shows.
        const int number = static_cast<int>(n) + 1;
        const auto warn = [&](const std::string& why) {
            engine::Debug::LogWarning(std::string(source) + " line " + std::to_string(number) + " " + why +
                                      "; left out: \"" + std::string(line) + "\"");
            ++table.skipped;
        };
        const std::vector<std::string_view> fields = Fields(line);
        if (fields.size() < 3) {
            warn("has " + std::to_string(fields.size()) + " of its 3 fields (key=Chinese=English)");
            continue;
        }
        if (fields.size() > 3) {
            warn("has more than 3 fields (a text may hold '=' only in a colour tag)");
            continue;
        }
        if (fields[0].empty() || fields[1].empty() || fields[2].empty()) {
            warn(fields[0].empty() ? "has an empty key" : "has an empty text");
            continue;
        }
        const std::string key(fields[0]);
        if (const auto it = firstLine.find(key); it != firstLine.end()) {
            warn("repeats the key \"" + key + "\" of line " + std::to_string(it->second));
            continue;
        }
        // Recorded for accepted lines only, so a malformed line does not block a later good one
        // with the same key.
        firstLine.emplace(key, number);
        table.zh.emplace(key, std::string(fields[1]));
        table.en.emplace(key, std::string(fields[2]));
    }
    return table;
}

}  // namespace game
