#pragma once
// The player's durable settings and progress, over the settings store: the sound and music
// switches, the guide flags, the diamond balance, the seven ammunition counts and the unlock list.
//
//   if (DataMgr::Sound()) ...;
//   DataMgr::SetDiamondNum(DataMgr::DiamondNum() + 10);   // written to the store at once
//
// Every write goes to the store immediately (the store commits it); DataMgr never asks for a
// flush. A write the store refuses is logged as an error and changes nothing: the getters go on
// answering the stored value, so the game never shows progress that would be lost. Counts are re-read from
// the store on every get, so a write that went to the store directly under the same key is seen at once.
// Flags are read once and then cached. The single instance lives on a persistent scene object "DataMgr" made
// at the first use (a Runtime must exist).
//
// Stored keys (integers unless said otherwise):
//   "Sound", "Music", "CityGuided", "BurstGuided", "FlyCarGuided"   1 = on (default 1)
//   "CityGuidedGroup1", "CityGuidedGroup2", "CityGuidedGroup3"       1 = done (default 0)
//   "DiamondNum"                                                     default 0
//   "RifleBulletNum" 350, "HeavyBulletNum" 50, "HighExplosiveNum" 30, "EnergyBulletNum" 100,
//   "DarkMatterBulletNum" 50, "TankBulletNum" 30, "PlaneBulletNum" 50 (defaults)
//   "SelectedData"               string: the unlock list as JSON (default the JSON of an empty list)
//   "SelectedData_Unreadable"    string: the first unreadable "SelectedData" text found by a write,
//                                kept for inspection and never overwritten by a later one

#include <string_view>

#include "engine/scene/Component.h"
#include "game/core/data/SandboxSelectedData.h"

namespace game {

class DataMgr final : public engine::Component {
public:
    /// The instance; the first call makes the persistent object "DataMgr" that holds it.
    static DataMgr& Instance();

    /// Seconds until a collected pick-up holder offers its reward again. Not stored.
    static inline int HolderCD = 45;
    /// Index of the mode last chosen on the mode screen; 1 at every launch. Not stored.
    static inline int GameModeSelected = 1;

    // ---- switches and guide flags (stored 1/0; any stored value but 1 reads false) ----
    static bool Sound();
    static void SetSound(bool on);
    /// Background music. Setting it also starts (true) or stops (false) the background track
    /// through the music partner (IMusicPartner, the sound service), only once the store took it;
    /// with no music partner alive, setting it only stores the switch.
    static bool Music();
    static void SetMusic(bool on);
    static bool CityGuided();
    static void SetCityGuided(bool value);
    static bool CityGuidedGroup1();
    static void SetCityGuidedGroup1(bool value);
    static bool CityGuidedGroup2();
    static void SetCityGuidedGroup2(bool value);
    static bool CityGuidedGroup3();
    static void SetCityGuidedGroup3(bool value);
    static bool BurstGuided();
    static void SetBurstGuided(bool value);
    static bool FlyCarGuided();
    static void SetFlyCarGuided(bool value);

    // ---- counts (no clamping: callers check balances before they spend); a set answers true when
    // the store took the value ----
    static int DiamondNum();
    static bool SetDiamondNum(int value);
    static int RifleBulletNum();
    static bool SetRifleBulletNum(int value);
    static int HeavyBulletNum();
    static bool SetHeavyBulletNum(int value);
    static int HighExplosiveNum();
    static bool SetHighExplosiveNum(int value);
    static int EnergyBulletNum();
    static bool SetEnergyBulletNum(int value);
    static int DarkMatterBulletNum();
    static bool SetDarkMatterBulletNum(int value);
    static int TankBulletNum();
    static bool SetTankBulletNum(int value);
    static int PlaneBulletNum();
    static bool SetPlaneBulletNum(int value);

    /// A new record parsed from "SelectedData" (an empty list when the key is absent). Stored text
    /// that cannot be read gives an empty list and a warning, and is left in the store.
    static SandboxSelectedData GetSelectedData();
    /// Writes the JSON of `data` to "SelectedData"; true when the store took it (a refused write
    /// logs an error). Text found there that is unreadable, wholly or in some entries, is first kept
    /// under "SelectedData_Unreadable" (with a warning), so that nothing stored is silently lost; when
    /// that copy cannot be written the list is not written. An earlier copy already kept there stays:
    /// the newer unreadable text is then written into the log line instead of over it.
    static bool SetSelectedData(const SandboxSelectedData& data);

    DataMgr();

    // Cached switch values; -1 = not yet read.
    int soundValue = -1, musicValue = -1;
    int cityGuided = -1, cityGuidedGroup1 = -1, cityGuidedGroup2 = -1, cityGuidedGroup3 = -1;
    int burstGuided = -1, flyCarGuided = -1;
    // Last read or written counts.
    int diamondNum = 0;
    int rifleBulletNum = 0, heavyBulletNum = 0, highExplosiveNum = 0, energyBulletNum = 0;
    int darkMatterBulletNum = 0, tankBulletNum = 0, planeBulletNum = 0;

private:
    static bool GetFlag(int DataMgr::*field, std::string_view key, int defaultValue);
    /// Writes `value` under `key`; false (with an error line) when the store refused it.
    static bool Store(std::string_view key, int value);
    static bool SetFlag(int DataMgr::*field, std::string_view key, bool value);
    static int GetCount(int DataMgr::*field, std::string_view key, int defaultValue);
    static bool SetCount(int DataMgr::*field, std::string_view key, int value);
};

}  // namespace game
