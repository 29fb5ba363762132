#pragma once
// The receiver of the publisher service's reports: a persistent object "RewardNode" that the host
// calls by method name when a rewarded video has been watched to its end.
//
//   if (RewardNode* node = RewardNode::Existing()) node->RewardSuccess();   // the host's platform layer
//
// Made by Constant when it wakes; survives scene changes. Main thread.

#include "engine/scene/Component.h"

namespace game {

class RewardNode final : public engine::Component {
public:
    /// The receiver of this run, or null before Constant has made it.
    static RewardNode* Existing();

    void Awake() override;
    /// Logs "RewardSuccess" and runs Constant's pending reward.
    void RewardSuccess();
};

}  // namespace game
