/*
 * Places items and drags placed units along rays cast from the camera. Each frame Update lets Aim
 * look for a target and keep it in sandboxObj; Take looks up the unit behind that target, stores
 * it in sandboxItem and sets moving, and from then on Update also runs Drag until the drag ends.
 * Attack is a separate path: it collects a PlacingShot, has DecidePlacement judge it, and sends
 * either the placing message or a refusal text. Both paths draw with the same beam, so moving also
 * tells a shot whether it may switch the beam off.
 */
#include "game/sandbox/weapons/WeaponGravity.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/Effects.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/partners/Partners.h"
#include "game/core/utilities/GlobalTool.h"
#include "game/sandbox/manager/SandboxMgr.h"
#include "game/sandbox/units/SandboxItem.h"

namespace game {

WeaponGravity::WeaponGravity() {
    id = Weapons::GravityGun;
    weaponName = WeaponName::放置枪;
    type = WeaponType::放置枪;
}

std::optional<AimHit> WeaponGravity::CastRay(const engine::Vector3& origin, const engine::Vector3& dir,
                                             float range, uint32_t mask) const {
    engine::RaycastHit h;
    // A hit without a collider counts as a miss, because the object and its tags are read through
    // the collider below.
    if (!engine::Physics::Raycast(origin, dir, h, range, mask, engine::QueryTriggerInteraction::Ignore) ||
        !h.collider)
        return std::nullopt;
    engine::GameObject* go = h.collider->gameObject();
    return AimHit{h.point, go->CompareTag("ground"), go->CompareTag("block"), go};
}

bool WeaponGravity::Walkable(const engine::Vector3& point, float within) const {
    return GlobalTool::CanPlaceItem(point, within);
}

float WeaponGravity::SafeDistance() const {
    const SandboxMgr* mgr = SandboxMgr::Instance();
    return mgr ? mgr->Get_SafeDistance() : 3.0f;
}

void WeaponGravity::Place(const engine::Vector3& point) {
    GameMsg::Send(Msg::SANDBOX_PLACEITEM, point);
}

SandboxItem* WeaponGravity::UnitOf(engine::GameObject* go) const {
    // up = 0 looks at the object itself, 1 at its parent and 2 at its grandparent, so a collider
    // on a child part still leads to its unit. A null object or a missing parent ends the climb
    // early.
    for (int up = 0; go && up < 3; ++up) {
        if (auto* unit = go->GetComponent<SandboxItem>()) return unit;
        engine::Transform* parent = go->transform()->parent();
        go = parent ? parent->gameObject() : nullptr;
    }
    return nullptr;
}

engine::Vector3 WeaponGravity::Eye() const {
    const engine::Transform* c = camera.Get();
    return (c ? c : transform())->position();
}

engine::Vector3 WeaponGravity::Look() const {
    const engine::Transform* c = camera.Get();
    return (c ? c : transform())->forward();
}

// Without a player transform the view stands in, so drag distances are then measured from the eye.
engine::Vector3 WeaponGravity::PlayerPosition() const {
    const engine::Transform* p = GlobalTool::PlayerTransform();
    return p ? p->position() : Eye();
}

// Sets both ends anew on every call, which lets Drag call it each frame to follow the unit.
// Without a startPoint the beam starts at the weapon itself.
void WeaponGravity::Beam(const engine::Vector3& to) {
    engine::LineRenderer* l = line.Get();
    if (!l) return;
    const engine::Transform* from = startPoint.Get();
    l->SetEnabled(true);
    l->SetPositions({from ? from->position() : transform()->position(), to});
}

void WeaponGravity::BeamOff() {
    if (engine::LineRenderer* l = line.Get()) l->SetEnabled(false);
}

// Callers change stateParam first, so while the report is muted the new colour is still recorded
// and goes out with the next message that is sent.
void WeaponGravity::Report() {
    if (const IModeGuidePartner* guide = Partners::Find<IModeGuidePartner>();
        guide && (guide->IsGuided() || guide->IsMoveDisabled()))
        return;
    GameMsg::Send(Msg::UPDATE_GRAVITYMOVE, stateParam);
}

void WeaponGravity::Reset(bool shown) {
    // A unit still held is let go, so it does not stay hanging in its grabbed state.
    if (SandboxItem* held = sandboxItem.Get()) held->Put();
    // Cleared after Put above, which needs the reference to reach the unit.
    sandboxItem.Reset();
    sandboxObj.Reset();
    moving = false;
    BeamOff();
    if (engine::AudioSource* hum = audiosource.Get()) hum->Stop();
    stateParam.active = shown;
    stateParam.color = engine::Color::White();
    // Sent directly and not through Report, so showing or hiding the gun reaches the HUD even
    // while a guide mutes the aiming reports.
    GameMsg::Send(Msg::UPDATE_GRAVITYMOVE, stateParam);
}

// The portal and TNT guns use this in their Start too. Null means no camera was found; the guns
// then aim from their own transform.
engine::Transform* CarryingCamera(const engine::Component& weapon) {
    const auto* cam = weapon.gameObject()->GetComponentInParent<engine::Camera>(true);
    return cam ? cam->transform() : nullptr;
}

void WeaponGravity::Start() {
    if (!camera) camera = CarryingCamera(*this);
    if (engine::LineRenderer* l = line.Get()) l->gameObject()->SetLayer(layers::kDefault);
}

void WeaponGravity::Show() {
    Weapon::Show();
    Reset(true);
}

void WeaponGravity::Hide() {
    Weapon::Hide();
    Reset(false);
}

void WeaponGravity::Attack() {
    // The cool-down starts before the shot is judged, so a refused shot has to wait it out as
    // well.
    attacking = true;
    timer = atkTimer;
    if (moving) return;
    const engine::Transform* player = GlobalTool::PlayerTransform();
    safeDistance = SafeDistance();
    PlacingShot shot;
    shot.eye = Eye();
    shot.look = Look();
    // With no player, the eye and the view direction take the place of the player's position and
    // facing.
    shot.player = player ? player->position() : shot.eye;
    shot.facing = player ? player->forward() : shot.look;
    shot.safeDistance = safeDistance;
    shot.placeOffset = placeOffset;
    // The ground test is passed as a callback that goes through the virtual Walkable, so an
    // override in a subclass takes part in the decision.
    const Placement p =
        DecidePlacement(shot, CastRay(shot.eye, shot.look, placeRange, layerMask_Place),
                        [this](const engine::Vector3& at, float within) { return Walkable(at, within); });
    if (p.result != PlaceResult::Place) {
        GameMsg::Send(Msg::GAME_MESSAGE, std::string(PlacementText(p.result)));
        return;
    }
    Beam(p.point);
    // The callback runs after Attack has returned, so it holds a Ref and checks it, as the gun may
    // be gone by then. The moving check covers a quick grab: with a shot at 0 s and Take at 0.05
    // s, the callback at 0.1 s finds a drag using the beam and leaves it on.
    GlobalTool::DelayInvoke(kBeamSeconds, engine::Ref<engine::Object>(this),
                            [self = engine::Ref<WeaponGravity>(this)] {
                                if (WeaponGravity* g = self.Get(); g && !g->moving) g->BeamOff();
                            });
    Place(p.point);
}

void WeaponGravity::Take() {
    if (engine::Animator* a = aniamtor.Get()) a->SetTrigger("Take");
    // The animation has already been triggered here, so it plays even when there is nothing to
    // pick up.
    SandboxItem* unit = UnitOf(sandboxObj.Get());
    if (!unit) return;
    if (engine::AudioSource* hum = audiosource.Get(); hum && DataMgr::Sound()) {
        hum->SetEnabled(true);
        hum->loop = true;
        hum->Play();
    }
    const engine::Vector3 centre = unit->CenterPoint();
    Beam(centre);
    // Measured once and kept for the whole drag: Drag passes it to DragTarget and bases its ray
    // length on it.
    dragDistance = engine::Distance(PlayerPosition(), centre);
    sandboxItem = unit;
    unit->Take();
    moving = true;
}

void WeaponGravity::Put() {
    moving = false;
    BeamOff();
    if (engine::Animator* a = aniamtor.Get()) a->SetTrigger("Put");
    if (SandboxItem* held = sandboxItem.Get()) {
        if (engine::AudioSource* hum = audiosource.Get()) {
            hum->Pause();
            hum->SetEnabled(false);
        }
        held->Put();
        sandboxItem.Reset();
    }
    // Reached whether or not a unit was held, so a release without a unit advances a running guide
    // too.
    if (IModeGuidePartner* guide = Partners::Find<IModeGuidePartner>(); guide && guide->IsGuided())
        guide->AdvanceGuide();
}

void WeaponGravity::Aim() {
    const std::optional<AimHit> hit = CastRay(Eye(), Look(), hitRange, layerMask);
    if (hit) {
        // Acts on the change from no target to a target, so the HUD is not sent a message every
        // frame.
        if (!sandboxObj && hit->object && !hit->block) {
            sandboxObj = hit->object;
            stateParam.color = hitColor;
            Report();
        }
    } else if (sandboxObj && !moving) {
        sandboxObj.Reset();
        stateParam.color = engine::Color::White();
        Report();
    }
}

void WeaponGravity::Drag() {
    SandboxItem* unit = sandboxItem.Get();
    // The reference can run empty in the middle of a drag if the unit is destroyed; the drag then
    // ends without a Put.
    if (!unit) {
        moving = false;
        BeamOff();
        return;
    }
    // The ray reaches 10 further than the pick-up distance: a unit taken at 6 is dragged with a
    // ray of 16. If it meets nothing, DragTarget gets no point.
    const std::optional<AimHit> hit = CastRay(Eye(), Look(), dragDistance + 10, layerMask_Drag);
    unit->Move(DragTarget(PlayerPosition(), Look(), dragDistance,
                          hit ? std::optional<engine::Vector3>(hit->point) : std::nullopt));
    // Drawn after Move so that the beam ends at the unit's new centre.
    Beam(unit->CenterPoint());
}

void WeaponGravity::Update() {
    Weapon::Update();
    Aim();
    if (moving) Drag();
}

}  // namespace game
