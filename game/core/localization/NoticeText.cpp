#include "game/core/localization/NoticeText.h"

#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/localization/LocalizationManager.h"

namespace game {
namespace {

/// A key with places cut into its literal parts and its place numbers: literals[i] comes before
/// place i, and the last literal after the last place.
struct Pattern {
    std::vector<std::string_view> literals;
    std::vector<int> places;
    size_t literalSize = 0;
};

std::optional<Pattern> CutPattern(std::string_view key) {
    Pattern p;
    size_t from = 0, search = 0;  // where the current literal starts, where to look for a place
    while (true) {
        const size_t open = key.find('{', search);
        const size_t close = open == std::string_view::npos ? open : key.find('}', open);
        if (close == std::string_view::npos) break;
        const std::string_view digits = key.substr(open + 1, close - open - 1);
        if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != digits.npos) {
            search = open + 1;  // a brace that is no place is literal text
            continue;
        }
        p.literals.push_back(key.substr(from, open - from));
        p.places.push_back(std::stoi(std::string(digits)));
        from = search = close + 1;
    }
    if (p.places.empty()) return std::nullopt;
    p.literals.push_back(key.substr(from));
    for (std::string_view l : p.literals)
        p.literalSize += l.size();
    return p;
}

/// Matches `text` from `at` against the pattern from literal `i` on; the values found so far are in
/// `values` (one per place, in the pattern's order). The first way that matches is taken.
bool Match(const Pattern& p, std::string_view text, size_t at, size_t i, std::vector<std::string>& values) {
    if (i + 1 == p.literals.size()) {
        // The last literal ends the text; the place before it (if any) takes what lies between.
        const std::string_view last = p.literals[i];
        if (i == 0) return text.substr(at) == last;
        if (text.size() < at + 1 + last.size()) return false;
        if (text.substr(text.size() - last.size()) != last) return false;
        values.back() = std::string(text.substr(at, text.size() - last.size() - at));
        return true;
    }
    const std::string_view lit = p.literals[i];
    if (i == 0) {
        if (text.substr(0, lit.size()) != lit) return false;
        values.emplace_back();
        return Match(p, text, lit.size(), 1, values);
    }
    // The place before literal i takes one character or more, then literal i follows.
    for (size_t pos = text.find(lit, at + 1); pos != std::string_view::npos; pos = text.find(lit, pos + 1)) {
        if (lit.empty() && pos >= text.size()) break;
        std::vector<std::string> tried = values;
        tried.back() = std::string(text.substr(at, pos - at));
        tried.emplace_back();
        if (Match(p, text, pos + lit.size(), i + 1, tried)) {
            values = std::move(tried);
            return true;
        }
        if (lit.empty()) break;  // an empty literal between two places: the first split is as good as any
    }
    return false;
}

std::string Fill(std::string text, const Pattern& p, const std::vector<std::string>& values) {
    for (size_t k = 0; k < p.places.size() && k < values.size(); ++k) {
        const std::string place = "{" + std::to_string(p.places[k]) + "}";
        const std::string value = LocalizationManager::GetInstance().GetValue(values[k]).value_or(values[k]);
        for (size_t at = text.find(place); at != std::string::npos; at = text.find(place, at + value.size()))
            text.replace(at, place.size(), value);
    }
    return text;
}

bool HasNonAscii(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

}  // namespace

std::string NoticeText(const std::string& msg) {
    const LocalizationManager& lang = LocalizationManager::GetInstance();
    if (std::optional<std::string> exact = lang.GetValue(msg)) return *exact;
    const std::string* bestKey = nullptr;
    std::optional<Pattern> best;
    std::vector<std::string> bestValues;
    for (const auto& [key, chinese] : lang.dic1) {
        (void)chinese;
        std::optional<Pattern> p = CutPattern(key);
        if (!p) continue;
        std::vector<std::string> values;
        if (!Match(*p, msg, 0, 0, values)) continue;
        const bool better = !best || p->literalSize > best->literalSize ||
                            (p->literalSize == best->literalSize && key < *bestKey);
        if (!better) continue;
        bestKey = &key;
        best = std::move(p);
        bestValues = std::move(values);
    }
    if (best) {
        if (std::optional<std::string> pattern = lang.GetValue(*bestKey))
            return Fill(*pattern, *best, bestValues);
    }
    if (lang.language == "en" && HasNonAscii(msg)) {
        static std::set<std::string> warned;
        if (warned.insert(msg).second)
            engine::Debug::LogWarning("Notices: the text table has no English for the notice \"" + msg +
                                      "\"");
    }
    return msg;
}

}  // namespace game
