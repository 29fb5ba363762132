/*
 * Counts launches and play time and turns analytics reports into single JSON lines. Awake claims
 * the single instance, reads the settings, raises the stored counters and then starts a repeating
 * timer. Reports without a type enter through Report, which picks one, and all of them end in
 * ReportAnalytics, which logs the line and, when writeFile is set, hands it to WriteToFile. The
 * settings must be read before the first report, or that report would miss the file.
 */
#include "game/core/localization/DataEmbeddingPointMgr.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/store/SettingsStore.h"
#include "game/core/partners/Partners.h"

namespace game {

namespace {

engine::Ref<DataEmbeddingPointMgr> gInstance;

constexpr const char* kSettingsPath = "Analytics/Settings";
constexpr const char* kReportFileName = "analytics.log";

}  // namespace

const char* AnalyticTypeName(AnalyticType type) {
    switch (type) {
        case AnalyticType::Main:
            return "Main";
        case AnalyticType::Video:
            return "Video";
        case AnalyticType::Entrance:
            return "Entrance";
        case AnalyticType::Game:
            return "Game";
        case AnalyticType::Test:
            return "Test";
        case AnalyticType::Time:
            return "Time";
    }
    return "Unknown";
}

DataEmbeddingPointMgr* DataEmbeddingPointMgr::instance() {
    return gInstance.Get();
}

AnalyticsReport DataEmbeddingPointMgr::Number(int id) {
    return AnalyticsReport{id, 1, std::nullopt};
}

AnalyticsReport DataEmbeddingPointMgr::Statu(int id, std::string statu) {
    return AnalyticsReport{id, std::nullopt, std::move(statu)};
}

void DataEmbeddingPointMgr::Awake() {
    // A second instance leaves here before it registers as partner, counts a launch or starts a
    // timer, so the first one's state stays untouched.
    if (gInstance.Get() != nullptr && gInstance.Get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    gInstance = this;
    engine::DontDestroyOnLoad(gameObject());
    Partners::Register<IAnalyticsPartner>(*this);
    LoadSettings();
    engine::SettingsStore& store = engine::Settings();
    setNumberOfPlays(store.GetInt("numberOfPlays", 0) + 1);
    setTotalNumberOfPlays(store.GetInt("totalNumberOfPlays", 0) + 1);
    Report(Number(40002));
    // This direct call reports 0 seconds at once, so the repeating timer waits one full interval
    // before its first run.
    Timekeeping();
    InvokeRepeating(&DataEmbeddingPointMgr::Timekeeping, kTimekeepingInterval, kTimekeepingInterval);
}

void DataEmbeddingPointMgr::setNumberOfPlays(int value) {
    _numberOfPlays = value;
    engine::SettingsStore& store = engine::Settings();
    store.SetInt("numberOfPlays", value);
    store.Save();
    engine::Debug::Log("打开游戏次数：" + std::to_string(value));
}

void DataEmbeddingPointMgr::setTotalNumberOfPlays(int value) {
    _totalNumberOfPlays = value;
    engine::SettingsStore& store = engine::Settings();
    store.SetInt("totalNumberOfPlays", value);
    store.Save();
}

// currentPlayTime holds the figure for the next report: the calls report 0, 30, 60 and so on, and
// after the third it stands at 90.
void DataEmbeddingPointMgr::Timekeeping() {
    Report(Statu(60002, "游玩时间" + std::to_string(currentPlayTime)));
    currentPlayTime += static_cast<int>(kTimekeepingInterval);
}

// The presence of statu alone decides: Number(40002) goes out as Entrance, Statu(60002, ...) as
// Time.
void DataEmbeddingPointMgr::Report(const AnalyticsReport& report) {
    ReportAnalytics(report.statu ? AnalyticType::Time : AnalyticType::Entrance, report);
}

void DataEmbeddingPointMgr::ReportAnalytics(AnalyticType type, const AnalyticsReport& data) {
    // The ordered variant keeps insertion order, so Number(40002) sent through Report gives
    // {"type":"Entrance","id":40002,"number":1}; an unset field is left out, not written as null.
    nlohmann::ordered_json line;
    line["type"] = AnalyticTypeName(type);
    line["id"] = data.id;
    if (data.number) line["number"] = *data.number;
    if (data.statu) line["statu"] = *data.statu;
    const std::string text = line.dump();
    engine::Debug::Log("ReportAnalytics " + text);
    if (writeFile) WriteToFile(text);
}

std::optional<std::filesystem::path> DataEmbeddingPointMgr::ReportFile() {
    // Only beside a store that is a file: the folder is the player's data folder the app chose.
    const std::filesystem::path store(engine::Settings().Location());
    std::error_code ec;
    // The error_code overload returns false on a failed lookup instead of throwing, so that case
    // also ends in no file.
    if (!store.is_absolute() || !std::filesystem::is_regular_file(store, ec)) return std::nullopt;
    return store.parent_path() / kReportFileName;
}

void DataEmbeddingPointMgr::WriteToFile(const std::string& text) {
    const std::optional<std::filesystem::path> file = ReportFile();
    if (!file) {
        if (!warnedFile)
            engine::Debug::LogWarning("ReportAnalytics: the settings store is not a file; no report file");
        warnedFile = true;
        return;
    }
    // Append mode keeps the earlier lines, and binary mode stops Windows from turning the line
    // feed into two characters.
    std::ofstream out(*file, std::ios::app | std::ios::binary);
    out << text << '\n';
    // The line sits in the stream's buffer until the close: only the close says whether it landed.
    out.close();
    // A failed open also leaves the stream in a failed state, so this one check covers open, write
    // and close. Later reports still try the file, but the warning comes once.
    if (!out && !warnedFile) {
        engine::Debug::LogWarning("ReportAnalytics: cannot write " + file->string());
        warnedFile = true;
    }
}

void DataEmbeddingPointMgr::LoadSettings() {
    if (!engine::Resources::Exists(kSettingsPath)) return;  // reports are logged only
    const std::optional<std::string> text = engine::Resources::LoadText(kSettingsPath);
    // With exceptions off, malformed JSON gives a discarded value; empty text does too, so it ends
    // in the warning below.
    const nlohmann::json root = nlohmann::json::parse(text.value_or(""), nullptr, /*allow_exceptions=*/false);
    const auto it = root.is_object() ? root.find("writeFile") : root.end();
    if (root.is_discarded() || !root.is_object() || (it != root.end() && !it->is_boolean())) {
        engine::Debug::LogWarning(std::string("DataEmbeddingPointMgr: settings file \"") + kSettingsPath +
                                  "\" is not as expected; reports are only logged");
        return;
    }
    writeFile = it != root.end() && it->get<bool>();
}

}  // namespace game
