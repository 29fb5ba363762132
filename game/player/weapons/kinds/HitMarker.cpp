/*
 * Builds a four-bar cross once, keeps it inactive, and switches it on for a short countdown when a
 * hit is reported. Awake has to run first, because it fills the reference that the other two
 * methods test before they touch the cross.
 */
#include "game/player/weapons/kinds/HitMarker.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/core/partners/Partners.h"

namespace game {

void HitMarker::Awake() {
    Partners::Register<IHitMarker>(*this);
    auto* canvas = gameObject()->AddComponent<engine::ui::Canvas>();
    canvas->sortingOrder = 50;
    engine::GameObject* root = engine::ui::CreateUiObject("Cross", transform());
    auto* rt = root->GetComponent<engine::ui::RectTransform>();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetSizeDelta({40, 40});
    // Four short bars, leaving the aim point itself free.
    const engine::Vector2 at[] = {{-13, 13}, {13, 13}, {-13, -13}, {13, -13}};
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* bar = engine::ui::CreateUiObject("Bar", root->transform());
        auto* b = bar->GetComponent<engine::ui::RectTransform>();
        b->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        b->SetAnchoredPosition(at[i]);
        b->SetSizeDelta({14, 3});
        // Lays each bar along its own diagonal: the one at (-13, 13) gets -45 degrees, so its long
        // side points at the centre. At length 14 it covers about 11.4 to 25.4 units from the
        // middle.
        bar->transform()->SetLocalEulerAngles({0, 0, (i == 0 || i == 3) ? -45.0f : 45.0f});
        bar->AddComponent<engine::ui::Image>()->SetColor({1, 1, 1, 0.95f});
    }
    cross = root;
    root->SetActive(false);
}

void HitMarker::ShowHit() {
    // A further hit restarts the countdown instead of adding to it.
    left = showFor;
    if (engine::GameObject* c = cross.Get()) c->SetActive(true);
}

void HitMarker::Update() {
    if (left <= 0) return;
    // Unscaled time lets the cross disappear even while the game's time scale is zero.
    left -= engine::Time::unscaledDeltaTime();
    if (left <= 0)
        if (engine::GameObject* c = cross.Get()) c->SetActive(false);
}

}  // namespace game
