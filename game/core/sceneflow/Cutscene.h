#pragma once
// The city loading screen's transition: when the loading screen fires it, the transition shows its
// object, plays, calls LoadingCompleted (which finishes the load: the city screen hides, GAME_LOADED
// goes out) and hides again. It runs on real time, so a stopped game clock cannot hold it.
//
//   cutscene->loadScene = loadScene;       // scene data
//   cutscene->Play();                      // LoadScene does this once the city has opened

#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

class LoadScene;

class Cutscene final : public engine::Component {
public:
    /// The loading screen whose completion step this transition runs.
    engine::Ref<LoadScene> loadScene;
    /// Seconds from Play to LoadingCompleted, and from there to Hide.
    float coverSeconds = 0.6f;
    float revealSeconds = 0.4f;
    /// Scale of the transition's object while it covers the screen (it grows to it and shrinks back).
    float coverScale = 1.0f;

    /// Fires the transition ("Cutscene"): Show, then LoadingCompleted, then Hide.
    void Play();
    /// Runs the loading screen's completion step once and clears it.
    void LoadingCompleted();
    void Show();
    void Hide();

    /// Runs `screen`'s completion step once and clears it (also when there is no transition).
    static void RunCompletion(LoadScene& screen);
};

}  // namespace game
