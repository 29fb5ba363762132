// The pet's state machine against a navigation mesh and enemy colliders of the test's own: following,
// teleporting back to the player, marking the nearest live enemy, wandering, and a failed point search.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "game/core/partners/Partners.h"
#include "game/pet/PetController.h"
#include "game/sandbox/catalogue/SandboxItemDataContainer.h"
#include "game/sandbox/units/SandboxItem.h"

using namespace game;
using engine::Vector3;

namespace {

// A flat mesh on y = 0, optionally only inside |x|,|z| <= extent; enemy colliders are the enemies
// of the list that are within reach, dead or not (a body still has its collider).
struct FakeWorld final : IPetWorld {
    // The default is wide enough that the mesh covers every place the tests use; a test lowers it
    // to make point searches fail.
    float extent = 1e6f;
    std::function<std::optional<Vector3>(const Vector3&, float)> sample;  ///< replaces the flat mesh
    // Counts each query, answered or refused, so a test can compare it with the number of tries in
    // a search.
    int samples = 0;
    std::vector<PetEnemy> enemies;
    std::vector<Vector3> destinations;

    std::optional<Vector3> SampleNavMesh(const Vector3& p, float maxDistance) override {
        ++samples;
        if (sample) return sample(p, maxDistance);
        // The reach applies to height alone. A point beyond the extent is refused even when the
        // edge lies within maxDistance, so with an extent of 100 a query at x = 300 finds nothing.
        if (std::abs(p.x) > extent || std::abs(p.z) > extent || std::abs(p.y) > maxDistance)
            return std::nullopt;
        return Vector3{p.x, 0, p.z};
    }
    bool AnyColliderNear(const Vector3& centre, float radius, uint32_t mask) override {
        // An empty mask matches no collider, so the pet notices enemies here only because the
        // fixture gives it a layer. Which bit is set makes no difference.
        if (mask == 0) return false;
        // isEnemy is ignored here as well as dead, so a true result does not promise a target; the
        // pet still has to choose from Enemies().
        for (const PetEnemy& e : enemies)
            if (glm::distance(e.position, centre) <= radius) return true;
        return false;
    }
    std::vector<PetEnemy> Enemies() override { return enemies; }
    // Only records the target and leaves the pet where it is. Distances in these tests therefore
    // change only when a test places someone or the pet is warped.
    void SetDestination(engine::Transform&, const Vector3& target) override {
        destinations.push_back(target);
    }
    void Warp(engine::Transform& pet, const Vector3& position) override { pet.SetPosition(position); }
};

struct Pet : ::testing::Test {
    // Declared first so that it is constructed before the member initialisers below create
    // objects, and destroyed after the other members.
    engine::Runtime runtime;
    std::shared_ptr<FakeWorld> world = std::make_shared<FakeWorld>();
    engine::GameObject* playerGo = engine::GameObject::Create("Player");
    engine::GameObject* petGo = engine::GameObject::Create("Pet");
    PetController* pet = petGo->AddComponent<PetController>();
    std::vector<engine::GameObject*> units;

    Pet() {
        // A fixed seed makes the random search points and wander times the same in every run.
        engine::Random::InitState(7);
        pet->SetWorld(world);
        pet->player = playerGo->transform();
        pet->enemyLayer = 1u << 9;
    }
    void PlacePlayer(Vector3 p) { playerGo->transform()->SetPosition(p); }
    void PlacePet(Vector3 p) { petGo->transform()->SetPosition(p); }
    float Distance() const {
        return glm::distance(petGo->transform()->position(), playerGo->transform()->position());
    }
    engine::GameObject* Enemy(Vector3 at, bool dead = false, bool isEnemy = true) {
        engine::GameObject* go = engine::GameObject::Create("Unit" + std::to_string(units.size()));
        go->transform()->SetPosition(at);
        units.push_back(go);
        // The position is copied into the entry, so moving the object later would not move the
        // enemy. Entries keep the order of the calls, which lets tests reach one by index.
        world->enemies.push_back({go, at, isEnemy, dead});
        return go;
    }
    void Frame() { runtime.StepFrames(1); }
};

}  // namespace

TEST_F(Pet, TheFirstFrameLeavesIdleByTheDistanceToThePlayer) {
    const struct {
        const char* what;
        float distance;
        PetState after;
    } cases[] = {{"near: follows", 5, PetState::Move},
                 {"at exactly 15: still follows", 15, PetState::Move},
                 {"far: teleports", 16, PetState::Teleport}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case must start from Idle again, because the one before it left the pet in Move or
        // Teleport.
        pet->ChangeState(PetState::Idle);
        PlacePet({0, 0, 0});
        PlacePlayer({c.distance, 0, 0});
        // Calls the state machine directly, so exactly one transition is judged without a full
        // frame of the runtime.
        pet->Update();
        EXPECT_EQ(pet->currentState, c.after);
    }
}

TEST_F(Pet, FollowingSendsTheAgentToThePlayerAndAFarPlayerBringsThePetBackWithinReach) {
    PlacePlayer({4, 0, 0});
    Frame();
    ASSERT_EQ(pet->currentState, PetState::Move);
    // The state machine takes one step a frame: the first frame only has to leave Idle, and by the
    // end of this one the player's position must have been sent as a target.
    Frame();
    ASSERT_FALSE(world->destinations.empty());
    EXPECT_EQ(world->destinations.back(), Vector3(4, 0, 0));

    // 20 is beyond the limit of 15, so one frame switches Move to Teleport and the next does the
    // warp and returns to Move.
    PlacePlayer({20, 0, 0});  // walked off
    Frame();
    EXPECT_EQ(pet->currentState, PetState::Teleport);
    Frame();
    EXPECT_EQ(pet->currentState, PetState::Move);
    // The small tolerance absorbs float rounding for a point right on the edge of the radius.
    EXPECT_LE(Distance(), PetController::teleportRadius + 1e-4f) << "next to the player";
    EXPECT_EQ(petGo->transform()->position().y, 0) << "on the mesh";
}

TEST_F(Pet, AFailedTeleportSearchStaysInTeleportAndTriesAgainNextFrame) {
    world->extent = 100;
    PlacePlayer({300, 0, 0});  // off the mesh: no point near the player
    pet->ChangeState(PetState::Teleport);
    pet->Update();
    EXPECT_EQ(pet->currentState, PetState::Teleport);
    // Equality, not just a bound: each try asks the mesh once, and a failing search uses up all
    // its tries within a single Update.
    EXPECT_EQ(world->samples, PetController::teleportTries);
    EXPECT_EQ(petGo->transform()->position(), Vector3(0, 0, 0)) << "a failed search moves nothing";
    pet->Update();
    EXPECT_EQ(world->samples, 2 * PetController::teleportTries) << "tries again";
    // Back inside the extent of 100. Tries that land past x = 100 are still refused, so the search
    // has to go on until one falls on the mesh.
    PlacePlayer({99, 0, 0});
    pet->Update();
    EXPECT_EQ(pet->currentState, PetState::Move);
    EXPECT_LE(Distance(), PetController::teleportRadius + 1e-4f);
}

// Guards against treating a zero vector as "nothing found": success must be read from the
// optional, not from the value of the point.
TEST_F(Pet, AMeshPointAtTheWorldsOriginIsATeleportPointLikeAnyOther) {
    // The mesh here is a single point at the origin: the search finds it every time.
    world->sample = [](const Vector3& p, float maxDistance) -> std::optional<Vector3> {
        // The only mesh point is the origin, so the length of p is its distance from the mesh.
        if (glm::length(p) > maxDistance) return std::nullopt;
        return Vector3{0, 0, 0};
    };
    // Starting 30 away means that ending at the origin can only come from the warp.
    PlacePet({30, 0, 0});
    PlacePlayer({0.5f, 0, 0});
    pet->ChangeState(PetState::Teleport);
    pet->Update();
    EXPECT_EQ(pet->currentState, PetState::Move);
    EXPECT_EQ(petGo->transform()->position(), Vector3(0, 0, 0));
}

TEST_F(Pet, AnEnemyNearMakesThePetStandAndMarkTheNearestLiveOne) {
    PlacePlayer({2, 0, 0});
    // Distances count from the pet, which stands at the origin. Of 8, 20, 3 (dead), 3.5 (not an
    // enemy), 5 and 5, the answer is the first 5.
    engine::GameObject* far = Enemy({8, 0, 0});
    Enemy({20, 0, 0});                                       // out of reach
    Enemy({3, 0, 0}, /*dead=*/true);                         // nearest, but dead
    Enemy({3.5f, 0, 0}, /*dead=*/false, /*isEnemy=*/false);  // nearest live, but not an enemy
    engine::GameObject* near = Enemy({0, 0, 5});
    engine::GameObject* tie = Enemy({0, 0, -5});  // as near: the first found wins
    (void)tie;
    Frame();  // Idle -> Move
    Frame();  // Move: a collider within 10 -> Attack
    ASSERT_EQ(pet->currentState, PetState::Attack);
    Frame();
    EXPECT_EQ(pet->attackTarget.Get(), near);
    EXPECT_TRUE(world->destinations.size() == 1u) << "marking moves nothing";

    // While the enemy stays near, the pet stays even when the player walks off.
    PlacePlayer({40, 0, 0});
    // The player is now 40 away, far past the 15 that would trigger a teleport from Move, yet a
    // live enemy in reach must outweigh that for all ten frames.
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(pet->currentState, PetState::Attack);

    // The near ones die: the one at 8 is next.
    world->enemies[4].dead = true;
    // Indexes 4 and 5 are the two units at distance 5, in the order of the Enemy calls. The target
    // is chosen anew each frame, so one frame is enough to move the mark.
    world->enemies[5].dead = true;
    Frame();
    EXPECT_EQ(pet->attackTarget.Get(), far);
}

TEST_F(Pet, OnlyDeadEnemiesNearSendThePetWandering) {
    PlacePlayer({2, 0, 0});
    Enemy({3, 0, 0}, /*dead=*/true);
    Enemy({0, 0, 4}, /*dead=*/true);
    Frame();
    Frame();
    ASSERT_EQ(pet->currentState, PetState::Attack) << "their bodies are still colliders";
    // Attack finds no live enemy among the bodies, so it clears the target and gives way to Wander
    // rather than returning to Move, where the same bodies would trigger Attack again.
    Frame();
    EXPECT_EQ(pet->attackTarget.Get(), nullptr);
    EXPECT_EQ(pet->currentState, PetState::Wander);
}

TEST_F(Pet, WanderingStepsAroundThePlayerOnOneRoutineUntilThePlayerIsFar) {
    pet->Init();
    PlacePlayer({3, 0, 3});
    pet->ChangeState(PetState::Wander);
    // Ten seconds of wandering: steps of 0.5..1.5 s, each followed by a pause of 0.5..1.5 s.
    size_t steps = 0;
    bool wasWandering = false;
    for (int i = 0; i < 600; ++i) {
        Frame();
        ASSERT_EQ(pet->currentState, PetState::Wander);
        // A step lasts many frames, so only the change from false to true counts as a new one.
        if (pet->isWandering && !wasWandering) ++steps;
        wasWandering = pet->isWandering;
    }
    // A step and its pause take 1 to 3 s together. At 1 s, ten seconds hold at most 11 starts (0,
    // 1, ... 10); at 3 s they hold four (0, 3, 6, 9), so 3 leaves some slack.
    EXPECT_GE(steps, 3u);
    EXPECT_LE(steps, 11u);
    EXPECT_EQ(world->destinations.size(), steps) << "one target per step: a second routine would double them";
    for (const Vector3& d : world->destinations) {
        EXPECT_LE(glm::distance(d, Vector3(3, 0, 3)), PetController::wanderRadius + 1e-4f);
        EXPECT_EQ(d.y, 0);
    }

    PlacePlayer({30, 0, 0});
    // Wander hands over to Move even at 30, not straight to Teleport; judging the distance again
    // is left to Move.
    Frame();
    EXPECT_EQ(pet->currentState, PetState::Move) << "beyond 15 the pet stops wandering";
}

TEST_F(Pet, DeactivationEndsTheWanderRoutineAndWakingInWanderStartsOneAgain) {
    pet->Init();
    pet->Init();  // a second start is skipped
    PlacePlayer({1, 0, 1});
    pet->ChangeState(PetState::Wander);
    Frame();
    petGo->SetActive(false);
    // The flag must be cleared on deactivation, since a routine stopped in the middle of a step
    // never reaches the point where it would end that step.
    EXPECT_FALSE(pet->isWandering);
    const size_t before = world->destinations.size();
    petGo->SetActive(true);
    // 300 frames are five seconds, longer than the longest step and pause together (3 s), so a
    // restarted routine must have sent a new target by then.
    for (int i = 0; i < 300; ++i)
        Frame();
    EXPECT_GT(world->destinations.size(), before) << "the Wander state restarted the routine";
}

TEST_F(Pet, WithoutAPlayerThePetWaits) {
    // With no player there is no distance to measure, so Idle has to hold instead of choosing
    // between Move and Teleport.
    pet->player = nullptr;
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(pet->currentState, PetState::Idle);
}

namespace {

// The scene's sandbox manager as far as the pet's scene world sees it: its live lists.
class FakeSandboxOwner final : public engine::Component, public ISandboxUnitsOwner {
public:
    SandboxUnitLists lists;
    SandboxItemDataContainer catalogue;
    // PetSceneWorld is never handed this object; it finds the owner through the Partners registry,
    // so registering is what makes the lists visible to it.
    void Awake() override { Partners::Register<ISandboxUnitsOwner>(*this); }
    SandboxUnitLists& LiveUnits() override { return lists; }
    const SandboxItemDataContainer& SandboxCatalogue() const override { return catalogue; }
    bool Fighting() const override { return false; }
    HealthItem* FindTarget(const SandboxItem&) override { return nullptr; }
    void RemoveItem(SandboxItem& item) override { lists.Remove(item); }
};

}  // namespace

TEST(PetSceneWorldTest, TheEnemiesAreTheSandboxManagersEnemyListWithTheirDeaths) {
    // The registry outlives a single test, so it is emptied before and after. The inner block
    // destroys the runtime first, and the last Clear drops the entry for the owner that went with
    // it.
    Partners::Clear();
    {
        engine::Runtime runtime;
        PetSceneWorld world;
        // The same world object is asked again after the owner appears, so it must look the owner
        // up on each call and not remember that there was none.
        EXPECT_TRUE(world.Enemies().empty()) << "no sandbox manager: no enemies";
        auto* owner = engine::GameObject::Create("SandboxMgr")->AddComponent<FakeSandboxOwner>();
        auto unit = [&](SandboxType type, Vector3 at, bool dead) {
            engine::GameObject* go = engine::GameObject::Create("Unit");
            go->transform()->SetPosition(at);
            auto* u = go->AddComponent<SandboxItem>();
            u->type = type;
            u->dead = dead;
            // Type and death are set before the unit is added, because the type decides which list
            // it joins.
            owner->lists.Add(*u);
            return go;
        };
        engine::GameObject* imp = unit(SandboxType::Enemy, {1, 0, 2}, false);
        engine::GameObject* body = unit(SandboxType::Enemy, {3, 0, 0}, true);
        unit(SandboxType::Allies, {0, 0, 1}, false);  // on the allies' list: not seen
        const std::vector<PetEnemy> seen = world.Enemies();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].unit.Get(), imp);
        EXPECT_EQ(seen[0].position, Vector3(1, 0, 2));
        EXPECT_TRUE(seen[0].isEnemy);
        EXPECT_FALSE(seen[0].dead);
        EXPECT_EQ(seen[1].unit.Get(), body);
        EXPECT_TRUE(seen[1].dead);
    }
    Partners::Clear();
}
