// Projectiles and explosives: the fall-off and carve rules, resizing darts, a rocket's blast in a
// live physics scene (the player spared by his own rockets only), one detonation reaching every TNT
// block with one explosion sound, and the mine's and the hammer's five seconds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/player/health/HealthItem.h"
#include "game/player/projectiles/Block.h"
#include "game/player/projectiles/BodyDestroy.h"
#include "game/player/projectiles/BulletItem.h"
#include "game/player/projectiles/CameraShake.h"
#include "game/player/projectiles/Charges.h"
#include "game/player/projectiles/ExplosionItem.h"
#include "game/player/projectiles/Hits.h"
#include "game/player/projectiles/Throw.h"
#include "tests/game/player/weapons/CombatFixture.h"

using namespace game;
using namespace combat_testing;

// ---------------------------------------------------------------- rules

TEST(ProjectileRules, AreaDamageIsFullWithinFiveMetresThenFallsOffAndIsTruncated) {
    // Each row follows one rule: up to 5 m the damage is full, beyond that it is damage * (1 -
    // distance / radius), cut to a whole number and never below zero. So 100 at 6 of 12 gives 50,
    // and 7 at 6 of 12 gives 3.5, which becomes 3. The fall-off counts from the centre and not
    // from the 5 m line, so damage drops at once there: with radius 10 it is 100 at 5 m and 49 at
    // 5.01 m (49.9 truncated).
    const struct {
        float damage, distance, radius;
        int hurt;
    } cases[] = {
        {100, 0, 12, 100},
        {100, 5, 12, 100},
        {100, 6, 12, 50},
        {100, 9, 12, 25},
        {100, 12, 12, 0},
        {100, 20, 12, 0},
        {7, 6, 12, 3},
        {100, 5.01f, 10, 49},
        // Single precision, as the shells compute it: 1 - 0.6 is 0.39999998, and the whole-number
        // truncation keeps 39.
        {100, 6, 10, 39},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AreaDamage(c.damage, c.distance, c.radius), c.hurt)
            << c.damage << " at " << c.distance << " of " << c.radius;
}

TEST(ProjectileRules, CarveRadiusFollowsSpeedThresholdRelativeVelocityAndCellSize) {
    // The rows pin three decisions. A speed below the threshold gives no carve, while one equal to
    // it still carves. With `relative` the impact speed itself becomes the radius: 20 gives 20.
    // With `objScale` the radius is divided by the cell size: 10 / 0.5 is 20 cells. Both together
    // give 5 / 0.25 = 20.
    const struct {
        const char* what;
        float minSpeed;
        bool relative, objScale;
        float speed, cell;
        // A negative value is only a marker for the table; CarveRadius itself reports "no carve"
        // as an empty optional.
        float radius;  ///< negative: no carve
    } cases[] = {
        {"plain", 1, false, false, 30, 0.5f, 10},
        {"too slow", 1, false, false, 0.99f, 0.5f, -1},
        {"exactly the threshold", 1, false, false, 1, 0.5f, 10},
        {"with the impact speed", 1, true, false, 20, 0.5f, 20},
        {"in cells", 1, false, true, 30, 0.5f, 20},
        {"both", 1, true, true, 5, 0.25f, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings not assigned below keep their defaults, so the 10 expected where `relative`
        // is off does not come from this table.
        CarveSettings s;
        s.minCollisionRelative = c.minSpeed;
        s.useRelativeVelocity = c.relative;
        s.useObjScale = c.objScale;
        const std::optional<float> r = CarveRadius(s, c.speed, c.cell);
        if (c.radius < 0) {
            EXPECT_FALSE(r.has_value());
        } else {
            // ASSERT rather than EXPECT, because the next line dereferences the optional and an
            // empty one must not get that far. A failure here leaves the whole test, not just the
            // current row.
            ASSERT_TRUE(r.has_value());
            EXPECT_FLOAT_EQ(*r, c.radius);
        }
    }
}

TEST(ProjectileRules, CarveRequestsStartAtTheContactAndEndOneRadiusIntoTheSurface) {
    // The end is the point less normal times range: 3 - (-1 * 4) = 7 on z. A flipped sign would
    // put the end at -1, in the air in front of the wall, and nothing would be carved behind the
    // surface.
    auto impact = ImpactDestruction(DestructionType::Line, {1, 2, 3}, {0, 0, -1}, 4);
    EXPECT_EQ(impact->destructionType, DestructionType::Line);
    EXPECT_EQ(impact->start, engine::Vector3(1, 2, 3));
    EXPECT_EQ(impact->end, engine::Vector3(1, 2, 7)) << "the normal points out of the surface";
    EXPECT_FLOAT_EQ(impact->range, 4);

    // The same sum on the vertical axis: starting at 5 with a range of 10, the end lies at 5 - 10
    // = -5.
    auto down = DownwardDestruction(DestructionType::Sphere, {0, 5, 0}, {0, 1, 0}, 10);
    EXPECT_EQ(down->start, engine::Vector3(0, 5, 0));
    EXPECT_EQ(down->end, engine::Vector3(0, -5, 0));
    EXPECT_FLOAT_EQ(down->range, 10);
}

namespace {
// Stands in for a unit: a component that also implements IUnitTarget, so the kind of the struck
// object can be chosen per case without building a whole unit.
class FakeUnit final : public engine::Component, public IUnitTarget {
public:
    UnitKind kind = UnitKind::Paper;
    bool enemy = false;
    UnitKind TargetKind() const override { return kind; }
    bool IsEnemyUnit() const override { return enemy; }
};
}  // namespace

TEST_F(CombatTest, DartsResizeUnitsByATenthUntilTheirLimit) {
    // The limit is tested on the scale before the step, not after it, so a unit just short of the
    // limit still takes one full step past it: 1.95 becomes 2.05 and 0.55 becomes 0.45, and then
    // both stay. A unit that lands on 2.0 or 0.5 stops there. Four hits are enough to show both
    // the steps and the standstill.
    const struct {
        const char* what;
        UnitKind kind;
        bool grow;
        float from;
        std::vector<float> after;  ///< first-axis scale after each of four hits
    } cases[] = {
        {"grow from 1.95", UnitKind::Enemy, true, 1.95f, {2.05f, 2.05f, 2.05f, 2.05f}},
        {"grow from 1.7", UnitKind::Paper, true, 1.7f, {1.8f, 1.9f, 2.0f, 2.0f}},
        {"shrink from 0.55", UnitKind::Allies, false, 0.55f, {0.45f, 0.45f, 0.45f, 0.45f}},
        {"shrink from 0.8", UnitKind::Enemy, false, 0.8f, {0.7f, 0.6f, 0.5f, 0.5f}},
        {"not a unit that resizes", UnitKind::Other, true, 1, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject* unit = engine::GameObject::Create("Unit");
        unit->AddComponent<FakeUnit>()->kind = c.kind;
        unit->transform()->SetLocalScale(engine::Vector3(c.from));
        // The hits add up on the same unit, so each expected value builds on the one before it and
        // the order of `after` matters.
        for (float expected : c.after) {
            ResizeUnit(unit, c.grow);
            EXPECT_NEAR(unit->transform()->localScale().x, expected, 1e-4f);
            EXPECT_NEAR(unit->transform()->localScale().z, expected, 1e-4f);
        }
    }
}

// ---------------------------------------------------------------- in a physics scene

namespace {

// Keys under which prefabs are registered and later asked of the pool. kBoom is also handed by key
// to the bullets, the TNT and the mine, which means that every impact or explosion effect built
// from these prefabs leaves "sound Boom at" lines for the tests to count.
constexpr const char* kRocket = "ProjectilesTest/Rocket";
constexpr const char* kNpcRocket = "ProjectilesTest/NpcRocket";
constexpr const char* kRayRocket = "ProjectilesTest/RayRocket";
constexpr const char* kNpcRayRocket = "ProjectilesTest/NpcRayRocket";
constexpr const char* kBoom = "ProjectilesTest/Boom";
constexpr const char* kTnt = "ProjectilesTest/Tnt";
constexpr const char* kBlock = "ProjectilesTest/Block";
constexpr const char* kMine = "ProjectilesTest/Mine";
constexpr const char* kHammer = "ProjectilesTest/Hammer";
constexpr const char* kRayBullet = "ProjectilesTest/RayBullet";
constexpr const char* kNpcRayBullet = "ProjectilesTest/NpcRayBullet";

/// A bullet flying as a body, or (`body` false) by ray alone.
template <class B>
void Projectile(engine::GameObject& root, BulletType type, bool body = true) {
    // Without gravity the body flies level, so body and ray variants strike the same point and can
    // share their expected values.
    if (body) {
        auto* rb = root.AddComponent<engine::Rigidbody>();
        rb->SetUseGravity(false);
        root.AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
    }
    // B has to offer `type`, `speed` and `particle`. The body and collider are added first, so
    // they are already on the object when the bullet component arrives.
    auto* b = root.AddComponent<B>();
    b->type = type;
    // At 20 m/s a target 10 m ahead is reached in half a second, well inside the 1.5 s the blast
    // tests wait.
    b->speed = 20;
    b->particle = kBoom;
}

// Counts hit marks by registering itself as the IHitMarker partner as soon as it awakes, so it
// must exist before the shot whose mark it should count.
class CountingMarker final : public engine::Component, public IHitMarker {
public:
    int shown = 0;
    void Awake() override { Partners::Register<IHitMarker>(*this); }
    void ShowHit() override { ++shown; }
};

// Registers the prefabs the tests draw from the pool. GoogleTest builds a new fixture for each
// test, so the constructor runs again, with the same keys, before every TEST_F that uses it.
struct BlastTest : CombatTest {
    BlastTest() {
        engine::Prefabs::Register(
            kRocket, [](engine::GameObject& r) { Projectile<BulletItem>(r, BulletType::Stinger); });
        engine::Prefabs::Register(
            kNpcRocket, [](engine::GameObject& r) { Projectile<NpcBulletItem>(r, BulletType::Stinger); });
        engine::Prefabs::Register(
            kRayRocket, [](engine::GameObject& r) { Projectile<BulletItem>(r, BulletType::Stinger, false); });
        engine::Prefabs::Register(kNpcRayRocket, [](engine::GameObject& r) {
            // Same rocket as kNpcRocket but with no Rigidbody or collider, so the flight has to
            // find its hits by ray.
            Projectile<NpcBulletItem>(r, BulletType::Stinger, false);
        });
        engine::Prefabs::Register(
            kRayBullet, [](engine::GameObject& r) { Projectile<BulletItem>(r, BulletType::Normal, false); });
        engine::Prefabs::Register(kNpcRayBullet, [](engine::GameObject& r) {
            Projectile<NpcBulletItem>(r, BulletType::Normal, false);
        });
        engine::Prefabs::Register(kBoom, [](engine::GameObject& r) {
            auto* fx = r.AddComponent<ExplosionItem>();
            // The sound name differs from "Explode", which lets the tests count the impact effect
            // and the explosion sound separately.
            fx->sound = "Boom";
            fx->duration = 1;
        });
        engine::Prefabs::Register(kTnt, [](engine::GameObject& r) {
            r.SetLayer(12);
            r.AddComponent<engine::BoxCollider>();
            auto* tnt = r.AddComponent<Block_TNT>();
            tnt->explosion = kBoom;
            tnt->damage = 100;
        });
        engine::Prefabs::Register(kBlock, [](engine::GameObject& r) {
            r.AddComponent<engine::BoxCollider>();
            r.AddComponent<Block>();
        });
        engine::Prefabs::Register(kMine, [](engine::GameObject& r) {
            // With gravity off, and the throwing force set to zero by the test, the mine stays at
            // the spot from which the distances are measured.
            r.AddComponent<engine::Rigidbody>()->SetUseGravity(false);
            r.AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
            r.AddComponent<ThrowMine>()->explosion = kBoom;
        });
        engine::Prefabs::Register(kHammer, [](engine::GameObject& r) {
            r.AddComponent<engine::Rigidbody>()->SetUseGravity(false);
            r.AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
            r.AddComponent<ThrowHammer>();
        });
    }

    /// A hurtable body on layer 6 at `at`.
    HealthItem* Target(const char* name, engine::Vector3 at, bool player = false) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetLayer(6);
        // The tag is what sets the player apart here; layer, collider and health are the same as
        // any other target's.
        if (player) go->SetTag("Player");
        go->transform()->SetPosition(at);
        go->AddComponent<engine::BoxCollider>();
        auto* h = go->AddComponent<HealthItem>();
        h->Init(100, nullptr, nullptr);
        return h;
    }
};

}  // namespace

TEST_F(BlastTest, ARocketBlastHurtsAroundTheImpactWithFallOffAndSparesThePlayerOnlyFromHisOwnRockets) {
    // The impact is at about (0, 0, 10), so Near is 3 m away, Far 9 m, Out 20 m and the player 1
    // m. At 1 m he would take the full 100, which is why his 100 or 0 left shows plainly whether
    // he was spared. The sound and hit mark columns follow the same split: only his own rockets
    // produce them.
    const struct {
        const char* what;
        const char* rocket;
        float player;
        int explodeSounds;
        int hitMarks;
    } cases[] = {
        {"the player's rocket", kRocket, 100, 1, 1},
        {"a unit's rocket", kNpcRocket, 0, 0, 0},
        {"the player's rocket flying by ray", kRayRocket, 100, 1, 1},
        {"a unit's rocket flying by ray", kNpcRayRocket, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorded events run on across cases, so the counts below hold only if each case
        // starts from an empty list.
        events.clear();
        // The wall the rocket strikes, 10 m ahead; bodies around the impact point.
        engine::GameObject* wall = engine::GameObject::Create("Wall");
        wall->transform()->SetPosition({0, 0, 10.5f});
        wall->AddComponent<engine::BoxCollider>();
        HealthItem* near = Target("Near", {3, 0, 10});
        HealthItem* far = Target("Far", {0, 9, 10});
        HealthItem* out = Target("Out", {0, 20, 10});
        HealthItem* player = Target("Player", {-1, 0, 10}, true);
        auto* marker = engine::GameObject::Create("Marker")->AddComponent<CountingMarker>();
        runtime->StepFrames(1);

        engine::GameObject* rocket = PoolMgr::Instance().Get(c.rocket, {0, 0, 0});
        // Each rocket prefab carries one of the two bullet types, and the lookup picks the
        // matching Init. The unit's version is handed its direction of flight, while the player's
        // takes none as an argument.
        if (auto* b = rocket->GetComponent<BulletItem>()) b->Init(100, 100);
        if (auto* b = rocket->GetComponent<NpcBulletItem>()) b->Init(100, 100, {0, 0, 1});
        Wait(1.5f);

        EXPECT_FALSE(rocket->activeSelf()) << "back in the pool";
        EXPECT_FLOAT_EQ(near->value, 0) << "full damage within 5 m";
        // Only bounds are checked, since the exact fall-off is covered by the AreaDamage table; 9
        // m has to be inside the blast but beyond the 5 m of full damage.
        EXPECT_GT(far->value, 0);
        EXPECT_LT(far->value, 100) << "fall-off beyond 5 m";
        EXPECT_FLOAT_EQ(out->value, 100) << "out of the blast";
        EXPECT_FLOAT_EQ(player->value, c.player);
        EXPECT_EQ(Count("sound Explode at"), c.explodeSounds);
        EXPECT_EQ(Count("sound Boom at"), 1) << "one impact effect";
        EXPECT_EQ(marker->shown, c.hitMarks) << "only the player's own shots mark their hits";
        // Everything is destroyed at once rather than left behind, or the next rocket would meet
        // two walls and two sets of targets, and the old marker could still take its hits.
        engine::DestroyImmediate(marker->gameObject());
        for (HealthItem* h : {near, far, out, player})
            engine::DestroyImmediate(h->gameObject());
        engine::DestroyImmediate(wall);
        runtime->StepFrames(1);
    }
}

TEST_F(BlastTest, ThePlayersOwnCutsAndShotsPassThroughHimAndStrikeWhatLiesBeyond) {
    // A blade swung at a foe at arm's length starts its cut inside the player's own capsule.
    const struct {
        const char* what;
        const char* bullet;
        float player, foe;
    } cases[] = {
        {"the player's bullet", kRayBullet, 100, 90},
        {"a unit's bullet", kNpcRayBullet, 90, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HealthItem* player = Target("Player", {0, 0, 3}, true);
        HealthItem* foe = Target("Foe", {0, 0, 8});
        // Replaces the layer 6 that Target gave it.
        foe->gameObject()->SetLayer(10);  // a unit
        runtime->StepFrames(1);

        engine::GameObject* bullet = PoolMgr::Instance().Get(c.bullet, {0, 0, 0});
        // The second argument is the damage: it is the 10 that turns 100 into 90.
        if (auto* b = bullet->GetComponent<BulletItem>()) b->Init(20, 10);
        if (auto* b = bullet->GetComponent<NpcBulletItem>()) b->Init(20, 10, {0, 0, 1});
        Wait(1.5f);

        EXPECT_FLOAT_EQ(player->value, c.player);
        EXPECT_FLOAT_EQ(foe->value, c.foe);
        for (HealthItem* h : {player, foe})
            engine::DestroyImmediate(h->gameObject());
        runtime->StepFrames(1);
    }
}

namespace {
/// A bullet that keeps the collisions it handled, fired with a velocity of the test's choosing.
class RecordingBullet final : public BulletBase {
public:
    struct Struck {
        engine::Collision collision;
        // Kept separately because a moving wall has gone on by the time the test looks; the
        // contact point makes sense only against the position at the hit.
        engine::Vector3 wallAt;  ///< where the struck object was at the hit
    };
    std::vector<Struck> struck;
    // Range and starting point are set before Launch, so the flight never begins with those of an
    // earlier shot from the pool.
    void Fire(float dis, const engine::Vector3& v) {
        distance = dis;
        initPos = transform()->position();
        Launch(v);
    }

protected:
    void Damage(const engine::Collision& c) override {
        struck.push_back({c, c.gameObject->transform()->position()});
    }
    bool ExplodeSound() const override { return false; }
};
}  // namespace

TEST_F(BlastTest, ABulletStrikesWhatABodyWouldWithThePointNormalAndRelativeVelocityOfTheContact) {
    constexpr const char* kRay = "ProjectilesTest/RecordingRay";
    constexpr const char* kBody = "ProjectilesTest/RecordingBody";
    constexpr int kOwnLayer = 13;
    // The builder captures `body` by value because it runs later, when the pool asks for the
    // prefab and the loop variable is gone.
    for (bool body : {false, true})
        engine::Prefabs::Register(body ? kBody : kRay, [body](engine::GameObject& r) {
            r.SetLayer(kOwnLayer);  // as the game's bullets, on a layer that passes through itself
            if (body) {
                r.AddComponent<engine::Rigidbody>()->SetUseGravity(false);
                r.AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
            }
            r.AddComponent<RecordingBullet>()->particle = kBoom;
        });
    // The layer is set to ignore itself, so a wall on it must be passed by both kinds of flight.
    // Physics applies this to bodies; the ray has to respect the same setting, which the "layer
    // its own ignores" case checks.
    engine::Physics::IgnoreLayerCollision(kOwnLayer, kOwnLayer);
    enum class Wall { None, Solid, Trigger, OwnLayer };
    // The walls are all reached within the range of 30: a still one after 10 / 20 = 0.5 s, the
    // approaching one after about 10 / 25 = 0.4 s, and the receding one after about 10 / (20 - 10)
    // = 1 s, near z = 20. Each row runs once by ray and once as a body, with the same outcome
    // expected.
    const struct {
        const char* what;
        float speed;
        Wall wall;
        float thickness;
        engine::Vector3 wallVelocity;
        bool hit;
    } cases[] = {
        {"a still wall", 20, Wall::Solid, 1, {0, 0, 0}, true},
        {"a wall coming at it: its velocity adds", 20, Wall::Solid, 1, {0, 0, -5}, true},
        {"a wall moving away: its velocity takes off", 20, Wall::Solid, 1, {0, 0, 10}, true},
        {"a sheet far thinner than one step's flight", 300, Wall::Solid, 0.02f, {0, 0, 0}, true},
        {"a trigger is flown through", 20, Wall::Trigger, 1, {0, 0, 0}, false},
        {"a wall on a layer its own ignores", 20, Wall::OwnLayer, 1, {0, 0, 0}, false},
        {"nothing in the way", 20, Wall::None, 1, {0, 0, 0}, false},
    };
    for (bool body : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (body ? ", flying as a body" : ", flying by ray"));
            events.clear();
            // The wall's near face is 10 m ahead of the muzzle.
            engine::GameObject* wall = nullptr;
            if (c.wall != Wall::None) {
                wall = engine::GameObject::Create("Wall");
                // Shifting the centre by half the thickness keeps the near face at 10 for every
                // wall: a 1 m wall sits at 10.5 and the 0.02 m sheet at 10.01.
                wall->transform()->SetPosition({0, 0, 10 + c.thickness / 2});
                auto* box = wall->AddComponent<engine::BoxCollider>();
                box->SetSize({4, 4, c.thickness});
                box->SetIsTrigger(c.wall == Wall::Trigger);
                if (c.wall == Wall::OwnLayer) wall->SetLayer(kOwnLayer);
                // Only a moving wall gets a Rigidbody. The others are bare colliders, so the
                // still-wall cases also cover striking something that has no body and thus no
                // velocity of its own.
                if (c.wallVelocity != engine::Vec3::zero) {
                    auto* rb = wall->AddComponent<engine::Rigidbody>();
                    rb->SetUseGravity(false);
                    rb->SetVelocity(c.wallVelocity);
                }
            }
            runtime->StepFrames(1);

            engine::GameObject* go = PoolMgr::Instance().Get(body ? kBody : kRay, {0, 0, 0});
            auto* bullet = go->GetComponent<RecordingBullet>();
            // The pool may hand back the bullet of an earlier case, whose recorded hits would
            // otherwise be counted again.
            bullet->struck.clear();
            const engine::Vector3 v{0, 0, c.speed};
            bullet->Fire(30, v);
            // A bullet that strikes nothing has to cover its whole range, 30 / 20 = 1.5 s, before
            // it returns to the pool, so the wait must be longer than that.
            Wait(2.5f);

            EXPECT_FALSE(go->activeSelf()) << "back in the pool, struck or out of range";
            EXPECT_EQ(Count("sound Boom at"), c.hit ? 1 : 0) << "the impact effect only on a hit";
            // Stops the test before `front()` is called on an empty vector, and also rejects a
            // bullet that handled the same wall twice.
            ASSERT_EQ(bullet->struck.size(), c.hit ? 1u : 0u);
            if (c.hit) {
                const RecordingBullet::Struck& s = bullet->struck.front();
                EXPECT_EQ(s.collision.gameObject, wall);
                ASSERT_EQ(s.collision.contactCount(), 1);
                const engine::ContactPoint contact = s.collision.GetContact(0);
                // A body's contact is told after the step, when a moving wall has gone on a little.
                const float moved = glm::length(c.wallVelocity) * engine::Time::fixedDeltaTime();
                // The near face is half the thickness in front of the wall's centre: 10.5 - 0.5 =
                // 10 for the still wall. Only the body variant is granted the distance a moving
                // wall covers in one fixed step.
                EXPECT_NEAR(contact.point.z, s.wallAt.z - c.thickness / 2, 0.01f + (body ? moved : 0))
                    << "on the near face";
                EXPECT_NEAR(contact.point.x, 0, 1e-3f);
                EXPECT_NEAR(contact.point.y, 0, 1e-3f);
                // A dot product above 0.99 allows about 8 degrees of tilt and, by its sign, rules
                // out a normal that points into the wall.
                EXPECT_GT(glm::dot(contact.normal, engine::Vector3(0, 0, -1)), 0.99f) << "out of the face";
                // On z this gives 0 - 20 = -20 for the still wall, -5 - 20 = -25 for the
                // approaching one and 10 - 20 = -10 for the receding one. The gaps are far larger
                // than the 0.5 allowed, so leaving out the wall's velocity or swapping the signs
                // would fail.
                const engine::Vector3 relative = c.wallVelocity - v;
                EXPECT_NEAR(glm::length(s.collision.relativeVelocity - relative), 0, 0.5f)
                    << "the struck wall's velocity less the bullet's";
            }
            if (wall) engine::DestroyImmediate(wall);
            runtime->StepFrames(1);
        }
}

TEST_F(BlastTest, OneDetonationBlowsUpEveryTntBlockWithOneExplosionSound) {
    HealthItem* unit = Target("Unit", {0, 0, 0});
    std::vector<engine::GameObject*> blocks;
    // Two blocks stand about 2.8 m from the unit and the middle one 2 m, all inside the 5 m of
    // full damage.
    for (float x : {-2.0f, 0.0f, 2.0f}) {
        engine::GameObject* b = PoolMgr::Instance().Get(kTnt, {x, 0, 2});
        b->GetComponent<Block_TNT>()->Init();
        blocks.push_back(b);
    }
    engine::GameObject* plain = PoolMgr::Instance().Get(kBlock, {0, 0, -5});
    plain->GetComponent<Block>()->Init();
    runtime->StepFrames(1);

    // No frame is stepped between sending and checking, so the message must be delivered, and the
    // blocks exploded and recycled, within the call itself.
    GameMsg::Send(Msg::SANDBOX_TNTEXPLOSION);
    for (engine::GameObject* b : blocks)
        EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(plain->activeSelf()) << "a plain block does not explode";
    EXPECT_EQ(Count("sound Boom at"), 1) << "the chain's effect sounds once";
    EXPECT_EQ(Count("sound Explode at"), 3);
    EXPECT_FLOAT_EQ(unit->value, 0) << "every block's blast reached the unit";

    // Recycled blocks still exist in the pool, so one that kept its subscription would explode
    // again from there. With the list emptied first, any sound at all would reveal it.
    events.clear();
    GameMsg::Send(Msg::SANDBOX_TNTEXPLOSION);
    EXPECT_TRUE(events.empty()) << "a recycled block listens no more";
    GameMsg::Send(Msg::SANDBOX_CLEARITEM);
    EXPECT_FALSE(plain->activeSelf()) << "clearing the sandbox recycles the blocks";
}

TEST_F(BlastTest, TheMineGoesOffAfterFiveSecondsAndTheHammerReturnsAfterFive) {
    // Above is 5 m away in a straight line but 3 m across the ground. Aside is 7 m away, where a
    // blast of radius 10 leaves 1 - 0.7 = 0.3 of 100, so 30 is lost and 70 remains. The player at
    // 1 m would lose everything if he were not spared.
    HealthItem* above = Target("Above", {3, 4, 0});
    HealthItem* aside = Target("Aside", {7, 0, 0});
    HealthItem* player = Target("Player", {1, 0, 0}, true);
    runtime->StepFrames(1);

    engine::GameObject* mine = PoolMgr::Instance().Get(kMine, {0, 0, 0});
    auto* charge = mine->GetComponent<ThrowMine>();
    // Set before Init, so the throw starts with no push and the mine goes off at the origin.
    charge->force = 0;
    charge->Init(10, 100);
    // The hammer waits 50 m up with no speed, out of the mine's blast, so only its own timer can
    // send it back.
    engine::GameObject* hammer = PoolMgr::Instance().Get(kHammer, {0, 50, 0});
    hammer->GetComponent<ThrowHammer>()->speed = 0;
    hammer->GetComponent<ThrowHammer>()->Init();

    // The two waits bracket the five seconds: nothing may have happened at 4.8 s, and everything
    // must have by 5.2 s.
    Wait(4.8f);
    EXPECT_TRUE(mine->activeSelf());
    EXPECT_TRUE(hammer->activeSelf());
    EXPECT_FLOAT_EQ(above->value, 100);
    Wait(0.4f);
    EXPECT_FALSE(mine->activeSelf());
    EXPECT_FALSE(hammer->activeSelf());
    EXPECT_FLOAT_EQ(above->value, 0) << "3 m away horizontally: full damage";
    EXPECT_NEAR(aside->value, 70, 1e-3f) << "7 of 10 m: 0.3 of the damage";
    EXPECT_FLOAT_EQ(player->value, 100) << "the player's own mine spares him";
    // The one explosion is the mine's; the hammer returns without any.
    EXPECT_EQ(Count("sound Explode at"), 1);
}

// ---------------------------------------------------------------- body pieces

TEST_F(BlastTest, ADeadUnitsPartFliesOffAsAPieceThatReturnsWithinFourSeconds) {
    constexpr const char* kPiece = "ProjectilesTest/Piece";
    engine::Prefabs::Register(kPiece, [](engine::GameObject& r) {
        r.AddComponent<engine::BoxCollider>();
        r.AddComponent<engine::Rigidbody>();
        r.AddComponent<BodyDestroyClone>();
    });
    engine::GameObject* body = engine::GameObject::Create("Body");
    // The scale sits on the parent, so the marker has it only through the hierarchy and the piece
    // must take the world scale to match.
    body->transform()->SetLocalScale(engine::Vector3(2));
    engine::GameObject* marker = engine::GameObject::Create("ArmMarker", body->transform());
    marker->transform()->SetPosition({0, 40, 0});
    auto* box = marker->AddComponent<engine::BoxCollider>();
    box->SetSize({0.5f, 1, 0.5f});
    auto* part = marker->AddComponent<BodyDestroyPart>();
    part->bodyClone = kPiece;

    // BodyInit comes first: it hides the marker and leaves the part holding the marker's collider,
    // whose size the piece is later given.
    part->BodyInit();
    EXPECT_TRUE(body->activeSelf());
    EXPECT_FALSE(marker->activeSelf()) << "the marker hides while the unit lives";
    EXPECT_EQ(part->collider.Get(), box);

    part->BodyDestroy();
    EXPECT_FALSE(body->activeSelf()) << "the intact body goes";
    auto pieces = engine::GameObject::FindObjectsOfType<BodyDestroyClone>();
    ASSERT_EQ(pieces.size(), 1u);
    BodyDestroyClone* piece = pieces.front();
    EXPECT_TRUE(piece->collider->enabled());
    EXPECT_TRUE(piece->rb->useGravity());
    // The collider size is copied unscaled, since the piece's own scale of 2 already enlarges it:
    // 0.5 x 1 x 0.5 becomes 1 x 2 x 1 in the world. Scaling both would double the piece again.
    EXPECT_EQ(piece->collider->size(), engine::Vector3(0.5f, 1, 0.5f));
    EXPECT_EQ(piece->transform()->localScale(), engine::Vector3(2)) << "the part's world scale";
    EXPECT_GE(piece->left, 2);
    EXPECT_LE(piece->left, 4);
    // Longer than the greatest lifetime allowed above, so the piece must be back whatever value
    // between 2 and 4 it was given.
    Wait(4.2f);
    EXPECT_FALSE(piece->gameObject()->activeSelf()) << "back in the pool";
    // The collider is switched off on return, which is why a piece has to have it enabled again
    // when it is next used, as checked above.
    EXPECT_FALSE(piece->collider->enabled());
}

// ---------------------------------------------------------------- camera shake

namespace {
/// A camera rig that places its camera anew every frame.
class PlacingRig final : public engine::Component {
public:
    engine::Vector3 at{0, 5, -10};
    void Update() override { transform()->SetLocalPosition(at); }
};
}  // namespace

TEST_F(CombatTest, ANearbyBlastShakesTheCameraBrieflyAndLeavesItWhereItsRigPutIt) {
    for (bool placedEveryFrame : {false, true}) {
        SCOPED_TRACE(placedEveryFrame ? "a rig places the camera every frame" : "a camera left alone");
        engine::GameObject* cam = engine::GameObject::Create("Camera");
        cam->transform()->SetLocalPosition({0, 5, -10});
        cam->AddComponent<engine::Camera>();
        if (placedEveryFrame) cam->AddComponent<PlacingRig>();
        engine::GameObject* far = engine::GameObject::Create("FarCamera");
        far->transform()->SetLocalPosition({0, 5, 500});
        far->AddComponent<engine::Camera>();
        runtime->StepFrames(1);

        // The near camera is sqrt(5² + 10²), about 11 m, from the blast and the far one about 500
        // m. The shake is a component put on the cameras in range, so its absence can be checked
        // straight after the call.
        CameraShake::Near({0, 0, 0}, 0.5f, 40);
        EXPECT_EQ(far->GetComponent<CameraShake>(), nullptr) << "out of range";
        bool moved = false;
        // One displaced frame out of ten is enough, because a shake may pass through its rest
        // position on some of them.
        for (int i = 0; i < 10; ++i) {
            runtime->StepFrames(1);
            moved |= cam->transform()->localPosition() != engine::Vector3(0, 5, -10);
        }
        EXPECT_TRUE(moved);
        Wait(1);
        // Compared exactly, without a tolerance: a shake that added and subtracted offsets could
        // leave rounding remainders that build up blast after blast.
        EXPECT_EQ(cam->transform()->localPosition(), engine::Vector3(0, 5, -10)) << "no drift once it ends";
        // Both cameras go before the second pass, so that its blast finds only the cameras made
        // for it.
        engine::DestroyImmediate(cam);
        engine::DestroyImmediate(far);
    }
}
