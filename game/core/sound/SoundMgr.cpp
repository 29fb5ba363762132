/*
 * Turns sound names into playing clips. Instance makes the holder on first use, and Init fills
 * soundDict from Sounds::kAll and adds two child sources, one for the track and one for effects.
 * Each play request first asks the DataMgr switch, then Find, and only then touches a source, so a
 * muted or unknown sound changes nothing. Positional effects take a PointSource object from
 * PoolMgr, which returns itself when its clip is over.
 */
#include "game/core/sound/SoundMgr.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/data/DataMgr.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/core/sound/PointSource.h"
#include "game/core/sound/Sounds.h"

namespace game {
namespace {

engine::Ref<SoundMgr> gInstance;

constexpr float kOncePlayedSeconds = 0.5f;

}  // namespace

SoundMgr& SoundMgr::Instance() {
    if (SoundMgr* live = gInstance.Get()) return *live;
    engine::GameObject* holder = engine::GameObject::Create("SoundMgr");
    engine::DontDestroyOnLoad(holder);
    SoundMgr* created = holder->AddComponent<SoundMgr>();
    // Set before Init runs, so that a call of Instance() from inside Init would find this object
    // instead of making a second one.
    gInstance = created;
    created->Init();
    return *created;
}

void SoundMgr::Awake() {
    Partners::Register<IMusicPartner>(*this);
}

engine::AudioSource* SoundMgr::MakeSource(std::string_view childName, bool loop) {
    engine::GameObject* child = engine::GameObject::Create(std::string(childName), transform());
    auto* source = child->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->loop = loop;
    source->volume = 1.0f;
    source->spatialBlend = 0.0f;
    return source;
}

void SoundMgr::Init() {
    PointSource::RegisterTemplate();
    pointSource = std::string(kPointSourcePath);
    soundDict.clear();
    for (const SoundEntry& e : Sounds::kAll) {
        // A clip that cannot be loaded stays out of the table: its loader has said why, and every
        // later play of the name logs the missing-sound warning instead of playing silence.
        if (auto clip = engine::AudioClip::Load(e.path))
            soundDict.emplace(std::string(e.name), std::move(clip));
    }
    // Made only when missing, so another Init reloads the clips but keeps both sources.
    if (!audioBgm) audioBgm = MakeSource("AudioBgm", true);
    if (!audioSfx) audioSfx = MakeSource("AudioSfx", false);
}

std::shared_ptr<const engine::AudioClip> SoundMgr::Clip(std::string_view name) const {
    const auto it = soundDict.find(name);
    return it == soundDict.end() ? nullptr : it->second;
}

std::shared_ptr<const engine::AudioClip> SoundMgr::Find(std::string_view name) const {
    auto clip = Clip(name);
    if (!clip) engine::Debug::LogWarning("未找到" + std::string(name) + "音效");
    return clip;
}

void SoundMgr::PlayBgm(std::string_view name) {
    if (!DataMgr::Music()) return;
    auto clip = Find(name);
    if (!clip) return;
    // The clip is looked up before this stop, so an unknown name leaves the current track running.
    // StopBgm also disables the source, hence SetEnabled(true) before Play.
    StopBgm();
    engine::AudioSource* bgm = audioBgm.Get();
    if (!bgm) return;
    bgm->SetEnabled(true);
    bgm->clip = std::move(clip);
    bgm->loop = true;
    bgm->Play();
}

void SoundMgr::StopBgm() {
    if (engine::AudioSource* bgm = audioBgm.Get()) {
        bgm->Pause();
        bgm->SetEnabled(false);
    }
}

void SoundMgr::PlayOneShot(std::string_view name) {
    if (!DataMgr::Sound()) return;
    auto clip = Find(name);
    if (engine::AudioSource* sfx = audioSfx.Get(); clip && sfx) sfx->PlayOneShot(std::move(clip));
}

void SoundMgr::PlayOneShot(std::string_view name, const engine::Vector3& point, float volume, float range) {
    if (!DataMgr::Sound()) return;
    // The name is checked before a source leaves the pool: a source with nothing to play would
    // never find its way back.
    auto clip = Find(name);
    if (!clip) return;
    engine::GameObject* go = PoolMgr::Instance().Get(pointSource, point);
    if (!go) return;
    if (PointSource* ps = go->GetComponent<PointSource>()) {
        ps->PlayOneShot(std::move(clip), volume, range);
    } else {
        engine::Debug::LogWarning("SoundMgr: template '" + pointSource + "' has no PointSource");
        // Pushed back here because there is no PointSource to start the return timer.
        PoolMgr::Instance().Push(go);
    }
}

bool SoundMgr::OncePlayed() {
    return Instance().oncePlayed;
}

void SoundMgr::SetOncePlayed(bool value) {
    SoundMgr& self = Instance();
    // Timers do not replace each other: set true at 0 s and again at 0.3 s, the flag falls at 0.5
    // s, so callers ask OncePlayed before setting it. Setting false leaves a running timer alone.
    if (value) self.StartRoutine(self.ResetOncePlayed());
    self.oncePlayed = value;
}

engine::Routine SoundMgr::ResetOncePlayed() {
    co_await engine::WaitForSecondsRealtime{kOncePlayedSeconds};
    oncePlayed = false;
}

void SoundMgr::MusicSwitched(bool on) {
    if (on)
        PlayBgm(Sounds::Bgm1);
    else
        StopBgm();
}

}  // namespace game
