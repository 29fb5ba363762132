#pragma once
// The online-time reward screens as a scene builds them: the side-bar button at the right edge and
// the panel of steps in the middle (hidden until opened), wired to a manager whose steps are set.
//
//   auto* mgr = go->AddComponent<OnlineRewardsMgr>();
//   mgr->SetSteps(OnlineRewardSteps::Load());
//   BuildOnlineRewardsScreens(*mgr, canvas);        // one panel cell per step

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class OnlineRewardsMgr;

struct OnlineRewardsScreens {
    engine::GameObject* sidebar = nullptr;
    engine::GameObject* panel = nullptr;
};

OnlineRewardsScreens BuildOnlineRewardsScreens(OnlineRewardsMgr& mgr, engine::GameObject* canvas);

}  // namespace game
