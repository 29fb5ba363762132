// What a vehicle's impact does (sound, damage, carve, the flying-car crash death once), and the
// car as a scene component: the tag and layer of its body collider, its entry zone and camera as
// it is set up, entered and left, the entry zone's offer to the player, and a ram that hurts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Runtime.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/partners/Partners.h"
#include "game/player/health/HealthItem.h"
#include "game/vehicles/vehicle/RamRules.h"
#include "game/vehicles/vehicle/VehicleCar.h"
#include "game/vehicles/vehicle/VehicleChecker.h"

using namespace game;

// Runs DecideRam on plain values, without a scene. Sound follows gauge speed over its limit, held
// between 0 and 1: 45 of 90 gives 0.5, 200 gives 1, and -30 gives 0, which is a volume and not the
// absence of one. A set fixed level replaces that ratio. Damage is half the attack at 25 (40 of
// 80) and the full 80 at 70.
TEST(RamRules, EachImpactOutcomeFollowsWhatWasStruckAndHowHard) {
    CarveSettings carve;  // threshold 1, radius 10
    const struct {
        const char* what;
        RamContact contact;
        RamState state;
        float sound;   ///< < 0: none
        float damage;  ///< < 0: none
        float radius;  ///< < 0: none
        // Expected only when a carving crash happens in the flying-car mode with a unit present
        // and no death already scheduled; the last five rows take away one of these conditions at
        // a time, after one row that has them all.
        bool death;
    } cases[] = {
        {"another vehicle at half the limit", {true, false, false, 1, 20}, {{}, 45, 90}, 0.5f, -1, -1, false},
        {"another vehicle above the limit", {true, false, false, 1, 20}, {{}, 200, 90}, 1, -1, -1, false},
        {"reversing into a vehicle", {true, false, false, 1, 20}, {{}, -30, 90}, 0, -1, -1, false},
        {"an aircraft's fixed level", {true, false, false, 1, 20}, {0.6f, 200, 90}, 0.6f, -1, -1, false},
        {"a unit at 25", {false, true, false, 1, 25}, {{}, 0, 90, false, 80}, -1, 40, -1, false},
        {"a unit at 70 caps at full", {false, true, false, 1, 70}, {{}, 0, 90, false, 80}, -1, 80, -1, false},
        {"held by the placing gun", {false, true, false, 1, 70}, {{}, 0, 90, true, 80}, -1, -1, -1, false},
        {"a building", {false, false, true, 0.5f, 30}, {}, -1, -1, 10, false},
        {"a building too slowly", {false, false, true, 0.5f, 0.5f}, {}, -1, -1, -1, false},
        {"flying-car crash",
         {false, false, true, 0.5f, 30},
         {{}, 0, 90, false, 0, true, false, true},
         -1,
         -1,
         10,
         true},
        {"flying-car crash, death already coming",
         {false, false, true, 0.5f, 30},
         {{}, 0, 90, false, 0, true, true, true},
         -1,
         -1,
         10,
         false},
        {"flying-car crash without a unit",
         {false, false, true, 0.5f, 30},
         {{}, 0, 90, false, 0, false, false, true},
         -1,
         -1,
         10,
         false},
        {"flying-car graze that carves nothing",
         {false, false, true, 0.5f, 0.5f},
         {{}, 0, 90, false, 0, true, false, true},
         -1,
         -1,
         -1,
         false},
        {"a crash outside the flying-car mode",
         {false, false, true, 0.5f, 30},
         {{}, 0, 90, false, 0, true},
         -1,
         -1,
         10,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RamOutcome o = DecideRam(c.contact, c.state, carve);
        // Each outcome is checked twice, first for being present and then for its value, because a
        // missing sound and a sound at volume 0 are different results.
        EXPECT_EQ(o.soundVolume.has_value(), c.sound >= 0);
        // Both sides must hold a value before the dereference. A mismatch in presence has already
        // failed above, and reading an empty optional would be undefined behaviour.
        if (o.soundVolume && c.sound >= 0) {
            EXPECT_FLOAT_EQ(*o.soundVolume, c.sound);
        }
        EXPECT_EQ(o.damage.has_value(), c.damage >= 0);
        if (o.damage && c.damage >= 0) {
            EXPECT_FLOAT_EQ(*o.damage, c.damage);
        }
        EXPECT_EQ(o.carveRadius.has_value(), c.radius >= 0);
        if (o.carveRadius && c.radius >= 0) {
            EXPECT_FLOAT_EQ(*o.carveRadius, c.radius);
        }
        EXPECT_EQ(o.scheduleDeath, c.death);
    }
}

namespace {

// Stands in for the unit that owns the vehicle: it supplies a fixed attack of 60 and counts death
// requests instead of acting on them.
struct Unit final : engine::Component, IVehicleUnit {
    float damage = 60;
    int deaths = 0;
    float RamDamage() const override { return damage; }
    void StateDeath() override { ++deaths; }
};

// Records vehicle offers from the bus by name and in order, with "none" for a null reference, so
// that offers and withdrawals can be compared as one list.
struct OfferRecorder : LiveToken {
    std::vector<std::string> offers;
    void Listen() { GameMsg::Register(Msg::UPDATE_GETVEHICLE, this, &OfferRecorder::Offer); }
    void Offer(engine::Ref<Vehicle> v) { offers.push_back(v ? v->gameObject()->name() : "none"); }
};

// Builds a car by hand from a root with a rigidbody and three children, for its body collider,
// entry zone and camera. No frames are stepped: the tests call the component's methods directly
// and read the objects afterwards.
class VehicleSceneTest : public ::testing::Test {
protected:
    std::unique_ptr<engine::Runtime> runtime;
    VehicleCar* car = nullptr;
    engine::GameObject* bodyCollider = nullptr;
    engine::GameObject* zone = nullptr;
    engine::GameObject* camera = nullptr;
    int playerLayer = 0, vehicleLayer = 0;

    VehicleSceneTest() {
        GameMsg::Clear();
        Partners::Clear();
        runtime = std::make_unique<engine::Runtime>();
        playerLayer = engine::LayerMask::NameToLayer("Player");
        // A negative result means that the name has no layer yet. The assignment inside the call
        // stores the chosen number in the member as well; a layer that is already named keeps its
        // own number.
        if (playerLayer < 0) engine::LayerMask::SetLayerName(playerLayer = 8, "Player");
        vehicleLayer = engine::LayerMask::NameToLayer("VehicleObj");
        if (vehicleLayer < 0) engine::LayerMask::SetLayerName(vehicleLayer = 9, "VehicleObj");
        engine::GameObject* go = engine::GameObject::Create("Jeep");
        go->AddComponent<engine::Rigidbody>();
        bodyCollider = engine::GameObject::Create("Body", go->transform());
        bodyCollider->SetTag("Player");  // as a stale scene would leave it
        zone = engine::GameObject::Create("Zone", go->transform());
        camera = engine::GameObject::Create("Camera", go->transform());
        car = go->AddComponent<VehicleCar>();
        // The three holders are assigned before Init, because Init sets the tag, the layer and the
        // active states on them.
        car->collider = bodyCollider;
        car->checkHolder = zone;
        car->cameraHolder = camera;
        car->Init();
    }
    ~VehicleSceneTest() override {
        // Destroys the scene before the bus and the partners are cleared, so components go away
        // while both still have their entries.
        runtime.reset();
        GameMsg::Clear();
        Partners::Clear();
    }
};

}  // namespace

// The rows run in order on the same car, each starting from the state the previous one left. The
// constructor has already called Init, so the first row also shows that a second Init gives the
// same set-up state, and the last row that a car can be entered again after leaving.
TEST_F(VehicleSceneTest, EnteringAndLeavingFlipTheTagTheLayerTheZoneAndTheCamera) {
    const struct {
        const char* step;
        void (VehicleCar::*call)();
        const char* tag;
        bool playerLayerNow;
        bool zoneOn, cameraOn, driving;
    } steps[] = {
        {"set up", &VehicleCar::Init, "Untagged", false, true, false, false},
        {"entered", &VehicleCar::Enter, "Player", true, false, true, true},
        {"left", &VehicleCar::Leave, "Untagged", false, true, false, false},
        {"entered again", &VehicleCar::Enter, "Player", true, false, true, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        (car->*s.call)();
        EXPECT_EQ(bodyCollider->tag(), s.tag);
        // The layer moves together with the tag: the body carries the player's layer while it is
        // driven and the vehicle layer otherwise.
        EXPECT_EQ(bodyCollider->layer(), s.playerLayerNow ? playerLayer : vehicleLayer);
        EXPECT_EQ(zone->activeSelf(), s.zoneOn);
        EXPECT_EQ(camera->activeSelf(), s.cameraOn);
        EXPECT_EQ(car->driving, s.driving);
    }
}

// Calls the trigger handlers directly, so neither physics nor overlapping shapes are involved.
// Seven objects or calls are not needed to follow it: the recorded list alone shows which calls
// sent a message.
TEST_F(VehicleSceneTest, TheEntryZoneOffersALiveVehicleToThePlayerOnly) {
    OfferRecorder rec;
    rec.Listen();
    auto* checker = zone->AddComponent<VehicleChecker>();
    checker->vehicle = car;
    engine::GameObject* player = engine::GameObject::Create("Player");
    player->SetTag("Player");
    auto* playerCollider = player->AddComponent<engine::BoxCollider>();
    engine::GameObject* crate = engine::GameObject::Create("Crate");
    auto* crateCollider = crate->AddComponent<engine::BoxCollider>();

    // The crate sends nothing. The player entering sends "Jeep", and leaving sends "none".
    checker->OnTriggerEnter(crateCollider);
    checker->OnTriggerEnter(playerCollider);
    checker->OnTriggerExit(playerCollider);
    car->canDrive = false;  // dead
    // A vehicle that cannot be driven is not offered, so this adds nothing to the list. The
    // player's exit below still sends "none", which clears any offer made while the vehicle was
    // alive.
    checker->OnTriggerEnter(playerCollider);
    checker->OnTriggerExit(crateCollider);
    checker->OnTriggerExit(playerCollider);
    EXPECT_EQ(rec.offers, (std::vector<std::string>{"Jeep", "none", "none"}));
}

TEST_F(VehicleSceneTest, RammingAUnitHurtsItUnlessThePlacingGunHoldsTheCar) {
    auto* unit = car->gameObject()->AddComponent<Unit>();
    // The attack comes from the unit linked here, so this must be set before the first hit.
    car->sandbox = unit;
    engine::GameObject* victim = engine::GameObject::Create("Paper");
    auto* health = victim->AddComponent<HealthItem>();
    health->Init(
        100, [] {}, [] {});
    // The collision is put together by hand with a relative speed of 25 m/s and a single default
    // contact point.
    engine::Collision hit;
    hit.gameObject = victim;
    hit.relativeVelocity = {0, 0, 25};
    hit.contacts.push_back({});
    car->OnCollisionEnter(hit);
    // The unit's attack is 60 and 25 m/s deals half of it: 100 - 30 = 70.
    EXPECT_FLOAT_EQ(health->value, 70) << "half the catalogue attack at 25 m/s";
    car->taking = true;
    car->OnCollisionEnter(hit);
    // Unchanged from the first hit, so the held car dealt nothing.
    EXPECT_FLOAT_EQ(health->value, 70);
    car->taking = false;
    car->inited = false;  // recycled: no impact rules
    car->OnCollisionEnter(hit);
    EXPECT_FLOAT_EQ(health->value, 70);
    // Ordinary ramming damages the victim and never asks the car's own unit to die.
    EXPECT_EQ(unit->deaths, 0);
}
