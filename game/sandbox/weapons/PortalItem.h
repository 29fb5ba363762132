#pragma once
// One placed portal. Walking into a portal (its trigger) sends PORTAL_START with it; every portal
// hears that, marks the teleport under way, and each portal other than the entered one moves the
// player to itself. Leaving the portal the player arrived in sends PORTAL_End and ends the
// teleport. While a teleport is under way a portal neither turns nor triggers, so the player
// arriving in a portal is not sent straight back.
//
//   portal->Init();      // after the sandbox manager took it from the pool: listens, trigger on
//   ...                  // SANDBOX_CLEARITEM: Recycle (out of the manager's list, back to the pool)
//
// The departure portal's own exit (the player vanishing from it) does not end the teleport: with
// two portals that exit may come after the player already stands in the arrival portal, and
// ending the teleport then would let the arrival portal send him back.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/bus/Msg.h"
#include "game/sandbox/manager/SandboxPortal.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace game {

class PortalItem : public engine::Component, public ISandboxPortal {
public:
    /// A teleport is under way: the portal neither turns nor triggers.
    bool portaling = false;
    /// The point the portal turns to face (the player, at the portal's height).
    engine::Vector3 lookPoint{0};
    /// The trigger (taken at creation).
    engine::Ref<engine::Collider> collider;
    /// The portal through which the current teleport started.
    engine::Ref<PortalItem> currentItem;
    /// The portal turns to the player only when he is farther than this.
    static constexpr float kTurnDistance = 3;

    void Awake() override;
    void Init() override;
    void Recycle();
    void PortalStart(PortalItemArg item);
    void PortalEnd();
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

protected:
    /// Moves the player to this portal (Player::Portal) and plays the teleport sound.
    virtual void Receive();
    /// The player's transform, or null.
    virtual engine::Transform* PlayerTransform() const;

private:
    bool listening = false;
    /// Set on the entered portal once another portal took the player away.
    bool departed = false;
    void Unlisten();
};

}  // namespace game
