// The catalogue the game ships: it reads cleanly, every weapon, ammunition kind and vehicle model of
// the game has its entry, keys are unique, every name is a text in both languages, and buildings and
// pictures name what the build generates.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/atlas/SpriteAtlas.h"
#include "game/core/localization/LangTable.h"
#include "game/player/weapons/WeaponTypes.h"
#include "game/sandbox/catalogue/SandboxItemDataContainer.h"
#include "tests/support/TestSupport.h"

using engine::LogCapture;
using game::SandboxItemDataContainer;
using game::SandboxType;

namespace {

// The weapons by the names of their enumerators (None has no cell) and the vehicle models as the game
// names them.
const char* const kWeapons[] = {"GravityGun",      "Hammer",  "Ak",
                                "Stinger",         "Hand",    "PortalGun",
                                "Explosive",       "TNT",     "Bomb",
                                "LaserGun",        "Tank",    "BoxingGloves",
                                "Drill",           "Mine",    "Syringer_Magnify",
                                "Syringer_Reduce", "Plane",   "AirClaw",
                                "FiretipSpear",    "Sword_1", "Sword_2",
                                "Sword_3"};
const char* const kVehicleModels[] = {"法拉吉普", "吉普车",     "豪华轿车", "半挂卡车", "翻斗车",
                                      "装甲车",   "越野车",     "面包车",   "宽体车",   "坦克",
                                      "电磁坦克", "武装直升机", "战斗机"};

std::string Folded(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

class ShippedCatalogue : public testing::Test {
protected:
    ShippedCatalogue() : previousRoot(engine::Resources::Root()) {
        engine::Resources::SetRoot(testing_support::AssetsDir());
        LogCapture log;
        catalogue = SandboxItemDataContainer::Load();
        loadLines = log.Lines();
    }
    ~ShippedCatalogue() override { engine::Resources::SetRoot(previousRoot); }

    std::filesystem::path previousRoot;
    std::shared_ptr<SandboxItemDataContainer> catalogue;
    std::vector<engine::LogLine> loadLines;
};

TEST_F(ShippedCatalogue, ReadsWithoutAWarningAndFillsEveryList) {
    for (const engine::LogLine& l : loadLines)
        ADD_FAILURE() << "loading logged: " << l.text;
    for (int t = 0; t < game::kSandboxTypeCount; ++t)
        EXPECT_FALSE(catalogue->ItemsOf(SandboxType(t))->empty())
            << SandboxItemDataContainer::ListName(SandboxType(t));
}

TEST_F(ShippedCatalogue, EveryWeaponAmmunitionKindAndVehicleModelHasItsEntry) {
    LogCapture log;
    for (const char* w : kWeapons)
        EXPECT_TRUE(catalogue->FindSandboxItemDataByPrefabName(SandboxType::Weapon, w)) << w;
    // Every ammunition kind but 无, keyed by its enumerator's name as the cells look it up.
    constexpr int kAmmoKinds = 7;
    for (int t = 1; t <= kAmmoKinds; ++t) {
        const std::string a = game::WeaponBulletTypeName(game::WeaponBulletType(t));
        const auto d = catalogue->FindSandboxItemDataByPrefabName(SandboxType::Ammo, a);
        ASSERT_TRUE(d) << a;
        EXPECT_EQ(d->itemName, a) << "an ammunition cell is named after its kind";
    }
    // Each vehicle model is the display name of exactly one vehicle template.
    std::map<std::string, int> models;
    for (const auto& v : catalogue->vehicleItems)
        ++models[v->data.itemName];
    for (const char* m : kVehicleModels)
        EXPECT_EQ(models[m], 1) << m;
    EXPECT_EQ(catalogue->vehicleItems.size(), std::size(kVehicleModels));
    EXPECT_EQ(catalogue->weaponItems.size(), std::size(kWeapons));
    EXPECT_EQ(catalogue->ammoItems.size(), size_t(kAmmoKinds));
}

TEST_F(ShippedCatalogue, EveryKeyIsUniqueAndEveryNameIsATextInBothLanguages) {
    const std::optional<std::string> text = engine::Resources::LoadText("My/lang");
    ASSERT_TRUE(text);
    const game::LangTable lang = game::ParseLangTable(*text, "My/lang");
    EXPECT_EQ(lang.skipped, 0) << "the text table repeats a key or has a broken line";

    // Template names are global (the object pool keys on them), so a key is unique over every list.
    std::map<std::string, std::string> seen;
    for (const game::SandboxItemDataObject* o : catalogue->GetAllItems()) {
        const game::SandboxItemData& d = o->data;
        const auto [at, fresh] = seen.emplace(Folded(d.prefabName), d.prefabName);
        EXPECT_TRUE(fresh) << d.prefabName << " repeats " << at->second;
        const auto zh = lang.zh.find(d.itemName);
        const auto en = lang.en.find(d.itemName);
        EXPECT_TRUE(zh != lang.zh.end() && !zh->second.empty())
            << d.prefabName << ": no Chinese text " << d.itemName;
        EXPECT_TRUE(en != lang.en.end() && !en->second.empty())
            << d.prefabName << ": no English text " << d.itemName;
        EXPECT_FALSE(d.menuSprite.empty()) << d.prefabName;
        EXPECT_FALSE(d.bottomRailSprite.empty()) << d.prefabName;
    }
}

TEST_F(ShippedCatalogue, BuildingsWeaponsAndVehiclesShowTheirGeneratedPictures) {
    const auto atlas = engine::ui::SpriteAtlas::Load("UI/ui", nullptr);
    ASSERT_TRUE(atlas->Loaded());
    const std::vector<std::string> names = atlas->Names();
    // A build without GL leaves the rendered item pictures out of the atlas (with a warning).
    const bool pictures = std::any_of(names.begin(), names.end(),
                                      [](const std::string& n) { return n.starts_with("item_Building"); });
    for (const auto& b : catalogue->buildingItems) {
        const std::string model = "Buildings/" + b->data.prefabName + ".vox";
        EXPECT_TRUE(engine::Resources::RawFiles().Exists(model)) << model;
        if (pictures) {
            EXPECT_TRUE(atlas->Has(b->data.menuSprite)) << b->data.menuSprite;
        }
    }
    // Every weapon and vehicle cell shows a picture rendered from its generated model.
    if (!pictures) GTEST_SKIP() << "the atlas was built without GL, so it has no item pictures";
    for (const auto* list : {&catalogue->weaponItems, &catalogue->vehicleItems})
        for (const auto& item : *list) {
            EXPECT_TRUE(atlas->Has(item->data.menuSprite))
                << item->data.prefabName << ": " << item->data.menuSprite;
            EXPECT_TRUE(atlas->Has(item->data.bottomRailSprite))
                << item->data.prefabName << ": " << item->data.bottomRailSprite;
        }
}

}  // namespace
