/*
 * Keeps the player's persistent values (switches, the diamond counter, ammunition counts and the
 * sandbox unlock list) in the engine's settings store, mirroring the numbers in one scene
 * component. The component is made on first use and looked up through a weak handle. Writes go to
 * the store first, and the mirrored field follows only when the write succeeded. Switches are read
 * once and then served from their field, whereas counts are read from the store on each call. The
 * unlock list has no mirror: it is parsed from JSON on each read, and text that fails to parse is
 * set aside before a new list replaces it.
 */
#include "game/core/data/DataMgr.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/store/SettingsStore.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/partners/Partners.h"

namespace game {
namespace {

// Weak handle: it reads as null before the first use and again once the component has been
// destroyed, and either case makes Instance() build a new one.
engine::Ref<DataMgr> gInstance;

constexpr std::string_view kSelectedData = "SelectedData";
// Second key that receives the old unlock text when it can't be fully parsed; SetSelectedData
// writes it at most once while the key exists.
constexpr std::string_view kSelectedDataUnreadable = "SelectedData_Unreadable";

// Defaults of a first launch.
constexpr int kDiamondNum = 0;
constexpr int kRifleBulletNum = 350;
constexpr int kHeavyBulletNum = 50;
constexpr int kHighExplosiveNum = 30;
constexpr int kEnergyBulletNum = 100;
constexpr int kDarkMatterBulletNum = 50;
constexpr int kTankBulletNum = 30;
constexpr int kPlaneBulletNum = 50;

}  // namespace

// Returns the live component or creates it on a holder object of its own, which is marked to
// survive scene loads. A reference kept by a caller doesn't follow a later re-creation, so call
// this again instead of storing it.
DataMgr& DataMgr::Instance() {
    if (DataMgr* live = gInstance.Get()) return *live;
    engine::GameObject* holder = engine::GameObject::Create("DataMgr");
    engine::DontDestroyOnLoad(holder);
    DataMgr* created = holder->AddComponent<DataMgr>();
    // The handle is set only after AddComponent has run the constructor. The constructor therefore
    // must not call Instance(): it would still see null and start creating another holder.
    gInstance = created;
    return *created;
}

// Fills the counts only. The switches are left to GetFlag, which loads each one when it is first
// asked for.
DataMgr::DataMgr() {
    engine::SettingsStore& store = engine::Settings();
    diamondNum = store.GetInt("DiamondNum", kDiamondNum);
    rifleBulletNum = store.GetInt("RifleBulletNum", kRifleBulletNum);
    heavyBulletNum = store.GetInt("HeavyBulletNum", kHeavyBulletNum);
    highExplosiveNum = store.GetInt("HighExplosiveNum", kHighExplosiveNum);
    energyBulletNum = store.GetInt("EnergyBulletNum", kEnergyBulletNum);
    darkMatterBulletNum = store.GetInt("DarkMatterBulletNum", kDarkMatterBulletNum);
    tankBulletNum = store.GetInt("TankBulletNum", kTankBulletNum);
    planeBulletNum = store.GetInt("PlaneBulletNum", kPlaneBulletNum);
}

// Common write path of the number setters. A false result means the caller must leave its cached
// field alone.
bool DataMgr::Store(std::string_view key, int value) {
    if (engine::Settings().SetInt(key, value)) return true;
    // The cached value stays as well, so that what the game shows is what is stored.
    engine::Debug::LogError("DataMgr: could not store " + std::to_string(value) + " under \"" +
                            std::string(key) + "\"; it keeps its old value");
    return false;
}

bool DataMgr::GetFlag(int DataMgr::*field, std::string_view key, int defaultValue) {
    DataMgr& self = Instance();
    // A negative field means "not read yet". With no stored "Sound", the first call gets the
    // default 1, caches it and returns true; later calls skip the store.
    if (self.*field < 0) self.*field = engine::Settings().GetInt(key, defaultValue);
    // Exactly 1 counts as on, so a stored 2 reads as false.
    return self.*field == 1;
}

bool DataMgr::SetFlag(int DataMgr::*field, std::string_view key, bool value) {
    DataMgr& self = Instance();
    if (!Store(key, value ? 1 : 0)) return false;
    self.*field = value ? 1 : 0;
    return true;
}

// Refreshes the field from the store on each call, so a value written to the store elsewhere is
// picked up and the field never outranks it.
int DataMgr::GetCount(int DataMgr::*field, std::string_view key, int defaultValue) {
    DataMgr& self = Instance();
    self.*field = engine::Settings().GetInt(key, defaultValue);
    return self.*field;
}

// Stores the value as given, without a range check; a negative count is kept too.
bool DataMgr::SetCount(int DataMgr::*field, std::string_view key, int value) {
    DataMgr& self = Instance();
    if (!Store(key, value)) return false;
    self.*field = value;
    return true;
}

bool DataMgr::Sound() {
    return GetFlag(&DataMgr::soundValue, "Sound", 1);
}
// The result of the write is dropped: after a failure the log has the error and Sound() still
// gives the earlier value.
void DataMgr::SetSound(bool on) {
    SetFlag(&DataMgr::soundValue, "Sound", on);
}
bool DataMgr::Music() {
    return GetFlag(&DataMgr::musicValue, "Music", 1);
}
void DataMgr::SetMusic(bool on) {
    // The track follows the stored switch: after a failed write it stays as it was.
    if (!SetFlag(&DataMgr::musicValue, "Music", on)) return;
    // The partner is optional; without one the switch is stored all the same.
    if (IMusicPartner* music = Partners::Find<IMusicPartner>()) music->MusicSwitched(on);
}
bool DataMgr::CityGuided() {
    return GetFlag(&DataMgr::cityGuided, "CityGuided", 1);
}
void DataMgr::SetCityGuided(bool v) {
    SetFlag(&DataMgr::cityGuided, "CityGuided", v);
}
// The three group switches default to off, unlike CityGuided, BurstGuided and FlyCarGuided, which
// read as true until something is stored.
bool DataMgr::CityGuidedGroup1() {
    return GetFlag(&DataMgr::cityGuidedGroup1, "CityGuidedGroup1", 0);
}
void DataMgr::SetCityGuidedGroup1(bool v) {
    SetFlag(&DataMgr::cityGuidedGroup1, "CityGuidedGroup1", v);
}
bool DataMgr::CityGuidedGroup2() {
    return GetFlag(&DataMgr::cityGuidedGroup2, "CityGuidedGroup2", 0);
}
void DataMgr::SetCityGuidedGroup2(bool v) {
    SetFlag(&DataMgr::cityGuidedGroup2, "CityGuidedGroup2", v);
}
bool DataMgr::CityGuidedGroup3() {
    return GetFlag(&DataMgr::cityGuidedGroup3, "CityGuidedGroup3", 0);
}
void DataMgr::SetCityGuidedGroup3(bool v) {
    SetFlag(&DataMgr::cityGuidedGroup3, "CityGuidedGroup3", v);
}
bool DataMgr::BurstGuided() {
    return GetFlag(&DataMgr::burstGuided, "BurstGuided", 1);
}
void DataMgr::SetBurstGuided(bool v) {
    SetFlag(&DataMgr::burstGuided, "BurstGuided", v);
}
bool DataMgr::FlyCarGuided() {
    return GetFlag(&DataMgr::flyCarGuided, "FlyCarGuided", 1);
}
void DataMgr::SetFlyCarGuided(bool v) {
    SetFlag(&DataMgr::flyCarGuided, "FlyCarGuided", v);
}

int DataMgr::DiamondNum() {
    return GetCount(&DataMgr::diamondNum, "DiamondNum", kDiamondNum);
}
// Takes the new total, not a difference: to spend 20 of 120, pass 100. Nothing is sent on the
// message bus from here, so a display must be told separately.
bool DataMgr::SetDiamondNum(int v) {
    return SetCount(&DataMgr::diamondNum, "DiamondNum", v);
}
int DataMgr::RifleBulletNum() {
    return GetCount(&DataMgr::rifleBulletNum, "RifleBulletNum", kRifleBulletNum);
}
bool DataMgr::SetRifleBulletNum(int v) {
    return SetCount(&DataMgr::rifleBulletNum, "RifleBulletNum", v);
}
int DataMgr::HeavyBulletNum() {
    return GetCount(&DataMgr::heavyBulletNum, "HeavyBulletNum", kHeavyBulletNum);
}
bool DataMgr::SetHeavyBulletNum(int v) {
    return SetCount(&DataMgr::heavyBulletNum, "HeavyBulletNum", v);
}
int DataMgr::HighExplosiveNum() {
    return GetCount(&DataMgr::highExplosiveNum, "HighExplosiveNum", kHighExplosiveNum);
}
bool DataMgr::SetHighExplosiveNum(int v) {
    return SetCount(&DataMgr::highExplosiveNum, "HighExplosiveNum", v);
}
int DataMgr::EnergyBulletNum() {
    return GetCount(&DataMgr::energyBulletNum, "EnergyBulletNum", kEnergyBulletNum);
}
bool DataMgr::SetEnergyBulletNum(int v) {
    return SetCount(&DataMgr::energyBulletNum, "EnergyBulletNum", v);
}
int DataMgr::DarkMatterBulletNum() {
    return GetCount(&DataMgr::darkMatterBulletNum, "DarkMatterBulletNum", kDarkMatterBulletNum);
}
bool DataMgr::SetDarkMatterBulletNum(int v) {
    return SetCount(&DataMgr::darkMatterBulletNum, "DarkMatterBulletNum", v);
}
int DataMgr::TankBulletNum() {
    return GetCount(&DataMgr::tankBulletNum, "TankBulletNum", kTankBulletNum);
}
bool DataMgr::SetTankBulletNum(int v) {
    return SetCount(&DataMgr::tankBulletNum, "TankBulletNum", v);
}
// As with the other counts, the key string appears in the constructor, the getter and the setter;
// change all of them together, or reads and writes part ways.
int DataMgr::PlaneBulletNum() {
    return GetCount(&DataMgr::planeBulletNum, "PlaneBulletNum", kPlaneBulletNum);
}
bool DataMgr::SetPlaneBulletNum(int v) {
    return SetCount(&DataMgr::planeBulletNum, "PlaneBulletNum", v);
}

SandboxSelectedData DataMgr::GetSelectedData() {
    Instance();
    // The fallback is the JSON of an empty list, so a missing key takes the same parsing path as a
    // stored one.
    const std::string text = engine::Settings().GetString(kSelectedData, SandboxSelectedData{}.ToJson());
    std::string why;
    std::optional<SandboxSelectedData> parsed = SandboxSelectedData::FromJson(text, &why);
    if (!parsed) {
        engine::Debug::LogWarning("DataMgr: stored \"SelectedData\" is unreadable (" + why +
                                  "); the unlock list reads as empty and the stored text is kept");
        return {};
    }
    // Parsing succeeded but left a remark, meaning some entries were unreadable; the list returned
    // holds the rest.
    if (!why.empty()) engine::Debug::LogWarning("DataMgr: stored \"SelectedData\": " + why);
    return *parsed;
}

// Replaces the whole list, so a caller adding one entry starts from GetSelectedData(). Returns
// false when either the safety copy or the list itself could not be written.
bool DataMgr::SetSelectedData(const SandboxSelectedData& data) {
    Instance();
    engine::SettingsStore& store = engine::Settings();
    if (store.HasKey(kSelectedData)) {
        // Also when only some entries are unreadable: the new list holds just the readable ones.
        const std::string old = store.GetString(kSelectedData);
        std::string why;
        // Two cases need a safety copy: text that doesn't parse at all, and text that parses with
        // a remark.
        if (!SandboxSelectedData::FromJson(old, &why) || !why.empty()) {
            // Say text A was unreadable and is already kept here. If a different unreadable B
            // turns up later, A stays, B goes to the log, and the new list is still written.
            if (store.HasKey(kSelectedDataUnreadable)) {
                // The first unreadable text is the one worth inspecting; it is never overwritten.
                if (store.GetString(kSelectedDataUnreadable) != old)
                    engine::Debug::LogWarning(
                        "DataMgr: unreadable \"SelectedData\" (" + why + "); \"" +
                        std::string(kSelectedDataUnreadable) +
                        "\" already keeps an earlier one, so this text is only logged: " + old);
            } else if (!store.SetString(kSelectedDataUnreadable, old)) {
                engine::Debug::LogError("DataMgr: could not keep the unreadable \"SelectedData\" under \"" +
                                        std::string(kSelectedDataUnreadable) +
                                        "\"; the new list is not written, so nothing stored is lost");
                // Leaving before the write below is what protects the old text, whose only copy is
                // still under the main key.
                return false;
            } else {
                engine::Debug::LogWarning("DataMgr: unreadable \"SelectedData\" (" + why + ") kept under \"" +
                                          std::string(kSelectedDataUnreadable) +
                                          "\" before the new list is written");
            }
        }
    }
    if (store.SetString(kSelectedData, data.ToJson())) return true;
    // A safety copy made just above remains. The next attempt finds the same text under both keys
    // and goes on without another warning.
    engine::Debug::LogError(
        "DataMgr: could not store the unlock list under \"SelectedData\"; the stored list "
        "stays as it was");
    return false;
}

}  // namespace game
