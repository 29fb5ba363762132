#pragma once
// Every sound clip of the game under its short name (Sounds.h), the background track, one-shot
// effects, and positional sounds placed in the world through pooled point sources.
//
//   SoundMgr::Instance().PlayBgm(Sounds::Bgm3);                       // loops until StopBgm
//   SoundMgr::Instance().PlayOneShot(Sounds::Click1);                 // interface click
//   SoundMgr::Instance().PlayOneShot(Sounds::Explode, hitPoint, 1, 40); // heard up to 40 m away
//   if (!SoundMgr::OncePlayed()) { SoundMgr::SetOncePlayed(true); ... }  // at most once per 0.5 s
//
// Effects play only while DataMgr::Sound() is on; the background track only while DataMgr::Music()
// is on; the instance is the music partner (IMusicPartner) that DataMgr's Music switch reaches, so
// switching music on starts "Bgm1" and off stops the track. The single instance lives on the persistent
// object "SoundMgr" made at the first use of Instance() (a Runtime must exist); its clips are loaded once,
// then.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/core/partners/CorePartners.h"

namespace game {

class SoundMgr final : public engine::Component, public IMusicPartner {
public:
    /// Resource path of the point-source template.
    static constexpr std::string_view kPointSourcePath = "Prefab/PointSource";

    /// The instance; the first call makes the persistent object "SoundMgr" and runs Init.
    static SoundMgr& Instance();

    /// Registers the instance as the music partner.
    void Awake() override;

    /// Loads the point-source template and the clips of every sound name, and makes the two
    /// sources ("AudioBgm": looping, "AudioSfx": one-shots). A clip that fails to load is left
    /// out (its loader logged why); playing it later logs the missing-sound warning.
    void Init();
    /// Plays the named clip on the background source from its start, looping, after stopping the
    /// current one. Nothing (not even a stop) while music is off.
    void PlayBgm(std::string_view name);
    /// Pauses the background source and disables it.
    void StopBgm();
    /// Plays the named clip once on the effects source; overlapping clips mix.
    void PlayOneShot(std::string_view name);
    /// Plays the named clip once at `point` from a pooled point source at `volume`, heard up to
    /// `range` metres; the source returns to the pool when the clip has played out (real time).
    void PlayOneShot(std::string_view name, const engine::Vector3& point, float volume, float range);

    /// True for 0.5 s (real time) after it was set true: lets explosions sound once per half second.
    static bool OncePlayed();
    /// Setting true also schedules a reset to false 0.5 s later (each set schedules its own).
    static void SetOncePlayed(bool value);

    /// The stored Music switch changed: "Bgm1" from its start (on) or the track stopped (off).
    void MusicSwitched(bool on) override;

    /// The clip of `name`, or null.
    std::shared_ptr<const engine::AudioClip> Clip(std::string_view name) const;

    std::string pointSource;
    std::map<std::string, std::shared_ptr<const engine::AudioClip>, std::less<>> soundDict;
    bool oncePlayed = false;
    engine::Ref<engine::AudioSource> audioBgm;
    engine::Ref<engine::AudioSource> audioSfx;

private:
    /// The clip of `name`, or null after the missing-sound warning.
    std::shared_ptr<const engine::AudioClip> Find(std::string_view name) const;
    engine::AudioSource* MakeSource(std::string_view childName, bool loop);
    engine::Routine ResetOncePlayed();
};

}  // namespace game
