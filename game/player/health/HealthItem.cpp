#include "game/player/health/HealthItem.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/partners/Partners.h"
#include "game/player/partners/PlayerPartners.h"
#include "game/player/partners/RideVehicle.h"

namespace game {
namespace {

// The city tutorial keeps the player alive until its third group is done.
bool TutorialShieldsPlayer() {
    const IGuidePartner* guide = Partners::Find<IGuidePartner>();
    return guide != nullptr && guide->IsGuiding() && !DataMgr::CityGuidedGroup3();
}

}  // namespace

void HealthItem::Init(int health, Action death, Action hurt) {
    inited = true;
    value = maxValue = std::clamp(static_cast<float>(health), 0.0f, kMaxHealth);
    deathAction = std::move(death);
    hurtAction = std::move(hurt);
    // The floating bar of sandbox units comes with the units themselves.
}

void HealthItem::Hurt(float damage) {
    if (!inited || !isActiveAndEnabled()) return;
    const bool shielded = gameObject()->CompareTag("Player") && TutorialShieldsPlayer();
    if (!shielded) value = std::clamp(value - damage, 0.0f, kMaxHealth);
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
    if (Action death = deathAction) death();
}

}  // namespace game
