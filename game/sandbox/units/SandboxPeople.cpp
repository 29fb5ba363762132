/*
 * Runs the fighting units frame by frame: Tick dispatches on the state, the state method decides
 * whether to look for a target, walk or attack, and the Change methods switch the agent and the
 * walk animation to match. The landed flag ties physics and navigation together: while it is false
 * the body falls or is held and the agent stays off, and Land hands control to the agent. Init
 * must come before Tick has any state work to do. Damage reaches a target from StartAttack or from
 * animation events, and health running out only sets the Death state, whose work Die does once
 * before the unit is recycled.
 */
#include "game/sandbox/units/SandboxPeople.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/core/data/DataMgr.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/core/utilities/AnimationEvent.h"
#include "game/core/utilities/GlobalTool.h"
#include "game/player/health/HealthItem.h"
#include "game/player/partners/PlayerPartners.h"
#include "game/player/projectiles/BodyDestroy.h"

namespace game {
namespace {

/// The unit's NavMeshAgent behind the IUnitAgent interface.
class NavAgentAdapter final : public IUnitAgent {
public:
    explicit NavAgentAdapter(engine::NavMeshAgent* agent) : agent(agent) {}

    bool Enabled() const override {
        const engine::NavMeshAgent* a = agent.Get();
        return a && a->enabled();
    }
    // Skips the call when the agent is already in the wanted state, so the Change methods may ask
    // for the same setting repeatedly.
    void SetEnabled(bool on) override {
        if (engine::NavMeshAgent* a = agent.Get(); a && a->enabled() != on) a->SetEnabled(on);
    }
    bool OnMesh() const override {
        const engine::NavMeshAgent* a = agent.Get();
        return a && a->enabled() && a->isActiveAndEnabled() && a->isOnNavMesh();
    }
    bool SetDestination(const engine::Vector3& target) override {
        engine::NavMeshAgent* a = agent.Get();
        return a && a->enabled() && a->SetDestination(target);
    }
    // A partial path counts as no path. The call overwrites the shared path buffer, which is why
    // it is not const.
    bool PathComplete(const engine::Vector3& target) override {
        const engine::NavMeshAgent* a = agent.Get();
        return a && a->CalculatePath(target, path) && path.status == engine::NavMeshPathStatus::PathComplete;
    }
    // Samples the mesh itself and never touches the agent, so the answer does not depend on the
    // agent being enabled.
    bool MeshNear(const engine::Vector3& point, float distance) const override {
        engine::NavMeshHit hit;
        return engine::NavMesh::SamplePosition(point, hit, distance, engine::NavMesh::kWalkableMask);
    }
    bool Warp(const engine::Vector3& point) override {
        engine::NavMeshAgent* a = agent.Get();
        return a && a->enabled() && a->Warp(point);
    }

private:
    engine::Ref<engine::NavMeshAgent> agent;
    engine::NavMeshPath path;  // reused: the path toward the player is asked for every frame
};

// Null counts as not alive, so a target that was never set and one that is gone take the same
// branch as a dead one.
bool Alive(const HealthItem* h) {
    return h != nullptr && !h->Dead();
}

}  // namespace

SandboxFighter::SandboxFighter() {
    atk = SandboxAtk::None;
}

SandboxFighter::~SandboxFighter() = default;

void SandboxFighter::Awake() {
    // An agent given through SetAgent before Awake is kept. With neither that nor a navAgent the
    // pointer stays null: OnNavMesh and Land then return false, and the unit never leaves Idle to
    // walk or attack.
    if (!agent && navAgent) agent = std::make_unique<NavAgentAdapter>(navAgent.Get());
    if (AnimationEvent* relay = aniEvent.Get()) {
        // The relay keeps this callback, so it holds a Ref and looks the unit up on each event
        // instead of capturing a bare this.
        engine::Ref<SandboxFighter> self(this);
        relay->damageEvent = [self] {
            if (SandboxFighter* u = self.Get()) u->DamageEvent();
        };
    }
}

void SandboxFighter::SetAgent(std::unique_ptr<IUnitAgent> replacement) {
    agent = std::move(replacement);
}

// ---- the record's values ----

float SandboxFighter::AtkRange() const {
    // Without a record, these getters fall back to the defaults of a fresh SandboxItemData, so a
    // unit missing from the catalogue still has usable values.
    return sandboxItemData ? sandboxItemData->atkRange : SandboxItemData{}.atkRange;
}
float SandboxFighter::AtkDamage() const {
    return float(sandboxItemData ? sandboxItemData->atkDamage : SandboxItemData{}.atkDamage);
}
float SandboxFighter::AtkTimer() const {
    return sandboxItemData ? sandboxItemData->atkTimer : SandboxItemData{}.atkTimer;
}
float SandboxFighter::CarrierAtkRange() const {
    return AtkRange();
}
float SandboxFighter::CarrierAtkDamage() const {
    return AtkDamage();
}
float SandboxFighter::CarrierAtkTimer() const {
    return AtkTimer();
}

// ---- life ----

void SandboxFighter::ArmHealth() {
    HealthItem* health = healthItem.Get();
    if (!health) {
        engine::Debug::LogError("SandboxItem: " + name() + " has no health; it cannot be hurt");
        return;
    }
    engine::Ref<SandboxFighter> self(this);
    // Running out of health only switches to Death; Die follows from a later Tick, so the unit is
    // not recycled inside the Hurt call that killed it.
    health->Init(sandboxItemData ? sandboxItemData->health : SandboxItemData{}.health,
                 [self] {
                     if (SandboxFighter* u = self.Get()) u->ChangeDeath();
                 },
                 {});
}

void SandboxFighter::Init(bool fight) {
    for (const engine::Ref<BodyDestroyPart>& part : bodys)
        if (BodyDestroyPart* p = part.Get()) p->BodyInit();
    fighting = fight;
    target = nullptr;
    attacking = false;
    timer = 0;
    // Placed or spawned, the unit first falls as a body; it lands on the ground (or stands there).
    landed = false;
    // landed is already false here, so the ChangeIdle below cannot switch the agent back on. The
    // record must also be read before ArmHealth, which takes the starting health from it.
    DisableAgent();
    SetGravity(true);
    GetSandboxData();
    ArmHealth();
    ChangeIdle();
    SandboxItem::Init(fight);
}

// Also makes the body dynamic again, which undoes the kinematic setting from Land. Switching
// gravity off clears the velocity too, so a grabbed unit does not keep drifting with its old
// speed.
void SandboxFighter::SetGravity(bool on) {
    engine::Rigidbody* body = rigidbody.Get();
    if (!body) return;
    body->SetIsKinematic(false);
    body->SetUseGravity(on);
    if (!on) body->SetVelocity({0, 0, 0});
}

void SandboxFighter::EnableAgent() {
    if (IUnitAgent* a = agent.get()) a->SetEnabled(true);
}

void SandboxFighter::DisableAgent() {
    if (IUnitAgent* a = agent.get()) a->SetEnabled(false);
}

// The agent has to be enabled first, because the adapter refuses to warp a disabled one. If the
// warp fails it is switched off again and landed stays false, so a later ground contact can try
// once more.
bool SandboxFighter::Land() {
    IUnitAgent* a = agent.get();
    if (!a) return false;
    a->SetEnabled(true);
    if (!a->Warp(transform()->position())) {
        a->SetEnabled(false);
        return false;
    }
    landed = true;
    // From now on the agent moves the unit; a kinematic body follows it and pushes what it meets.
    if (engine::Rigidbody* body = rigidbody.Get()) {
        body->SetVelocity({0, 0, 0});
        body->SetIsKinematic(true);
    }
    // A unit that is attacking or dying keeps its agent off.
    if (state == SandboxState::Attack || state == SandboxState::Hurt || state == SandboxState::Death)
        a->SetEnabled(false);
    return true;
}

// Once landed, further contacts are ignored; a unit not yet set up or already dead must not have
// its agent switched on.
void SandboxFighter::OnCollisionEnter(const engine::Collision& c) {
    if (landed || !inited || dead) return;
    if (c.gameObject && c.gameObject->CompareTag("ground")) Land();
}

void SandboxFighter::Take() {
    if (dead || state == SandboxState::Death) return;  // a dying unit finishes its death
    // The order matters: for a landed unit ChangeNone enables the agent to stop it in place, so
    // DisableAgent has to come afterwards, and landed is cleared last.
    ChangeNone();
    SetGravity(false);
    DisableAgent();
    landed = false;
}

// Take left landed false, so ChangeIdle keeps the agent off here and the unit falls until it
// touches the ground.
void SandboxFighter::Put() {
    if (dead || state == SandboxState::Death) return;
    ChangeIdle();
    SetGravity(true);
}

// Resuming goes to Idle whatever the unit did before the pause. The target is kept, so the next
// frames lead it back to walking or attacking by the usual checks.
void SandboxFighter::GamePaused(bool paused) {
    // A unit that died during the pause must still run its death: never take it out of Death.
    if (!inited || dead || state == SandboxState::Death) return;
    if (paused)
        ChangeNone();
    else
        ChangeIdle();
}

// A repeated message with the same value returns early and leaves the current target alone. On a
// real change the target is dropped, and a walking or attacking unit falls back to Idle on its
// next Tick.
void SandboxFighter::FightState(bool fight) {
    if (fight == fighting) return;
    target = nullptr;
    fighting = fight;
}

// Runs the death in this call rather than on the next Tick. The dead check makes a second call
// harmless, while a unit already in Death but not yet dead is finished at once.
void SandboxFighter::SetDeath() {
    if (!inited || dead) return;
    ChangeDeath();
    StateDeath();
}

void SandboxFighter::BeforeRecycle() {
    target = nullptr;
    fighting = false;
    DisableAgent();
    landed = false;
}

// ---- the frame ----

void SandboxFighter::Update() {
    Tick(engine::Time::deltaTime());
}

void SandboxFighter::Tick(float dt) {
    if (inited && !dead) {
        switch (state) {
            case SandboxState::None:
                StateNone();
                break;
            case SandboxState::Idle:
                StateIdle();
                break;
            case SandboxState::Move:
                StateMove();
                break;
            case SandboxState::Attack:
                StateAttack();
                break;
            case SandboxState::Hurt:
                StateHurt();
                break;
            case SandboxState::Death:
                StateDeath();
                break;
        }
    }
    // The cool-down runs in whatever state the unit is, and already in the frame that started the
    // attack. With a timer of 1.0 and dt of 0.25, the fourth Tick clears attacking and the fifth
    // may attack again.
    if (attacking) {
        if (timer > 0) timer -= dt;
        if (timer <= 0) attacking = false;
    }
}

// The floor of 8 applies before the offset. A range of 20 at scale 1.5 gives 30, or 25 with offset
// -5; a range of 5 at scale 1 is raised to 8, or 3 with that offset. currentAtkRange is refreshed
// even when there is no target, and the distance includes height.
bool SandboxFighter::AttackRange(float offset) {
    currentAtkRange = std::clamp(AtkRange() * transform()->localScale().x, 8.0f, 9999.0f);
    const HealthItem* t = target.Get();
    if (!t) return false;
    return glm::distance(transform()->position(), t->transform()->position()) <= currentAtkRange + offset;
}

bool SandboxFighter::PathToTarget() {
    if (!OnNavMesh()) return false;
    const HealthItem* t = target.Get();
    if (!t) return false;
    // Only a target tagged Player has its path checked; for others being on the mesh is enough,
    // which spares planning a path for every unit in every frame.
    if (!t->gameObject()->CompareTag("Player")) return true;
    // Half a metre above the player's feet, so the point is found on the mesh at any ground height.
    const engine::Vector3 p = t->transform()->position();
    return agent->PathComplete({p.x, p.y + 0.5f, p.z});
}

// Finding a target takes up the whole frame; the unit acts on it in the next one. If none is
// found, the search repeats each frame while the fight is on.
void SandboxFighter::StateIdle() {
    if (!fighting) return;
    HealthItem* t = target.Get();
    if (!Alive(t)) {
        ISandboxUnitsOwner* owner = Owner();
        target = owner ? owner->FindTarget(*this) : nullptr;
        return;
    }
    if (!OnNavMesh()) return;
    if (AttackRange(0))
        ChangeAttack();
    else if (PathToTarget())
        ChangeMove();
}

void SandboxFighter::StateMove() {
    HealthItem* t = target.Get();
    if (Alive(t)) {
        // Walking goes on until 5 inside the reach, while StateAttack gives up only beyond the
        // full reach. With a reach of 30 the unit stops at 25 and follows again past 30, so a
        // target at the edge does not make it flicker between states.
        if (AttackRange(-5)) {
            ChangeAttack();
            return;
        }
        if (PathToTarget()) {
            // PathToTarget has just returned true, which proves agent is not null. The destination
            // is set again every frame because the target may move.
            agent->SetDestination(t->transform()->position());
            return;
        }
    }
    ChangeIdle();
}

void SandboxFighter::StateAttack() {
    HealthItem* t = target.Get();
    if (t && t->Dead()) {
        target = nullptr;
        ChangeIdle();
        return;
    }
    if (!t) {
        ChangeIdle();
        return;
    }
    if (!AttackRange(0)) {
        ChangeMove();
        return;
    }
    InReach();
    // attacking stays true until the cool-down in Tick ends, so this starts one attack per
    // cool-down although the state runs every frame.
    if (!attacking) StartAttack();
    if (FacesTarget()) {
        engine::Vector3 d = t->transform()->position() - transform()->position();
        // Dropping the height difference keeps the unit upright. The length check avoids
        // normalizing a zero vector when the target is straight above or below.
        d.y = 0;
        if (glm::length(d) > 1e-3f) transform()->SetRotation(engine::LookRotation(glm::normalize(d)));
    }
}

void SandboxFighter::StateDeath() {
    if (dead) return;
    Die();
}

// ---- state changes ----

void SandboxFighter::SetMoveAnimation(bool moving) {
    if (engine::Animator* a = animator.Get()) a->SetBool(moveBool, moving);
}

// ChangeIdle goes through here too, so both states stop the walk animation and the agent. An
// airborne unit returns before the agent is enabled.
void SandboxFighter::ChangeNone() {
    state = SandboxState::None;
    SetMoveAnimation(false);
    if (!landed) return;
    EnableAgent();
    // Stop where it stands, if it stands on walkable ground.
    const engine::Vector3 here = transform()->position();
    if (agent && agent->OnMesh() && agent->MeshNear(here, 0.1f)) agent->SetDestination(here);
}

void SandboxFighter::ChangeIdle() {
    ChangeNone();
    state = SandboxState::Idle;
}

void SandboxFighter::ChangeMove() {
    state = SandboxState::Move;
    SetMoveAnimation(true);
    if (landed) EnableAgent();
}

void SandboxFighter::ChangeAttack() {
    state = SandboxState::Attack;
    DisableAgent();
}

void SandboxFighter::ChangeHurt() {
    state = SandboxState::Hurt;
    DisableAgent();
}

void SandboxFighter::ChangeDeath() {
    state = SandboxState::Death;
    DisableAgent();
}

bool SandboxFighter::OnNavMesh() const {
    return agent && agent->OnMesh();
}

// The event comes some time after the trigger that started the animation, so life and reach are
// checked again; a target that stepped out of reach meanwhile takes no damage.
void SandboxFighter::DamageEvent() {
    HealthItem* t = target.Get();
    if (Alive(t) && AttackRange(0)) t->Hurt(AtkDamage());
}

void SandboxFighter::PlayAttackSound() {
    if (!DataMgr::Sound()) return;
    if (engine::AudioSource* s = audioSource.Get()) s->Play();
}

void SandboxFighter::BreakBody() {
    for (const engine::Ref<BodyDestroyPart>& part : bodys)
        if (BodyDestroyPart* p = part.Get()) p->BodyDestroy();
}

// ---- paper people ----

void SandboxPaper::StartAttack() {
    PlayAttackSound();
    // The hit lands at once, without an animation event; StateAttack has checked life and reach
    // just before. Other attack kinds only play the sound and start the cool-down here.
    if (atk == SandboxAtk::Melee)
        if (HealthItem* t = target.Get()) t->Hurt(AtkDamage());
    attacking = true;
    timer = AtkTimer();
}

void SandboxPaper::Die() {
    dead = true;
    Recycle();
}

// ---- allies ----

void SandboxAllies::StartAttack() {
    PlayAttackSound();
    // Only the trigger is set here; the damage follows when the animation's event calls
    // DamageEvent.
    if (atk == SandboxAtk::Melee)
        if (engine::Animator* a = animator.Get()) a->SetTrigger(attackTrigger);
    attacking = true;
    timer = AtkTimer();
}

void SandboxAllies::Die() {
    dead = true;
    BreakBody();
    Recycle();
}

// ---- enemies ----

void SandboxEnemy::Awake() {
    SandboxFighter::Awake();
    // Guns assigned on the template are kept; the object is searched only when the list is empty.
    if (weapons.empty())
        for (const auto& c : gameObject()->AllComponents())
            if (auto* gun = dynamic_cast<WeaponNPC*>(c.get())) weapons.emplace_back(gun);
    if (AnimationEvent* relay = aniEvent.Get()) {
        engine::Ref<SandboxEnemy> self(this);
        relay->attackEvent = [self] {
            if (SandboxEnemy* u = self.Get()) u->AttackEvent();
        };
    }
}

void SandboxEnemy::ArmHealth() {
    SandboxFighter::ArmHealth();
    HealthItem* health = healthItem.Get();
    if (!health) return;
    // Every hit stops the monster where it is (a knock-back would carry it off the mesh).
    engine::Ref<engine::Rigidbody> body = rigidbody;
    // Land makes the body kinematic, so this acts only while the unit is still dynamic, that is
    // falling or held.
    health->hurtAction = [body] {
        if (engine::Rigidbody* b = body.Get(); b && !b->isKinematic()) b->SetVelocity({0, 0, 0});
    };
}

void SandboxEnemy::InReach() {
    // The attack sound runs while the monster stands at its target; a sound already playing is
    // left to finish, since restarting it every frame would only ever sound its first instant.
    if (!DataMgr::Sound()) return;
    if (engine::AudioSource* s = audioSource.Get(); s && !s->isPlaying()) s->Play();
}

// Plays no sound itself, since InReach has already taken care of it in the same frame.
void SandboxEnemy::StartAttack() {
    if (atk == SandboxAtk::Melee || atk == SandboxAtk::Shoot)
        if (engine::Animator* a = animator.Get()) a->SetTrigger(attackTrigger);
    attacking = true;
    timer = AtkTimer();
}

// Guns get the target's position at this moment, not the target, so a shot is aimed at where it
// stood on the attack frame.
void SandboxEnemy::AttackEvent() {
    HealthItem* t = target.Get();
    if (!Alive(t) || !AttackRange(0)) return;
    const engine::Vector3 at = t->transform()->position();
    for (const engine::Ref<WeaponNPC>& gun : weapons)
        if (WeaponNPC* w = gun.Get()) w->ShootAttack(at);
}

void SandboxEnemy::ChangeDeath() {
    SandboxFighter::ChangeDeath();
    if (engine::Animator* a = animator.Get(); a && !deathTrigger.empty()) a->SetTrigger(deathTrigger);
}

void SandboxEnemy::Die() {
    // Set before any outside call below, so a SetDeath arriving from one of them returns at once
    // and the death is not run twice.
    dead = true;
    BreakBody();
    if (engine::Component* d = diamond.Get()) {
        if (auto* guarded = dynamic_cast<IGuardedDiamond*>(d)) guarded->CheckForVictoryConditions();
        diamond = nullptr;
    }
    if (ITaskPartner* tasks = Partners::Find<ITaskPartner>()) tasks->UpdateTaskProgress(TaskName::追击, 1);
    IGuidePartner* guide = Partners::Find<IGuidePartner>();
    const bool guiding = guide != nullptr && guide->IsGuiding();
    // No drop appears while the guide is running. Otherwise, with the threshold at 0.9, a roll of
    // 0.95 leaves a drop and 0.5 does not.
    if (!dropOutPrefab.empty() && !guiding && engine::Random::Value() >= dropThreshold) {
        if (engine::GameObject* drop = PoolMgr::Instance().Get(dropOutPrefab, transform()->position())) {
            ISandboxDrop* ammo = nullptr;
            for (const auto& c : drop->AllComponents())
                if ((ammo = dynamic_cast<ISandboxDrop*>(c.get()))) break;
            if (ammo)
                ammo->InitAmmoDrop(engine::Random::Range(1, 8));
            else
                engine::Debug::LogWarning("SandboxEnemy: the drop template " + dropOutPrefab + " is no drop");
        }
    }
    // The guide is looked up again after the delay because it may be gone by then. The lambda
    // captures nothing of the unit, which has been recycled in the meantime.
    if (guiding && !DataMgr::CityGuidedGroup2() && guide->GroupIndex() == 1)
        GlobalTool::DelayInvoke(0.2f, [] {
            if (IGuidePartner* g = Partners::Find<IGuidePartner>()) g->NextStep();
        });
    // Must stay last: the steps above still need the unit's position and references.
    Recycle();
}

}  // namespace game
