#pragma once
// The menu's global mute button: the stored key "music" (1 on, 0 off; separate from DataMgr's
// Music switch) sets the listener's volume and shows one of the button's two faces.
//
//   auto* m = button->AddComponent<MusicManager>();
//   m->music_on = onFace;  m->music_off = offFace;
//   m->setMusic(0);        // bound to the button: muted from the next frame on

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class MusicManager final : public engine::Component {
public:
    engine::Ref<engine::GameObject> music_on;
    engine::Ref<engine::GameObject> music_off;

    /// Stores "music" = `num`.
    void setMusic(int num);

    /// Stores "music" = 1 when the key is absent.
    void Awake() override;
    /// 1: volume 1, on-face shown; 0: volume 0, off-face shown; any other value changes nothing.
    void Update() override;
};

}  // namespace game
