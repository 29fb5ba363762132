/*
 * Keeps the live Paper, Enemy and Allies units in three lists, answers nearest-target and
 * head-count questions over them, and runs one unit's life from Init to its return to the pool. A
 * unit counts as alive while its reference resolves, inited is set and dead is not, so Init and
 * Recycle decide what the searches see. Init also subscribes the unit to the game messages, and
 * Recycle or the destructor ends that. Owner, catalogue and faction state are reached through
 * partners that may be absent.
 */
#include "game/sandbox/units/SandboxItem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/player/health/HealthItem.h"
#include "game/sandbox/catalogue/SandboxItemDataContainer.h"

namespace game {

// ---- the live lists ----

std::vector<engine::Ref<SandboxItem>>* SandboxUnitLists::ListOf(SandboxType type) {
    // Types without a list give null, which Add ignores, CountAlive turns into 0 and NearestAlive
    // into null.
    switch (type) {
        case SandboxType::Paper:
            return &paperItems;
        case SandboxType::Enemy:
            return &EnemyItems;
        case SandboxType::Allies:
            return &AllieItems;
        default:
            return nullptr;
    }
}

const std::vector<engine::Ref<SandboxItem>>* SandboxUnitLists::ListOf(SandboxType type) const {
    return const_cast<SandboxUnitLists*>(this)->ListOf(type);
}

// Adding a unit twice keeps one entry, as a duplicate would be counted twice by CountAlive.
void SandboxUnitLists::Add(SandboxItem& item) {
    auto* list = ListOf(item.type);
    if (!list) return;
    if (std::find(list->begin(), list->end(), &item) == list->end()) list->push_back(&item);
}

// Searches all three lists rather than the one for item.type, and drops references whose unit is
// gone on the way.
void SandboxUnitLists::Remove(const SandboxItem& item) {
    for (auto* list : {&paperItems, &EnemyItems, &AllieItems})
        std::erase_if(*list, [&](const engine::Ref<SandboxItem>& r) {
            const SandboxItem* u = r.Get();
            return u == nullptr || u == &item;
        });
}

int SandboxUnitLists::CountAlive(SandboxType type) const {
    const auto* list = ListOf(type);
    if (!list) return 0;
    return int(std::count_if(list->begin(), list->end(), [](const engine::Ref<SandboxItem>& r) {
        const SandboxItem* u = r.Get();
        return u && u->inited && !u->dead;
    }));
}

// The limit shrinks to each closer unit found. The comparison is strict: with within 10 and units
// at 10, 8, 5 and 5, the first one at 5 is returned, and a unit at exactly 10 would not be.
SandboxItem* SandboxUnitLists::NearestAlive(SandboxType type, const engine::Vector3& from,
                                            float within) const {
    const auto* list = ListOf(type);
    if (!list) return nullptr;
    SandboxItem* best = nullptr;
    for (const engine::Ref<SandboxItem>& r : *list)
        if (SandboxItem* u = r.Get(); u && u->inited && !u->dead) {
            const float d = glm::length(u->transform()->position() - from);
            if (d < within) within = d, best = u;
        }
    return best;
}

void SandboxUnitLists::Clear() {
    paperItems.clear();
    EnemyItems.clear();
    AllieItems.clear();
}

// Paper and Enemy units look for Allies and keep the fallback when none qualifies; Allies look
// through both other lists and get null instead, whatever fallback was passed.
HealthItem* FindSandboxTarget(const SandboxItem& item, const SandboxUnitLists& lists, HealthItem* fallback) {
    const std::vector<engine::Ref<SandboxItem>>* candidates[2] = {nullptr, nullptr};
    HealthItem* result = nullptr;
    switch (item.type) {
        case SandboxType::Paper:
        case SandboxType::Enemy:
            candidates[0] = &lists.AllieItems;
            result = fallback;
            break;
        case SandboxType::Allies:
            candidates[0] = &lists.paperItems;
            candidates[1] = &lists.EnemyItems;
            break;
        default:
            return nullptr;
    }
    const engine::Vector3 from = item.transform()->position();
    // Also the search range: a lone candidate at 1200 is ignored, while of two at 30 and 12 the
    // one at 12 wins.
    float best = 1000;
    for (const auto* list : candidates) {
        if (!list) continue;
        for (const engine::Ref<SandboxItem>& ref : *list) {
            const SandboxItem* other = ref.Get();
            // A unit that is gone, pooled or dying cannot be fought; chasing it would stall the chaser.
            if (!other || other == &item || !other->inited || other->dead) continue;
            HealthItem* health = other->healthItem.Get();
            if (!health || health->Dead()) continue;
            const float d = glm::distance(from, other->transform()->position());
            if (d < best) {
                best = d;
                result = health;
            }
        }
    }
    return result;
}

// ---- the unit ----

SandboxItem::SandboxItem() = default;

SandboxItem::~SandboxItem() {
    RemoveHandlers();
}

ISandboxUnitsOwner* SandboxItem::Owner() {
    return Partners::Find<ISandboxUnitsOwner>();
}

// Runs again on a unit reused from the pool, so it resets every life flag; type must be set
// before, since it decides whether the scale is reset.
void SandboxItem::Init(bool fight) {
    (void)fight;
    pooled = false;
    dead = false;
    inited = true;
    if (type == SandboxType::Paper || type == SandboxType::Enemy || type == SandboxType::Allies)
        transform()->SetLocalScale({1, 1, 1});
    RegisterHandlers();
}

void SandboxItem::Move(const engine::Vector3& pos) {
    transform()->SetPosition(pos);
}

void SandboxItem::Recycle() {
    if (pooled) return;
    // Set before any outside call, so that a Recycle reached again from BeforeRecycle or the owner
    // returns at once and the object is pushed only once.
    pooled = true;
    BeforeRecycle();
    // Cleared after BeforeRecycle, which still sees an initialised unit, and before the faction
    // update, so CountAlive no longer includes this one by then.
    inited = false;
    if (ISandboxUnitsOwner* owner = Owner()) owner->RemoveItem(*this);
    RemoveHandlers();
    // The side passed is the opponent of the unit that left: a lost Enemy or Paper reports Allies,
    // a lost Allies unit reports Enemy. Other types report nothing.
    if (ISandboxFactionPartner* faction = Partners::Find<ISandboxFactionPartner>()) {
        if (type == SandboxType::Paper || type == SandboxType::Enemy)
            faction->UpdateFactionState(SandboxFaction::Allies);
        else if (type == SandboxType::Allies)
            faction->UpdateFactionState(SandboxFaction::Enemy);
    }
    PoolMgr::Instance().Push(gameObject());
}

engine::Vector3 SandboxItem::CenterPoint() const {
    if (const engine::MeshRenderer* r = renderer.Get()) return r->bounds().center;
    return transform()->position();
}

// The record is looked up by the prefab name derived from the object's name, so renaming the
// object changes the result. Types outside these four leave sandboxItemData as it was.
void SandboxItem::GetSandboxData() {
    if (type != SandboxType::Paper && type != SandboxType::Enemy && type != SandboxType::Allies &&
        type != SandboxType::Vehicle)
        return;
    const std::string_view key = PrefabNameOf(gameObject()->name());
    if (const ISandboxUnitsOwner* owner = Owner())
        sandboxItemData = owner->SandboxCatalogue().FindSandboxItemDataByPrefabName(type, key);
    else
        sandboxItemData = SandboxItemDataContainer::Load()->FindSandboxItemDataByPrefabName(type, key);
}

UnitKind SandboxItem::TargetKind() const {
    switch (type) {
        case SandboxType::Paper:
            return UnitKind::Paper;
        case SandboxType::Enemy:
            return UnitKind::Enemy;
        case SandboxType::Allies:
            return UnitKind::Allies;
        default:
            return UnitKind::Other;
    }
}

float SandboxItem::CatalogueHealth() const {
    return sandboxItemData ? float(sandboxItemData->health) : 100.0f;
}

// Height of the mesh top above the unit's position: a top at 3.5 with the position at 1.5 gives 2.
// It is held at 0 when the position lies above the mesh.
float SandboxItem::BarBaseHeight() const {
    if (const engine::MeshRenderer* r = renderer.Get()) {
        const engine::Bounds b = r->bounds();
        return std::max(0.0f, b.Max().y - transform()->position().y);
    }
    return 2.0f;
}

// The flag keeps a repeated Init from subscribing twice. Each message registered here needs its
// counterpart in RemoveHandlers.
void SandboxItem::RegisterHandlers() {
    if (handlersRegistered) return;
    handlersRegistered = true;
    GameMsg::Register(Msg::GAME_PAUSED, this, &SandboxItem::OnGamePaused);
    GameMsg::Register(Msg::SANDBOX_FIGHTSTATE, this, &SandboxItem::OnFightState);
    GameMsg::Register(Msg::SANDBOX_CLEARITEM, this, &SandboxItem::OnClearItem);
    GameMsg::Register(Msg::SANDBOX_SETDEATH, this, &SandboxItem::OnSetDeath);
    GameMsg::Register(Msg::GAME_RESET, this, &SandboxItem::OnGameReset);
}

void SandboxItem::RemoveHandlers() {
    if (!handlersRegistered) return;
    handlersRegistered = false;
    GameMsg::Remove(Msg::GAME_PAUSED, this, &SandboxItem::OnGamePaused);
    GameMsg::Remove(Msg::SANDBOX_FIGHTSTATE, this, &SandboxItem::OnFightState);
    GameMsg::Remove(Msg::SANDBOX_CLEARITEM, this, &SandboxItem::OnClearItem);
    GameMsg::Remove(Msg::SANDBOX_SETDEATH, this, &SandboxItem::OnSetDeath);
    GameMsg::Remove(Msg::GAME_RESET, this, &SandboxItem::OnGameReset);
}

}  // namespace game
