#pragma once
// A decoded sound clip: 32-bit float PCM, one or two channels, at the rate it was recorded.
// Clips are shared, immutable assets: the mixer's voices and every source that plays a clip hold
// a reference, so a clip outlives the last voice that plays it.
//
//   std::shared_ptr<const engine::AudioClip> clip = engine::AudioClip::Load("Sounds/9_爆炸");
//   if (clip) source->clip = clip;  // a missing or broken file logs a warning and gives null

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
public:
    /// Decodes a RIFF/WAVE file held in memory: PCM 8/16/24/32-bit or 32-bit float, 1 or 2
    /// channels. Returns null and logs a warning (naming `name`) when the data is not such a file.
    static std::shared_ptr<AudioClip> FromWav(std::span<const uint8_t> bytes, std::string name);
    /// A clip from interleaved samples in -1..1; null for an empty or malformed buffer.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> interleaved,
                                                  int channels, int frequency);
    /// Reads and decodes a WAV file; null (and a warning) when it is missing or broken.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file);
    /// The clip at a resource path without extension ("Sounds/9_爆炸") under the assets folder,
    /// decoded once and shared (engine/resources caches it). Null with a warning when missing.
    static std::shared_ptr<AudioClip> Load(std::string_view resourcePath);

    /// The clip's name (its file name without extension, or the name it was made with).
    const std::string& Name() const { return name; }
    /// Samples per second of one channel.
    int Frequency() const { return frequency; }
    /// 1 (mono) or 2 (stereo, interleaved left/right).
    int Channels() const { return channels; }
    /// Number of sample frames (samples per channel).
    size_t Frames() const { return data.size() / static_cast<size_t>(channels); }
    /// Length in seconds.
    float Length() const { return static_cast<float>(Frames()) / static_cast<float>(frequency); }
    /// Interleaved samples, Frames() × Channels() of them.
    const std::vector<float>& Samples() const { return data; }

private:
    AudioClip(std::string name, std::vector<float> data, int channels, int frequency)
        : name(std::move(name)), data(std::move(data)), channels(channels), frequency(frequency) {}

    std::string name;
    std::vector<float> data;
    int channels;
    int frequency;
};

}  // namespace engine
