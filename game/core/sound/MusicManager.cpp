/*
 * Applies the stored music setting to the listener volume and the two indicator objects on each
 * update, so setMusic only has to store the number.
 */
#include "game/core/sound/MusicManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/store/SettingsStore.h"

namespace game {
namespace {
constexpr std::string_view kMusicKey = "music";
}  // namespace

void MusicManager::Awake() {
    if (!engine::Settings().HasKey(kMusicKey)) engine::Settings().SetInt(kMusicKey, 1);
}

void MusicManager::setMusic(int num) {
    engine::Settings().SetInt(kMusicKey, num);
}

void MusicManager::Update() {
    const int music = engine::Settings().GetInt(kMusicKey, 1);
    // Any other stored number leaves the volume and both objects as they were.
    if (music != 0 && music != 1) return;
    engine::AudioListener::SetVolume(static_cast<float>(music));
    if (engine::GameObject* on = music_on.Get()) on->SetActive(music == 1);
    if (engine::GameObject* off = music_off.Get()) off->SetActive(music == 0);
}

}  // namespace game
