// Pick-up holders in a small scene: what a touch gives on each platform with and without a video,
// the hide and the return after the cool-down on the game clock, a shot that collects without a
// video, the unit holder's release and wander, the vehicle holder's layout, and what hiding ends.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Time.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/InitMgr.h"
#include "game/core/publisher/Constant.h"
#include "game/core/publisher/PublisherHost.h"
#include "game/pickups/holders/GameHolder.h"
#include "game/pickups/holders/GameHolderCollision.h"
#include "game/sandbox/boxes/BoxViews.h"
#include "tests/game/pickups/PickupsFixture.h"

using namespace game;
using namespace pickups_test;

namespace {

/// A host whose videos complete only when the test says so.
struct VideoHost final : PublisherHost {
    int videos = 0;
    void Call(std::string_view method) override { videos += method == "openVideo"; }
    void Call(std::string_view, int) override {}
    std::string CallString(std::string_view) override { return ""; }
};

constexpr const char* kUnitTemplate = "PickupsTest/Unit";
constexpr const char* kJeepTemplate = "PickupsTest/Jeep";

class HolderTest : public PickupsFixture {
protected:
    VideoHost host;
    HolderTest() {
        engine::Prefabs::Register(kUnitTemplate,
                                  [](engine::GameObject& root) { root.AddComponent<HealthItem>(); });
        engine::Prefabs::Register(kJeepTemplate, [](engine::GameObject&) {});
    }
    ~HolderTest() override {
        if (Constant* c = Constant::Existing()) {
            c->host = nullptr;
            c->isTest = true;
        }
    }
    /// A holder under the manager at `at`, with a video marker; started by one frame.
    GameHolder* MakeHolder(HolderType type, bool reward, engine::Vector3 at = {0, 0, 0}) {
        engine::GameObject* go = engine::GameObject::Create("Holder", holderMgr->transform());
        go->transform()->SetPosition(at);
        auto* h = go->AddComponent<GameHolder>();
        h->type = type;
        h->reward = reward;
        h->weaponID = Weapons::LaserGun;
        h->prefab = type == HolderType::Vehicle ? kJeepTemplate : kUnitTemplate;
        h->viodeObj = engine::GameObject::Create("Video", go->transform());
        runtime->StepFrames(1);
        return h;
    }
    void HostedVideos() {
        Constant::Instance().isTest = false;
        Constant::Instance().host = &host;
    }
    Weapons InHand() const { return player->currWeapon ? player->currWeapon->id : Weapons::None; }
};

}  // namespace

TEST_F(HolderTest, ATouchGivesAtOnceAfterAVideoOrThroughTheItemView) {
    const struct {
        const char* what;
        bool reward;
        bool hosted;  ///< a real host: the video completes only when reported
        CurrentPlatform platform;
        bool givenAtTouch;
        int videosAsked;
        bool viewOffered;
    } cases[] = {
        {"no video", false, true, CurrentPlatform::Other, true, 0, false},
        {"video on the desktop (no host: at once)", true, false, CurrentPlatform::Other, true, 0, false},
        {"video through the host", true, true, CurrentPlatform::WX, false, 1, false},
        {"TT: the item view offers it", true, true, CurrentPlatform::TT, false, 0, true},
        {"TT without a video: at once", false, true, CurrentPlatform::TT, true, 0, false},
    };
    auto* init = engine::GameObject::Create("Init")->AddComponent<InitMgr>();
    auto* view = engine::GameObject::Create("SandboxItemView")->AddComponent<SandboxItemView>();
    view->Register();  // as the scene's view registry does
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        init->currentPlatform = c.platform;
        host.videos = 0;
        bus.buyActions.clear();
        Constant::Instance().isTest = !c.hosted;
        Constant::Instance().host = c.hosted ? &host : nullptr;
        player->SetWeapon(Weapons::Hammer);
        GameHolder* h = MakeHolder(HolderType::Weapon, c.reward);
        EXPECT_EQ(h->viodeObj->activeSelf(), c.reward);

        h->OnTriggerEnter(playerCollider);
        EXPECT_EQ(InHand() == Weapons::LaserGun, c.givenAtTouch);
        EXPECT_EQ(h->gameObject()->activeSelf(), !c.givenAtTouch);
        EXPECT_EQ(host.videos, c.videosAsked);
        EXPECT_EQ(!bus.buyActions.empty(), c.viewOffered);
        if (c.videosAsked > 0) {
            Constant::Instance().RunRewardEvent();  // the host reports the video watched
            EXPECT_EQ(InHand(), Weapons::LaserGun);
            EXPECT_FALSE(h->gameObject()->activeSelf());
        }
        if (c.viewOffered) {
            EXPECT_EQ(GameMgr::state, GameState::Paused);
            ASSERT_EQ(bus.buyActions.size(), 1u);
            view->ClickBuy();  // the view's button: the video, then the weapon
            EXPECT_EQ(host.videos, 1);
            Constant::Instance().RunRewardEvent();
            EXPECT_EQ(InHand(), Weapons::LaserGun);
            EXPECT_EQ(GameMgr::state, GameState::Gaming);
            EXPECT_FALSE(h->gameObject()->activeSelf());
        }
        engine::DestroyImmediate(h->gameObject());
    }
}

TEST_F(HolderTest, AWeaponHolderGivesOnceHidesAndComesBackAfterTheCoolDown) {
    GameHolder* h = MakeHolder(HolderType::Weapon, true);
    h->GetHolderReward();
    EXPECT_EQ(InHand(), Weapons::LaserGun);
    EXPECT_FALSE(h->gameObject()->activeSelf());

    // Touched again (and a late video report) while hidden: nothing more is given.
    player->SetWeapon(Weapons::Hammer);
    h->GetHolderReward();
    EXPECT_EQ(InHand(), Weapons::Hammer);

    Wait(float(DataMgr::HolderCD) - 1);
    EXPECT_FALSE(h->gameObject()->activeSelf());
    h->viodeObj->SetActive(false);
    Wait(2);
    EXPECT_TRUE(h->gameObject()->activeSelf());
    EXPECT_TRUE(h->viodeObj->activeSelf()) << "the video marker comes back with the holder";
    EXPECT_EQ(holderMgr->Waiting(), 0u);
    h->GetHolderReward();
    EXPECT_EQ(InHand(), Weapons::LaserGun);
}

TEST_F(HolderTest, AShotCollectsTheHolderWithoutAVideo) {
    HostedVideos();
    GameHolder* h = MakeHolder(HolderType::Weapon, true);
    engine::GameObject* shotZone = engine::GameObject::Create("Shot", h->transform());
    shotZone->AddComponent<engine::BoxCollider>();
    shotZone->AddComponent<GameHolderCollision>();
    engine::GameObject* bullet = engine::GameObject::Create("Bullet(Clone)");
    auto* bulletCollider = bullet->AddComponent<engine::BoxCollider>();
    auto* shot = shotZone->GetComponent<GameHolderCollision>();

    shot->OnTriggerEnter(playerCollider);  // not a bullet
    EXPECT_TRUE(h->gameObject()->activeSelf());
    bullet->SetTag("bullet");
    shot->OnTriggerEnter(bulletCollider);
    EXPECT_EQ(InHand(), Weapons::LaserGun);
    EXPECT_FALSE(h->gameObject()->activeSelf());
    EXPECT_EQ(host.videos, 0);

    // Back after the cool-down, a bullet that flies by ray hurts the collider's health instead.
    Wait(float(DataMgr::HolderCD) + 1);
    ASSERT_TRUE(h->gameObject()->activeSelf());
    player->SetWeapon(Weapons::Hammer);
    shotZone->GetComponent<HealthItem>()->Hurt(30);
    EXPECT_EQ(InHand(), Weapons::LaserGun);
    EXPECT_FALSE(h->gameObject()->activeSelf());
    EXPECT_EQ(host.videos, 0);
}

TEST_F(HolderTest, AUnitHolderReleasesAFightingUnitStopsWanderingAndRestsFifteenMinutes) {
    GameHolder* h = MakeHolder(HolderType::Sandbox, false, {5, 0, 5});
    Wait(0.1f);
    EXPECT_TRUE(h->targetRotation.has_value()) << "a standing unit holder turns from its first frame";

    h->GetHolderReward();
    ASSERT_EQ(sandbox->released.size(), 1u);
    engine::GameObject* unit = sandbox->released[0].Get();
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->transform()->position(), (engine::Vector3{6, 1, 6}));
    EXPECT_TRUE(unit->GetComponent<HealthItem>()->inited) << "the sandbox started it";
    EXPECT_FALSE(h->gameObject()->activeSelf());

    Wait(GameHolder::kSandboxCoolDown - 1);
    EXPECT_FALSE(h->gameObject()->activeSelf());
    h->targetRotation.reset();
    Wait(2);
    EXPECT_TRUE(h->gameObject()->activeSelf());
    Wait(0.1f);
    EXPECT_TRUE(h->targetRotation.has_value()) << "its wander routine runs again";
}

TEST_F(HolderTest, AVehicleHolderLaysOutItsVehicleAndHidesForGood) {
    GameHolder* h = MakeHolder(HolderType::Vehicle, false, {10, 0, 0});
    EXPECT_FALSE(h->gameObject()->activeSelf());
    ASSERT_EQ(holderMgr->transform()->childCount(), 2);  // the holder and the jeep
    engine::Transform* jeep = holderMgr->transform()->GetChild(1);
    EXPECT_EQ(jeep->gameObject()->name(), "Jeep(Clone)");
    EXPECT_EQ(jeep->position(), (engine::Vector3{11, 1, 1}));
    Wait(float(DataMgr::HolderCD) + 1);
    EXPECT_FALSE(h->gameObject()->activeSelf());
    EXPECT_EQ(holderMgr->Waiting(), 0u);
}

TEST_F(HolderTest, AHolderOtherThanAUnitFacesThePlayerOnTheGround) {
    GameHolder* h = MakeHolder(HolderType::Weapon, false);
    player->transform()->SetPosition({10, 4, 0});
    runtime->StepFrames(1);
    const engine::Vector3 f = h->transform()->forward();
    EXPECT_NEAR(f.x, 1, 1e-4);
    EXPECT_NEAR(f.y, 0, 1e-4);
}

// Hiding an object ends its own routines and timed calls (the engine's rule). So the holders' waits
// live in the manager, and a hidden manager (the city tutorial hides it with the holders under it)
// keeps them: they run out on the game clock and the due ones fire once it is shown again.
TEST_F(HolderTest, HidingTheManagerKeepsItsCoolDownsAndHidingAHolderEndsItsWander) {
    GameHolder* weapon = MakeHolder(HolderType::Weapon, false);
    GameHolder* unit = MakeHolder(HolderType::Sandbox, false, {3, 0, 0});
    weapon->GetHolderReward();
    holderMgr->gameObject()->SetActive(false);
    Wait(float(DataMgr::HolderCD) + 5);
    EXPECT_FALSE(weapon->gameObject()->activeSelf());
    EXPECT_EQ(holderMgr->Waiting(), 1u);

    unit->targetRotation.reset();
    holderMgr->gameObject()->SetActive(true);
    runtime->StepFrames(1);
    EXPECT_TRUE(weapon->gameObject()->activeSelf());
    EXPECT_EQ(holderMgr->Waiting(), 0u);
    EXPECT_TRUE(unit->targetRotation.has_value()) << "shown again, the unit holder wanders again";
}
