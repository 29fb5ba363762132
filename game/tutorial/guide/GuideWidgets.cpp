/*
 * Runs the tutorial's on-screen helpers: a filter that lets taps through one area of the mask, a
 * timed pop-up of icons, an arrow with a distance text, and a trigger that advances the guide. The
 * pop-up hands control back through the callback it was given, the trigger through IGuidePartner.
 * The arrow is recomputed every frame, but only while guidance is switched on, a target point is
 * set and the player is active.
 */
#include "game/tutorial/guide/GuideWidgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/atlas/SpriteAtlas.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/partners/Partners.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/player/partners/PlayerPartners.h"
#include "game/player/player/Player.h"

namespace game {
namespace {

// Set by Awake, so Instance returns null before that; a later component's Awake replaces the
// earlier one.
engine::Ref<PositionGuidance> gGuidance;

// Corner 0 serves as the minimum and corner 2 as the maximum, edges included. This needs an
// unrotated rectangle whose world corners are in the same units as the screen point.
bool Inside(engine::ui::RectTransform& rt, engine::Vector2 screen) {
    engine::Vector3 c[4];
    rt.GetWorldCorners(c);
    return screen.x >= c[0].x && screen.x <= c[2].x && screen.y >= c[0].y && screen.y <= c[2].y;
}

}  // namespace

// ---- ClickThroughMask ----

bool ClickThroughMask::IsRaycastLocationValid(engine::Vector2 screen) {
    engine::ui::RectTransform* area = clickThroughArea.Get();
    return !(area && Inside(*area, screen));
}

// ---- GuideUnlockPanel ----

void GuideUnlockPanel::ShowPopup(std::function<void()> action, const std::string& sprite1,
                                 const std::string& sprite2, const std::string& sprite3,
                                 const std::string& sprite4, const std::string& sprite5,
                                 const std::string& sprite6, const std::string& sprite7) {
    SoundMgr::Instance().PlayOneShot(Sounds::GuideUnlock);
    // Clears what an earlier pop-up left on, since slots without a sprite are skipped below.
    for (auto& icon : icons)
        if (engine::ui::Image* i = icon.Get()) i->gameObject()->SetActive(false);
    // Paired with `icons` by index, so the two must keep the same length.
    const std::string* sprites[] = {&sprite1, &sprite2, &sprite3, &sprite4, &sprite5, &sprite6, &sprite7};
    if (!atlas) atlas = engine::ui::SpriteAtlas::Shared("UI/ui");
    for (size_t k = 0; k < icons.size(); ++k) {
        engine::ui::Image* icon = icons[k].Get();
        // An empty name leaves its slot dark without shifting the rest: names 1 and 3 alone light
        // slots 0 and 2.
        if (sprites[k]->empty() || !icon) continue;
        icon->gameObject()->SetActive(true);
        // A feature without its own picture yet shows the star rather than the atlas's stand-in.
        if (atlas)
            icon->SetSprite(atlas->Find(atlas->Has(*sprites[k]) ? *sprites[k] : std::string("icon_star")));
    }
    engine::ui::RectTransform* p = panel.Get();
    if (!p) {
        // Nothing to show: the guide still moves on.
        if (action) action();
        return;
    }
    p->gameObject()->SetActive(true);
    p->transform()->SetLocalScale({0, 0, 0});
    engine::Sequence seq = engine::TweenService::Current().CreateSequence();
    // With the default showDuration, `action` runs after 0.3 + 2.0 + 0.2 = 2.5 s. The callback
    // holds the panel's Ref and asks it again, because the panel may be gone by then.
    seq.Append(engine::TransformTweens::ScaleTo(p->transform(), 1.0f, 0.3f).SetEase(engine::Ease::OutBack))
        .AppendInterval(showDuration)
        .Append(engine::TransformTweens::ScaleTo(p->transform(), 0.0f, 0.2f).SetEase(engine::Ease::InBack))
        .AppendCallback([action, ref = panel] {
            if (action) action();
            if (engine::ui::RectTransform* q = ref.Get()) q->gameObject()->SetActive(false);
        });
    // Without this the pop-up would stand still while the guide holds the time scale at 0, and
    // `action` would not run.
    seq.SetUnscaledTime(true);
}

// ---- PositionGuidance ----

PositionGuidance* PositionGuidance::Instance() {
    return gGuidance.Get();
}

void PositionGuidance::Awake() {
    gGuidance = this;
}

void PositionGuidance::SetGuidanceing(bool on) {
    guiding = on;
    if (engine::ui::Text* t = targetDistanceText.Get()) t->gameObject()->SetActive(on);
    if (engine::ui::RectTransform* arrow = positionGuidanceImage.Get()) arrow->gameObject()->SetActive(on);
}

// The dot product gives the size of the angle and the cross product its side. Forward (0,0,1) with
// the target towards (1,0,0) has dot 0 and cross y +1, giving +90; a target straight behind gives
// +180.
float PositionGuidance::ArrowAngle(const engine::Vector3& cameraForward, const engine::Vector3& player,
                                   const engine::Vector3& target) {
    auto flat = [](engine::Vector3 v) {
        v.y = 0;
        const float len = glm::length(v);
        return len < 1e-5f ? engine::Vector3{0, 0, 0} : v / len;
    };
    const engine::Vector3 d = flat(target - player);
    const engine::Vector3 f = flat(cameraForward);
    // No direction is left on the ground when the camera looks straight down or the player stands
    // at the target's x and z.
    if (glm::length(f) * glm::length(d) < 1e-15f) return 0;
    // Rounding can push the dot product just past 1, where acos returns NaN.
    const float angle = glm::degrees(std::acos(std::clamp(glm::dot(f, d), -1.0f, 1.0f)));
    return glm::dot(glm::cross(f, d), engine::Vector3{0, 1, 0}) >= 0 ? angle : -angle;
}

// Truncates, so 12.9 shows as 12; a translation without the placeholder is returned unchanged.
std::string PositionGuidance::DistanceText(float metres) {
    std::string text = LocalizationManager::GetInstance().GetValue("{0}米").value_or("{0}米");
    if (const size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, std::to_string(int(metres)));
    return text;
}

void PositionGuidance::Update() {
    engine::Transform* target = targetPoint.Get();
    if (!guiding || !target || !Player::IsActive()) return;
    engine::Camera* cam = referenceCamera.Get();
    // The search result is not stored, so referenceCamera takes over again as soon as it is
    // enabled.
    if (!(cam && cam->isActiveAndEnabled()) && autoDetectCamera) {
        cam = nullptr;
        for (engine::Camera* c : engine::GameObject::FindObjectsOfType<engine::Camera>())
            if (c->isActiveAndEnabled()) {
                cam = c;
                break;
            }
    }
    if (!cam) return;
    const engine::Vector3 player = Player::Position();
    const float angle = ArrowAngle(cam->transform()->forward(), player, target->position());
    if (engine::ui::RectTransform* arrow = positionGuidanceImage.Get())
        arrow->transform()->SetLocalRotation(engine::Euler(0, 0, angle));
    // Unlike the arrow's angle, the distance includes the height difference.
    if (engine::ui::Text* t = targetDistanceText.Get())
        t->SetText(DistanceText(glm::length(target->position() - player)));
}

// ---- GuidePoint ----

void GuidePoint::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->gameObject()->CompareTag("Player")) return;
    if (IGuidePartner* guide = Partners::Find<IGuidePartner>(); guide && guide->IsGuiding())
        guide->NextStep();
    // Switched off even when no guide is running, so the point fires once until something
    // activates it again.
    gameObject()->SetActive(false);
}

}  // namespace game
