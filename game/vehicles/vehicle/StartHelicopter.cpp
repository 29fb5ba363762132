/*
 * Takes the player along on a circling flight and hands control back when it ends. Awake publishes
 * this component as the current instance, subscribes Init to the bus and wires the leave button.
 * Init runs Enter, which hides the player under the helicopter and swaps views, sound and camera;
 * Leave reverses those changes and switches the whole object off. The circling in FixedUpdate does
 * not depend on Enter: it runs with or without a passenger.
 */
#include "game/vehicles/vehicle/StartHelicopter.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Selectable.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/partners/Partners.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/player/partners/PlayerPartners.h"
#include "game/player/player/Player.h"

namespace game {

namespace {
void ShowView(View v, bool show) {
    // Without a registered view partner the request is dropped, and the rest of entering or
    // leaving still runs.
    if (IViewPartner* views = Partners::Find<IViewPartner>()) {
        if (show) {
            views->Show(v, {});
        } else {
            views->Hide(v, {});
        }
    }
}
}  // namespace

engine::Ref<StartHelicopter>& StartHelicopter::Current() {
    // A function-local static is built on first use, so its construction does not depend on the
    // initialisation order of other files.
    static engine::Ref<StartHelicopter> current;
    return current;
}

StartHelicopter* StartHelicopter::Instance() {
    return Current().Get();
}

void StartHelicopter::Awake() {
    Current() = this;
    GameMsg::Register(Msg::CITY_STARTHEHICOPTERINIT, this, &StartHelicopter::Init);
    if (engine::ui::Button* button = leaveBtn.Get()) {
        // Earlier listeners are cleared first, so one press runs this handler once.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] {
            if (IGuidePartner* guide = Partners::Find<IGuidePartner>();
                guide && guide->IsGuiding() && !DataMgr::CityGuidedGroup1())
                guide->NextStep();
            Leave();
        });
    }
}

void StartHelicopter::OnDestroy() {
    // Undoes the registration made in Awake, so that the bus does not call a destroyed component.
    GameMsg::Remove(Msg::CITY_STARTHEHICOPTERINIT, this, &StartHelicopter::Init);
}

void StartHelicopter::Init() {
    engine::Debug::Log("初始化");
    Enter();
}

void StartHelicopter::Enter() {
    if (Player* p = Player::Instance()) {
        // Parent first, then zero the local position: the player sits at the helicopter's origin
        // and is carried along the circle.
        p->transform()->SetParent(transform());
        p->transform()->SetLocalPosition(engine::Vector3(0));
        p->gameObject()->SetActive(false);
    }
    GameMsg::Send(Msg::UPDATE_BOTTOMBARSTATE, false);
    ShowView(View::PlayerView, false);
    ShowView(View::HUDView, false);
    if (engine::AudioSource* s = engineSound.Get(); s && DataMgr::Sound()) {
        s->SetEnabled(true);
        s->Play();
    }
    if (engine::GameObject* cam = cameraHolder.Get()) cam->SetActive(true);
    if (engine::ui::Button* button = leaveBtn.Get())
        button->gameObject()->SetActive(DataMgr::CityGuidedGroup1());
}

void StartHelicopter::Step(float dt) {
    if (havePropellers) rotors.Spin(dt);
    const engine::Transform* centre = rotateCenter.Get();
    if (!centre) return;
    // fmod keeps the sign of its operand, hence the correction below. At 5 degrees a second and a
    // 0.02 s step, 359.95 becomes 360.05 and wraps to 0.05; with a speed of -5, 0.05 becomes -0.05
    // and is lifted to 359.95.
    currentAngle = std::fmod(currentAngle + rotateSpeed * dt, 360.0f);
    if (currentAngle < 0) currentAngle += 360;
    const engine::Vector3 from = transform()->position();
    const engine::Vector3 to = CirclePoint(centre->position(), rotateRadius, currentAngle);
    transform()->SetPosition(to);
    const engine::Vector3 move = to - from;
    const float len = glm::length(move);
    // The nose follows the distance really moved. With almost no movement the division would give
    // no usable direction, so the last rotation stays.
    if (len > 0.00001f) {
        const engine::Vector3 dir = move / len;
        if (std::isfinite(dir.x) && std::isfinite(dir.y) && std::isfinite(dir.z))
            transform()->SetRotation(engine::LookRotation(dir));
    }
}

void StartHelicopter::FixedUpdate() {
    Step(engine::Time::fixedDeltaTime());
}

void StartHelicopter::Leave() {
    SoundMgr::Instance().PlayOneShot(Sounds::Click2);
    if (engine::AudioSource* s = engineSound.Get()) {
        s->Stop();
        s->SetEnabled(false);
    }
    if (engine::GameObject* cam = cameraHolder.Get()) cam->SetActive(false);
    if (Player* p = Player::Instance()) {
        // The player must be detached before this object is switched off at the end, because a
        // child of an inactive object stays inactive too.
        p->transform()->SetParent(nullptr, true);
        p->gameObject()->SetActive(true);
    }
    if (engine::ui::Button* button = leaveBtn.Get()) button->gameObject()->SetActive(false);
    GameMsg::Send(Msg::UPDATE_BOTTOMBARSTATE, true);
    ShowView(View::PlayerView, true);
    ShowView(View::HUDView, true);
    gameObject()->SetActive(false);
}

}  // namespace game
