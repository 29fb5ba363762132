#pragma once
// Base of every view: a scene object with a ViewBase component whose `type` says which View it is.
//
//   class PlayerView : public ViewBase {
//       void Register() override { GameMsg::Register(Msg::UPDATE_GAMEINFO, this,
//       &PlayerView::Update_GameInfo);
//                                  ViewBase::Register(); }
//       void Clear() override { GameMsg::Remove(Msg::UPDATE_GAMEINFO, this, &PlayerView::Update_GameInfo);
//                               ViewBase::Clear(); }
//       void Show(Action done) override { gameObject()->SetActive(true); if (done) done(); }
//       void Hide(Action done) override { gameObject()->SetActive(false); if (done) done(); }
//   };
//
// Override contract: Register subscribes the view's handlers (and wires its controls) and calls the
// base; Clear removes exactly what Register subscribed and calls the base; Show makes the object
// visible and then runs the callback; Hide makes it invisible and then runs the callback.

#include <functional>

#include "engine/scene/Component.h"
#include "game/ui/framework/View.h"

namespace game {

class ViewBase : public engine::Component {
public:
    using Action = std::function<void()>;

    /// Which view this is (set by the scene data).
    View type = View::MainView;

    /// Hides the view's scene object, then calls Register(). Called once by the view registry.
    virtual void Init();
    /// Subscribes Clear to GAME_RESET.
    virtual void Register();
    /// Unsubscribes Clear from GAME_RESET (a second call does nothing).
    virtual void Clear();
    /// Runs `callback` when given; nothing else.
    virtual void Show(Action callback);
    /// Runs `callback` when given; nothing else.
    virtual void Hide(Action callback);
};

}  // namespace game
