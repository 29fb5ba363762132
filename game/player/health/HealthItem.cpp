#include "game/player/health/HealthItem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/player/health/HealthBar.h"
#include "game/player/partners/PlayerPartners.h"
#include "game/player/partners/RideVehicle.h"

namespace game {
namespace {

// The city tutorial keeps the player alive until its third group is done.
bool TutorialShieldsPlayer() {
    const IGuidePartner* guide = Partners::Find<IGuidePartner>();
    return guide != nullptr && guide->IsGuiding() && !DataMgr::CityGuidedGroup3();
}

IHealthBarUnit* UnitOf(engine::GameObject& go, engine::Component*& component) {
    for (const auto& c : go.AllComponents())
        if (auto* unit = dynamic_cast<IHealthBarUnit*>(c.get())) {
            component = c.get();
            return unit;
        }
    return nullptr;
}

}  // namespace

void HealthItem::Init(int health, Action death, Action hurt) {
    inited = true;
    value = maxValue = std::clamp(static_cast<float>(health), 0.0f, kMaxHealth);
    deathAction = std::move(death);
    hurtAction = std::move(hurt);
    if (barTemplate.empty()) return;
    engine::Component* unitComponent = nullptr;
    IHealthBarUnit* unit = UnitOf(*gameObject(), unitComponent);
    if (!unit) return;  // only sandbox units float a bar
    if (HealthBar* bar = healthBar.Get()) {
        bar->Init(unit->BarIsEnemy(), this, unitComponent);
        return;
    }
    const engine::Vector3 at = transform()->position() + engine::Vector3{0, unit->BarBaseHeight() + 2, 0};
    engine::GameObject* go = PoolMgr::Instance().Get(barTemplate, at);
    HealthBar* bar = go ? go->GetComponent<HealthBar>() : nullptr;
    if (!bar) {
        if (go) PoolMgr::Instance().Push(go);
        engine::Debug::LogWarning("HealthItem: the bar template " + barTemplate + " has no HealthBar");
        return;
    }
    bar->Init(unit->BarIsEnemy(), this, unitComponent);
    go->transform()->SetParent(transform(), true);
    healthBar = bar;
}

void HealthItem::Hurt(float damage) {
    if (!inited || !isActiveAndEnabled()) return;
    const bool shielded = gameObject()->CompareTag("Player") && TutorialShieldsPlayer();
    if (!shielded) value = std::clamp(value - damage, 0.0f, kMaxHealth);
    if (HealthBar* bar = healthBar.Get()) bar->UpdateHealthBar();
    // The vehicle HUD shows the health of the vehicle the player drives.
    for (const auto& c : gameObject()->AllComponents())
        if (const auto* ride = dynamic_cast<const IRideVehicle*>(c.get()); ride && ride->IsDriven()) {
            GameMsg::Send(Msg::UPDATE_VEHICLEHEALTHINFO, engine::Ref<HealthItem>(this));
            break;
        }
    // The callbacks may destroy this object or re-arm it; work on copies and re-check after each.
    engine::Ref<HealthItem> self(this);
    if (Action hurt = hurtAction) hurt();
    if (!self || value > 0 || !inited) return;
    inited = false;  // before the callback: a hit from inside it is ignored, death is told once
    if (HealthBar* bar = healthBar.Get()) bar->Recycle();
    healthBar = nullptr;
    if (Action death = deathAction) death();
}

}  // namespace game
