#pragma once
// Online-time rewards: the seconds the player spends in the game each day, paid in diamonds at
// fixed steps of online time; a side-bar button that counts down to the next step or claims every
// reached step at once, and a panel that lists the steps. The count and the claimed steps are
// stored and start afresh every day at 04:00 local time (checked when a manager starts).
//
//   auto* mgr = go->AddComponent<OnlineRewardsMgr>();
//   mgr->SetSteps(OnlineRewardSteps::Load());          // "Progression/OnlineRewards"
//   mgr->sidebarStatusText = statusText; ...           // the widgets, from the scene
//   mgr->clock = &fakeClock;                           // tests; GameLocalClock() otherwise
//
// Stored keys: "OnlineSeconds" (int), "RewardClaimed_<step>" (int, 1 = claimed, steps from 0) and
// "LastResetTime" (string "yyyy-MM-dd HH:mm:ss", default "2000-01-01 00:00:00"; a text that cannot
// be read counts as long past, so the day is reset, with a warning). The reset is stamped with the
// 04:00 boundary it was measured against: a reset between midnight and 04:00 belongs to the day
// that began at yesterday's 04:00, so that today's 04:00 still starts a new day.
//
// Online time counts in real seconds (it goes on while the game clock is stopped). Each second is
// stored; the store is flushed every 30 s and after each claim. The counting is a routine of the
// manager, which ends when its object is deactivated: keep the manager on an object that stays
// active (not on the side-bar button, which hides once the day's rewards are all taken).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "game/progression/online/LocalClock.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class Image;
class Text;
struct Sprite;
}  // namespace ui
}  // namespace engine

namespace game {

/// The main menu's message bar (the menu manager registers it when it wakes; docs/PARTNERS.md).
class IMenuMessagePartner {
public:
    virtual void Show_Message(const std::string& msg) = 0;

protected:
    ~IMenuMessagePartner() = default;
};

/// The steps of online time: minutes needed and diamonds paid, in ascending order of minutes.
struct OnlineRewardSteps {
    std::vector<int> rewardRequirements;
    std::vector<int> rewardsNum;

    static constexpr const char* kResourcePath = "Progression/OnlineRewards";
    /// The authored steps; a missing or broken file gives no steps and an error line.
    static OnlineRewardSteps Load();
    /// Steps from the JSON form {"steps": [{"minutes": 5, "diamonds": 10}, ...]}. A step without a
    /// positive whole "minutes" and a non-negative whole "diamonds", or out of ascending order, is
    /// left out with a warning.
    static OnlineRewardSteps FromJson(std::string_view text, std::string_view source = kResourcePath);
};

class OnlineRewardsMgr final : public engine::Component {
public:
    /// The first manager created that still exists, or null.
    static OnlineRewardsMgr* Instance();

    static constexpr const char* kOnlineSecondsKey = "OnlineSeconds";
    static constexpr const char* kLastResetTimeKey = "LastResetTime";
    static constexpr const char* kClaimedKeyPrefix = "RewardClaimed_";
    static constexpr const char* kDefaultResetTime = "2000-01-01 00:00:00";
    /// The hour of the local day at which the count starts afresh.
    static constexpr int kResetHour = 4;
    /// The store is flushed when the count reaches a multiple of this.
    static constexpr int kFlushEverySeconds = 30;

    // ---- scene data ----
    engine::Ref<engine::GameObject> OnlineRewardsPanel;
    engine::Ref<engine::ui::Button> sidebarButton;
    engine::Ref<engine::ui::Text> sidebarStatusText;
    engine::Ref<engine::ui::Image> sidebarIcon;
    engine::Ref<engine::GameObject> exclamationMark;
    std::shared_ptr<const engine::ui::Sprite> unclaimableSprite, claimableSprite;
    std::shared_ptr<const engine::ui::Sprite> smallClaimedSprite, bigClaimedSprite;
    /// One per step in the panel (shorter lists leave the later steps without a widget).
    std::vector<engine::Ref<engine::ui::Image>> rewardImages;
    std::vector<engine::Ref<engine::ui::Text>> rewardTexts;
    /// The local clock; null is the game's (GameLocalClock()).
    const ILocalClock* clock = nullptr;

    // ---- state ----
    int onlineSeconds = 0;
    std::vector<bool> rewardsClaimed;
    std::vector<int> rewardRequirements;
    std::vector<int> rewardsNum;

    /// Sets the steps (the three per-step lists get the same length; all unclaimed until loaded).
    void SetSteps(const OnlineRewardSteps& steps);

    void Awake() override;
    /// Load, the daily check, the first refresh, the side-bar button's handler and the counting.
    void Start() override;

    /// Claims every reached step at once and pays their sum; with nothing reached, opens the panel.
    void ClaimAllRewards();
    /// Shows (reporting screen state 11) or hides (with the click sound) the reward panel.
    void OpenOrCloseView(bool open);

    bool AllRewardsClaimed() const;
    /// The first unclaimed step whose requirement is reached, or -1.
    int GetNextRewardIndex() const;
    /// The first unclaimed step, or -1.
    int GetNextUnClaimedRewardIndex() const;
    /// "mm:ss", the minutes at least two digits (three and more past 99).
    static std::string FormatTime(int seconds);

    /// Stores the count and every step's claim, then flushes the store.
    void SaveStatus();
    /// Reads the count and every step's claim from the store.
    void LoadStatus();
    /// Starts the day afresh: nothing counted, nothing claimed, stamped with the boundary in use.
    void ResetDailyProgress();
    /// The 04:00 boundary that `now` belongs to: today's, or yesterday's before 04:00.
    static LocalDateTime DayBoundary(const LocalDateTime& now);

    void UpdateSidebarUI();
    void UpdateRewardUI();

private:
    const ILocalClock& Clock() const;
    engine::Routine CountOnlineTime();
    static std::string ClaimedKey(size_t step);
    /// True when the open scene is the main menu (its view registry holds the main view).
    static bool OnMainMenu();
};

}  // namespace game
