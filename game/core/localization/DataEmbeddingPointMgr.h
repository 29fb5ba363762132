#pragma once
// The analytics hook: counts launches and play time and receives a report at every notable player
// action. It registers as the analytics partner, so core's reports (launch, back to the menu, play
// time per mode) reach it through Partners; screens above core call ReportAnalytics with a type.
//
//   go->AddComponent<DataEmbeddingPointMgr>();                          // the start-up scene
//   if (auto* a = DataEmbeddingPointMgr::instance())
//       a->ReportAnalytics(AnalyticType::Video, DataEmbeddingPointMgr::Statu(20000, "点击"));
//
// One per run: the first one survives scene changes; a later one destroys its own object at once and
// changes nothing. At creation it counts the launch (stored "numberOfPlays" and "totalNumberOfPlays",
// flushed at once), reports 40002 and starts timekeeping: report 60002 with "游玩时间" + seconds at
// once and then every 30 seconds of game time.
//
// The report sink logs each report. When the data file "Analytics/Settings" has "writeFile": true it
// also appends them, one JSON object a line, to "analytics.log" beside the settings store in the
// player's data folder (never anywhere else; a store kept in memory writes no file).

#include <filesystem>
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "game/core/localization/AnalyticType.h"
#include "game/core/partners/CorePartners.h"

namespace game {

class DataEmbeddingPointMgr final : public engine::Component, public IAnalyticsPartner {
public:
    /// The hook of this run, or null.
    static DataEmbeddingPointMgr* instance();

    /// A report with "number" 1.
    static AnalyticsReport Number(int id);
    /// A report with "statu".
    static AnalyticsReport Statu(int id, std::string statu);

    /// Seconds of play reported so far this launch (0 at each launch).
    int currentPlayTime = 0;
    static constexpr float kTimekeepingInterval = 30;

    /// Launches counted so far, this one included (1 on the first launch).
    int numberOfPlays() const { return _numberOfPlays; }
    /// Stores under "numberOfPlays", flushes the store and logs "打开游戏次数：" + value.
    void setNumberOfPlays(int value);
    int totalNumberOfPlays() const { return _totalNumberOfPlays; }
    /// Stores under "totalNumberOfPlays" and flushes the store.
    void setTotalNumberOfPlays(int value);

    void Awake() override;

    /// Reports "游玩时间" + currentPlayTime (id 60002), then adds 30 seconds.
    void Timekeeping();
    /// The report sink.
    void ReportAnalytics(AnalyticType type, const AnalyticsReport& data);
    /// Core's reports, which carry no type: play-time reports ("statu") go as Time, the others as
    /// Entrance.
    void Report(const AnalyticsReport& report) override;

    /// The file the reports are appended to when the settings ask for it; none when the settings
    /// store is not a file.
    static std::optional<std::filesystem::path> ReportFile();

private:
    void LoadSettings();
    void WriteToFile(const std::string& line);
    int _numberOfPlays = 0;
    int _totalNumberOfPlays = 0;
    bool writeFile = false;
    bool warnedFile = false;
};

}  // namespace game
