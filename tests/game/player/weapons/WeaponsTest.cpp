// The weapons on their own: the cool-down, ammunition spending and the empty-counter notice, the
// rifle's tutorial exemption, the aircraft's second shot, the melee timetables on the runtime's real
// clock, and the laser eyes' three cases against a scripted world.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/render/components/Effects.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/core/data/DataMgr.h"
#include "game/player/health/HealthItem.h"
#include "game/player/partners/PlayerPartners.h"
#include "game/player/projectiles/BulletItem.h"
#include "game/player/projectiles/Charges.h"
#include "game/player/weapons/WeaponNames.h"
#include "game/player/weapons/kinds/WeaponGuns.h"
#include "game/player/weapons/kinds/WeaponKeys.h"
#include "game/player/weapons/kinds/WeaponLaseEye.h"
#include "game/player/weapons/kinds/WeaponMelee.h"
#include "game/player/weapons/kinds/WeaponNPC.h"
#include "game/player/weapons/kinds/WeaponThrown.h"
#include "game/sandbox/catalogue/SandboxItemDataContainer.h"
#include "tests/game/player/weapons/CombatFixture.h"

using namespace game;
using namespace combat_testing;

namespace {

/// Real time at which each hit volume came out of the pool.
std::vector<double> spawned;

// Sits on the root of both test prefabs, so one entry in `spawned` stands for one hit volume
// handed out. Times come from the unscaled clock, the same one the tests read for `t0`, so the two
// can be subtracted.
class SpawnLog final : public engine::Component {
public:
    // A new instance wakes once when it is built and again when the pool has put it under its
    // holder and activated it; only the second is the hand-out.
    void OnEnable() override {
        if (transform()->parent()) spawned.push_back(engine::Time::unscaledTime());
    }
};

constexpr const char* kBullet = "WeaponsTest/Bullet";
constexpr const char* kCharge = "WeaponsTest/Charge";

// The base constructor has already built the runtime when this one registers its prefabs.
// `spawned` is a file-level variable that outlives a test, so it is emptied here; otherwise a test
// would start with the hand-outs of the one before.
struct WeaponsTest : CombatTest {
    WeaponsTest() {
        spawned.clear();
        engine::Prefabs::Register(kBullet, [](engine::GameObject& root) {
            root.AddComponent<BulletItem>();
            root.AddComponent<SpawnLog>();
        });
        engine::Prefabs::Register(kCharge, [](engine::GameObject& root) {
            root.AddComponent<ThrowBomb>();
            root.AddComponent<SpawnLog>();
        });
    }

    // Builds a weapon of kind `W` on an object called `name` and fills in the prefab and muzzle
    // fields that kind has. The `requires` checks depend on `W`, so a field the kind lacks makes
    // the line drop out instead of failing to compile. A new kind with a differently named prefab
    // or exit field needs its own line here, or the field keeps its default.
    template <class W>
    W* Make(const char* name) {
        auto* w = engine::GameObject::Create(name)->AddComponent<W>();
        if constexpr (requires { w->bullet; }) w->bullet = kBullet;
        if constexpr (requires { w->shootPoint; }) w->shootPoint = w->transform();
        if constexpr (requires { w->bulletExit; }) w->bulletExit = w->transform();
        if constexpr (requires { w->leftBulletExit; })
            w->leftBulletExit = w->rightBulletExit = w->transform();
        if constexpr (requires { w->charge; }) w->charge = kCharge;
        return w;
    }

    /// Holds the fire button for `seconds`: the player's fire loop attacks whenever the weapon is idle.
    int HoldFire(Weapon& w, float seconds) {
        // The result is the growth of `spawned` during this call, so callers need not clear the
        // list between two calls. It counts volumes handed out, not calls to Attack: a dry shot
        // adds nothing.
        const size_t before = spawned.size();
        // Turns seconds into frames at 60 a second; the added half rounds to the nearest whole
        // frame, so 3 s gives 180.5, cut to 180.
        const uint64_t frames = uint64_t(seconds * 60 + 0.5f);
        for (uint64_t i = 0; i < frames; ++i) {
            // The check comes before the frame is run, so a weapon whose cool-down ended in the
            // last frame attacks again at the start of the next one.
            if (!w.attacking) w.Attack();
            runtime->StepFrames(1);
        }
        return int(spawned.size() - before);
    }
};

// Stands in for the tutorial. The getters read the public fields at the moment of the call, so a
// test may set them after the component has been created and registered. `advanced` counts how
// often the weapon moved the tutorial on.
class FakeGuide final : public engine::Component, public IGuidePartner {
public:
    bool guiding = true;
    int group = 0, step = 0, advanced = 0;
    void Awake() override { Partners::Register<IGuidePartner>(*this); }
    bool IsGuiding() const override { return guiding; }
    int GroupIndex() const override { return group; }
    int StepIndex() const override { return step; }
    void NextStep() override { ++advanced; }
};

}  // namespace

// ---------------------------------------------------------------- cool-down

TEST_F(WeaponsTest, HeldFireAttacksOncePerCoolDownAndAZeroCoolDownNeverEnds) {
    // Far more rounds than 3 s of fire can use, so the cool-down alone limits the count.
    DataMgr::SetRifleBulletNum(1000);
    auto* rifle = Make<WeaponAk>("Ak");
    rifle->atkTimer = 0.3f;
    // Every 0.3 s plus at most one frame: 9 or 10 shots in 3 s.
    const int shots = HoldFire(*rifle, 3);
    EXPECT_GE(shots, 9);
    EXPECT_LE(shots, 10);

    auto* stuck = Make<WeaponStinger>("Stinger");
    DataMgr::SetHeavyBulletNum(100);
    // With 0 the first Attack sets `attacking` and nothing clears it, so the remaining frames of
    // the 120 in HoldFire do not attack again.
    stuck->atkTimer = 0;
    EXPECT_EQ(HoldFire(*stuck, 2), 1) << "atkTimer 0 never clears attacking by itself";
    stuck->Show();
    EXPECT_EQ(HoldFire(*stuck, 1), 1) << "showing it again makes it ready once more";
}

TEST_F(WeaponsTest, AHiddenWeaponsCoolDownPauses) {
    DataMgr::SetRifleBulletNum(10);
    auto* rifle = Make<WeaponAk>("Ak");
    rifle->atkTimer = 0.5f;
    rifle->Attack();
    Wait(0.2f);
    // The remainder, about 0.3 s of the 0.5, is read rather than assumed, because the exact value
    // depends on how many frames the wait took.
    const float left = rifle->timer;
    rifle->Hide();
    Wait(2);
    EXPECT_FLOAT_EQ(rifle->timer, left);
    // Activates the object directly instead of calling Show, which would make the weapon ready at
    // once and hide whether the rest of the cool-down had been kept.
    rifle->gameObject()->SetActive(true);
    EXPECT_TRUE(rifle->attacking);
    Wait(0.5f);
    EXPECT_FALSE(rifle->attacking);
}

// ---------------------------------------------------------------- ammunition

TEST_F(WeaponsTest, AnEmptyCounterGivesTheNoticeAndItsSoundNoShotAndStillStartsTheCoolDown) {
    // The factories have different weapon types behind one signature. They take the fixture as an
    // argument, so the lambdas need no capture.
    struct Case {
        const char* what;
        std::function<Weapon*(WeaponsTest&)> make;
        const char* message;
    };
    const Case cases[] = {
        {"rifle", [](WeaponsTest& t) { return t.Make<WeaponAk>("W"); }, "message 步枪子弹不足"},
        {"rocket launcher", [](WeaponsTest& t) { return t.Make<WeaponStinger>("W"); },
         "message 重型弹药不足"},
        {"finger cannon", [](WeaponsTest& t) { return t.Make<WeaponHand>("W"); }, "message 能源电池不足"},
        {"syringe gun", [](WeaponsTest& t) { return t.Make<WeaponSyringer>("W"); }, "message 暗物质不足"},
        {"tank gun", [](WeaponsTest& t) { return t.Make<WeaponTank>("W"); }, "message 坦克弹药不足"},
        {"aircraft gun", [](WeaponsTest& t) { return t.Make<WeaponPlane>("W"); }, "message 飞机弹药不足"},
        {"bomb", [](WeaponsTest& t) { return t.Make<WeaponBomb>("W"); }, "message 高爆炸药不足"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All seven counters are emptied for each case, so the result does not depend on which one
        // the weapon draws from or on what an earlier case left behind.
        DataMgr::SetRifleBulletNum(0);
        DataMgr::SetHeavyBulletNum(0);
        DataMgr::SetHighExplosiveNum(0);
        DataMgr::SetEnergyBulletNum(0);
        DataMgr::SetDarkMatterBulletNum(0);
        DataMgr::SetTankBulletNum(0);
        DataMgr::SetPlaneBulletNum(0);
        events.clear();
        spawned.clear();
        Weapon* w = c.make(*this);
        // Shorter than the 0.5 s wait below, so the cool-down is over when `attacking` is checked.
        w->atkTimer = 0.4f;
        w->Attack();
        Wait(0.5f);  // long enough for any delayed second shot
        // Comparing the whole list fixes the order, sound before notice, and also rules out any
        // other entry, such as an ammunition update for a shot that was not fired.
        EXPECT_EQ(events, (Strings{"sound InsufficientBullets", c.message}));
        EXPECT_TRUE(spawned.empty());
        EXPECT_FALSE(w->attacking) << "the cool-down ran and ended";
        // The counter is still empty here. No frame runs between this attack and the checks, so
        // the timer must still hold the full 0.4 s.
        w->Attack();
        EXPECT_TRUE(w->attacking);
        EXPECT_FLOAT_EQ(w->timer, 0.4f);
    }
}

TEST_F(WeaponsTest, EachShotSpendsOneUnitOfItsOwnCounterAndTellsTheHud) {
    DataMgr::SetHeavyBulletNum(3);
    // A bystander: the launcher must leave the rifle's counter at 7.
    DataMgr::SetRifleBulletNum(7);
    auto* launcher = Make<WeaponStinger>("Stinger");
    launcher->Attack();
    EXPECT_EQ(DataMgr::HeavyBulletNum(), 2);
    EXPECT_EQ(DataMgr::RifleBulletNum(), 7);
    EXPECT_EQ(events, (Strings{"sound WeaponStinger", "ammo Stinger"}));
    EXPECT_EQ(spawned.size(), 1u);

    events.clear();
    DataMgr::SetTankBulletNum(5);
    Make<WeaponTank>("Tank")->Attack();
    // The tank gun shares the launcher's sound but reports to the HUD by a text line carrying the
    // rounds left, 5 - 1 = 4, not by the ammunition message.
    EXPECT_EQ(events, (Strings{"sound WeaponStinger", "line 坦克弹药:4"}));

    events.clear();
    auto* cheating = Make<WeaponStinger>("Cheat");
    cheating->cheat = true;
    cheating->Attack();
    // Still the 2 left by the first launcher's shot from a store of 3.
    EXPECT_EQ(DataMgr::HeavyBulletNum(), 2) << "a cheating weapon spends nothing";
}

TEST_F(WeaponsTest, TheRifleSpendsNothingDuringTheCityTutorial) {
    // `left` is what remains of 10 rounds after one shot: 9 means the round was spent, 10 that the
    // tutorial paid for it. The exemption needs a guide that is running and a third group not yet
    // done. At group 2, step 23 the shot also moves the tutorial on by one step.
    const struct {
        const char* what;
        bool guide, guiding, group3Done;
        int group, step;
        int left, advanced;
    } cases[] = {
        {"no tutorial", false, false, false, 0, 0, 9, 0},
        {"tutorial running", true, true, false, 1, 4, 10, 0},
        {"tutorial waits for the first shot", true, true, false, 2, 23, 10, 1},
        {"tutorial idle", true, false, false, 2, 23, 9, 0},
        {"third group done", true, true, true, 2, 23, 9, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the guide registered by the previous case, which would otherwise still answer for
        // the "no tutorial" one. The sound partner goes with it and has to be created again.
        Partners::Clear();
        engine::GameObject::Create("Sounds")->AddComponent<RecordingSounds>()->log = &events;
        FakeGuide* guide = nullptr;
        if (c.guide) {
            guide = engine::GameObject::Create("Guide")->AddComponent<FakeGuide>();
            guide->guiding = c.guiding;
            guide->group = c.group;
            guide->step = c.step;
        }
        DataMgr::SetCityGuidedGroup3(c.group3Done);
        DataMgr::SetRifleBulletNum(10);
        auto* rifle = Make<WeaponAk>("Ak");
        // Starting from true gives the cases that expect 9 their force: a flag left as it was
        // would keep all 10 rounds.
        rifle->cheat = true;  // recomputed on every shot
        rifle->Attack();
        EXPECT_EQ(DataMgr::RifleBulletNum(), c.left);
        EXPECT_EQ(guide ? guide->advanced : 0, c.advanced);
    }
}

TEST_F(WeaponsTest, ThePlanesSecondShotIsSkippedWhenTheFirstEmptiedTheCounter) {
    // With 1 stored, the first shot leaves 0 and the second is dropped, so there is one line. With
    // 6, both are fired and the lines count down 5, 4.
    const struct {
        int stored, shots, left;
        Strings lines;
    } cases[] = {
        {1, 1, 0, {"line 飞机弹药:0"}},
        {2, 2, 0, {"line 飞机弹药:1", "line 飞机弹药:0"}},
        {6, 2, 4, {"line 飞机弹药:5", "line 飞机弹药:4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        DataMgr::SetPlaneBulletNum(c.stored);
        events.clear();
        spawned.clear();
        auto* guns = Make<WeaponPlane>("Plane");
        const double t0 = engine::Time::unscaledTime();
        guns->Attack();
        Wait(0.5f);
        EXPECT_EQ(int(spawned.size()), c.shots);
        EXPECT_EQ(DataMgr::PlaneBulletNum(), c.left);
        Strings lines;
        // Keeps the HUD lines and drops sounds and other entries, so this test says nothing about
        // those.
        for (const std::string& e : events)
            if (e.rfind("line ", 0) == 0) lines.push_back(e);
        EXPECT_EQ(lines, c.lines);
        if (c.shots == 2) {
            EXPECT_NEAR(spawned[1] - t0, WeaponPlane::kSecondShot, 1.0 / 60 + 1e-6);
        }
    }
}

// ---------------------------------------------------------------- melee timetables

TEST_F(WeaponsTest, MeleeHitVolumesComeOutOnTheirTimetableEvenWhenPutAway) {
    // `at` lists the seconds from Attack to each hit volume; 0 means it comes out within the call
    // itself or in the first frame's span after it.
    struct Case {
        const char* what;
        std::function<Weapon*(WeaponsTest&)> make;
        std::vector<double> at;
        const char* sound;
    };
    const Case cases[] = {
        {"hammer", [](WeaponsTest& t) { return t.Make<WeaponHammer>("M"); }, {0.1}, "sound WeaponHammer"},
        {"drill", [](WeaponsTest& t) { return t.Make<WeaponDrill>("M"); }, {0}, "sound WeaponHammer"},
        {"sword", [](WeaponsTest& t) { return t.Make<WeaponSword>("M"); }, {0.16, 0.98}, "sound WeaponSword"},
        {"spear",
         [](WeaponsTest& t) { return t.Make<WeaponFiretipSpear>("M"); },
         {0.2},
         "sound WeaponFiretipSpear"},
        {"claws",
         [](WeaponsTest& t) { return t.Make<WeaponAirClaw>("M"); },
         {0, 0.19},
         "sound WeaponAirClaw"},
        {"gloves",
         [](WeaponsTest& t) { return t.Make<WeaponBoxingGloves>("M"); },
         {0, 0.19},
         "sound WeaponBoxingGloves"},
    };
    for (const Case& c : cases) {
        // The second round hides the weapon straight after Attack. Volumes still due must appear
        // at the same times, unlike the cool-down, which stands still while the weapon is hidden.
        for (bool putAway : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (putAway ? " put away" : ""));
            spawned.clear();
            events.clear();
            Weapon* w = c.make(*this);
            const double t0 = engine::Time::unscaledTime();
            w->Attack();
            EXPECT_TRUE(w->attacking);
            if (putAway) w->Hide();
            // Must outlast the latest entry of the table, the sword's second volume at 0.98 s.
            Wait(1.2f);
            // An assertion that ends the test, because the loop below indexes `spawned` by the
            // positions in `at`.
            ASSERT_EQ(spawned.size(), c.at.size());
            for (size_t i = 0; i < c.at.size(); ++i) {
                // Delayed calls fire in the first frame at or after their time.
                EXPECT_GE(spawned[i] - t0, c.at[i] - 1e-6);
                // One frame of lateness is allowed: the hammer's 0.1 s may come out anywhere up to
                // about 0.117 s. The tiny extra absorbs rounding.
                EXPECT_LT(spawned[i] - t0, c.at[i] + 1.0 / 60 + 1e-6);
            }
            EXPECT_EQ(Count(c.sound), 1);
            w->gameObject()->SetActive(false);
        }
    }
}

// ---------------------------------------------------------------- laser eyes

namespace {

/// Laser eyes in a scripted world: the ray answers `ray`, the splash `around`.
class ScriptedLaseEye final : public WeaponLaseEye {
public:
    Hit ray;
    std::vector<engine::GameObject*> around;
    // Mutable because Around is const, yet has to count its calls.
    mutable int splashQueries = 0;

protected:
    // The arguments are ignored, so the objects' positions and colliders play no part in what is
    // hit; the case table decides.
    Hit CastRay(const engine::Vector3&, const engine::Vector3&, float) const override { return ray; }
    std::vector<engine::GameObject*> Around(const engine::Vector3&, float radius) const override {
        EXPECT_FLOAT_EQ(radius, 2);
        ++splashQueries;
        return around;
    }
};

HealthItem* Armed(engine::GameObject* go) {
    auto* h = go->AddComponent<HealthItem>();
    h->Init(100, nullptr, nullptr);
    return h;
}

}  // namespace

TEST_F(WeaponsTest, LaserEyesHurtThePlayerOnlyOnADirectHitAndSplashEverythingElse) {
    engine::GameObject* player = engine::GameObject::Create("Player");
    player->SetTag("Player");
    HealthItem* playerHealth = Armed(player);
    // The arm carries the tag but no health of its own, so a hit on it has to find the health on
    // its parent. The unit's finger, two levels below its health, asks the same of the splash.
    engine::GameObject* playerPart = engine::GameObject::Create("Arm", player->transform());
    playerPart->SetTag("Player");

    engine::GameObject* unit = engine::GameObject::Create("Unit");
    HealthItem* unitHealth = Armed(unit);
    engine::GameObject* unitLimb = engine::GameObject::Create("Limb", unit->transform());
    engine::GameObject* unitFinger = engine::GameObject::Create("Finger", unitLimb->transform());
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->transform()->SetPosition({0, 0, 30});

    auto* beam = engine::GameObject::Create("Eyes")->AddComponent<ScriptedLaseEye>();
    beam->line = beam->gameObject()->AddComponent<engine::LineRenderer>();
    beam->hitObj = engine::GameObject::Create("Marker");
    // The eyes stay at the origin and the wall lies on the z axis, so the beam's length can be
    // read directly from the z of its end point.
    beam->railItem = wall->transform();
    beam->atkRange = 50;
    beam->atkDamage = 10;
    beam->atkTimer = 10;  // one attack per case

    // Two cases offer splash victims that must stay unhurt: a miss makes no splash query, and
    // neither does a direct hit on the player. In the third the wall takes the hit, one query is
    // made, and both healths drop from 100 to 90.
    const struct {
        const char* what;
        WeaponLaseEye::Hit ray;
        std::vector<engine::GameObject*> around;
        float player, unit;
        int splashQueries;
        bool marker;
    } cases[] = {
        {"nothing hit", {}, {unitFinger, player}, 100, 100, 0, false},
        {"the player's arm first", {true, {0, 0, 5}, playerPart}, {unitFinger}, 90, 100, 0, true},
        {"a wall first: the splash hurts the player too",
         {true, {0, 0, 30}, wall},
         {unitFinger, player},
         90,
         90,
         1,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        playerHealth->Init(100, nullptr, nullptr);
        unitHealth->Init(100, nullptr, nullptr);
        beam->ray = c.ray;
        beam->around = c.around;
        beam->splashQueries = 0;
        // Hiding and showing makes the beam ready again despite the 10 s cool-down left from the
        // previous case. The script must be in place before this, since no Attack is called:
        // showing the beam and running one frame is enough for it to strike.
        beam->Hide();
        beam->Show();
        runtime->StepFrames(1);
        EXPECT_FLOAT_EQ(playerHealth->value, c.player);
        EXPECT_FLOAT_EQ(unitHealth->value, c.unit);
        EXPECT_EQ(beam->splashQueries, c.splashQueries);
        EXPECT_EQ(beam->hitObj->activeSelf(), c.marker);
        const engine::Vector3 end = beam->line->GetPosition(1);
        EXPECT_FLOAT_EQ(end.z, c.ray.hit ? c.ray.point.z : 50) << "the beam ends at the hit or at its range";
    }
}

// ---------------------------------------------------------------- unit gun

TEST(WeaponNPCAim, AimsTwoMetresAboveTheTargetAndGivesZeroOnTopOfIt) {
    // The target is raised by 2 before the direction is taken: (0, -2, 10) becomes (0, 0, 10),
    // which normalises to (0, 0, 1). In the last case (1, 0, 3) becomes (1, 2, 3), the muzzle
    // itself, and the result must be a zero vector rather than a division by zero length.
    const struct {
        engine::Vector3 from, target, dir;
    } cases[] = {
        {{0, 0, 0}, {0, -2, 10}, {0, 0, 1}},
        {{0, 0, 0}, {0, 1, 0}, {0, 1, 0}},
        {{1, 2, 3}, {1, 0, 3}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const engine::Vector3 d = WeaponNPC::AimDirection(c.from, c.target);
        EXPECT_NEAR(d.x, c.dir.x, 1e-6f);
        EXPECT_NEAR(d.y, c.dir.y, 1e-6f);
        EXPECT_NEAR(d.z, c.dir.z, 1e-6f);
    }
}

// ---------------------------------------------------------------- picking without a player

TEST_F(WeaponsTest, WithoutAPlayerTheKeysShowOneWeaponOfTheArsenalAndCycleRound) {
    auto* keys = engine::GameObject::Create("Camera")->AddComponent<WeaponKeys>();
    std::vector<Weapon*> arms = {Make<WeaponAk>("Ak"), Make<WeaponStinger>("Stinger"),
                                 Make<WeaponSword>("Sword")};
    for (Weapon* w : arms)
        keys->arsenal.emplace_back(w);
    EXPECT_EQ(keys->Cycle(1), arms[0]) << "nothing in hand: forward starts at the first";
    EXPECT_EQ(keys->Cycle(-1), arms[2]) << "and backward at the last";
    keys->Select(arms[1]);
    EXPECT_EQ(keys->Current(), arms[1]);
    // Select has to switch the other weapons off as well as the chosen one on.
    for (Weapon* w : arms)
        EXPECT_EQ(w->gameObject()->activeSelf(), w == arms[1]) << w->name();
    EXPECT_EQ(keys->Cycle(1), arms[2]);
    keys->Select(arms[2]);
    EXPECT_EQ(keys->Cycle(1), arms[0]) << "wraps round";
    // From index 2, three steps back give -1, which wraps to 2, a full round. Had the Cycle call
    // above put the first weapon in hand, the answer would be `arms[0]`; so Cycle just names a
    // weapon, and Select is what changes the current one.
    EXPECT_EQ(keys->Cycle(-3), arms[2]);
}

// ---------------------------------------------------------------- names

TEST(WeaponNames, EveryCatalogueWeaponIsNamedAsTheHudNamesIt) {
    std::ifstream in(std::string(RUBBLE_SOURCE_DIR) +
                     "/content/data/SandboxData/SandboxItemDataContainer.json");
    ASSERT_TRUE(in) << "the shipped catalogue";
    std::stringstream text;
    text << in.rdbuf();
    const SandboxItemDataContainer catalogue = SandboxItemDataContainer::FromJson(text.str());
    // Walks the weapon ids 1 to 22 by number. An id added beyond 22 is not checked until this
    // bound is raised.
    for (int i = 1; i <= 22; ++i) {
        const auto id = static_cast<Weapons>(i);
        const std::string key = WeaponKey(id);
        std::optional<SandboxItemData> record =
            catalogue.FindSandboxItemDataByPrefabName(SandboxType::Weapon, key);
        // Ends the test on a missing record, since the next line reads through the optional.
        ASSERT_TRUE(record.has_value()) << key;
        EXPECT_EQ(record->itemName, WeaponNameText(NameOf(id))) << key;
    }
    EXPECT_EQ(WeaponNameText(static_cast<WeaponName>(99)), "99") << "an unknown value prints its number";
    // The same wording the empty tank gun sends to the HUD: the ammunition type's name followed by
    // 不足.
    EXPECT_EQ(InsufficientText(WeaponBulletType::坦克弹药), "坦克弹药不足");
}
