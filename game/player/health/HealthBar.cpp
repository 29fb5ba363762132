/*
 * Shows a unit's health as the width of a pooled bar. Init binds a health and a unit,
 * UpdateHealthBar turns the two into a ratio, and ShowFill writes it as the fill's x scale.
 * LateUpdate only turns the bar and needs neither binding.
 */
#include "game/player/health/HealthBar.h"

#include <algorithm>
#include <memory>

#include "engine/render/components/Camera.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/player/health/HealthItem.h"

namespace game {

void HealthBar::Init(bool isEnemy, HealthItem* health, engine::Component* unit) {
    healthSlider = 1;
    transform()->SetLocalScale({1, 1, 1});
    if (engine::MeshRenderer* r = healthBarImage.Get()) {
        // A new material for this bar, so its colour does not tint others sharing the old one.
        auto material = std::make_shared<engine::Material>();
        material->color = isEnemy ? enemyHealthColor : allieHealthColor;
        r->SetSharedMaterial(material);
    }
    healthItem = health;
    sandboxItem = unit;
    UpdateHealthBar();
}

void HealthBar::UpdateHealthBar() {
    const HealthItem* h = healthItem.Get();
    const auto* unit = dynamic_cast<const IHealthBarUnit*>(sandboxItem.Get());
    if (h && unit) {
        const float full = unit->CatalogueHealth();
        // 30 of 120 gives 0.25; a catalogue figure of 0 gives an empty bar instead of a division
        // by zero.
        healthSlider = full > 0 ? std::clamp(h->value / full, 0.0f, 1.0f) : 0.0f;
    }
    ShowFill();
}

void HealthBar::ShowFill() {
    if (engine::Transform* f = fill.Get()) {
        engine::Vector3 s = f->localScale();
        s.x = healthSlider;
        f->SetLocalScale(s);
    }
}

void HealthBar::Recycle() {
    healthSlider = 1;
    ShowFill();
    // Dropped before the push, so a pooled bar keeps no tie to its old unit.
    healthItem = nullptr;
    sandboxItem = nullptr;
    transform()->SetLocalScale({1, 1, 1});
    PoolMgr::Instance().Push(gameObject());
}

void HealthBar::LateUpdate() {
    IPlayerPartner* player = Partners::Find<IPlayerPartner>();
    engine::Transform* body = player ? player->PlayerTransform() : nullptr;
    if (!body) return;
    const engine::Camera* cam = engine::Camera::main();
    const bool camUsable = cam && cam->isActiveAndEnabled();
    const engine::Vector3 target = camUsable ? cam->transform()->position() : body->position();
    // Face the viewer: the bar's forward points away from it, as a picture seen from the front.
    const engine::Vector3 away = transform()->position() - target;
    // LookAt takes a point: a bar at z 10 seen from z 0 looks at z 20. Too close to the viewer
    // there is no usable direction, so the rotation stays.
    if (engine::Magnitude(away) > 1e-4f) transform()->LookAt(transform()->position() + away);
}

}  // namespace game
