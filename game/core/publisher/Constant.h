#pragma once
// The game's only way to the publisher's service: rewarded videos, screen-state notices, the
// distribution channel and the rights holder's name.
//
//   Constant::Instance().openVideo([] { GameMgr::Game_DiamondNum(10); });   // reward once it is watched
//   Constant::Instance().changeState(ScreenState::DeathView);
//   if (Constant::Instance().getChannel() == "overseas") ...
//
// Without a host service (desktop, or test mode) a video succeeds at once through the same path
// (the reward list runs at once) and notices go nowhere. With one, openVideo asks the host and the
// reward runs when the host reports success through RewardNode; a newer request replaces the pending
// one, and a cancelled or failed video never calls back (there is no timeout).
//
// Settings come from the data file "Publisher/Constant" (JSON): "isTest" (default true), "channel"
// (the build's channel, default "none") and "ruanZhu" (the rights holder's name shown on the splash
// screen, default empty). A missing or broken file logs a warning and keeps the defaults.
// One instance per run on a persistent object "Constant" (made at first use); main thread.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/publisher/PublisherHost.h"

namespace game {

/// The screen-state codes sent with changeState.
namespace ScreenState {
inline constexpr int MainView = 1;            ///< main menu shown
inline constexpr int ModeChosen = 2;          ///< a mode chosen or started on the mode view
inline constexpr int DeathView = 3;           ///< death view shown
inline constexpr int SettingsView = 4;        ///< settings view shown
inline constexpr int ItemBox = 5;             ///< item box or main-menu item box shown
inline constexpr int ModeView = 6;            ///< mode view shown
inline constexpr int StoreView = 7;           ///< store or skin view shown
inline constexpr int PetView = 9;             ///< pet view shown
inline constexpr int TaskPanel = 10;          ///< task panel opened
inline constexpr int OnlineRewardPanel = 11;  ///< online-time reward panel opened
inline constexpr int FactionPanel = 12;       ///< faction-battle selection panel opened
}  // namespace ScreenState

class Constant final : public engine::Component {
public:
    /// The first Constant of the run; the first call without one makes the persistent object
    /// "Constant" (a Runtime must exist).
    static Constant& Instance();
    /// The first Constant of the run, or null when there is none (never makes one).
    static Constant* Existing();

    /// True: no service call is made (videos succeed at once, the channel reads "none").
    bool isTest = true;
    /// The last channel read; at first the build's channel from the settings file.
    std::string sChannel = "none";
    /// The rights holder's name when there is no host service (from the settings file).
    std::string ruanZhu;
    /// What runs when a video is reported complete (one entry: the latest request's callback).
    std::vector<std::function<void()>> rewardEvent;
    /// The host service; null on desktop. Not owned; must outlive the run.
    PublisherHost* host = nullptr;

    void Awake() override;

    /// Logs "openVideo" and makes `callback` the pending reward; asks the host for a video, or (without
    /// a host, or in test mode) runs the reward at once.
    void openVideo(std::function<void()> callback);
    /// Logs "changeState" + code and passes the code to the host (nothing without one or in test mode).
    void changeState(int code);
    /// Logs "getChannel：" + sChannel; "none" in test mode, else the host's answer (kept in sChannel),
    /// else sChannel.
    std::string getChannel();
    /// Logs "getRuanZhu"; "" in test mode, else the host's answer, else `ruanZhu`.
    std::string getRuanZhu();

    /// Runs the pending reward (RewardNode calls this on a success report). Each request rewards at
    /// most once: the list is emptied before it runs, so a repeated report or a callback that opens
    /// the next video cannot pay twice.
    void RunRewardEvent();

private:
    void LoadSettings();
};

}  // namespace game
