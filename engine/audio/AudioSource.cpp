/*
 * Turns component settings into mixer voices. A source holds one handle for its main clip and a
 * list for its one-shots; starting a sound derives gain and pan from the current listener, and the
 * audio system has live sources derive them again after movement. The mixer decides when a voice
 * plays out, so a source may hold stale handles, which mixer calls ignore and later pruning drops.
 * The current listener is one shared reference that enabling and disabling listeners moves around.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

/// Keeps the enabled sources in step with their objects, once per frame after LateUpdate, and
/// lets a capture output mix as much as the frame lasted.
class AudioSystem final : public ISystem {
public:
    std::string_view Name() const override { return "audio"; }
    void Add(AudioSource* s) {
        // Awake and OnEnable both register the source, so without this check it would be refreshed
        // twice a frame.
        if (std::find(sources.begin(), sources.end(), Ref<AudioSource>(s)) == sources.end())
            sources.push_back(s);
    }
    void Remove(AudioSource* s) { std::erase(sources, Ref<AudioSource>(s)); }

    void LateUpdate() override {
        std::erase_if(sources, [](const Ref<AudioSource>& r) { return !r; });
        for (const Ref<AudioSource>& r : sources)
            if (AudioSource* s = r.Get()) s->Refresh();
    }
    // Unscaled time keeps the amount mixed independent of the game's time scale.
    void EndFrame() override { Audio::Advance(Time::unscaledDeltaTime()); }

private:
    std::vector<Ref<AudioSource>> sources;
};

AudioSystem* System() {
    // Without a current runtime this is null, so callers check before registering or removing a
    // source.
    Runtime* runtime = Runtime::Current();
    return runtime ? &runtime->GetOrAddSystem<AudioSystem>() : nullptr;
}

/// A source's own loudness before distance: its volume taken as 0..1, as the mixer takes it. The
/// game sets positional volumes far above 1; multiplying those by the fall-off first would drive a
/// sound at 20 m to many times full scale.
float Loudness(float volume, float scale = 1.0f) {
    // The inner clamp comes first: volume 5 with scale 0.5 gives 0.5, whereas clamping just the
    // product 2.5 would give 1. A negative scale counts as 0.
    return Clamp01(Clamp01(volume) * std::max(0.0f, scale));
}

Ref<AudioListener>& CurrentListener() {
    static Ref<AudioListener> listener;
    return listener;
}

}  // namespace

ISystem& AddAudioSystem(Runtime& runtime) {
    if (AudioSystem* existing = runtime.GetSystem<AudioSystem>()) return *existing;
    return *runtime.AddSystem(std::make_unique<AudioSystem>());
}

// ---- AudioSource ----

SpatialMix AudioSource::CurrentMix() const {
    SpatialSettings s{spatialBlend, minDistance, maxDistance, rolloffMode};
    Vector3 at = Vec3::zero, right = Vec3::right;
    if (AudioListener* l = AudioListener::Current()) {
        at = l->transform()->position();
        right = l->transform()->right();
    }
    return Spatialize(at, right, transform()->position(), s);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("AudioSource: cannot play a disabled audio source", name());
        return;
    }
    Mixer& mixer = Audio::GetMixer();
    // Stopping precedes the clip check, so calling Play() with no clip still ends the previous
    // sound.
    mixer.VoiceStop(mainVoice);
    mainVoice = {};
    if (!clip) return;
    const SpatialMix m = CurrentMix();
    mainVoice =
        mixer.VoicePlay({.clip = clip, .volume = Loudness(volume) * m.gain, .pan = m.pan, .loop = loop});
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("AudioSource: cannot play a disabled audio source", name());
        return;
    }
    // Prunes here as well as in Refresh, so many shots fired within one frame do not pile up
    // finished entries.
    std::erase_if(shots, [](const Shot& s) { return !Audio::GetMixer().VoiceExists(s.voice); });
    const SpatialMix m = CurrentMix();
    const VoiceHandle v = Audio::GetMixer().VoicePlay(
        {.clip = std::move(oneShot), .volume = Loudness(volume, volumeScale) * m.gain, .pan = m.pan});
    // The handle is null if the clip has no frames or all voices are looping. The scale is stored
    // because Refresh has to rebuild the shot's loudness from it.
    if (v) shots.push_back({v, volumeScale});
}

void AudioSource::Pause() {
    Mixer& mixer = Audio::GetMixer();
    // Affects just the voices that exist now; a clip or shot started after Pause() plays at once.
    mixer.VoiceSetPaused(mainVoice, true);
    for (const Shot& s : shots)
        mixer.VoiceSetPaused(s.voice, true);
}

void AudioSource::UnPause() {
    Mixer& mixer = Audio::GetMixer();
    mixer.VoiceSetPaused(mainVoice, false);
    for (const Shot& s : shots)
        mixer.VoiceSetPaused(s.voice, false);
}

void AudioSource::Stop() {
    Mixer& mixer = Audio::GetMixer();
    mixer.VoiceStop(mainVoice);
    for (const Shot& s : shots)
        mixer.VoiceStop(s.voice);
    // Clearing the handles makes a repeated Stop() harmless, which matters because disabling,
    // destroying and the destructor all call it.
    mainVoice = {};
    shots.clear();
}

bool AudioSource::isPlaying() const {
    const Mixer& mixer = Audio::GetMixer();
    if (mixer.VoiceIsPlaying(mainVoice)) return true;
    return std::any_of(shots.begin(), shots.end(),
                       [&](const Shot& s) { return mixer.VoiceIsPlaying(s.voice); });
}

float AudioSource::time() const {
    return Audio::GetMixer().VoiceTime(mainVoice);
}

void AudioSource::Refresh() {
    Mixer& mixer = Audio::GetMixer();
    std::erase_if(shots, [&](const Shot& s) { return !mixer.VoiceExists(s.voice); });
    // With no live voice there is nothing to position, so idle sources skip the listener and
    // distance work.
    if (!mixer.VoiceExists(mainVoice) && shots.empty()) return;
    const SpatialMix m = CurrentMix();
    mixer.VoiceSetVolume(mainVoice, Loudness(volume) * m.gain);
    mixer.VoiceSetPan(mainVoice, m.pan);
    // Clearing `loop` during playback lets the clip run to its end and finish there.
    mixer.VoiceSetLoop(mainVoice, loop);
    for (const Shot& s : shots) {
        mixer.VoiceSetVolume(s.voice, Loudness(volume, s.volumeScale) * m.gain);
        mixer.VoiceSetPan(s.voice, m.pan);
    }
}

void AudioSource::Awake() {
    if (AudioSystem* system = System()) system->Add(this);
}

void AudioSource::OnEnable() {
    if (AudioSystem* system = System()) system->Add(this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (AudioSystem* system = System()) system->Remove(this);
}

void AudioSource::OnDestroy() {
    Stop();
}

AudioSource::~AudioSource() {
    Stop();
}

// ---- AudioListener ----

float AudioListener::volume() {
    return Audio::GetMixer().MasterVolume();
}

void AudioListener::SetVolume(float value) {
    Audio::GetMixer().SetMasterVolume(value);
}

AudioListener* AudioListener::Current() {
    return CurrentListener().Get();
}

void AudioListener::Awake() {
    // Called for its side effect: the system then exists even in a scene without sources, and its
    // EndFrame advances the audio.
    System();
}

void AudioListener::OnEnable() {
    CurrentListener() = this;
}

void AudioListener::OnDisable() {
    // Disabling a listener that is not the current one leaves the current one in place.
    if (CurrentListener().Get() != this) return;
    // The loop below does not stop at a match, so the last listener found takes over. Skipping
    // `this` keeps the one being disabled from being chosen again.
    CurrentListener().Reset();
    // Fall back to any other listener still enabled.
    for (AudioListener* other : GameObject::FindObjectsOfType<AudioListener>())
        if (other != this) CurrentListener() = other;
}

}  // namespace engine
