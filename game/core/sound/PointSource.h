#pragma once
// A positional sound source taken from the pool: plays one clip at its position and goes back to
// the pool when the clip has played out, counted on real time (so it also returns while the game
// clock is stopped).
//
//   GameObject* go = PoolMgr::Instance().Get(SoundMgr::kPointSourcePath, point);
//   go->GetComponent<PointSource>()->PlayOneShot(clip, 1.0f, 40.0f);

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"

namespace game {

class PointSource final : public engine::Component {
public:
    /// The positional source on the same object.
    engine::Ref<engine::AudioSource> audioSource;

    /// Registers the "Prefab/PointSource" template (an AudioSource, fully positional with linear
    /// fall-off so that `range` is the distance where it falls silent, and a PointSource) unless
    /// one is registered already.
    static void RegisterTemplate();

    /// Sets the source's volume and maximum hearing distance, plays `clip` once, and after the
    /// clip's length clears the source's clip and pushes this object back to the pool. A null clip
    /// goes straight back to the pool.
    void PlayOneShot(std::shared_ptr<const engine::AudioClip> clip, float volume, float range);

    void Awake() override;

private:
    engine::Routine ReturnAfter(float seconds);
};

}  // namespace game
