#pragma once
// Texts by key in Chinese or English, from the text table "My/lang" (see LangTable.h for its form).
//
//   std::optional<std::string> t = LocalizationManager::GetInstance().GetValue("已清除所有对象");
//   LocalizationManager::GetInstance().setLang("en");     // stored under "lang" at once
//
// The language follows the stored setting "lang" ("zh" or "en"). At the first use, a run without a
// stored language stores "en" on the "overseas" channel and "zh" otherwise (the channel comes from
// the publisher bridge); a stored value that is neither is replaced the same way, with a warning.
// The table is read once. Plain object, made at the first GetInstance; main thread.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace game {

class LocalizationManager {
public:
    /// The manager; the first call reads the table and settles the language.
    static LocalizationManager& GetInstance();
    /// Forgets the manager, so the next GetInstance starts afresh (tests).
    static void Reset();

    /// "zh" or "en".
    std::string language = "zh";
    std::unordered_map<std::string, std::string> dic1;  ///< key -> Chinese text
    std::unordered_map<std::string, std::string> dic2;  ///< key -> English text

    /// Sets the language and stores it under "lang".
    void setLang(std::string_view lan);
    /// The text of `key` in the current language (Chinese for "zh", English otherwise); none when the
    /// table lacks the key.
    std::optional<std::string> GetValue(std::string_view key) const;

    static constexpr const char* kTablePath = "My/lang";

private:
    LocalizationManager();
};

}  // namespace game
