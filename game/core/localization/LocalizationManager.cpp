/*
 * Holds the two text dictionaries and the current language, and answers lookups by key. The first
 * GetInstance builds the manager, which loads the table, then settles the language from the stored
 * setting or the publisher's channel and stores it; later calls just return the object. Without a
 * table both dictionaries start empty and lookups find nothing.
 */
#include "game/core/localization/LocalizationManager.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/store/SettingsStore.h"
#include "game/core/localization/LangTable.h"
#include "game/core/publisher/Constant.h"

namespace game {

namespace {

std::unique_ptr<LocalizationManager>& Slot() {
    static std::unique_ptr<LocalizationManager> manager;
    return manager;
}

constexpr const char* kLangKey = "lang";

std::string LanguageForChannel() {
    // The bridge lives on a scene object; without a run to hold one the channel reads as none.
    if (!Constant::Existing() && !engine::Runtime::Current()) {
        engine::Debug::LogWarning(
            "LocalizationManager: no run for the publisher bridge; the channel reads as none");
        return "zh";
    }
    return Constant::Instance().getChannel() == "overseas" ? "en" : "zh";
}

}  // namespace

LocalizationManager::LocalizationManager() {
    const std::optional<std::string> text = engine::Resources::LoadText(kTablePath);
    if (!text) {
        engine::Debug::LogError(std::string("LocalizationManager: no text table \"") + kTablePath +
                                "\"; every text reads as missing");
        return;
    }
    LangTable table = ParseLangTable(*text, kTablePath);
    dic1 = std::move(table.zh);
    dic2 = std::move(table.en);
}

LocalizationManager& LocalizationManager::GetInstance() {
    std::unique_ptr<LocalizationManager>& slot = Slot();
    if (slot) return *slot;
    // The constructor is private, which std::make_unique could not reach, hence the plain new.
    slot.reset(new LocalizationManager());
    // setLang stores the language, so an absent or unusable stored value is replaced here.
    engine::SettingsStore& store = engine::Settings();
    std::string lan;
    if (!store.HasKey(kLangKey)) {
        lan = LanguageForChannel();
    } else {
        lan = store.GetString(kLangKey, "");
        if (lan != "zh" && lan != "en") {
            const std::string fallback = LanguageForChannel();
            engine::Debug::LogWarning("LocalizationManager: stored language \"" + lan +
                                      "\" is not zh or en; using " + fallback);
            lan = fallback;
        }
    }
    // A valid stored value is written back as well, so each path ends with language and the
    // setting in agreement.
    slot->setLang(lan);
    return *slot;
}

// References from an earlier GetInstance dangle after this, so callers must fetch the manager
// again.
void LocalizationManager::Reset() {
    Slot().reset();
}

// Does not check lan: any value but "zh" makes GetValue read the English texts. The localization
// components notice the change by comparing in their next Update.
void LocalizationManager::setLang(std::string_view lan) {
    language = std::string(lan);
    engine::Settings().SetString(kLangKey, lan);
}

std::optional<std::string> LocalizationManager::GetValue(std::string_view key) const {
    const auto& dic = language == "zh" ? dic1 : dic2;
    const auto it = dic.find(std::string(key));
    if (it == dic.end()) return std::nullopt;
    return it->second;
}

}  // namespace game
