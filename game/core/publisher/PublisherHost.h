#pragma once
// The publisher's service in the host application around the game (rewarded videos, screen-state
// notices, the distribution channel, the rights holder), reached by method name. Desktop builds have
// none; a phone build's platform layer implements this and hands it to Constant at start-up:
//
//   Constant::Instance().host = &activityBridge;   // kept for the run
//
// The host reports a completed video by calling RewardNode's RewardSuccess on the main thread.

#include <string>
#include <string_view>

namespace game {

class PublisherHost {
public:
    /// Calls the host method `method` without arguments ("openVideo"); nothing comes back.
    virtual void Call(std::string_view method) = 0;
    /// Calls the host method `method` with one integer ("changeState", code); nothing comes back.
    virtual void Call(std::string_view method, int argument) = 0;
    /// Calls the host method `method` that answers a string ("getChannel", "getRuanZhu").
    virtual std::string CallString(std::string_view method) = 0;

protected:
    ~PublisherHost() = default;
};

}  // namespace game
