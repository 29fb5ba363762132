// The placing gun, the portal gun with its portals and the TNT gun as components, against a
// scripted ray and navigation mesh: what each sends on the bus, what it spends, and the grab, drag
// and release of a placed unit.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/bus/GravityMoveState.h"
#include "game/core/data/DataMgr.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/partners/Partners.h"
#include "game/player/projectiles/Block.h"
#include "game/sandbox/units/SandboxItem.h"
#include "game/sandbox/weapons/PortalItem.h"
#include "game/sandbox/weapons/WeaponGravity.h"
#include "game/sandbox/weapons/WeaponPortal.h"
#include "game/sandbox/weapons/WeaponTNT.h"
#include "tests/game/player/weapons/CombatFixture.h"

using namespace game;
using namespace combat_testing;
using engine::Vector3;

namespace {

using Ray = std::function<std::optional<AimHit>(uint32_t mask)>;

// Replaces the gun's three questions to the world with fields a test can change between shots:
// what the ray meets, whether a point is walkable and how far the chosen item must stay away.
class TestGravity final : public WeaponGravity {
public:
    Ray ray = [](uint32_t) { return std::nullopt; };
    bool walkable = true;
    float safe = 4;
    std::optional<AimHit> CastRay(const Vector3&, const Vector3&, float, uint32_t mask) const override {
        // Origin, direction and length are ignored and the mask is passed on, so one script can
        // answer the placing, grabbing and dragging casts differently.
        return ray(mask);
    }
    bool Walkable(const Vector3&, float) const override { return walkable; }
    float SafeDistance() const override { return safe; }
};

/// A placed unit that writes what the placing gun does to it.
class DragUnit final : public SandboxItem {
public:
    Strings* log = nullptr;
    void Take() override { log->push_back("unit take"); }
    // Unlike Take and Put, which just log, this also runs the base move, because the drag test
    // checks where the unit ends up.
    void Move(const Vector3& p) override {
        SandboxItem::Move(p);
        log->push_back("unit move");
    }
    void Put() override { log->push_back("unit put"); }
};

// Registers itself on waking, so a test brings a guide into play simply by adding this component,
// then steers it through the two flags and counts the steps it is asked to advance.
class FakeModeGuide final : public engine::Component, public IModeGuidePartner {
public:
    bool guided = false, still = false;
    int advanced = 0;
    void Awake() override { Partners::Register<IModeGuidePartner>(*this); }
    bool IsGuided() const override { return guided; }
    void GuideInit() override {}
    bool IsMoveDisabled() const override { return still; }
    void AdvanceGuide() override { ++advanced; }
};

/// The portal slots a sandbox manager keeps, in miniature.
struct Slots {
    // An empty slot means that portal has not been placed.
    std::optional<Vector3> at[2];
    int placed = 0;
};

class TestPortalGun final : public WeaponPortal {
public:
    std::optional<Vector3> ground;
    Slots* slots = nullptr;
    std::optional<Vector3> CastRay(const Vector3&, const Vector3&, float, uint32_t mask) const override {
        // The ground is reported for the portal mask alone; a cast with another mask finds
        // nothing.
        return mask == layers::kPortalGroundMask ? ground : std::nullopt;
    }
    // With two slots, 1 - index turns 0 into 1 and 1 into 0.
    std::optional<Vector3> OtherPortal(int index) const override { return slots->at[1 - index]; }
    void PlacePortal(const Vector3& p, int index) override {
        // Placing into a filled slot overwrites it, which moves that portal, while the count still
        // goes up.
        slots->at[index] = p;
        ++slots->placed;
    }
};

class TestPortal final : public PortalItem {
public:
    Strings* log = nullptr;

protected:
    // Stands in for moving the player: it logs which portal receives him and leaves his position
    // alone, so the tests call the enter and exit events themselves.
    void Receive() override { log->push_back("player to " + gameObject()->name()); }
};

class TestTnt final : public WeaponTNT {
public:
    std::optional<AimHit> aim;
    bool burst = false;
    std::optional<AimHit> CastRay(const Vector3&, const Vector3&, float, uint32_t,
                                  float& distance) const override {
        // The distance is an output and has to agree with the hit: it is measured from the gun to
        // the aimed point, and is 0 when the ray meets nothing.
        distance = aim ? engine::Distance(transform()->position(), aim->point) : 0;
        return aim;
    }
    bool BurstMode() const override { return burst; }
};

// The fixture registers the TNT block template under this key, and a gun finds it through its
// blockTemplate field.
constexpr const char* kTestTnt = "SandboxWeaponsTest/TNT";

// Records everything in one ordered list, so a test can check both what was sent and in which
// order. Points to place go to a separate list, since they are compared as numbers.
struct SandboxWeaponsTest : CombatTest {
    engine::GameObject* player = nullptr;

    /// What the HUD and the sandbox manager would hear, into the fixture's timeline.
    struct Listener : LiveToken {
        Strings* log = nullptr;
        std::vector<Vector3>* placed = nullptr;
        void GravityMove(const GravityMoveState& s) {
            // White stands for an aim with nothing to grab, and the log shows any other colour as
            // "hit".
            log->push_back(std::string("gravity ") + (s.active ? "active " : "idle ") +
                           (s.color == engine::Color::White() ? "white" : "hit"));
        }
        void PlaceItem(Vector3 p) { placed->push_back(p); }
        void Detonator(bool on) { log->push_back(on ? "detonator on" : "detonator off"); }
        void PortalEnd() { log->push_back("portal end"); }
    } listener;
    std::vector<Vector3> placed;

    SandboxWeaponsTest() {
        // The player stands at the origin facing +z; the weapons' eye is 1.6 m above him.
        player = engine::GameObject::Create("Player");
        player->SetTag("Player");
        listener.log = &events;
        listener.placed = &placed;
        GameMsg::Register(Msg::UPDATE_GRAVITYMOVE, &listener, &Listener::GravityMove);
        GameMsg::Register(Msg::SANDBOX_PLACEITEM, &listener, &Listener::PlaceItem);
        GameMsg::Register(Msg::UPDATE_TNTEXPLOSION, &listener, &Listener::Detonator);
        GameMsg::Register(Msg::PORTAL_End, &listener, &Listener::PortalEnd);
        engine::Prefabs::Register(kTestTnt, [](engine::GameObject& r) { r.AddComponent<Block_TNT>(); });
    }

    // Creates the gun at the eye point and stops there: showing it, scripting its ray and filling
    // its stock are left to each test.
    template <class W>
    W* Gun(const char* name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition({0, 1.6f, 0});
        return go->AddComponent<W>();
    }
    /// A placed unit at `at` whose collider sits on a child object, as unit templates build them.
    DragUnit* Unit(const Vector3& at, engine::GameObject** colliderObject) {
        engine::GameObject* root = engine::GameObject::Create("Unit");
        root->transform()->SetPosition(at);
        auto* unit = root->AddComponent<DragUnit>();
        unit->log = &events;
        // No collider component is added, because the scripted ray names this object directly as
        // the thing it hit. The gun then has to climb to the parent to find the unit.
        engine::GameObject* body = engine::GameObject::Create("Body", root->transform());
        *colliderObject = body;
        return unit;
    }
    void Frame() { runtime->StepFrames(1); }
};

}  // namespace

// ---------------------------------------------------------------- the placing gun

TEST_F(SandboxWeaponsTest, ThePlacingGunSendsThePointOrTheRefusalAndNothingWhileDragging) {
    TestGravity* gun = Gun<TestGravity>("Gravity");
    gun->Show();
    // Show has already reported that the gun is in hand; clearing leaves just what the shots send.
    events.clear();

    gun->Attack();  // the sky
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_NEAR(placed[0].z, 15, 1e-3f);
    EXPECT_NEAR(placed[0].y, 1.6f, 1e-3f) << "in the air, 15 along the ray";
    EXPECT_TRUE(gun->attacking);

    gun->safe = 8;  // a vehicle chosen
    // Ground at 8 is exactly the new safe distance, so this shot is refused as too close.
    gun->ray = [](uint32_t mask) {
        return mask == layers::kPlacingMask ? std::optional(AimHit{{0, 0, 8}, true}) : std::nullopt;
    };
    gun->Attack();
    EXPECT_EQ(gun->safeDistance, 8) << "refreshed at each shot";
    // With nothing walkable, the two shots that follow get past the distance check and fail on the
    // mesh instead: ground at 8.1 counts as indoors, and the wall at 20 has no safe point.
    gun->walkable = false;
    gun->ray = [](uint32_t mask) {
        return mask == layers::kPlacingMask ? std::optional(AimHit{{0, 0, 8.1f}, true}) : std::nullopt;
    };
    gun->Attack();
    gun->ray = [](uint32_t mask) {
        return mask == layers::kPlacingMask ? std::optional(AimHit{{0, 3, 20}}) : std::nullopt;
    };
    gun->Attack();
    EXPECT_EQ(events,
              (Strings{"message 距离太近无法放置", "message 室内空间无法放置", "message 该位置无法放置"}));
    EXPECT_EQ(placed.size(), 1u) << "no refusal places anything";

    // The wall is still 20 away and its safe point is walkable again, so this shot would place an
    // item if the gun were not dragging. The zeroed timer makes the restarted cool-down visible.
    gun->walkable = true;
    gun->moving = true;
    gun->timer = 0;
    gun->Attack();
    EXPECT_EQ(placed.size(), 1u) << "firing while dragging only restarts the cool-down";
    EXPECT_EQ(gun->timer, gun->atkTimer);
}

TEST_F(SandboxWeaponsTest, AimingReportsGrabbableThingsButNeverBlocksAndStaysQuietDuringAGuide) {
    engine::GameObject* body = nullptr;
    Unit({0, 0, 10}, &body);
    engine::GameObject* block = engine::GameObject::Create("Block");
    block->SetTag("block");
    TestGravity* gun = Gun<TestGravity>("Gravity");
    gun->Show();
    EXPECT_EQ(events, Strings{"gravity active white"}) << "Show tells the HUD the gun is in hand";
    events.clear();

    engine::GameObject* under = block;
    // The pointer is captured by reference, so assigning to it changes what the next frame's ray
    // meets. The third value of the hit tells the gun that it is a block.
    gun->ray = [&](uint32_t mask) {
        return mask == layers::kGrabMask && under
                   ? std::optional(AimHit{{0, 1, 10}, false, under->CompareTag("block"), under})
                   : std::nullopt;
    };
    Frame();
    EXPECT_FALSE(gun->sandboxObj) << "a block is never targeted";
    under = body;
    // Two frames over the same body must give one report, as the gun reports changes of target and
    // not each frame.
    Frame();
    Frame();
    EXPECT_EQ(gun->sandboxObj.Get(), body);
    under = nullptr;
    Frame();
    EXPECT_FALSE(gun->sandboxObj);
    EXPECT_EQ(events, (Strings{"gravity active hit", "gravity active white"})) << "one report per change";

    // While a mode guide runs, or keeps the player still, the aim is not reported.
    auto* guide = engine::GameObject::Create("Guide")->AddComponent<FakeModeGuide>();
    // Each flag is tried alone, since either one is enough to silence the aim. Without a guide,
    // these two frames would report a hit and then its loss.
    for (auto [guided, still] : {std::pair{true, false}, std::pair{false, true}}) {
        guide->guided = guided;
        guide->still = still;
        events.clear();
        under = body;
        Frame();
        under = nullptr;
        Frame();
        EXPECT_EQ(events, Strings{}) << "guided " << guided << ", still " << still;
    }
    // The last pass left the guide holding the player still, so this checks that the report on
    // hiding is exempt from the silence that aiming keeps.
    gun->Hide();
    EXPECT_EQ(events, Strings{"gravity idle white"}) << "Hide reports even during a guide";
}

TEST_F(SandboxWeaponsTest, GrabbingDragsTheUnitAtItsDistanceAndReleasingAdvancesTheGuide) {
    engine::GameObject* body = nullptr;
    DragUnit* unit = Unit({0, 0, 6}, &body);
    TestGravity* gun = Gun<TestGravity>("Gravity");
    gun->Show();
    gun->ray = [&](uint32_t mask) {
        return mask == layers::kGrabMask ? std::optional(AimHit{{0, 1, 6}, false, false, body})
                                         : std::nullopt;
    };
    // Take works on the object found by aiming, so a frame has to run first to fill sandboxObj.
    Frame();
    ASSERT_EQ(gun->sandboxObj.Get(), body);
    events.clear();

    gun->Take();
    EXPECT_TRUE(gun->moving);
    EXPECT_EQ(gun->sandboxItem.Get(), unit) << "found on the collider's parent";
    // The distance is measured without the eye's height: the unit stands 6 from the player,
    // whereas from the eye to the hit it is about 6.03, outside the tolerance.
    EXPECT_NEAR(gun->dragDistance, 6, 1e-3f);

    // The camera turns up: the unit follows 6 ahead along the view, a wall nearer stops it.
    gun->transform()->SetRotation(engine::Euler(-30, 0, 0));
    Frame();
    const Vector3 look = gun->transform()->forward();
    EXPECT_NEAR(unit->transform()->position().y, std::max(0.0f, look.y * 6), 1e-3f);
    EXPECT_NEAR(unit->transform()->position().z, look.z * 6, 1e-3f);
    // The grab cast now finds nothing and the drag cast meets a wall at 3, nearer than the drag
    // distance of 6. Losing sight of the body does not release the unit.
    gun->ray = [](uint32_t mask) {
        return mask == layers::kDragMask ? std::optional(AimHit{{0, 1, 3}}) : std::nullopt;
    };
    Frame();
    EXPECT_NEAR(unit->transform()->position().z, 3, 1e-3f) << "in front of the wall";

    auto* guide = engine::GameObject::Create("Guide")->AddComponent<FakeModeGuide>();
    guide->guided = true;
    gun->Put();
    EXPECT_FALSE(gun->moving);
    EXPECT_FALSE(gun->sandboxItem);
    EXPECT_EQ(guide->advanced, 1);
    // There is one move for each of the two frames, and no aim report among them, although the
    // grab ray stopped hitting the body during the drag.
    EXPECT_EQ(events, (Strings{"unit take", "unit move", "unit move", "unit put"}));
}

TEST_F(SandboxWeaponsTest, PuttingThePlacingGunAwayLetsGoOfTheUnitItHolds) {
    engine::GameObject* body = nullptr;
    Unit({0, 0, 6}, &body);
    TestGravity* gun = Gun<TestGravity>("Gravity");
    gun->Show();
    // The target is set by hand in place of an aiming frame, as this test is about what happens on
    // hiding. The unit has to be let go before the gun reports itself idle.
    gun->sandboxObj = body;
    gun->Take();
    events.clear();
    gun->Hide();
    EXPECT_EQ(events, (Strings{"unit put", "gravity idle white"})) << "not left hanging in its grabbed state";
    EXPECT_FALSE(gun->moving);
}

// ---------------------------------------------------------------- the portal gun and portals

TEST_F(SandboxWeaponsTest, PortalShotsAlternateSlotsAndSpendDarkMatterOnlyWhenPlaced) {
    Slots slots;
    TestPortalGun* gun = Gun<TestPortalGun>("PortalGun");
    gun->slots = &slots;
    ASSERT_TRUE(DataMgr::SetDarkMatterBulletNum(3));

    // Each refusal must leave both the stock and the slot unchanged: first there is no ground,
    // then ground at 4, which is within 5 of the player.
    gun->Attack();  // no ground
    gun->ground = Vector3{0, 0, 4};
    gun->Attack();
    gun->ground = Vector3{0, 0, 12};
    gun->Attack();
    // The same ground point again. The first portal stands there apart from its offset, so the
    // second is refused without spending anything.
    gun->Attack();  // right on the first portal
    EXPECT_EQ(DataMgr::DarkMatterBulletNum(), 2) << "one placed portal, one unit";
    gun->ground = Vector3{10, 0, 12};
    gun->Attack();
    // The slots are used in the order 0, 1, 0. This shot is measured against the portal in slot 1,
    // about 20 away, and not against the one it is about to replace.
    gun->ground = Vector3{-10, 0, 12};
    gun->Attack();  // the third portal moves the first one
    EXPECT_EQ(slots.placed, 3);
    ASSERT_TRUE(slots.at[0] && slots.at[1]);
    // The aimed x of -10 plus the gun's offset of 0.25 gives -9.75, and in the same way 10 gives
    // 10.25 in the other slot.
    EXPECT_NEAR(slots.at[0]->x, -9.75f, 1e-3f);
    EXPECT_NEAR(slots.at[1]->x, 10.25f, 1e-3f);
    // The index changes after each placed portal, so three placements starting from 0 leave it at
    // 1.
    EXPECT_EQ(gun->placeIndex, 1);
    gun->Attack();  // out of dark matter
    EXPECT_EQ(slots.placed, 3);
    // Each of the three placements adds an ammo update followed by the laser sound. Refusals add a
    // message, preceded by the empty sound when the dark matter has run out.
    EXPECT_EQ(events, (Strings{"message 传送门只能在地面放置", "message 距离太近无法放置", "ammo PortalGun",
                               "sound WeaponLaser", "message 传送门的距离太近了", "ammo PortalGun",
                               "sound WeaponLaser", "ammo PortalGun", "sound WeaponLaser",
                               "sound InsufficientBullets", "message 暗物质不足"}));
    EXPECT_EQ(DataMgr::DarkMatterBulletNum(), 0);
}

TEST_F(SandboxWeaponsTest, EnteringAPortalSendsThePlayerToTheOtherOnceAndLeavingItEndsTheTeleport) {
    auto* collider = player->AddComponent<engine::SphereCollider>();
    auto make = [&](const char* name) {
        auto* p = engine::GameObject::Create(name)->AddComponent<TestPortal>();
        p->log = &events;
        p->Init();
        return p;
    };
    TestPortal* a = make("A");
    TestPortal* b = make("B");

    // Entering one portal marks both as teleporting and stores the entry portal in each. That
    // shared record is how they tell arriving from leaving in the calls below.
    a->OnTriggerEnter(collider);
    EXPECT_TRUE(a->portaling && b->portaling);
    EXPECT_EQ(a->currentItem.Get(), a);
    EXPECT_EQ(b->currentItem.Get(), a);
    b->OnTriggerEnter(collider);  // he arrives in B: ignored
    a->OnTriggerExit(collider);   // he vanished from A: the teleport goes on
    EXPECT_TRUE(a->portaling && b->portaling);
    EXPECT_EQ(events, Strings{"player to B"}) << "once, to the other portal";
    b->OnTriggerExit(collider);  // he walks out of B
    EXPECT_FALSE(a->portaling || b->portaling);
    EXPECT_EQ(events, (Strings{"player to B", "portal end"}));

    // The same with the two exits in the other order of arrival.
    events.clear();
    // This time he leaves the entry portal before he reaches the other one. The exit from B must
    // not end the teleport, or the arrival in A would count as a new entry and send him back.
    b->OnTriggerEnter(collider);
    b->OnTriggerExit(collider);
    a->OnTriggerEnter(collider);
    a->OnTriggerExit(collider);
    EXPECT_EQ(events, (Strings{"player to A", "portal end"}));
}

TEST_F(SandboxWeaponsTest, ASinglePortalTeleportsNobodyAndStillWorksAfterwards) {
    auto* collider = player->AddComponent<engine::SphereCollider>();
    auto* a = engine::GameObject::Create("A")->AddComponent<TestPortal>();
    a->log = &events;
    a->Init();
    // Has a collider but no Player tag, so the portal must ignore it.
    engine::GameObject* stranger = engine::GameObject::Create("Stranger");
    auto* other = stranger->AddComponent<engine::SphereCollider>();

    a->OnTriggerEnter(other);
    EXPECT_FALSE(a->portaling) << "only the player triggers";
    a->OnTriggerEnter(collider);
    EXPECT_TRUE(a->portaling);
    // With a pair, leaving the entry portal is ignored because the player still has to walk out of
    // the other. Here no other portal has received him, so this exit must end the teleport or the
    // portal would stay blocked.
    a->OnTriggerExit(collider);
    EXPECT_FALSE(a->portaling) << "leaving the only portal ends it";
    a->OnTriggerEnter(collider);
    EXPECT_TRUE(a->portaling);
    EXPECT_EQ(events, Strings{"portal end"}) << "nobody was moved";

    // A cleared sandbox takes the portal out: it hears no more teleports.
    GameMsg::Send(Msg::SANDBOX_CLEARITEM);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    // The last entry left the flag set, so it is cleared by hand; otherwise the final check could
    // not tell whether the portal had reacted to the message.
    a->portaling = false;
    GameMsg::Send(Msg::PORTAL_START, PortalItemArg(a));
    EXPECT_FALSE(a->portaling);
}

// ---------------------------------------------------------------- TNT

TEST_F(SandboxWeaponsTest, TntSpendsOneExplosivePerShotOutsideBurstEvenWhenRefusedAndNothingInBurst) {
    // The flag marks this hit as ground. The wall below lacks it, and that is what makes the gun
    // refuse it.
    const AimHit ground{{0, 0, 6}, true};
    const AimHit wall{{0, 2, 6}};
    const struct {
        const char* name;
        bool burst, cheat;
        int stock;
        AimHit aim;
        int left;
        // The ammo update is expected exactly in the rows where the stock drops. The refused shot
        // outside Burst goes from 2 to 1 and so sends it too, after its message.
        Strings heard;
    } rows[] = {
        {"laid", false, false, 2, ground, 1, {"sound PlaceItem", "detonator on", "ammo TNT"}},
        {"refused, still paid", false, false, 2, wall, 1, {"message 该位置无法放置", "ammo TNT"}},
        {"none left: nothing laid",
         false,
         false,
         0,
         ground,
         0,
         {"sound InsufficientBullets", "message 高爆炸药不足"}},
        {"the cheat pays nothing", false, true, 2, ground, 2, {"sound PlaceItem", "detonator on"}},
        {"Burst: free with none left", true, false, 0, ground, 0, {"sound PlaceItem", "detonator on"}},
        {"Burst: a refusal is free too", true, false, 2, wall, 2, {"message 该位置无法放置"}},
    };
    for (const auto& r : rows) {
        TestTnt* tnt = Gun<TestTnt>("TNT");
        tnt->blockTemplate = kTestTnt;
        tnt->burst = r.burst;
        tnt->cheat = r.cheat;
        tnt->aim = r.aim;
        tnt->Show();
        // The aim is set before this frame, so the gun has taken it in by the time it fires.
        Frame();
        ASSERT_TRUE(DataMgr::SetHighExplosiveNum(r.stock));
        // Drops whatever showing the gun and setting the stock have sent, so that the row lists
        // the shot's own events.
        events.clear();
        tnt->Attack();
        EXPECT_EQ(DataMgr::HighExplosiveNum(), r.left) << r.name;
        EXPECT_EQ(events, r.heard) << r.name;
        EXPECT_TRUE(tnt->attacking) << r.name;
        // Each row creates a new gun in the same scene, so the old one is switched off to keep it
        // out of the following rows' frames.
        tnt->gameObject()->SetActive(false);
    }
}

TEST_F(SandboxWeaponsTest, TheTntMarkerShowsOnGroundAndWaitsBelowTheWorldOtherwise) {
    auto* marker = engine::GameObject::Create("Marker");
    TestTnt* tnt = Gun<TestTnt>("TNT");
    tnt->marker = marker;
    tnt->Show();
    // Nothing is aimed at yet, so the marker waits at its default position from the moment the gun
    // is shown.
    EXPECT_EQ(marker->transform()->position(), tnt->defaultPos);
    tnt->aim = AimHit{{0, 0, 6}, true};
    Frame();
    EXPECT_NEAR(marker->transform()->position().y, kTntHeight, 1e-4f);
    // From the eye at 1.6 to the ground 6 ahead is about 6.21, so stopping one unit short leaves
    // 5.21 along the ray, which is less than 6 ahead.
    EXPECT_LT(marker->transform()->position().z, 6.0f) << "short of the aim";
    const Vector3 laid = tnt->currentPos;
    // A wall is no place for TNT, so the marker goes back to its waiting position, while
    // currentPos keeps the point from the last ground aim. The two must therefore not be treated
    // as the same value.
    tnt->aim = AimHit{{0, 2, 6}};
    Frame();
    EXPECT_EQ(marker->transform()->position(), tnt->defaultPos);
    EXPECT_EQ(tnt->currentPos, laid) << "the last valid aim is kept";
    tnt->Hide();
    EXPECT_EQ(marker->transform()->position(), tnt->defaultPos);
}
