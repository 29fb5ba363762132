#include "game/core/sceneflow/Cutscene.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "game/core/sceneflow/LoadScene.h"

namespace game {

void Cutscene::RunCompletion(LoadScene& screen) {
    std::function<void()> action = std::move(screen.loadingCompletedAction);
    screen.loadingCompletedAction = nullptr;
    if (action) action();
}

void Cutscene::Play() {
    // A tween sequence rather than a routine: routines end when their object hides, and this
    // transition hides its own object.
    engine::Ref<Cutscene> self = this;
    Show();
    engine::Sequence seq = engine::TweenService::Current().CreateSequence();
    seq.AppendInterval(coverSeconds);
    seq.AppendCallback([self] {
        if (Cutscene* c = self.Get()) c->LoadingCompleted();
    });
    seq.AppendInterval(revealSeconds);
    seq.AppendCallback([self] {
        if (Cutscene* c = self.Get()) c->Hide();
    });
    seq.SetUnscaledTime(true);
}

void Cutscene::LoadingCompleted() {
    if (LoadScene* screen = loadScene.Get()) RunCompletion(*screen);
}

void Cutscene::Show() {
    gameObject()->SetActive(true);
}

void Cutscene::Hide() {
    gameObject()->SetActive(false);
}

}  // namespace game
