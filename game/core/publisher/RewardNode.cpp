/*
 * Relays the host's report of a finished video to Constant, which holds the pending reward; the
 * first node to wake persists across scenes.
 */
#include "game/core/publisher/RewardNode.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/publisher/Constant.h"

namespace game {

namespace {

engine::Ref<RewardNode> gNode;

}  // namespace

RewardNode* RewardNode::Existing() {
    return gNode.Get();
}

void RewardNode::Awake() {
    if (gNode.Get() != nullptr) return;
    gNode = this;
    engine::DontDestroyOnLoad(gameObject());
}

void RewardNode::RewardSuccess() {
    engine::Debug::Log("RewardSuccess");
    // Existing does not create a Constant; a new one would have no reward pending.
    if (Constant* c = Constant::Existing())
        c->RunRewardEvent();
    else
        engine::Debug::LogWarning("RewardSuccess: no Constant to reward");
}

}  // namespace game
