/*
 * Runs a placed portal on bus messages: the trigger callbacks only send, and the handlers
 * registered in Init change the state of every listening portal. The flag portaling mutes turning
 * and entry during a teleport, while departed marks the one portal whose exit must be ignored.
 * Init and Recycle bracket each use from the pool, and listening records whether the portal is in
 * use.
 */
#include "game/sandbox/weapons/PortalItem.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/pool/PoolMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/core/utilities/GlobalTool.h"
#include "game/player/player/Player.h"
#include "game/player/projectiles/Hits.h"
#include "game/sandbox/manager/SandboxMgr.h"

namespace game {

void PortalItem::Awake() {
    collider = gameObject()->GetComponent<engine::Collider>();
}

void PortalItem::Init() {
    // A repeated Init without a Recycle between must not register the handlers twice.
    if (!listening) {
        GameMsg::Register(Msg::SANDBOX_CLEARITEM, this, &PortalItem::Recycle);
        GameMsg::Register(Msg::PORTAL_START, this, &PortalItem::PortalStart);
        GameMsg::Register(Msg::PORTAL_End, this, &PortalItem::PortalEnd);
        listening = true;
    }
    if (engine::Collider* c = collider.Get()) c->SetEnabled(true);
    // Clears what an earlier use from the pool, perhaps cut short in mid-teleport, left behind.
    portaling = false;
    departed = false;
    currentItem.Reset();
}

void PortalItem::Unlisten() {
    if (!listening) return;
    GameMsg::Remove(Msg::SANDBOX_CLEARITEM, this, &PortalItem::Recycle);
    GameMsg::Remove(Msg::PORTAL_START, this, &PortalItem::PortalStart);
    GameMsg::Remove(Msg::PORTAL_End, this, &PortalItem::PortalEnd);
    listening = false;
}

void PortalItem::Recycle() {
    if (SandboxMgr* mgr = SandboxMgr::Instance()) mgr->RemovePortal(*this);
    // Read before Unlisten clears it; the push at the end depends on the old value.
    const bool wasListening = listening;
    Unlisten();
    portaling = false;
    // Only a live portal goes back: the pool would hand a portal queued twice out twice.
    if (wasListening) PoolMgr::Instance().Push(gameObject());
}

void PortalItem::PortalStart(PortalItemArg item) {
    currentItem = item;
    portaling = true;
    // The entered portal hears its own message as well; it notes the teleport but must not pull
    // the player to itself.
    if (item.Get() == this) return;
    // Marked before the move, so that the departure portal's exit, whenever it comes, is known.
    if (PortalItem* from = item.Get()) from->departed = true;
    Receive();
}

// Each listening portal gets this, so the departed mark is cleared without knowing which portal
// carried it.
void PortalItem::PortalEnd() {
    portaling = false;
    departed = false;
}

void PortalItem::Receive() {
    if (Player* player = Player::Instance()) player->Portal(transform());
    PlayCombatSound(Sounds::Transmit);
}

engine::Transform* PortalItem::PlayerTransform() const {
    return GlobalTool::PlayerTransform();
}

void PortalItem::FixedUpdate() {
    if (portaling) return;
    const engine::Transform* player = PlayerTransform();
    if (!player) return;
    const engine::Vector3 at = transform()->position();
    // Taking the portal's own height keeps LookAt level and makes the distance horizontal: a
    // portal at (0, 1, 0) and a player at (4, 10, 0) give (4, 1, 0), 4 away, so it turns.
    lookPoint = {player->position().x, at.y, player->position().z};
    if (engine::Distance(lookPoint, at) > kTurnDistance) transform()->LookAt(lookPoint);
}

void PortalItem::OnTriggerEnter(engine::Collider* other) {
    // During a teleport the arriving player sets off this trigger as well; portaling keeps that
    // from starting another one.
    if (portaling || !other || !IsPlayerTagged(other->gameObject())) return;
    GameMsg::Send(Msg::PORTAL_START, PortalItemArg(this));
}

void PortalItem::OnTriggerExit(engine::Collider* other) {
    if (!other || !IsPlayerTagged(other->gameObject())) return;
    if (departed) return;  // the player was taken away, not walked out: see the header
    GameMsg::Send(Msg::PORTAL_End);
}

}  // namespace game
