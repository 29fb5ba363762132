#include "content/scenes/burst/BurstBot.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/mesh/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/modes/burst/ActiveChecked.h"
#include "game/modes/burst/BurstBoss.h"
#include "game/modes/burst/BurstBossMgr.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"
#include "game/player/weapons/Weapon.h"
#include "game/tutorial/modeguide/GuideMask.h"
#include "game/tutorial/modeguide/GuideMgr.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace content {
namespace {

constexpr float kArrived = 2.0f;          // metres from the stand-off point
constexpr float kWalkTimeout = 20.0f;     // seconds before it fires from wherever it got to
constexpr float kTargetPatience = 25.0f;  // seconds on one body before it tries another
constexpr int kRestock = 50;              // rockets taken when the store runs dry

const char* Name(BurstBot::Goal g) {
    switch (g) {
        case BurstBot::Goal::Wait:
            return "wait for a boss";
        case BurstBot::Goal::Approach:
            return "approach";
        case BurstBot::Goal::Break:
            return "break";
        case BurstBot::Goal::Core:
            return "core";
        case BurstBot::Goal::Reward:
            return "reward";
    }
    return "?";
}

bool BoundsOf(game::DynamicVoxelObj& body, engine::Bounds& out) {
    engine::MeshFilter* filter = body.targetFilter.Get();
    if (!filter || !body.isValidObject) return false;
    auto* renderer = filter->gameObject()->GetComponent<engine::MeshRenderer>();
    if (!renderer) return false;
    out = renderer->bounds();
    return out.size.x > 0.1f || out.size.y > 0.1f;
}

bool Live(game::DynamicVoxelObj* body) {
    if (!body || !body->isActiveAndEnabled()) return false;
    const auto* relay = body->gameObject()->GetComponent<game::ActiveChecked>();
    return !relay || relay->IsLive();
}

}  // namespace

void BurstBot::TakeUp(Goal next, const std::string& what) {
    goal = next;
    goalTime = 0;
    engine::Debug::Log(std::string("BurstBot: ") + Name(next) + (what.empty() ? "" : " " + what));
}

game::DynamicVoxelObj* BurstBot::PickTarget(game::BurstBoss& boss) const {
    // The outer bodies first, from the top down (head, arms and plates before the legs), so the giant
    // stands while it is torn apart; the core once it can be carved.
    game::DynamicVoxelObj* best = nullptr;
    float bestY = 1e9f;
    const auto& list = boss.CoreExposed() ? boss.centerBodys : boss.otherBodys;
    for (const auto& ref : list) {
        game::DynamicVoxelObj* body = ref.Get();
        engine::Bounds b;
        if (!Live(body) || !BoundsOf(*body, b) || body == target.Get()) continue;
        const float y = -b.center.y + engine::Random::Range(0.0f, 4.0f);
        if (y < bestY) {
            bestY = y;
            best = body;
        }
    }
    if (!best && Live(target.Get())) best = target.Get();  // the only one left
    return best;
}

void BurstBot::Aim(const engine::Vector3& at) {
    game::Player* p = player.Get();
    if (game::PlayerController* c = p ? p->controller.Get() : nullptr) c->LookAt(at);
}

void BurstBot::ChooseWeapon() {
    game::Player* p = player.Get();
    if (!p) return;
    // Rockets carve the most per shot. The scene has no ammunition pick-ups yet, so the bot
    // restocks them itself as a player would from the item box, and says so.
    if (game::DataMgr::HeavyBulletNum() <= 0) {
        game::DataMgr::SetHeavyBulletNum(kRestock);
        ++restocks;
        engine::Debug::Log("BurstBot: restock " + std::to_string(kRestock) + " rockets");
    }
    if (!game::Player::CheckWeapon(game::Weapons::Stinger)) p->SetWeapon(game::Weapons::Stinger);
}

void BurstBot::Update() {
    const float dt = engine::Time::deltaTime();
    goalTime += dt;
    stickForward = 0;
    game::Player* p = player.Get();
    game::PlayerController* c = p ? p->controller.Get() : nullptr;
    if (!p || !c) return;
    if (c->joy.Get() != gameObject()) c->joy = gameObject();  // the bot is the player's stick

    // The mode's guide first: the bot follows it to its end, a step every tenth of a second, as a
    // player tapping the highlighted controls would (quick, so that it is out of the way at once).
    if (game::GuideMgr::Guided) {
        game::GuideMgr* guide = game::GuideMgr::Instance();
        guideTime += dt;
        if (guide && guideTime >= 0.1f) {
            guideTime = 0;
            engine::GameObject* start = guide->guideStart.Get();
            engine::GameObject* end = guide->guideEnd.Get();
            const game::GuideMask* mask = guide->mask.Get();
            if (start && start->activeInHierarchy()) {
                engine::Debug::Log("BurstBot: guide starts");
                guide->GuideStart();
            } else if ((mask && mask->gameObject()->activeInHierarchy()) ||
                       (end && end->activeInHierarchy())) {
                engine::Debug::Log("BurstBot: guide step");
                guide->NextStep();
            }
        }
        return;
    }

    game::BurstBossMgr* mgr = game::BurstBossMgr::Instance();
    engine::GameObject* bossObject = mgr ? mgr->CurrentBoss() : nullptr;
    game::BurstBoss* boss = bossObject ? bossObject->GetComponent<game::BurstBoss>() : nullptr;

    if (boss && !boss->Destroyed() && bossObject != bossSeen.Get()) {
        // A new boss (or the first).
        bossSeen = engine::Ref<engine::GameObject>(bossObject);
        TakeUp(Goal::Approach, bossObject->name());
    }
    if (!boss || boss->Destroyed()) {
        game::Player::SetAttacking(false);
        if (goal == Goal::Break || goal == Goal::Core) {
            ++destroyed;
            diamondsBefore = game::DataMgr::DiamondNum() - game::BurstBossMgr::kDiamondReward;
            TakeUp(Goal::Reward, "boss destroyed, diamonds " + std::to_string(game::DataMgr::DiamondNum()) +
                                     ", destroy score " + std::to_string(game::GameMgr::DestroyScore) +
                                     ", at " + std::to_string(int(engine::Time::time())) + " s of game time");
            ++rewards;
            bossSeen = {};
        } else if (goal == Goal::Reward && mgr && mgr->CountingDown() && goalTime > 1.0f) {
            TakeUp(Goal::Wait, "the countdown to the next boss");
        }
        return;
    }

    const engine::Vector3 at = bossObject->transform()->position();
    if (goal == Goal::Approach) {
        // Straight towards the boss until the stand-off distance.
        engine::Vector3 to = at - p->transform()->position();
        to.y = 0;
        const float d = engine::Magnitude(to);
        if (std::abs(d - standOff) < kArrived || goalTime > kWalkTimeout) {
            TakeUp(Goal::Break, "from " + std::to_string(int(d)) + " m");
            target = {};
            return;
        }
        c->angle_H = glm::degrees(std::atan2(to.x, to.z));
        c->angle_V = 0;
        stickForward = d > standOff ? 1.0f : -1.0f;
        return;
    }
    if (goal == Goal::Break && boss->CoreExposed()) {
        TakeUp(Goal::Core, "exposed");
        target = {};
    }
    if (goal != Goal::Break && goal != Goal::Core) return;

    statusTime += dt;
    if (statusTime >= 10.0f) {
        statusTime = 0;
        const engine::Vector3 me = p->transform()->position();
        engine::Debug::Log("BurstBot: status, outer bodies " + std::to_string(boss->LiveOuterBodies()) +
                           ", core bodies " + std::to_string(boss->LiveCenterBodies()) +
                           (boss->canAttack ? ", in its zone" : "") + (boss->attacking ? ", striking" : "") +
                           ", rockets " + std::to_string(game::DataMgr::HeavyBulletNum()) + ", energy " +
                           std::to_string(game::DataMgr::EnergyBulletNum()) + ", rifle " +
                           std::to_string(game::DataMgr::RifleBulletNum()) + ", in hand " +
                           (p->currWeapon.Get() ? p->currWeapon->gameObject()->name() : std::string("none")) +
                           ", at " + std::to_string(int(me.x)) + " " + std::to_string(int(me.z)));
    }
    game::DynamicVoxelObj* body = target.Get();
    if (!Live(body) || goalTime > kTargetPatience) {
        body = PickTarget(*boss);
        target = engine::Ref<game::DynamicVoxelObj>(body);
        goalTime = 0;
        if (body) engine::Debug::Log("BurstBot: aim at " + body->transform()->parent()->gameObject()->name());
    }
    engine::Bounds b;
    if (!body || !BoundsOf(*body, b)) {
        game::Player::SetAttacking(false);
        return;
    }
    // A point of the body the player can see: a few tries inside its box, each checked with a ray
    // from the eye, so the shots land on it and not on a core or a plate in front of it.
    bool seen = false;
    if (engine::Transform* eye = c->camera.Get()) {
        for (int tries = 0; tries < 6 && !seen; ++tries) {
            const engine::Vector3 point =
                b.center + engine::Vector3{engine::Random::Range(-0.45f, 0.45f) * b.size.x,
                                           engine::Random::Range(-0.45f, 0.45f) * b.size.y,
                                           engine::Random::Range(-0.45f, 0.45f) * b.size.z};
            engine::RaycastHit hit;
            const engine::Vector3 dir = engine::Normalized(point - eye->position());
            if (!engine::Physics::Raycast(eye->position(), dir, hit, 300,
                                          engine::Physics::kDefaultRaycastLayers,
                                          engine::QueryTriggerInteraction::Ignore))
                continue;
            for (engine::Transform* t = hit.collider ? hit.collider->transform() : nullptr; t;
                 t = t->parent())
                if (t == body->transform()) {
                    aimPoint = hit.point;
                    seen = true;
                    break;
                }
        }
    }
    if (!seen) {
        // Keep the last point seen on this body; none yet: its middle.
        const engine::Vector3 lo = b.Min() - engine::Vector3(1.0f), hi = b.Max() + engine::Vector3(1.0f);
        const bool inside = aimPoint.x >= lo.x && aimPoint.y >= lo.y && aimPoint.z >= lo.z &&
                            aimPoint.x <= hi.x && aimPoint.y <= hi.y && aimPoint.z <= hi.z;
        if (!inside) aimPoint = b.center;
    }
    unseenTime = seen ? 0 : unseenTime + dt;
    if (unseenTime > 2.0f) {
        // Hidden behind other bodies: another one first.
        unseenTime = 0;
        goalTime = kTargetPatience + 1;
        return;
    }
    Aim(aimPoint);
    ChooseWeapon();
    game::Player::SetAttacking(true);
}

}  // namespace content
