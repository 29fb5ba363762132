/*
 * Looks up texts by key and fills numbered places in them. TrFormat joins the two steps, so a key
 * missing from the table still gets its places filled.
 */
#include "game/progression/common/ProgressionText.h"

#include <set>

#include "engine/core/Log.h"
#include "game/core/localization/LocalizationManager.h"

namespace game {

std::string Tr(std::string_view key) {
    if (std::optional<std::string> v = LocalizationManager::GetInstance().GetValue(key)) return *v;
    static std::set<std::string, std::less<>> warned;
    // Insertion succeeds only for a key not seen before, which limits the log to one warning per
    // key.
    if (warned.insert(std::string(key)).second)
        engine::Debug::LogWarning("My/lang: no text for \"" + std::string(key) + "\"");
    return std::string(key);
}

std::string FormatPlaces(std::string pattern, std::initializer_list<std::string> values) {
    // One pass, so that a value holding "{1}" is never taken for a place.
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string::npos;
        // Accepts one or two characters between the braces: "{}" is too short, "{12}" just fits,
        // and longer ones are copied as plain text.
        if (close != std::string::npos && close > i + 1 && close - i <= 3) {
            size_t index = 0;
            bool digits = true;
            for (size_t k = i + 1; k < close; ++k) {
                digits = digits && pattern[k] >= '0' && pattern[k] <= '9';
                index = index * 10 + size_t(pattern[k] - '0');
            }
            if (digits && index < values.size()) {
                out += *(values.begin() + index);
                // Jumps to the closing brace, and the loop's increment then steps past it:
                // "{1}{0}" with "a" and "b" gives "ba".
                i = close;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

std::string TrFormat(std::string_view key, std::initializer_list<std::string> values) {
    return FormatPlaces(Tr(key), values);
}

}  // namespace game
