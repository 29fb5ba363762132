#pragma once
// Scene components of the audio service: a source that plays clips from its object's position,
// and the listener whose position and facing the positional sources are heard from.
//
//   auto* src = go->AddComponent<engine::AudioSource>();
//   src->clip = engine::AudioClip::Load("Sounds/12_引擎工作");
//   src->loop = true;
//   src->spatialBlend = 1;  src->maxDistance = 30;   // positional, silent beyond 30 m
//   src->Play();
//   src->PlayOneShot(hitClip, 0.5f);                  // overlaps whatever else plays
//   engine::AudioListener::SetVolume(0);              // global mute
//
// Sources follow their object every frame (the audio system's LateUpdate). Disabling a source, or
// deactivating or destroying its object, stops everything it plays.

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Spatial.h"
#include "engine/scene/Component.h"

namespace engine {

class ISystem;
class Runtime;

/// Adds the system that keeps sources in step with their objects and lets a capture output mix
/// (the app installs it at start; otherwise the first source adds it). Returns the one the
/// runtime already has, if any.
ISystem& AddAudioSystem(Runtime& runtime);

class AudioSource final : public Component {
public:
    /// The clip Play() plays.
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    /// 0..1; larger values play as 1 (distance fall-off applies after this).
    float volume = 1.0f;
    /// Play the clip when the component comes alive.
    bool playOnAwake = false;
    /// 0 = plain 2D, 1 = positional (see Spatial.h for the fall-off).
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    /// The maximum hearing distance in metres.
    float maxDistance = 500.0f;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

    /// Plays `clip` from the start (restarting it if it plays). A disabled source plays nothing.
    void Play();
    /// Pauses everything the source plays; UnPause resumes it where it was.
    void Pause();
    void UnPause();
    /// Stops everything the source plays.
    void Stop();
    /// Plays `oneShot` once on a voice of its own, at volume × `volumeScale` (at most 1); shots overlap each
    /// other and the main clip, and Play() does not cut them.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);
    /// True while the main clip or any one-shot sounds (paused ones do not).
    bool isPlaying() const;
    /// Position of the main clip in seconds.
    float time() const;

    /// Pushes volume, loop and position changes to the mixer (the audio system calls it each frame).
    void Refresh();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~AudioSource() override;

private:
    struct Shot {
        VoiceHandle voice;
        float volumeScale;
    };
    SpatialMix CurrentMix() const;

    VoiceHandle mainVoice;
    std::vector<Shot> shots;
};

class AudioListener final : public Component {
public:
    /// The global volume of everything heard, 0..1 (the mixer's master volume).
    static float volume();
    static void SetVolume(float value);
    /// The listener positional sources are heard from: the one enabled last. Null when none;
    /// positional sources are then heard from the world's origin, facing +z.
    static AudioListener* Current();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
