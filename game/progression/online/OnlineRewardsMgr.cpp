/*
 * Counts the player's online seconds, decides which reward steps they have reached and pays the
 * unclaimed ones. Steps come from JSON through OnlineRewardSteps into parallel per-step lists that
 * share one index, which also names each step's stored claim. Start evens out the lists, loads the
 * stored state, resets it if a new day has begun, and only then launches the once-a-second
 * counting routine. That routine and ClaimAllRewards change the state, write it to the settings
 * store and refresh the side bar and the panel from it.
 */
#include "game/progression/online/OnlineRewardsMgr.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/core/partners/Partners.h"
#include "game/core/publisher/Constant.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/progression/common/ProgressionText.h"
#include "game/ui/framework/GameUI.h"

namespace game {
namespace {

engine::Ref<OnlineRewardsMgr> gInstance;

// This and the two helpers below skip widgets that are unset or gone, and write only on a change,
// since the refresh runs every second.
void SetText(const engine::Ref<engine::ui::Text>& ref, const std::string& value) {
    if (engine::ui::Text* t = ref.Get(); t && t->text() != value) t->SetText(value);
}

void SetSprite(const engine::Ref<engine::ui::Image>& ref,
               const std::shared_ptr<const engine::ui::Sprite>& s) {
    if (engine::ui::Image* img = ref.Get(); img && img->sprite() != s.get()) img->SetSprite(s);
}

void SetActive(const engine::Ref<engine::GameObject>& ref, bool on) {
    if (engine::GameObject* go = ref.Get(); go && go->activeSelf() != on) go->SetActive(on);
}

}  // namespace

// ---- the steps ----

OnlineRewardSteps OnlineRewardSteps::Load() {
    const std::optional<std::string> text = engine::Resources::LoadText(kResourcePath);
    if (!text) {
        engine::Debug::LogError(std::string(kResourcePath) + ": missing; no online-time rewards");
        return {};
    }
    return FromJson(*text);
}

OnlineRewardSteps OnlineRewardSteps::FromJson(std::string_view text, std::string_view source) {
    OnlineRewardSteps out;
    // With exceptions turned off, broken JSON yields a discarded value, which is not an object and
    // so ends in the error branch below.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    const auto steps = doc.is_object() ? doc.find("steps") : doc.end();
    if (!doc.is_object() || steps == doc.end() || !steps->is_array()) {
        engine::Debug::LogError(std::string(source) +
                                ": not an object with a \"steps\" list; no online-time rewards");
        return out;
    }
    for (size_t i = 0; i < steps->size(); ++i) {
        const nlohmann::json& s = (*steps)[i];
        const std::string where = std::string(source) + ": steps[" + std::to_string(i) + "]";
        // Reads one bounded whole number; 5.0 is a floating-point value in JSON terms and is
        // refused. The range is checked in 64 bits before narrowing, and the cap of 1000000
        // minutes keeps the later conversion to seconds, at most 60000000, within int.
        const auto whole = [&](const char* key, int min) -> std::optional<int> {
            if (!s.is_object() || !s.contains(key) || !s[key].is_number_integer()) return std::nullopt;
            const int64_t v = s[key].get<int64_t>();
            if (v < min || v > 1000000) return std::nullopt;
            return int(v);
        };
        const std::optional<int> minutes = whole("minutes", 1), diamonds = whole("diamonds", 0);
        if (!minutes || !diamonds) {
            engine::Debug::LogWarning(
                where + " needs whole \"minutes\" (1 or more) and \"diamonds\" (0 or more); left out");
            continue;
        }
        // Compares with the last step kept, not the last one read: minutes 5, 30, 10, 40 become 5,
        // 30, 40. Later steps then move up, and their stored claims go by the position in the kept
        // list.
        if (!out.rewardRequirements.empty() && *minutes <= out.rewardRequirements.back()) {
            engine::Debug::LogWarning(where + " is not after the step before it; left out");
            continue;
        }
        out.rewardRequirements.push_back(*minutes);
        out.rewardsNum.push_back(*diamonds);
    }
    return out;
}

// ---- the manager ----

OnlineRewardsMgr* OnlineRewardsMgr::Instance() {
    return gInstance.Get();
}

void OnlineRewardsMgr::Awake() {
    // The first manager keeps the slot; a later one takes it only when the earlier no longer
    // exists.
    if (!gInstance.Get()) gInstance = this;
}

// Must run before Start: it marks every step unclaimed, and Start is what reads the stored claims
// back into the list.
void OnlineRewardsMgr::SetSteps(const OnlineRewardSteps& steps) {
    const size_t n = std::min(steps.rewardRequirements.size(), steps.rewardsNum.size());
    rewardRequirements.assign(steps.rewardRequirements.begin(), steps.rewardRequirements.begin() + long(n));
    rewardsNum.assign(steps.rewardsNum.begin(), steps.rewardsNum.begin() + long(n));
    rewardsClaimed.assign(n, false);
}

const ILocalClock& OnlineRewardsMgr::Clock() const {
    return clock ? *clock : GameLocalClock();
}

std::string OnlineRewardsMgr::ClaimedKey(size_t step) {
    return kClaimedKeyPrefix + std::to_string(step);
}

void OnlineRewardsMgr::Start() {
    // The three lists are one per step: a scene that set them apart is cut to the shortest.
    const size_t n = std::min(rewardRequirements.size(), rewardsNum.size());
    if (n != rewardRequirements.size() || n != rewardsNum.size())
        engine::Debug::LogWarning("OnlineRewardsMgr: the step lists differ in length; using the first " +
                                  std::to_string(n));
    // The lists must have their final length before LoadStatus, which reads one claim per entry,
    // and before the other methods, which index all three with the same i.
    rewardRequirements.resize(n);
    rewardsNum.resize(n);
    rewardsClaimed.resize(n, false);

    LoadStatus();
    const LocalDateTime boundary = DayBoundary(Clock().Now());
    // On a first run the default stamp lies far in the past, so the check below takes the reset
    // path.
    const std::string stored = engine::Settings().GetString(kLastResetTimeKey, kDefaultResetTime);
    const std::optional<LocalDateTime> last = ParseDateTime(stored);
    if (!last)
        engine::Debug::LogWarning("OnlineRewardsMgr: unreadable LastResetTime \"" + stored +
                                  "\"; the day starts afresh");
    // With a stamp of 2026-12-24 04:00:00, a start on the 25th at 03:59 has that same boundary and
    // keeps the progress; a start at 04:00 has a later one and resets.
    if (!last || *last < boundary)
        ResetDailyProgress();
    else
        onlineSeconds = engine::Settings().GetInt(kOnlineSecondsKey, 0);
    UpdateSidebarUI();
    UpdateRewardUI();
    if (engine::ui::Button* button = sidebarButton.Get())
        button->onClick.AddListener([this] { ClaimAllRewards(); });
    // Started last, so that the first tick adds to the loaded or reset count.
    StartRoutine(CountOnlineTime(), "CountOnlineTime");
}

engine::Routine OnlineRewardsMgr::CountOnlineTime() {
    for (;;) {
        // Waiting comes before counting, so a second is added only once it has passed.
        co_await engine::WaitForSecondsRealtime{1.0f};
        ++onlineSeconds;
        UpdateSidebarUI();
        UpdateRewardUI();
        engine::Settings().SetInt(kOnlineSecondsKey, onlineSeconds);
        if (onlineSeconds % kFlushEverySeconds == 0) engine::Settings().Save();
    }
}

LocalDateTime OnlineRewardsMgr::DayBoundary(const LocalDateTime& now) {
    const LocalDateTime today = now.AtTime(kResetHour, 0, 0);
    // The comparison is strict, so 04:00:00 itself already belongs to the new day. AddDays carries
    // over month ends: 02:00 on 1 March 2026 gives 28 February at 04:00.
    return now < today ? today.AddDays(-1) : today;
}

void OnlineRewardsMgr::LoadStatus() {
    engine::SettingsStore& store = engine::Settings();
    onlineSeconds = store.GetInt(kOnlineSecondsKey, 0);
    // Only a stored 1 counts as claimed; a missing key or any other number reads as unclaimed.
    for (size_t i = 0; i < rewardsClaimed.size(); ++i)
        rewardsClaimed[i] = store.GetInt(ClaimedKey(i), 0) == 1;
}

void OnlineRewardsMgr::SaveStatus() {
    engine::SettingsStore& store = engine::Settings();
    store.SetInt(kOnlineSecondsKey, onlineSeconds);
    for (size_t i = 0; i < rewardsClaimed.size(); ++i)
        store.SetInt(ClaimedKey(i), rewardsClaimed[i] ? 1 : 0);
    store.Save();
}

// Clears the state in memory first, since the refresh at the end draws from it, then writes the
// same cleared state to the store.
void OnlineRewardsMgr::ResetDailyProgress() {
    onlineSeconds = 0;
    std::fill(rewardsClaimed.begin(), rewardsClaimed.end(), false);
    engine::SettingsStore& store = engine::Settings();
    // The boundary this reset was measured against, never a later one: a reset at 01:00 stamped with
    // today's 04:00 would make the start after 04:00 see no new day and carry the claims over.
    store.SetString(kLastResetTimeKey, FormatDateTime(DayBoundary(Clock().Now())));
    store.SetInt(kOnlineSecondsKey, 0);
    for (size_t i = 0; i < rewardsClaimed.size(); ++i)
        store.SetInt(ClaimedKey(i), 0);
    store.Save();
    UpdateSidebarUI();
    UpdateRewardUI();
}

bool OnlineRewardsMgr::AllRewardsClaimed() const {
    // True for an empty list as well, so with no steps the side bar takes its "all claimed" form.
    return std::all_of(rewardsClaimed.begin(), rewardsClaimed.end(), [](bool c) { return c; });
}

// A step counts as reached at the exact second: 5 minutes needs onlineSeconds of at least 300.
int OnlineRewardsMgr::GetNextRewardIndex() const {
    for (size_t i = 0; i < rewardsClaimed.size(); ++i)
        if (!rewardsClaimed[i] && rewardRequirements[i] * 60 <= onlineSeconds) return int(i);
    return -1;
}

int OnlineRewardsMgr::GetNextUnClaimedRewardIndex() const {
    for (size_t i = 0; i < rewardsClaimed.size(); ++i)
        if (!rewardsClaimed[i]) return int(i);
    return -1;
}

std::string OnlineRewardsMgr::FormatTime(int seconds) {
    char buf[32];
    // Minutes are not folded into hours: 6125 seconds gives "102:05".
    std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
    return buf;
}

// Shows one of three states, tested in this order: everything claimed, something claimable, or a
// countdown. The countdown relies on the first two having been ruled out.
void OnlineRewardsMgr::UpdateSidebarUI() {
    if (AllRewardsClaimed()) {
        SetText(sidebarStatusText, Tr("今日奖励") + "\n" + Tr("已领取完"));
        SetSprite(sidebarIcon, unclaimableSprite);
        SetActive(exclamationMark, false);
        if (engine::ui::Button* b = sidebarButton.Get()) SetActive(b->gameObject(), false);
        return;
    }
    if (GetNextRewardIndex() >= 0) {
        SetText(sidebarStatusText, Tr("可领取"));
        SetSprite(sidebarIcon, claimableSprite);
        SetActive(exclamationMark, true);
        return;
    }
    SetActive(exclamationMark, false);
    const int next = GetNextUnClaimedRewardIndex();
    // An unclaimed step exists here, so next is not -1, and none is reached, so the result is
    // positive. With a 5-minute step and 130 seconds counted, 300 - 130 = 170 shows as "02:50".
    const int left = rewardRequirements[size_t(next)] * 60 - onlineSeconds;
    SetText(sidebarStatusText, Tr("在线奖励") + "\n" + TrFormat("{0}后可领取", {FormatTime(left)}));
    SetSprite(sidebarIcon, unclaimableSprite);
}

void OnlineRewardsMgr::UpdateRewardUI() {
    for (size_t i = 0; i < rewardsClaimed.size(); ++i) {
        // A step beyond the end of a widget list gets an empty reference, which the setters
        // ignore.
        const engine::Ref<engine::ui::Text> text = i < rewardTexts.size() ? rewardTexts[i] : nullptr;
        const engine::Ref<engine::ui::Image> image = i < rewardImages.size() ? rewardImages[i] : nullptr;
        if (rewardsClaimed[i]) {
            SetText(text, Tr("已领取"));
            // The last step uses the big claimed picture, the others the small one. Unclaimed
            // steps keep the image they have.
            SetSprite(image, i + 1 == rewardsClaimed.size() ? bigClaimedSprite : smallClaimedSprite);
        } else {
            SetText(text, TrFormat("在线{0}分钟", {std::to_string(rewardRequirements[i])}));
        }
    }
}

bool OnlineRewardsMgr::OnMainMenu() {
    GameUI* ui = GameUI::Instance();
    if (!ui) return false;
    const auto it = ui->viewDict.find(View::MainView);
    // An entry alone is not enough; the view it refers to must still exist.
    return it != ui->viewDict.end() && it->second.Get() != nullptr;
}

// With steps of 5, 10 and 30 minutes paying 10, 20 and 50, a count of 700 seconds claims the first
// two and pays 30 in a single sum.
void OnlineRewardsMgr::ClaimAllRewards() {
    int sum = 0;
    bool claimed = false;
    engine::SettingsStore& store = engine::Settings();
    for (size_t i = 0; i < rewardsClaimed.size(); ++i) {
        if (rewardsClaimed[i] || rewardRequirements[i] * 60 > onlineSeconds) continue;
        sum += rewardsNum[i];
        rewardsClaimed[i] = true;
        // Kept apart from the sum because a step may pay 0 diamonds: such a claim still counts,
        // plays the claim sound and leaves the panel closed, but sends no payment or message.
        claimed = true;
        // The claim is stored before anything is paid: a game killed in between may lose a
        // payment, but it never pays the same step twice.
        store.SetInt(ClaimedKey(i), 1);
    }
    if (sum != 0) {
        const std::string message = Tr("获得钻石*") + std::to_string(sum);
        if (OnMainMenu()) {
            // The message carries the amount gained, not the new total, and is sent before the
            // balance is raised.
            GameMsg::Send(Msg::UPDATE_DIAMONDINFO, sum);
            DataMgr::SetDiamondNum(DataMgr::DiamondNum() + sum);
            // The message bar is optional; without a registered partner only the general message
            // below is sent.
            if (IMenuMessagePartner* bar = Partners::Find<IMenuMessagePartner>()) bar->Show_Message(message);
        } else {
            // Away from the main menu the sum is handed to GameMgr, and the balance is not changed
            // here, so just one of the two branches deals with the diamonds.
            GameMgr::Game_DiamondNum(sum);
        }
        GameMsg::Send(Msg::GAME_MESSAGE, message);
    }
    if (claimed) {
        SoundMgr::Instance().PlayOneShot(Sounds::Revive);
    } else {
        SoundMgr::Instance().PlayOneShot(Sounds::Click3);
        OpenOrCloseView(true);
    }
    SaveStatus();
    UpdateSidebarUI();
    UpdateRewardUI();
}

// Only opening reports a screen state, and only closing plays a sound here; when the side-bar
// button opens the panel, ClaimAllRewards has already played the click.
void OnlineRewardsMgr::OpenOrCloseView(bool open) {
    if (open)
        Constant::Instance().changeState(ScreenState::OnlineRewardPanel);
    else
        SoundMgr::Instance().PlayOneShot(Sounds::Click4);
    if (engine::GameObject* panel = OnlineRewardsPanel.Get()) panel->SetActive(open);
}

}  // namespace game
