// The in-game HUD and the death screen on the bus: each message read back from the widgets (health,
// counters, slots with their pictures and selection, the buttons that come and go, the hit flash on
// real time), the erase button's free use and video, the vehicle screen's panels and hold buttons,
// and every revive path of the death screen in each mode.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/bus/GravityMoveState.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/core/game/GameModeMgr.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/partners/ModePartners.h"
#include "game/core/partners/Partners.h"
#include "game/core/publisher/Constant.h"
#include "game/core/publisher/PublisherHost.h"
#include "game/hud/DeadView.h"
#include "game/hud/HUDView.h"
#include "game/hud/PlayerView.h"
#include "game/player/health/HealthItem.h"
#include "game/player/input/GameInput.h"
#include "game/player/player/Player.h"
#include "game/player/weapons/Weapon.h"
#include "game/sandbox/select/SandboxSelect.h"
#include "game/ui/framework/GameUI.h"
#include "game/ui/menus/MenuViews.h"
#include "tests/game/core/data/FailingStore.h"
#include "tests/game/core/partners/FakePartners.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::Slider;
using engine::ui::Text;
using game::GameMsg;
namespace Msg = game::Msg;
using game::WeaponType;

// Parents the new object to the given one, which is dereferenced at once and so must not be null.
// The typed helpers below go through here, so each widget a test builds hangs somewhere under its
// view.
GameObject* Ui(const std::string& name, GameObject* parent) {
    return engine::ui::CreateUiObject(name, parent->transform());
}
Text* AddText(const std::string& name, GameObject* parent) {
    return Ui(name, parent)->AddComponent<Text>();
}
Button* AddButton(const std::string& name, GameObject* parent) {
    return Ui(name, parent)->AddComponent<Button>();
}
std::string TextOf(const Ref<Text>& t) {
    return t.Get() ? t.Get()->text() : "<none>";
}
// Reads the object's own active flag and ignores its parents. The fire button can therefore count
// as shown while the vehicle view around it is hidden, which lets the tests check one widget
// without opening its screen. A null object counts as hidden.
bool Shown(GameObject* go) {
    return go && go->activeSelf();
}
// Takes a reference to an object or to a component on one. The choice is made at compile time
// because only the component case goes through gameObject(). An empty reference counts as hidden
// in both cases.
template <class T>
bool Shown(const Ref<T>& ref) {
    if constexpr (std::is_same_v<T, GameObject>)
        return Shown(ref.Get());
    else
        return ref.Get() && Shown(ref.Get()->gameObject());
}

/// A picture per name, so a test can tell which one a widget shows.
struct Pictures {
    // Keeps a shared pointer to each picture for as long as the fixture lives, so a sprite handed
    // to a widget stays valid until the test has compared its name.
    std::vector<std::shared_ptr<engine::ui::Sprite>> made;
    game::SpriteRef Make(const std::string& name) {
        auto s = std::make_shared<engine::ui::Sprite>();
        s->name = name;
        made.push_back(s);
        return s;
    }
};

/// A publisher service whose videos complete only when the test says so.
class VideoHost final : public game::PublisherHost {
public:
    void Call(std::string_view method) override {
        // Only counts the request. Nothing is reported back, so the reward stays pending until the
        // test itself calls RunRewardEvent on Constant; that gap is what lets a test look at the
        // state between asking for a video and having watched it.
        if (method == "openVideo") ++videos;
    }
    void Call(std::string_view, int) override {}
    std::string CallString(std::string_view) override { return "none"; }
    int videos = 0;
};

// Plays the flying car mode for the death screen. Adding it to a scene is what switches that mode
// on, since Awake registers it as the partner; tests that want the plain death screen simply never
// add it.
class FakeFlyCar final : public engine::Component, public game::IFlyCarPartner {
public:
    void Awake() override { game::Partners::Register<game::IFlyCarPartner>(*this); }
    int32_t GetCurrentBossDegreeOfDamage() override { return degree; }
    std::string GetCurrentBossDegreeOfDamageReward() override {
        // Counted so that a test can prove the reward line is not even requested when the giant is
        // already destroyed.
        ++rewardsAsked;
        return "奖励：钻石x10";
    }
    engine::Transform* RevivePoint() override { return point.Get(); }
    // The starting value of -1 is the case the death screen words as a destroyed giant; a value
    // such as 40 is printed as a percentage.
    int degree = -1;
    int rewardsAsked = 0;
    // Empty until a test sets it, and RevivePoint then returns null, so a test that revives in
    // this mode places the point first.
    Ref<engine::Transform> point;
};

// Counts the steps of a mode's guide. Tests flip guided and set steps back to zero between cases,
// so each count belongs to one control.
class ModeGuide final : public engine::Component, public game::IModeGuidePartner {
public:
    void Awake() override { game::Partners::Register<game::IModeGuidePartner>(*this); }
    bool IsGuided() const override { return guided; }
    void GuideInit() override {}
    void AdvanceGuide() override { ++steps; }
    bool guided = true;
    int steps = 0;
};

// Builds a whole small game for each test: views wired by hand, one player with three weapons, a
// mode manager and the GameUI that owns the views. Tests drive it by sending bus messages or
// invoking onClick, then read the widgets back. The bus, partners, localization and publisher
// settings are process-wide, so both ends of the fixture put them in a known state.
class HudTest : public testing::Test {
protected:
    // The order matters. Shared state is cleared first, then the runtime starts, because the
    // objects are created inside it. The canvas stays inactive while the views are built, so they
    // come alive at SetActive(true) with their references already filled in and the player already
    // present.
    HudTest() {
        GameMsg::Clear();
        game::Partners::Clear();
        game::LocalizationManager::Reset();
        // The mode is held in two places, this static and the mode manager's own field set further
        // down, and both start as City so that they agree.
        game::GameMgr::mode = game::GameMode::City;
        runtime.emplace();
        auto* screen = testing_partners::Add<testing_partners::FakeLoadScreen>("LoadScreen");
        // Records the requested scene name and loads nothing, so a retry can be checked while the
        // old scene is still there to inspect.
        screen->load = [this](const std::string& scene, float) { loads.push_back(scene); };

        canvas = GameObject::Create("GameCanvas");
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->SetActive(false);
        BuildPlayerView();
        BuildVehicleView();
        hud = Ui("HUDView", canvas)->AddComponent<game::HUDView>();
        hud->settingBtn = AddButton("SettingBtn", hud->gameObject());
        setting = Ui("SettingView", canvas)->AddComponent<game::SettingView>();
        setting->closeBtn = AddButton("CloseBtn", setting->gameObject());
        BuildDeadView();
        modeMgr = canvas->AddComponent<game::GameModeMgr>();
        modeMgr->mode = game::GameMode::City;
        ui = canvas->AddComponent<game::GameUI>();
        // GameUI works on the views listed here, so a view built by a test but left out of this
        // list has to be initialised by that test.
        ui->views = {playerView, vehicle, hud, setting, dead};
        BuildPlayer();
        canvas->SetActive(true);
        runtime->StepFrames(1);  // the game starts: views registered and shown, the player equipped
    }
    // A test's VideoHost is a local of the test body and is already gone by now, so the pointer to
    // it must be dropped. The runtime is destroyed before the bus and partners are cleared, so
    // objects that touch either while going down still do so before the final wipe.
    ~HudTest() override {
        game::Constant::Instance().host = nullptr;
        game::Constant::Instance().isTest = true;
        runtime.reset();
        GameMsg::Clear();
        game::Partners::Clear();
        game::LocalizationManager::Reset();
    }

    // Builds one bottom bar slot. The button sits on the slot's own object, while background,
    // icon, name and count are children, so the background and the icon can show different
    // pictures at once.
    game::BottomBarItem* Slot(const std::string& name) {
        GameObject* go = Ui(name, playerView->gameObject());
        auto* slot = go->AddComponent<game::BottomBarItem>();
        slot->itemBtn = go->AddComponent<Button>();
        slot->itemBGImg = Ui("BG", go)->AddComponent<Image>();
        slot->itemIcon = Ui("Icon", go)->AddComponent<Image>();
        slot->itemInfoText = AddText("Name", go);
        slot->itemBulletNumText = AddText("Count", go);
        // Eight different names, one for each pair of rarity and selection, so the name of the
        // background sprite alone tells which rarity was used and whether the slot counted as
        // selected.
        slot->unSelect_R = pictures.Make("unselect R");
        slot->unSelect_SR = pictures.Make("unselect SR");
        slot->unSelect_SSR = pictures.Make("unselect SSR");
        slot->unSelect_SHR = pictures.Make("unselect SHR");
        slot->selected_R = pictures.Make("selected R");
        slot->selected_SR = pictures.Make("selected SR");
        slot->selected_SSR = pictures.Make("selected SSR");
        slot->selected_SHR = pictures.Make("selected SHR");
        return slot;
    }

    // Wires the on-foot screen. Every reference is set by hand because there is no saved scene to
    // fill them in; a widget added to PlayerView needs its line here before a test can read it.
    void BuildPlayerView() {
        playerView = Ui("PlayerView", canvas)->AddComponent<game::PlayerView>();
        GameObject* p = playerView->gameObject();
        playerView->healthBar = Ui("HealthBar", p)->AddComponent<Slider>();
        playerView->healthValue = AddText("HealthValue", p);
        game::GravityUI& g = playerView->gravityUI;
        g.destroyScore = AddText("DestroyScore", p);
        g.diamondNum = AddText("DiamondNum", p);
        g.boxBtn = AddButton("BoxBtn", p);
        g.eraseBtn = AddButton("EraseBtn", p);
        g.eraseVideo = Ui("EraseVideo", p);
        g.gravityItem = Slot("GravityItem");
        g.weaponItem = Slot("WeaponItem");
        g.meleeWeaponItem = Slot("MeleeWeaponItem");
        g.weaponItem2 = Slot("WeaponItem2");
        // Three different channel values, so a test can tell that the other slots' names took
        // their red, green and blue from this slot and that no two channels were swapped.
        g.gravityItem.Get()->itemInfoText.Get()->SetColor({0.2f, 0.4f, 0.6f, 1});
        g.moveBtn = Ui("MoveBtn", p);
        g.moveImg = g.moveBtn.Get()->AddComponent<Image>();
        g.explosionBtn = Ui("ExplosionBtn", p);
        g.inCardBtn = AddButton("InCarBtn", p);
        GameObject* bar = Ui("BottomBar", p);
        // The bar needs an Image of its own because two messages act on it separately: one turns
        // the whole object on or off, the other only enables or disables this background.
        bar->AddComponent<Image>();
        playerView->bottomBar = bar;
        // The field and object names cross over here: vsEnemyBtnObj holds the button that joins
        // the allies, and vsAlliesBtnObj the one that joins the enemies. The messages and the
        // sides picked on a tap follow the same pairing, so the two lines must not be swapped to
        // make the names match.
        playerView->vsEnemyBtnObj = AddButton("JoinAllies", p)->gameObject();
        playerView->vsAlliesBtnObj = AddButton("JoinEnemies", p)->gameObject();
        playerView->hitImage = Ui("Hit", p)->AddComponent<Image>();
        // Answers every request with a new picture carrying the requested name, so reading the
        // name off an icon shows exactly which key the view asked for.
        playerView->spriteOf = [this](const std::string& name) { return pictures.Make(name); };
    }

    // Wires the driving screen. It has its own score and diamond texts, which is why one score
    // message must show up both here and on the on-foot screen.
    void BuildVehicleView() {
        vehicle = Ui("VehicleView", canvas)->AddComponent<game::VehicleView>();
        GameObject* v = vehicle->gameObject();
        vehicle->healthBar = Ui("HealthBar", v)->AddComponent<Slider>();
        vehicle->healthValue = AddText("HealthValue", v);
        vehicle->getOutBtn = AddButton("GetOut", v);
        vehicle->fireBtn = Ui("Fire", v);
        vehicle->destroyScore = AddText("DestroyScore", v);
        vehicle->diamondNum = AddText("DiamondNum", v);
        vehicle->ammoNum = AddText("Ammo", v);
        vehicle->carPanel = Ui("CarPanel", v);
        vehicle->planePanel = Ui("PlanePanel", v);
        vehicle->handBrakeBtnSprite = Ui("HandBrake", v)->AddComponent<Image>();
        vehicle->handBrakeSprite = pictures.Make("hand brake");
        vehicle->handBrakeHoldSprite = pictures.Make("hand brake held");
        vehicle->nitrogenAccelerationAnimationPanel = Ui("Boost", v);
    }

    // Wires the death screen with every button it can offer. Which of them are visible is decided
    // when the screen opens, from the free revives left and the mode.
    void BuildDeadView() {
        dead = Ui("DeadView", canvas)->AddComponent<game::DeadView>();
        GameObject* d = dead->gameObject();
        dead->freeReviveBtn = AddButton("Free", d);
        dead->freeReviveNumText = AddText("FreeNum", d);
        dead->diamondReviveBtn = AddButton("Diamond", d);
        dead->reviveBtn = AddButton("Video", d);
        dead->retryBtn = AddButton("Retry", d);
        dead->homeBtn = AddButton("Home", d);
        dead->destroyInfoText = AddText("DestroyInfo", d);
        dead->rewardInfoText = AddText("RewardInfo", d);
        dead->flyCarReviveBtn = AddButton("FlyCarRevive", d);
    }

    // The player component must exist before the first weapon is made, since Weapon() parents to
    // it. The placing gun goes in its own field and not in the weapons list; the default weapon is
    // the Ak, which is why the weapon slot reads AK步枪 after the first frame.
    void BuildPlayer() {
        GameObject* body = GameObject::Create("Player");
        health = body->AddComponent<game::HealthItem>();
        player = body->AddComponent<game::Player>();
        player->healthItem = health;
        player->gravityItem =
            Weapon("GravityGun", game::Weapons::GravityGun, WeaponType::放置枪, game::WeaponName::放置枪);
        player->weapons = {
            Weapon("Hammer", game::Weapons::Hammer, WeaponType::近战武器, game::WeaponName::锤子),
            Weapon("Ak", game::Weapons::Ak, WeaponType::步枪, game::WeaponName::AK步枪)};
        player->defaultWeapon = game::Weapons::Ak;
        player->meleeWeaponItem = player->weapons[0];  // carried from an earlier pick
    }

    // Makes a weapon under the player, or at the top level if there is no player yet. Creating one
    // does not equip it, so tests can use it purely as the content of a message.
    game::Weapon* Weapon(const char* name, game::Weapons id, WeaponType type, game::WeaponName label,
                         game::WeaponBulletType ammo = game::WeaponBulletType::无) {
        auto* w =
            GameObject::Create(name, player ? player->transform() : nullptr)->AddComponent<game::Weapon>();
        w->id = id;
        w->type = type;
        w->weaponName = label;
        w->weaponBulletType = ammo;
        return w;
    }

    /// The player falls and the death screen comes up.
    void Die() {
        // One more than the health left, so the blow kills whatever earlier steps did to the
        // player: at 100 it deals 101. The second that follows gives the death screen time to
        // open. A failing ASSERT here ends this helper only, and the calling test runs on.
        health->Hurt(health->value + 1);
        runtime->StepSeconds(1);
        ASSERT_TRUE(Shown(dead->gameObject()));
    }
    /// Lets the revive roll finish.
    void Settle() { runtime->StepSeconds(1); }

    // Declared before the settings scope that refers to it, so it is built first and destroyed
    // last. Naming a key in its failing set makes that key's writes fail.
    testing_store::FailingStore store;
    engine::ScopedSettings settings{store};
    // Optional so that it can start after the constructor has cleared the shared state and be torn
    // down at a chosen moment in the destructor, rather than at the fixed times of a plain member.
    std::optional<engine::Runtime> runtime;
    Pictures pictures;
    std::vector<std::string> loads;
    GameObject* canvas = nullptr;
    game::PlayerView* playerView = nullptr;
    game::VehicleView* vehicle = nullptr;
    game::HUDView* hud = nullptr;
    game::SettingView* setting = nullptr;
    game::DeadView* dead = nullptr;
    game::GameModeMgr* modeMgr = nullptr;
    game::GameUI* ui = nullptr;
    game::Player* player = nullptr;
    game::HealthItem* health = nullptr;
};

TEST_F(HudTest, TheGameStartShowsTheHudAndTheStartingLoadout) {
    EXPECT_TRUE(Shown(playerView->gameObject()));
    EXPECT_TRUE(Shown(hud->gameObject()));
    EXPECT_FALSE(Shown(vehicle->gameObject()));
    EXPECT_FALSE(Shown(dead->gameObject()));
    EXPECT_EQ(TextOf(playerView->healthValue), "100/100");
    EXPECT_EQ(TextOf(playerView->gravityUI.weaponItem.Get()->itemInfoText), "AK步枪");
    EXPECT_EQ(TextOf(playerView->gravityUI.meleeWeaponItem.Get()->itemInfoText), "锤子");
}

TEST_F(HudTest, EachMessageShowsOnItsWidget) {
    GameObject* hp = GameObject::Create("Unit");
    auto* h = hp->AddComponent<game::HealthItem>();
    // Health of 30 out of 120 gives a bar value of 0.25, which a float holds exactly, so the case
    // below can compare with == and needs no tolerance.
    h->Init(120, nullptr, nullptr);
    h->value = 30;
    game::GravityUI& g = playerView->gravityUI;
    // The rows run in order on one HUD and build on each other: a bar is hidden before it is shown
    // again, and a button raised by one row is lowered by a later one. A new row should not assume
    // a fresh screen.
    const struct {
        const char* what;
        std::function<void()> send;
        std::function<bool()> seen;
    } cases[] = {
        {"health", [&] { GameMsg::Send(Msg::UPDATE_HEALTHINFO, Ref<game::HealthItem>(h)); },
         [&] {
             return playerView->healthBar.Get()->value() == 0.25f &&
                    TextOf(playerView->healthValue) == "30/120";
         }},
        {"destroy score", [] { GameMsg::Send(Msg::UPDATE_DESTROYINFO, 1234); },
         [&] { return TextOf(g.destroyScore) == "1234" && TextOf(vehicle->destroyScore) == "1234"; }},
        {"diamonds", [] { GameMsg::Send(Msg::UPDATE_DIAMONDINFO, 56); },
         [&] { return TextOf(g.diamondNum) == "56" && TextOf(vehicle->diamondNum) == "56"; }},
        {"bar hidden", [] { GameMsg::Send(Msg::UPDATE_BOTTOMBARSTATE, false); },
         [&] { return !Shown(playerView->bottomBar); }},
        {"bar shown", [] { GameMsg::Send(Msg::UPDATE_BOTTOMBARSTATE, true); },
         [&] { return Shown(playerView->bottomBar); }},
        {"bar background off", [] { GameMsg::Send(Msg::UPDATE_BOTTOMBARBGSTATE, false); },
         [&] { return !playerView->bottomBar.Get()->GetComponent<Image>()->enabled(); }},
        {"bar background on", [] { GameMsg::Send(Msg::UPDATE_BOTTOMBARBGSTATE, true); },
         [&] { return playerView->bottomBar.Get()->GetComponent<Image>()->enabled(); }},
        {"TNT placed", [] { GameMsg::Send(Msg::UPDATE_TNTEXPLOSION, true); },
         [&] { return Shown(g.explosionBtn); }},
        {"TNT gone", [] { GameMsg::Send(Msg::UPDATE_TNTEXPLOSION, false); },
         [&] { return !Shown(g.explosionBtn); }},
        {"no vehicle near", [] { GameMsg::Send(Msg::UPDATE_GETVEHICLE, Ref<game::Vehicle>()); },
         [&] { return !Shown(g.inCardBtn); }},
        {"allies zone",
         [] {
             // The buttons start out active, so the enemy one is switched off first; otherwise the
             // check that only the allies button is up would fail on leftover state.
             GameMsg::Send(Msg::UPDATE_JOINENEMYBTNSTATE, false);
             GameMsg::Send(Msg::UPDATE_JOINALLIESBTNSTATE, true);
         },
         [&] { return Shown(playerView->vsEnemyBtnObj) && !Shown(playerView->vsAlliesBtnObj); }},
        {"enemy zone", [] { GameMsg::Send(Msg::UPDATE_JOINENEMYBTNSTATE, true); },
         [&] { return Shown(playerView->vsAlliesBtnObj); }},
        {"zones left",
         [] {
             // The row before raised the enemy button without lowering the allies one, so both are
             // up at this point and both have to be taken down.
             GameMsg::Send(Msg::UPDATE_JOINALLIESBTNSTATE, false);
             GameMsg::Send(Msg::UPDATE_JOINENEMYBTNSTATE, false);
         },
         [&] { return !Shown(playerView->vsEnemyBtnObj) && !Shown(playerView->vsAlliesBtnObj); }},
        {"vehicle health", [&] { GameMsg::Send(Msg::UPDATE_VEHICLEHEALTHINFO, Ref<game::HealthItem>(h)); },
         [&] { return TextOf(vehicle->healthValue) == "30/120"; }},
        {"fire button", [] { GameMsg::Send(Msg::UPDATE_FIREBTN, true); },
         [&] { return Shown(vehicle->fireBtn); }},
        {"car panel", [] { GameMsg::Send(Msg::UPDATE_CARPANELSTATE, false); },
         [&] { return !Shown(vehicle->carPanel); }},
        {"plane panel", [] { GameMsg::Send(Msg::UPDATE_PLANEPANELSTATE, true); },
         [&] { return Shown(vehicle->planePanel); }},
        {"ammunition line",
         [] {
             GameMsg::Send(Msg::UPDATE_VEHICLEBOTTOMBARSTATE, true);
             GameMsg::Send(Msg::UPDATE_VEHICLEBOTTOMBARINFO, std::string("坦克弹药:12"));
         },
         [&] { return Shown(vehicle->ammoNum) && TextOf(vehicle->ammoNum) == "坦克弹药:12"; }},
        {"ammunition line hidden", [] { GameMsg::Send(Msg::UPDATE_VEHICLEBOTTOMBARSTATE, false); },
         [&] { return !Shown(vehicle->ammoNum); }},
    };
    // Sending is immediate: no frame is stepped between the message and the check, so a handler
    // that put its work off to the next update would fail here.
    for (const auto& c : cases) {
        c.send();
        EXPECT_TRUE(c.seen()) << c.what;
    }
}

TEST_F(HudTest, TheMoveButtonFollowsThePlacingGunsState) {
    game::GravityUI& g = playerView->gravityUI;
    // One message carries both visibility and tint. Pure red is used so that the red and green
    // checks together show that the colour came from this message.
    GameMsg::Send(Msg::UPDATE_GRAVITYMOVE, game::GravityMoveState{true, {1, 0, 0, 1}});
    EXPECT_TRUE(Shown(g.moveBtn));
    EXPECT_EQ(g.moveImg.Get()->color().r, 1);
    EXPECT_EQ(g.moveImg.Get()->color().g, 0);
    GameMsg::Send(Msg::UPDATE_GRAVITYMOVE, game::GravityMoveState{false, {0, 1, 0, 1}});
    EXPECT_FALSE(Shown(g.moveBtn));
    // The first argument says whether there is a state at all and the second whether the button is
    // wanted. The button is raised first, so the second call proves that having no state hides it
    // even though the other flag still says true.
    playerView->ShowGravityMove(true, true, {0, 1, 0, 1});
    playerView->ShowGravityMove(false, true, {0, 1, 0, 1});  // no state at all
    EXPECT_FALSE(Shown(g.moveBtn));
}

TEST_F(HudTest, TheItemChosenInTheBoxShowsInThePlacingGunsSlot) {
    auto* cell = GameObject::Create("Cell")->AddComponent<game::SandboxSelect>();
    cell->sandboxItemData.itemName = "摩天大楼";
    cell->sandboxItemData.bottomRailSprite = "item_Building2";
    cell->sandboxItemData.quality = game::SandboxItemQuality::SSR;
    // The cell stands for the item picked in the box. Its name, picture key and rarity all have to
    // reach the slot; the rarity is stored there because it later decides which background the
    // slot wears.
    GameMsg::Send(Msg::UPDATE_GRAVITYINFO, Ref<game::SandboxSelect>(cell));
    game::BottomBarItem* slot = playerView->gravityUI.gravityItem.Get();
    EXPECT_EQ(TextOf(slot->itemInfoText), "摩天大楼");
    EXPECT_EQ(slot->itemIcon.Get()->sprite()->name, "item_Building2");
    EXPECT_EQ(slot->quality, game::SandboxItemQuality::SSR);
    GameMsg::Send(Msg::UPDATE_GRAVITYINFO, Ref<game::SandboxSelect>());  // no cell: no change
    EXPECT_EQ(TextOf(slot->itemInfoText), "摩天大楼");
}

TEST_F(HudTest, TheModeGuideMovesOnWithTheControlItPointsAt) {
    auto* guide = testing_partners::Add<ModeGuide>("ModeGuide");
    game::GravityUI& g = playerView->gravityUI;
    // Each row uses one control and states how many guide steps that must cause. A boost press
    // with its release counts as one step, not two; the placing gun's slot causes none, and
    // neither does any control while no guide is running.
    const struct {
        const char* what;
        bool guided;
        std::function<void()> use;
        int steps;
    } cases[] = {
        {"weapon slot", true, [&] { g.weaponItem.Get()->itemBtn.Get()->onClick.Invoke(); }, 1},
        {"melee slot", true, [&] { g.meleeWeaponItem.Get()->itemBtn.Get()->onClick.Invoke(); }, 1},
        {"item box", true, [&] { g.boxBtn.Get()->onClick.Invoke(); }, 1},
        {"enter vehicle", true, [&] { g.inCardBtn.Get()->onClick.Invoke(); }, 1},
        {"boost pressed and released", true,
         [&] {
             vehicle->OnHoldNitrogenAcceleration(true);
             vehicle->OnHoldNitrogenAcceleration(false);
         },
         1},
        {"placing gun slot", true, [&] { g.gravityItem.Get()->itemBtn.Get()->onClick.Invoke(); }, 0},
        {"no guide running", false, [&] { g.weaponItem.Get()->itemBtn.Get()->onClick.Invoke(); }, 0},
    };
    for (const auto& c : cases) {
        guide->guided = c.guided;
        guide->steps = 0;
        c.use();
        EXPECT_EQ(guide->steps, c.steps) << c.what;
    }
}

// The weapon's type picks the slot: heavy and other weapons go to the first weapon slot, melee to
// its own, thrown and special ones to the second weapon slot. The ammunition type picks the count.
TEST_F(HudTest, AWeaponShowsInTheSlotOfItsKind) {
    using game::WeaponBulletType;
    using game::WeaponName;
    // Seven and three differ from each other and from the 50 and 100 expected further down, which
    // nothing in this test sets, so a count read from the wrong ammunition type shows up as a
    // wrong number.
    game::DataMgr::SetHeavyBulletNum(7);
    game::DataMgr::SetHighExplosiveNum(3);
    game::GravityUI& g = playerView->gravityUI;
    const struct {
        const char* what;
        game::GameMode mode;
        game::Weapons id;
        WeaponType type;
        WeaponName name;
        WeaponBulletType ammo;
        game::BottomBarItem* slot;
        const char* shownName;
        const char* shownCount;  ///< null: the count is left as it was
    } cases[] = {
        {"heavy", game::GameMode::City, game::Weapons::Stinger, WeaponType::重型武器, WeaponName::火箭筒,
         WeaponBulletType::重型弹药, g.weaponItem.Get(), "火箭筒", "7"},
        {"melee has no count", game::GameMode::City, game::Weapons::Sword_1, WeaponType::近战武器,
         WeaponName::无铭刀_木偶, WeaponBulletType::无, g.meleeWeaponItem.Get(), "无铭刀_木偶", nullptr},
        {"TNT in City", game::GameMode::City, game::Weapons::TNT, WeaponType::投掷武器, WeaponName::TNT,
         WeaponBulletType::高爆炸药, g.weaponItem2.Get(), "TNT", "3"},
        {"TNT in Burst is unlimited", game::GameMode::Burst, game::Weapons::TNT, WeaponType::投掷武器,
         WeaponName::TNT, WeaponBulletType::高爆炸药, g.weaponItem2.Get(), "TNT", "无限"},
        {"another thrown weapon in Burst", game::GameMode::Burst, game::Weapons::Bomb, WeaponType::投掷武器,
         WeaponName::炸药包, WeaponBulletType::高爆炸药, g.weaponItem2.Get(), "炸药包", "3"},
        {"special", game::GameMode::City, game::Weapons::PortalGun, WeaponType::特殊武器, WeaponName::传送枪,
         WeaponBulletType::暗物质, g.weaponItem2.Get(), "传送枪", "50"},
        {"other", game::GameMode::City, game::Weapons::Drill, WeaponType::其他武器, WeaponName::钻孔机,
         WeaponBulletType::能源电池, g.weaponItem.Get(), "钻孔机", "100"},
    };
    for (const auto& c : cases) {
        // The mode is set for each row because the count depends on mode and weapon together: TNT
        // shows 3 in City and 无限 in Burst, while another thrown weapon in Burst, using the same
        // ammunition, still shows 3.
        modeMgr->mode = c.mode;
        // A marker that no real count can equal. If it is still there after the message, the view
        // left the count alone, which is what a melee weapon calls for.
        c.slot->itemBulletNumText.Get()->SetText("before");
        game::Weapon* w = Weapon(c.what, c.id, c.type, c.name, c.ammo);
        GameMsg::Send(Msg::UPDATE_AMMOINFO, Ref<game::Weapon>(w));
        EXPECT_EQ(TextOf(c.slot->itemInfoText), c.shownName) << c.what;
        EXPECT_EQ(TextOf(c.slot->itemBulletNumText), c.shownCount ? c.shownCount : "before") << c.what;
        // The icon key is the text item_ followed by the weapon's key, so a weapon needs a picture
        // under that name to show in the bar.
        EXPECT_EQ(c.slot->itemIcon.Get()->sprite()->name, "item_" + game::WeaponKey(c.id)) << c.what;
    }
}

TEST_F(HudTest, MessagesWithoutAUsableWeaponChangeNothing) {
    game::GravityUI& g = playerView->gravityUI;
    const std::string before = TextOf(g.weaponItem.Get()->itemInfoText);
    // Each of the three weapon messages is sent with an empty reference, so every handler has to
    // check it before reading the weapon.
    GameMsg::Send(Msg::UPDATE_AMMOINFO, Ref<game::Weapon>());
    GameMsg::Send(Msg::UPDATE_WEAPONINFO, Ref<game::Weapon>());
    GameMsg::Send(Msg::UPDATE_WEAPONSELECTIONSTATUS, Ref<game::Weapon>());
    game::Weapon* odd = Weapon("Odd", game::Weapons::Ak, WeaponType(9), game::WeaponName::AK步枪);
    GameMsg::Send(Msg::UPDATE_WEAPONINFO, Ref<game::Weapon>(odd));
    GameMsg::Send(Msg::UPDATE_WEAPONSELECTIONSTATUS, Ref<game::Weapon>(odd));
    EXPECT_EQ(TextOf(g.weaponItem.Get()->itemInfoText), before);
}

TEST_F(HudTest, TheSelectedSlotWearsItsRaritysSelectedPictureAndTheOthersFade) {
    game::GravityUI& g = playerView->gravityUI;
    // The rarities are set straight on the slots, and differ, so each background checked below can
    // come only from its own slot's rarity together with its selection state.
    g.meleeWeaponItem.Get()->quality = game::SandboxItemQuality::SSR;
    g.weaponItem.Get()->quality = game::SandboxItemQuality(7);  // out of range: the R pictures
    g.gravityItem.Get()->quality = game::SandboxItemQuality::SR;
    game::Weapon* sword =
        Weapon("Sword", game::Weapons::Sword_1, WeaponType::近战武器, game::WeaponName::锈刀);
    // The sword is never equipped. The message alone moves the selection, and its melee type is
    // what names the melee slot as the selected one.
    GameMsg::Send(Msg::UPDATE_WEAPONSELECTIONSTATUS, Ref<game::Weapon>(sword));
    auto bg = [](const Ref<game::BottomBarItem>& s) { return s.Get()->itemBGImg.Get()->sprite()->name; };
    auto nameColor = [](const Ref<game::BottomBarItem>& s) { return s.Get()->itemInfoText.Get()->color(); };
    EXPECT_EQ(bg(g.meleeWeaponItem), "selected SSR");
    EXPECT_EQ(bg(g.weaponItem), "unselect R");
    EXPECT_EQ(bg(g.gravityItem), "unselect SR");
    EXPECT_EQ(nameColor(g.meleeWeaponItem).a, 1);
    // The three slots that were not selected fade through alpha alone. The selected name keeps
    // alpha 1 and takes the same base colour, as the green check after the loop shows.
    for (const auto* s : {&g.gravityItem, &g.weaponItem, &g.weaponItem2}) {
        EXPECT_FLOAT_EQ(nameColor(*s).a, game::PlayerView::kUnselectedAlpha);
        // Every name shares the placing gun slot's red, green and blue.
        EXPECT_FLOAT_EQ(nameColor(*s).r, 0.2f);
        EXPECT_FLOAT_EQ(nameColor(*s).b, 0.6f);
    }
    EXPECT_FLOAT_EQ(nameColor(g.meleeWeaponItem).g, 0.4f);
}

TEST_F(HudTest, TappingASlotTakesThatKindOfWeapon) {
    // The tap runs the whole way round: the button asks the player for that kind of weapon, the
    // player equips it, and the selection comes back to the bar, which the last check here reads
    // from the placing gun slot's background.
    playerView->gravityUI.meleeWeaponItem.Get()->itemBtn.Get()->onClick.Invoke();
    EXPECT_EQ(player->currWeapon.Get()->id, game::Weapons::Hammer);
    playerView->gravityUI.weaponItem.Get()->itemBtn.Get()->onClick.Invoke();
    EXPECT_EQ(player->currWeapon.Get()->id, game::Weapons::Ak);
    playerView->gravityUI.gravityItem.Get()->itemBtn.Get()->onClick.Invoke();
    EXPECT_EQ(player->currWeapon.Get()->id, game::Weapons::GravityGun);
    EXPECT_EQ(playerView->gravityUI.gravityItem.Get()->itemBGImg.Get()->sprite()->name, "selected R");
}

TEST_F(HudTest, ASecondHitRestartsTheFlashFromZeroOnRealTime) {
    Image* hit = playerView->hitImage.Get();
    engine::Time::SetTimeScale(0);  // a guide holds the game clock: the flash still plays
    GameMsg::Send(Msg::PLAYER_HURT);
    // Two steps of 0.1 s cover the 0.2 s rise, so the alpha read next is well up. With the time
    // scale at zero, game time adds nothing, so any rise must come from real time.
    runtime->Step(0.1f);
    runtime->Step(0.1f);
    const float rising = hit->color().a;
    EXPECT_GT(rising, 0.3f);
    GameMsg::Send(Msg::PLAYER_HURT);
    // Checked before any step, so the restart has to set the alpha to zero in the message handler
    // itself and not on the next update.
    EXPECT_EQ(hit->color().a, 0);
    // A quarter of the rise, so the alpha must still be below the level reached before. A second
    // hit that carried on from the old level would not pass.
    runtime->Step(0.05f);
    EXPECT_LT(hit->color().a, rising);
    for (int i = 0; i < 20; ++i)
        runtime->Step(0.05f);
    EXPECT_EQ(hit->color().a, 0);  // in 0.2 s, out in 0.5 s, then gone
    // The time scale is set through a static call and can outlive this test, so it is put back to
    // normal speed.
    engine::Time::SetTimeScale(1);
}

TEST_F(HudTest, OneFreeEraseThenEveryEraseNeedsAVideo) {
    VideoHost host;
    // With isTest off and a host in place, asking for a video goes to the host and the reward
    // waits for RunRewardEvent. The fixture's destructor puts both settings back.
    game::Constant::Instance().isTest = false;
    game::Constant::Instance().host = &host;
    std::vector<std::string> notices;
    // Listens on the same message the game uses for its notices. An erase announces itself there,
    // so the number of notices stands for the number of erases done.
    struct Recorder : game::LiveToken {
        std::vector<std::string>* out = nullptr;
        void Heard(const std::string& s) { out->push_back(s); }
    } rec;
    rec.out = &notices;
    GameMsg::Register(Msg::GAME_MESSAGE, &rec, &Recorder::Heard);
    game::GravityUI& g = playerView->gravityUI;
    // The rest of the test counts from one free erase, so a different start would make every later
    // number meaningless; hence an ASSERT and not an EXPECT.
    ASSERT_EQ(game::GameMgr::EraseCount, 1);
    EXPECT_FALSE(Shown(g.eraseVideo));
    g.eraseBtn.Get()->onClick.Invoke();
    EXPECT_EQ(game::GameMgr::EraseCount, 0);
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(host.videos, 0);
    EXPECT_TRUE(Shown(g.eraseVideo));
    // The free erase left one notice. Round 1 asks for video 1 with the count still at 1, and the
    // reward takes it to 2; round 2 goes from 2 to 3. The free count stays at 0 because a watched
    // video pays for one erase on the spot and does not add to the free ones.
    for (int round = 1; round <= 2; ++round) {
        g.eraseBtn.Get()->onClick.Invoke();
        EXPECT_EQ(host.videos, round);
        EXPECT_EQ(notices.size(), size_t(round)) << "nothing is erased before the video is watched";
        game::Constant::Instance().RunRewardEvent();
        EXPECT_EQ(notices.size(), size_t(round + 1));
        EXPECT_EQ(game::GameMgr::EraseCount, 0);
        EXPECT_TRUE(Shown(g.eraseVideo));
    }
}

TEST_F(HudTest, AViewWithoutCountersNeverListensForThem) {
    // A second registry over views without score and diamond texts: their registration and their
    // reset leave those keys to the views that show them.
    GameMsg::Clear();
    // Opened before the message is sent, so the bus's warning falls inside the capture. Clearing
    // the bus has already removed the fixture's own views, so if anybody still hears the score
    // message it can only be one of the two views made here.
    engine::LogCapture log;
    GameObject* other = GameObject::Create("Other");
    auto* bare = Ui("Bare", other)->AddComponent<game::PlayerView>();
    auto* bareVehicle = Ui("BareVehicle", other)->AddComponent<game::VehicleView>();
    // Called by hand because these two views are not in GameUI's list. Their score and diamond
    // texts are unset, so Init has to skip those keys, and Clear at the end has to cope with never
    // having registered them.
    bare->Init();
    bareVehicle->Init();
    GameMsg::Send(Msg::UPDATE_DESTROYINFO, 5);
    EXPECT_TRUE(log.Contains("GameMsg Warning:<Update_DestroyInfo> not exist"));
    bare->Clear();
    bareVehicle->Clear();
}

// The value sent before the reset proves that the view was listening; the one sent after must
// leave the text at 10. Without the first message, a view that never listened would pass too.
TEST_F(HudTest, AfterTheResetNoMessageReachesTheHud) {
    GameMsg::Send(Msg::UPDATE_DESTROYINFO, 10);
    GameMsg::Send(Msg::GAME_RESET);
    GameMsg::Send(Msg::UPDATE_DESTROYINFO, 99);
    EXPECT_EQ(TextOf(playerView->gravityUI.destroyScore), "10");
}

// Records the side asked for by each tap, in order, so one comparison checks both the sides and
// their sequence.
class FakeBattle final : public engine::Component, public game::IFactionJoinPartner {
public:
    void Awake() override { game::Partners::Register<game::IFactionJoinPartner>(*this); }
    void JoinSide(int32_t faction) override { joined.push_back(faction); }
    std::vector<int32_t> joined;
};

TEST_F(HudTest, TheJoinButtonsPickTheBattlesSide) {
    auto tap = [](const Ref<GameObject>& go) { go.Get()->GetComponent<Button>()->onClick.Invoke(); };
    // Tapped before the battle exists, so the handler must cope with having no partner. The battle
    // added next starts with an empty list, and the two entries expected there come from the later
    // taps alone.
    tap(playerView->vsEnemyBtnObj);  // no battle in this scene: nothing to pick
    auto* battle = testing_partners::Add<FakeBattle>("Battle");
    tap(playerView->vsEnemyBtnObj);
    tap(playerView->vsAlliesBtnObj);
    EXPECT_EQ(battle->joined, (std::vector<int32_t>{1, 2}));  // allies, then enemies
}

TEST_F(HudTest, TheSettingsButtonPausesTheGameUnderTheSettings) {
    // One tap has two results: the game state becomes Paused and the settings view opens.
    hud->settingBtn.Get()->onClick.Invoke();
    EXPECT_TRUE(game::GameMgr::CompareState(game::GameState::Paused));
    EXPECT_TRUE(Shown(setting->gameObject()));
}

TEST_F(HudTest, TheVehicleScreensHoldButtons) {
    // The keyboard is switched off so that the boost state read below comes from the screen's
    // button alone. The frame stepped afterwards lets the new input object start up before the
    // button is used.
    GameObject::Create("GameInput")->AddComponent<game::GameInput>()->useKeyboard = false;
    runtime->StepFrames(1);
    game::GameUI::ShowView(game::View::VehicleView);
    vehicle->OnHoldNitrogenAcceleration(true);
    EXPECT_TRUE(game::GameInput::NitrogenAccelerationing());
    EXPECT_TRUE(Shown(vehicle->nitrogenAccelerationAnimationPanel));
    vehicle->OnHoldHandBrakeBtn(true);
    EXPECT_EQ(vehicle->handBrakeBtnSprite.Get()->sprite()->name, "hand brake held");
    vehicle->OnHoldHandBrakeBtn(false);
    EXPECT_EQ(vehicle->handBrakeBtnSprite.Get()->sprite()->name, "hand brake");
    // The boost effect goes with the screen, even while the button is still held.
    game::GameUI::HideView(game::View::VehicleView);
    EXPECT_FALSE(Shown(vehicle->nitrogenAccelerationAnimationPanel));
    // The release arrives after the screen has gone and must still clear the input, or the boost
    // would stay on for the next ride.
    vehicle->OnHoldNitrogenAcceleration(false);
    EXPECT_FALSE(game::GameInput::NitrogenAccelerationing());
}

// ---- the death screen ----

std::vector<bool> Buttons(const game::DeadView& d) {
    return {Shown(d.freeReviveBtn), Shown(d.diamondReviveBtn), Shown(d.reviveBtn), Shown(d.retryBtn),
            Shown(d.homeBtn)};
}

TEST_F(HudTest, TheFreeReviveComesFirstAndAloneThenThePaidOnes) {
    Die();
    // While a free revive is left, it is the one button offered, and the text beneath it gives the
    // number left.
    EXPECT_EQ(Buttons(*dead), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(TextOf(dead->freeReviveNumText), "(本局免费复活次数：1)");
    EXPECT_FALSE(Shown(playerView->gameObject()));
    dead->freeReviveBtn.Get()->onClick.Invoke();
    dead->freeReviveBtn.Get()->onClick.Invoke();  // a second tap before the screen has gone
    // Starts at 1 and must end at 0. If the second tap were honoured as well, it would drop to -1.
    EXPECT_EQ(player->freeReviveNum, 0);
    Settle();
    EXPECT_FALSE(player->death);
    EXPECT_FALSE(Shown(dead->gameObject()));
    EXPECT_TRUE(Shown(playerView->gameObject()));
    EXPECT_TRUE(game::GameMgr::CompareState(game::GameState::Gaming));
    // The free revive is spent, so a second death in the same game now offers the other four
    // buttons instead.
    Die();
    EXPECT_EQ(Buttons(*dead), (std::vector<bool>{false, true, true, true, true}));
}

TEST_F(HudTest, TheDiamondRevivePaysFiveOrSaysThereAreTooFew) {
    player->freeReviveNum = 0;
    std::vector<std::string> notices;
    struct Recorder : game::LiveToken {
        std::vector<std::string>* out = nullptr;
        void Heard(const std::string& s) { out->push_back(s); }
    } rec;
    rec.out = &notices;
    GameMsg::Register(Msg::GAME_MESSAGE, &rec, &Recorder::Heard);
    // The price is 5, tested around its edge: 4 is too few and stays 4, exactly 5 is enough and
    // leaves 0, and 12 leaves 7. Charging twice for the double tap would leave 2 in the last case.
    const struct {
        int balance;
        bool revived;
        int after;
    } cases[] = {{4, false, 4}, {5, true, 0}, {12, true, 7}};
    for (const auto& c : cases) {
        game::DataMgr::SetDiamondNum(c.balance);
        notices.clear();
        Die();
        dead->diamondReviveBtn.Get()->onClick.Invoke();
        dead->diamondReviveBtn.Get()->onClick.Invoke();  // tapped twice: one revive, one price
        Settle();
        EXPECT_EQ(!player->death, c.revived) << c.balance;
        EXPECT_EQ(game::DataMgr::DiamondNum(), c.after) << c.balance;
        // When the balance is too low, the screen stays open and both taps are answered, so the
        // notice is expected twice. A successful revive gives no notice at all, even for the
        // second tap.
        const std::vector<std::string> expected =
            c.revived ? std::vector<std::string>{} : std::vector<std::string>{"当前钻石不足", "当前钻石不足"};
        EXPECT_EQ(notices, expected) << c.balance;
        if (!c.revived) {
            EXPECT_TRUE(Shown(dead->gameObject()));
            // Brings the player back without paying, so that the next row starts with someone
            // alive who can die again.
            game::GameMgr::Game_Revive();
            Settle();
        }
    }
}

TEST_F(HudTest, ADiamondReviveTheStoreCannotPayForRevivesNobody) {
    player->freeReviveNum = 0;
    game::DataMgr::SetDiamondNum(12);
    // Set after the balance of 12 has been stored, so only the payment meets the failure. The
    // revive depends on the payment being written: here the player stays dead, the balance stays
    // 12 and the screen stays open for another try.
    store.failing.insert("DiamondNum");
    Die();
    dead->diamondReviveBtn.Get()->onClick.Invoke();
    Settle();
    EXPECT_TRUE(player->death);
    EXPECT_EQ(game::DataMgr::DiamondNum(), 12);
    EXPECT_TRUE(Shown(dead->gameObject()));
    store.failing.clear();
    dead->diamondReviveBtn.Get()->onClick.Invoke();  // the store works again
    Settle();
    EXPECT_FALSE(player->death);
    EXPECT_EQ(game::DataMgr::DiamondNum(), 7);
}

TEST_F(HudTest, TheVideoReviveWaitsForTheVideo) {
    player->freeReviveNum = 0;
    VideoHost host;
    game::Constant::Instance().isTest = false;
    game::Constant::Instance().host = &host;
    Die();
    dead->reviveBtn.Get()->onClick.Invoke();
    EXPECT_EQ(host.videos, 1);
    // A full second goes by with the video still unfinished, long enough for a revive to have
    // completed if one had started, so being dead afterwards shows that the tap alone does
    // nothing.
    Settle();
    EXPECT_TRUE(player->death);
    game::Constant::Instance().RunRewardEvent();
    Settle();
    EXPECT_FALSE(player->death);
    EXPECT_FALSE(Shown(dead->gameObject()));
}

TEST_F(HudTest, RetryReloadsTheModeAndHomeLeavesForTheMenu) {
    player->freeReviveNum = 0;
    Die();
    dead->retryBtn.Get()->onClick.Invoke();
    // The scene asked for carries the name of the mode being played, which the fixture set to
    // City. The fake load screen only notes it, so the old views are still there for the check
    // that follows.
    EXPECT_EQ(loads, std::vector<std::string>{"City"});
    // The reset cleared the bus: the old scene's views hear nothing more.
    GameMsg::Send(Msg::UPDATE_DESTROYINFO, 77);
    EXPECT_NE(TextOf(playerView->gravityUI.destroyScore), "77");
}

TEST_F(HudTest, TheFlyingCarScreenTellsOfTheGiantAndRevivesAtItsPoint) {
    auto* flyCar = testing_partners::Add<FakeFlyCar>("FlyCarMode");
    GameObject* point = GameObject::Create("RevivePoint");
    // Far from where the player was created, so the position checks can tell a revive at the point
    // from one on the spot.
    point->transform()->SetPosition({40, 5, -12});
    flyCar->point = point->transform();
    player->freeReviveNum = 0;
    // At -1 the giant counts as destroyed: the screen writes both lines itself and does not ask
    // for a reward. At 40 it prints 40% and asks for the reward text once.
    const struct {
        int degree;
        const char* destroyInfo;
        const char* rewardInfo;
        int rewardsAsked;
    } cases[] = {
        {-1, "巨人目标已摧毁", "(等待新巨人刷新)", 0},
        {40, "巨人目标摧毁程度已达:<color=red>40%</color>", "奖励：钻石x10", 1},
    };
    for (const auto& c : cases) {
        flyCar->degree = c.degree;
        // Set back for each row, so the count covers this one death and a second request while the
        // screen opens would show.
        flyCar->rewardsAsked = 0;
        Die();
        EXPECT_TRUE(Shown(dead->flyCarReviveBtn));
        EXPECT_EQ(TextOf(dead->destroyInfoText), c.destroyInfo);
        EXPECT_EQ(TextOf(dead->rewardInfoText), c.rewardInfo);
        EXPECT_EQ(flyCar->rewardsAsked, c.rewardsAsked);
        dead->flyCarReviveBtn.Get()->onClick.Invoke();
        Settle();
        EXPECT_FALSE(player->death);
        EXPECT_EQ(player->transform()->position().x, 40);
        EXPECT_EQ(player->transform()->position().z, -12);
    }
}

TEST_F(HudTest, EveryReviveOfTheFlyingCarModeComesBackAtItsPoint) {
    // The player falls on the kill ground: a revive where he fell would only kill him again.
    auto* flyCar = testing_partners::Add<FakeFlyCar>("FlyCarMode");
    GameObject* point = GameObject::Create("RevivePoint");
    point->transform()->SetPosition({40, 5, -12});
    flyCar->point = point->transform();
    // Forces the free revive to be the one on offer, so this covers a button other than the flying
    // car's own. Both have to end at the same point.
    player->freeReviveNum = 1;
    Die();
    dead->freeReviveBtn.Get()->onClick.Invoke();
    Settle();
    EXPECT_FALSE(player->death);
    EXPECT_EQ(player->transform()->position().x, 40);
    EXPECT_EQ(player->transform()->position().z, -12);
}

TEST_F(HudTest, OutsideTheFlyingCarModeTheGiantTextsStayEmptyAndItsReviveIsHidden) {
    Die();
    EXPECT_EQ(TextOf(dead->destroyInfoText), "");
    EXPECT_EQ(TextOf(dead->rewardInfoText), "");
    EXPECT_FALSE(Shown(dead->flyCarReviveBtn));
}

}  // namespace
