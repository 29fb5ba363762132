// Catalogue look-ups (case, "(Clone)", copies against shared records), the numbers and platform rules
// of the item cells, unreadable entries and files, and loading once per run.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/sandbox/catalogue/SandboxItemDataContainer.h"
#include "tests/support/TestSupport.h"

using engine::LogCapture;
using engine::LogLevel;
using game::CurrentPlatform;
using game::SandboxItemData;
using game::SandboxItemDataContainer;
using game::SandboxType;

namespace {

// Sets only the key and the name; all other members keep the defaults of a new record, so a test
// changes just what it is about.
SandboxItemData Record(std::string key, std::string name = "名字") {
    SandboxItemData d;
    d.prefabName = std::move(key);
    d.itemName = std::move(name);
    return d;
}

/// A small catalogue: one list with two records whose keys differ only in case, and one of each
/// other kind the look-ups are asked about.
SandboxItemDataContainer Small() {
    SandboxItemDataContainer c;
    // The order of these two is relied on below: "Ak" comes first and so hides "AK" from look-ups,
    // and the copy test reads the first record directly as weaponItems[0].
    c.Add(SandboxType::Weapon, Record("Ak", "AK步枪"));
    c.Add(SandboxType::Weapon, Record("AK", "second AK"));
    c.Add(SandboxType::Weapon, Record("Sword_1", "无铭刀_木偶"));
    c.Add(SandboxType::Ammo, Record("步枪子弹", "步枪子弹"));
    c.Add(SandboxType::Enemy, Record("EnemyImp", "小恶魔"));
    c.Add(SandboxType::Paper, Record("PaperBoy", "纸片男孩"));
    return c;
}

TEST(Catalogue, LooksUpByKeyIgnoringCaseInTheListOfItsType) {
    SandboxItemDataContainer c = Small();
    // Only case is forgiven. A trailing blank or a mere prefix of a key does not match, and a key
    // is not searched for in the lists of other types: "Ak" exists as a weapon but is missing as
    // an enemy. A type outside the range gets its own message, which gives the number instead of
    // the key.
    const struct {
        SandboxType type;
        const char* key;
        const char* found;  // itemName of the record found; nullptr: none
        const char* error;  // the error line when none is found
    } cases[] = {
        {SandboxType::Weapon, "Ak", "AK步枪", nullptr},
        {SandboxType::Weapon, "AK", "AK步枪", nullptr},  // the first match in list order wins
        {SandboxType::Weapon, "aK", "AK步枪", nullptr},
        {SandboxType::Weapon, "SWORD_1", "无铭刀_木偶", nullptr},
        {SandboxType::Ammo, "步枪子弹", "步枪子弹", nullptr},
        {SandboxType::Weapon, "Ak ", nullptr, "未在类型 Weapon 中找到 prefabName 为 \"Ak \" 的数据项！"},
        {SandboxType::Weapon, "A", nullptr, "未在类型 Weapon 中找到 prefabName 为 \"A\" 的数据项！"},
        {SandboxType::Enemy, "Ak", nullptr, "未在类型 Enemy 中找到 prefabName 为 \"Ak\" 的数据项！"},
        {SandboxType::Allies, "EnemyImp", nullptr,
         "未在类型 Allies 中找到 prefabName 为 \"EnemyImp\" 的数据项！"},
        {SandboxType::Ammo, "", nullptr, "未在类型 Ammo 中找到 prefabName 为 \"\" 的数据项！"},
        {SandboxType(7), "Ak", nullptr, "无效的 SandboxType 类型: 7"},
        {SandboxType(-1), "Ak", nullptr, "无效的 SandboxType 类型: -1"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.key) + " in " + game::SandboxTypeName(k.type));
        // Runs each row through both look-ups, the one that returns a copy and the one that
        // returns the shared record, because they must agree on what they find and on what they
        // log.
        for (bool shared : {false, true}) {
            // A new capture for each pass keeps the line count to a single look-up.
            LogCapture log;
            // Declared outside the branch because got points into it; inside the else block the
            // copy would be destroyed before the checks read it.
            std::optional<SandboxItemData> copy;
            const SandboxItemData* got = nullptr;
            if (shared) {
                got = c.FindTrueSandboxItemDataByPrefabName(k.type, k.key);
            } else {
                copy = c.FindSandboxItemDataByPrefabName(k.type, k.key);
                got = copy ? &*copy : nullptr;
            }
            if (k.found) {
                ASSERT_NE(got, nullptr);
                EXPECT_EQ(got->itemName, k.found);
                EXPECT_TRUE(log.Lines().empty());
            } else {
                EXPECT_EQ(got, nullptr);
                // A miss logs exactly one line. A look-up that reported it at two levels, or once
                // for each record it passed, would fail here.
                ASSERT_EQ(log.Lines().size(), 1u);
                EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
                EXPECT_EQ(log.Lines()[0].text, k.error);
            }
        }
    }
}

// The suffix is removed once, only from the end and only in this exact spelling. "(clone)" in
// lower case stays, and so does a blank before the suffix, so "EnemyImp (Clone)" becomes a key
// with a trailing blank, which the look-up would not match.
TEST(Catalogue, AUnitIsLookedUpUnderTheNameOfItsTemplate) {
    const struct {
        const char* objectName;
        const char* key;
    } cases[] = {
        {"EnemyImp(Clone)", "EnemyImp"},
        {"EnemyImp", "EnemyImp"},
        {"EnemyImp(Clone)(Clone)", "EnemyImp(Clone)"},  // one suffix only, as one instantiation adds
        {"EnemyImp (Clone)", "EnemyImp "},
        {"EnemyImp(clone)", "EnemyImp(clone)"},
        {"(Clone)EnemyImp", "(Clone)EnemyImp"},
        {"(Clone)", ""},
        {"", ""},
    };
    for (const auto& k : cases)
        EXPECT_EQ(game::PrefabNameOf(k.objectName), k.key) << k.objectName;

    // Chains the two steps as a caller does. The suffix is case-sensitive but the key is not, so
    // "enemyimp" passes through unchanged and still finds EnemyImp.
    const SandboxItemDataContainer c = Small();
    LogCapture log;
    EXPECT_TRUE(c.FindSandboxItemDataByPrefabName(SandboxType::Enemy, game::PrefabNameOf("EnemyImp(Clone)")));
    EXPECT_TRUE(c.FindSandboxItemDataByPrefabName(SandboxType::Enemy, game::PrefabNameOf("enemyimp")));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(Catalogue, CopiesAreIndependentAndSharedRecordsChangeWhatLaterCopiesStartWith) {
    SandboxItemDataContainer c = Small();
    // Writes straight into the catalogue through the pointer, so every copy taken from here on
    // starts with the reward flag set.
    c.FindTrueSandboxItemDataByPrefabName(SandboxType::Weapon, "Ak")->reward = true;

    std::optional<SandboxItemData> a = c.FindSandboxItemDataByPrefabName(SandboxType::Weapon, "Ak");
    std::optional<SandboxItemData> b = c.FindSandboxItemDataByPrefabName(SandboxType::Weapon, "ak");
    ASSERT_TRUE(a && b);
    // Changing one copy must reach neither the other copy nor the catalogue. Both are checked,
    // since a shared buffer or a returned reference would show in only one of them.
    a->reward = false;
    a->itemName = "changed";
    EXPECT_TRUE(b->reward);
    EXPECT_EQ(b->itemName, "AK步枪");
    EXPECT_TRUE(c.FindSandboxItemDataByPrefabName(SandboxType::Weapon, "Ak")->reward);
    EXPECT_TRUE(c.weaponItems[0]->data.reward);

    // The shared record is one object for every caller; a purchase on it unlocks every later copy
    // but leaves copies taken before alone.
    SandboxItemData* s1 = c.FindTrueSandboxItemDataByPrefabName(SandboxType::Weapon, "Ak");
    // Asks for "AK", which has a record of its own at index 1, and still gets the record at index
    // 0, because the first match that ignores case wins.
    SandboxItemData* s2 = c.FindTrueSandboxItemDataByPrefabName(SandboxType::Weapon, "AK");
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(s1, s2);
    // The pointer leads into the list's own entry, not to a cached duplicate, so it is usable only
    // as long as that entry exists.
    EXPECT_EQ(s1, &c.weaponItems[0]->data);
    s1->reward = false;
    EXPECT_FALSE(s2->reward);
    EXPECT_FALSE(c.FindSandboxItemDataByPrefabName(SandboxType::Weapon, "Ak")->reward);
    // This copy was taken while the flag was still set, and it keeps that value after the
    // purchase. Code that holds a copy has to look the record up again to see the change.
    EXPECT_TRUE(b->reward);

    // The list object's Clone is the same kind of copy.
    SandboxItemData cl = c.weaponItems[0]->Clone();
    cl.diamond = true;
    EXPECT_FALSE(c.weaponItems[0]->data.diamond);

    // Every entry, in list order.
    const std::vector<game::SandboxItemDataObject*> all = c.GetAllItems();
    std::vector<std::string> keys;
    for (const auto* o : all)
        keys.push_back(o->data.prefabName);
    // The lists come one after another by type, whatever the order of adding: PaperBoy was added
    // last and comes out first. Within a list the order of adding is kept, so "Ak" stays ahead of
    // "AK".
    EXPECT_EQ(keys, (std::vector<std::string>{"PaperBoy", "EnemyImp", "Ak", "AK", "Sword_1", "步枪子弹"}));
}

// The defaults matter beyond new records: a member left out of the catalogue file takes its value
// from here, so changing one changes every entry that does not state it.
TEST(Catalogue, ADefaultRecordHasTheDocumentedValues) {
    const SandboxItemData d;
    EXPECT_EQ(d.prefabName, "SandboxPrefabName");
    EXPECT_EQ(d.itemName, "SandboxItemName");
    EXPECT_EQ(d.health, 100);
    // Exact comparison is fine for these floats, since 10 and 1 have exact binary forms.
    EXPECT_EQ(d.atkRange, 10.0f);
    EXPECT_EQ(d.atkDamage, 50);
    EXPECT_EQ(d.atkTimer, 1.0f);
    EXPECT_EQ(d.quality, game::SandboxItemQuality::R);
    EXPECT_FALSE(d.showName || d.reward || d.once || d.purchase || d.diamond || d.isSpecial || d.isTTSpecial);
    EXPECT_EQ(d.purchasePrice + d.diamondPrice + d.menuPrice, 0);
}

TEST(Catalogue, CellsShowAttackTimesTenThousandAndDefenceTimesOneThousand) {
    // The product has to be formed in a type wider than the stored 32 bits: 300000 times 10000 is
    // 3000000000, above the 32-bit limit of 2147483647. Widening after the multiplication would be
    // too late. Negative values are scaled like the rest and keep their sign.
    const struct {
        int32_t atkDamage, health;
        const char *attack, *defense;
    } cases[] = {
        {0, 0, "0", "0"},
        {3, 250, "30000", "250000"},
        {50, 100, "500000", "100000"},
        {-2, -1, "-20000", "-1000"},
        {300000, 5000000, "3000000000", "5000000000"},  // beyond 32 bits: shown as itself, not wrapped
    };
    for (const auto& k : cases) {
        SandboxItemData d;
        d.atkDamage = k.atkDamage;
        d.health = k.health;
        EXPECT_EQ(game::AttackNumberText(d), k.attack) << k.atkDamage;
        EXPECT_EQ(game::DefenseNumberText(d), k.defense) << k.health;
    }
}

// The two flags work separately and either one is enough to hide a cell. isSpecial hides it on TT,
// WX and OPPORPK, isTTSpecial on TT alone. On Other nothing is hidden, even with both flags set,
// and a cell without flags is shown on TT as well.
TEST(Catalogue, PlatformFlagsHideInGameCells) {
    const struct {
        bool isSpecial, isTTSpecial;
        CurrentPlatform platform;
        bool hidden;
    } cases[] = {
        {true, true, CurrentPlatform::TT, true},       {true, false, CurrentPlatform::Other, false},
        {true, false, CurrentPlatform::TT, true},      {true, false, CurrentPlatform::WX, true},
        {true, false, CurrentPlatform::OPPORPK, true}, {false, true, CurrentPlatform::TT, true},
        {false, true, CurrentPlatform::WX, false},     {false, true, CurrentPlatform::Other, false},
        {true, true, CurrentPlatform::Other, false},   {false, false, CurrentPlatform::TT, false},
        {false, false, CurrentPlatform::Other, false},
    };
    for (const auto& k : cases) {
        SandboxItemData d;
        d.isSpecial = k.isSpecial;
        d.isTTSpecial = k.isTTSpecial;
        EXPECT_EQ(game::HiddenOnPlatform(d, k.platform), k.hidden)
            << "isSpecial " << k.isSpecial << " isTTSpecial " << k.isTTSpecial << " platform "
            << int(k.platform);
    }
}

// Ties together the tables that are kept by type: the name used in log lines, the label shown to
// the player and the list name used in the file. A new type needs an entry in each. An invalid
// type is named by its number, so a message about it still says what was asked for.
TEST(Catalogue, TypesHaveTheirNamesLabelsAndLists) {
    const struct {
        SandboxType type;
        const char *name, *label, *list;
    } cases[] = {
        {SandboxType::Paper, "Paper", "纸片人", "paperItems"},
        {SandboxType::Enemy, "Enemy", "敌人", "enemyItems"},
        {SandboxType::Allies, "Allies", "盟友", "alliesItems"},
        {SandboxType::Vehicle, "Vehicle", "载具", "vehicleItems"},
        {SandboxType::Building, "Building", "建筑", "buildingItems"},
        {SandboxType::Weapon, "Weapon", "武器", "weaponItems"},
        {SandboxType::Ammo, "Ammo", "弹药", "ammoItems"},
        {SandboxType(9), "9", "", ""},
    };
    SandboxItemDataContainer c;
    for (const auto& k : cases) {
        EXPECT_EQ(game::SandboxTypeName(k.type), k.name);
        EXPECT_EQ(game::SandboxTypeLabel(k.type), k.label);
        // Compares the characters, since ListName gives a C string and a plain equality check
        // would compare addresses.
        EXPECT_STREQ(SandboxItemDataContainer::ListName(k.type), k.list);
        // A list exists for exactly the types that IsSandboxType accepts, so either test can guard
        // the other.
        EXPECT_EQ(c.ItemsOf(k.type) != nullptr, game::IsSandboxType(k.type)) << k.name;
    }
    LogCapture log;
    // A refused record goes nowhere: the call returns null, logs the bad number and leaves all the
    // lists as they were.
    EXPECT_EQ(c.Add(SandboxType(9), Record("X")), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "无效的 SandboxType 类型: 9"));
    EXPECT_TRUE(c.GetAllItems().empty());
}

// Gives each member a value other than its default, so a member the reader forgot would differ
// from the expected record. The tier may be written by name or by number: "SSR" in the first
// entry, 3 for SHR in the second.
TEST(CatalogueFile, ReadsEveryMemberOfARecord) {
    // Set up before the file is read, so that a warning raised during reading is seen.
    LogCapture log;
    const SandboxItemDataContainer c = SandboxItemDataContainer::FromJson(R"({
        "alliesItems": [{"prefabName": "AlliesSniper", "itemName": "狙击手", "health": 150, "atkRange": 60.5,
                         "atkDamage": 60, "atkTimer": 3, "quality": "SSR", "menuSprite": "item_a",
                         "bottomRailSprite": "item_b", "showName": true, "reward": true, "once": true,
                         "purchase": true, "diamond": true, "purchasePrice": 700, "diamondPrice": 12,
                         "menuPrice": 9, "isSpecial": true, "isTTSpecial": true}],
        "ammoItems": [{"prefabName": "暗物质", "quality": 3}]
    })");
    EXPECT_TRUE(log.Lines().empty());
    ASSERT_EQ(c.alliesItems.size(), 1u);
    SandboxItemData want;
    want.prefabName = "AlliesSniper";
    want.itemName = "狙击手";
    want.health = 150;
    want.atkRange = 60.5f;
    want.atkDamage = 60;
    // The file gives this as a whole number although the member is a float; the reader must accept
    // that, while a fraction for a whole-number member is refused in the next test.
    want.atkTimer = 3;
    want.quality = game::SandboxItemQuality::SSR;
    want.menuSprite = "item_a";
    want.bottomRailSprite = "item_b";
    want.showName = want.reward = want.once = want.purchase = want.diamond = true;
    want.purchasePrice = 700;
    want.diamondPrice = 12;
    want.menuPrice = 9;
    want.isSpecial = want.isTTSpecial = true;
    // Compares the whole record at once. The float members can be compared exactly because 60.5
    // and 3 have exact binary forms.
    EXPECT_EQ(c.alliesItems[0]->data, want);
    // Members left out keep their defaults.
    ASSERT_EQ(c.ammoItems.size(), 1u);
    SandboxItemData ammo;
    ammo.prefabName = "暗物质";
    ammo.quality = game::SandboxItemQuality::SHR;
    EXPECT_EQ(c.ammoItems[0]->data, ammo);
}

// One bad member drops its whole entry but not its neighbours: with a health of "100" in quotes, A
// is left out and B is kept. An unknown member or a repeated key only brings a warning and the
// entry stays.
TEST(CatalogueFile, AnUnreadableEntryIsLeftOutWithAWarningNamingIt) {
    // The range rows sit just past the edges. 4294967296 is 2 to the power 32, which cut to 32
    // bits would read as a price of 0; -2147483649 is one below the smallest 32-bit number, which
    // itself is accepted; and 1e300 is far above the largest float, about 3.4e38.
    const struct {
        const char* what;
        const char* json;
        std::vector<std::string> kept;  // keys of enemyItems after loading
        const char* line;               // a warning that must be logged; nullptr: none at all
    } cases[] = {
        {"a good pair", R"({"enemyItems":[{"prefabName":"A"},{"prefabName":"B"}]})", {"A", "B"}, nullptr},
        {"not an object",
         R"({"enemyItems":[{"prefabName":"A"}, 5]})",
         {"A"},
         "enemyItems[1] left out: not an object"},
        {"a number as text",
         R"({"enemyItems":[{"prefabName":"A","health":"100"},{"prefabName":"B"}]})",
         {"B"},
         "enemyItems[0] (\"A\") left out: \"health\" is not a whole number"},
        {"a fraction for a whole number",
         R"({"enemyItems":[{"prefabName":"A","atkDamage":1.5}]})",
         {},
         "enemyItems[0] (\"A\") left out: \"atkDamage\" is not a whole number"},
        {"beyond 32 bits",
         R"({"enemyItems":[{"prefabName":"A","diamondPrice":4294967296}]})",
         {},
         "\"diamondPrice\" is out of range"},
        {"below 32 bits",
         R"({"enemyItems":[{"prefabName":"A","menuPrice":-2147483649}]})",
         {},
         "\"menuPrice\" is out of range"},
        {"the smallest 32-bit number",
         R"({"enemyItems":[{"prefabName":"A","menuPrice":-2147483648}]})",
         {"A"},
         nullptr},
        {"a float beyond float",
         R"({"enemyItems":[{"prefabName":"A","atkRange":1e300}]})",
         {},
         "\"atkRange\" is out of range"},
        {"a number for a flag",
         R"({"enemyItems":[{"prefabName":"A","reward":1}]})",
         {},
         "\"reward\" is not true or false"},
        {"an unknown tier",
         R"({"enemyItems":[{"prefabName":"A","quality":"UR"}]})",
         {},
         "\"quality\" is not R, SR, SSR or SHR"},
        {"a tier number beyond the tiers",
         R"({"enemyItems":[{"prefabName":"A","quality":4}]})",
         {},
         "\"quality\" is not R, SR, SSR or SHR"},
        {"a number for a name", R"({"enemyItems":[{"prefabName":7}]})", {}, "\"prefabName\" is not a text"},
        {"no key",
         R"({"enemyItems":[{"itemName":"小恶魔"}]})",
         {},
         "enemyItems[0] left out: no prefabName to look it up by"},
        {"an empty key", R"({"enemyItems":[{"prefabName":""}]})", {}, "no prefabName to look it up by"},
        {"an unknown member is ignored",
         R"({"enemyItems":[{"prefabName":"A","heatlh":5}]})",
         {"A"},
         "enemyItems[0] (\"A\"): unknown member \"heatlh\" ignored"},
        {"a repeated key is kept, the first wins",
         R"({"enemyItems":[{"prefabName":"A"},{"prefabName":"a"}]})",
         {"A", "a"},
         "enemyItems[1] (\"a\") repeats an earlier key"},
        {"a list that is no list",
         R"({"enemyItems":{"prefabName":"A"}})",
         {},
         "\"enemyItems\" is not a list"},
        {"an unknown list",
         R"({"enemyItem":[{"prefabName":"A"}]})",
         {},
         "unknown list \"enemyItem\" ignored"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        LogCapture log;
        // The second argument names the source. It is put in front of each warning, so a line in
        // the log can be traced to its file.
        const SandboxItemDataContainer c = SandboxItemDataContainer::FromJson(k.json, "test-catalogue");
        std::vector<std::string> kept;
        for (const auto& o : c.enemyItems)
            kept.push_back(o->data.prefabName);
        EXPECT_EQ(kept, k.kept);
        if (k.line) {
            EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("test-catalogue: ")))
                << "the warning names the file";
            EXPECT_TRUE(log.Contains(LogLevel::Warning, k.line)) << k.line;
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
        // Trouble with an entry or a list stays at the warning level. Errors are for a file that
        // cannot be used at all, as in the next test.
        EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
    }
    // The first of two keys that differ in case is the one found.
    LogCapture log;
    const SandboxItemDataContainer c = SandboxItemDataContainer::FromJson(
        R"({"enemyItems":[{"prefabName":"A","health":1},{"prefabName":"a","health":2}]})");
    // The second record matches "a" letter for letter, yet the first one with health 1 is
    // returned: an exact match gets no preference over an earlier one that differs in case.
    EXPECT_EQ(c.FindSandboxItemDataByPrefabName(SandboxType::Enemy, "a")->health, 1);
}

// The file is refused as a whole when it is cut short, when its top level is an array, a text or
// null, or when it holds a byte that is not valid UTF-8. That last case is not treated as one bad
// entry, although the byte sits inside a single key. The caller still gets a usable, empty
// catalogue.
TEST(CatalogueFile, AnUnreadableFileGivesAnEmptyCatalogueAndAnError) {
    for (const char* text : {"", "{\"enemyItems\":[", "[{\"prefabName\":\"A\"}]", "\"enemyItems\"", "null",
                             "{\"enemyItems\":[{\"prefabName\":\"\xff\"}]}"}) {
        SCOPED_TRACE(text);
        LogCapture log;
        const SandboxItemDataContainer c = SandboxItemDataContainer::FromJson(text, "test-catalogue");
        EXPECT_TRUE(c.GetAllItems().empty());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "test-catalogue: "));
    }
}

// Points the resource root at a temporary folder for the length of one test. The old root is saved
// before the constructor body changes it, and the destructor body restores it before the members
// are destroyed, so the root does not name a deleted folder.
class CatalogueLoad : public testing::Test {
protected:
    CatalogueLoad() : previousRoot(engine::Resources::Root()) { engine::Resources::SetRoot(assets.Path()); }
    ~CatalogueLoad() override { engine::Resources::SetRoot(previousRoot); }
    void Write(const std::string& text) {
        // Opening a file for writing does not create missing folders, so this has to come first.
        std::filesystem::create_directories(assets.Path() / "SandboxData");
        // The stream is a temporary, so the text is flushed and the file closed by the end of the
        // statement and a Load right after it sees everything. Opening it again discards the old
        // content, which lets a second Write replace the file. Binary mode keeps the bytes as
        // given.
        std::ofstream(assets.Path() / "SandboxData" / "SandboxItemDataContainer.json", std::ios::binary)
            << text;
    }
    testing_support::TempDir assets{"rubble-catalogue"};
    std::filesystem::path previousRoot;
};

// No Write is called here, so the folder is empty. A missing file must still give a catalogue
// object, so callers need no null check and simply find nothing in it.
TEST_F(CatalogueLoad, AMissingFileGivesAnEmptyCatalogueWithOneErrorLine) {
    LogCapture log;
    std::shared_ptr<SandboxItemDataContainer> c = SandboxItemDataContainer::Load();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->GetAllItems().empty());
    EXPECT_EQ(log.Count("SandboxData/SandboxItemDataContainer"), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SandboxData/SandboxItemDataContainer"));
    // Look-ups on it fail as for any absent key.
    EXPECT_FALSE(c->FindSandboxItemDataByPrefabName(SandboxType::Weapon, "Ak"));
    // The empty catalogue is the run's: asking again neither reads nor logs again.
    log.Clear();
    // The same object comes back, so a failed read is kept like a good one and is not tried again.
    EXPECT_EQ(SandboxItemDataContainer::Load(), c);
    EXPECT_TRUE(log.Lines().empty());
}

// Purchases made in the menu live only in the shared record in memory. If the next scene read the
// file again, it would get a new catalogue in which the weapon is locked once more.
TEST_F(CatalogueLoad, TheCatalogueIsReadOncePerRunAndSharedRecordsCarryAcrossScenes) {
    Write(R"({"weaponItems":[{"prefabName":"Ak","diamond":true}]})");
    std::shared_ptr<SandboxItemDataContainer> menu = SandboxItemDataContainer::Load();
    ASSERT_EQ(menu->weaponItems.size(), 1u);
    // A main-menu purchase clears the lock on the shared record ...
    menu->FindTrueSandboxItemDataByPrefabName(SandboxType::Weapon, "AK")->diamond = false;
    // ... and the file changing afterwards is not read again: the next scene's manager gets the same
    // catalogue, and its cells start unlocked.
    Write(R"({"weaponItems":[{"prefabName":"Ak","diamond":true},{"prefabName":"Hammer"}]})");
    // The file now differs from memory in two ways, so a second read could not go unnoticed: the
    // diamond flag would be true again and the list would hold two weapons instead of one.
    std::shared_ptr<SandboxItemDataContainer> scene = SandboxItemDataContainer::Load();
    EXPECT_EQ(scene, menu);
    EXPECT_FALSE(scene->FindSandboxItemDataByPrefabName(SandboxType::Weapon, "Ak")->diamond);
    EXPECT_EQ(scene->weaponItems.size(), 1u);
}

}  // namespace
