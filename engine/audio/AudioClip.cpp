/*
 * Turns WAV bytes or ready-made samples into clips of interleaved floats. Load and LoadFile only
 * fetch bytes and pass them to FromWav, which walks the chunks, checks the format and then decodes
 * sample by sample. The format check must come before decoding, since DecodeSample and the
 * frame-size division rely on it. Failures give null, and those found here also log a warning.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t Read16(const uint8_t* p) {
    // Built byte by byte, so neither alignment nor the host's byte order matters: 0x44, 0xAC gives
    // 0xAC44 = 44100.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Read32(const uint8_t* p) {
    // Widened before shifting, because a top byte of 0x80 or more shifted by 24 would not fit a
    // signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct WavFormat {
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
};

/// One sample of `bits` at `p` as a float in -1..1.
float DecodeSample(const uint8_t* p, const WavFormat& f) {
    // Expects a format that passed Unsupported, so float means 4 bytes. Finite values pass through
    // without clamping.
    if (f.format == kFormatFloat) {
        float v;
        std::memcpy(&v, p, 4);
        return std::isfinite(v) ? v : 0.0f;  // one bad sample must not poison the whole mix
    }
    switch (f.bits) {
        case 8:
            // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255
            // gives about 0.992.
            return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16:
            return static_cast<int16_t>(Read16(p)) / 32768.0f;
        case 24: {
            // The three bytes fill the top of the word, so shifting back down by 8 copies the
            // sign: FF FF FF becomes 0xFFFFFF00 (-256), then -1.
            const int32_t v =
                static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<uint32_t>(p[2]) << 24)) >> 8;
            return static_cast<float>(v) / 8388608.0f;
        }
        default:
            // Only 32-bit PCM gets here, as Unsupported rejects other sizes.
            return static_cast<float>(static_cast<int32_t>(Read32(p))) / 2147483648.0f;
    }
}

/// Why a format cannot be decoded, or null when it can.
const char* Unsupported(const WavFormat& f) {
    // Passing these checks guarantees one or two channels and a whole number of bytes per sample,
    // so a frame is never zero bytes long.
    if (f.format != kFormatPcm && f.format != kFormatFloat) return "not PCM or float";
    if (f.channels < 1 || f.channels > 2) return "only mono and stereo are supported";
    if (f.rate < 1000 || f.rate > 384000) return "implausible sample rate";
    if (f.format == kFormatFloat && f.bits != 32) return "float samples must be 32-bit";
    if (f.format == kFormatPcm && f.bits != 8 && f.bits != 16 && f.bits != 24 && f.bits != 32)
        return "unsupported sample size";
    return nullptr;
}

/// Reads the "fmt " chunk body; extensible headers carry the real format in their sub-format GUID.
bool ParseFormat(const uint8_t* p, uint32_t size, WavFormat& f) {
    // 16 bytes cover the fields up to the bit depth at offset 14. The byte rate and block size at
    // offsets 8 to 13 are skipped; FromWav works out the frame size itself.
    if (size < 16) return false;
    f.format = Read16(p);
    f.channels = Read16(p + 2);
    f.rate = Read32(p + 4);
    f.bits = Read16(p + 14);
    if (f.format == kFormatExtensible) {
        if (size < 40) return false;
        f.format = Read16(p + 24);
    }
    return true;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(std::span<const uint8_t> bytes, std::string name) {
    // Holds `name` by reference, so `name` may be moved from only after the last possible failure.
    auto fail = [&](const char* why) {
        Debug::LogWarning("AudioClip: cannot decode '" + name + "': " + why);
        return std::shared_ptr<AudioClip>();
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF/WAVE file");
    WavFormat fmt;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const size_t size = Read32(chunk + 4);
        // Cannot wrap around: the loop condition ensures that the 8 header bytes are there.
        const size_t avail = bytes.size() - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size > avail || !ParseFormat(chunk + 8, static_cast<uint32_t>(size), fmt))
                return fail("broken fmt chunk");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = std::min(size, avail);  // a truncated file keeps what it has
            // The scan ends at the first data chunk, so a fmt chunk placed after it is not seen
            // and the file is refused.
            break;
        }
        if (size > avail) break;
        // A 5-byte chunk advances by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat) return fail("no fmt chunk");
    if (const char* why = Unsupported(fmt)) return fail(why);
    if (!data) return fail("no data chunk");
    const size_t frameBytes = static_cast<size_t>(fmt.bits / 8) * fmt.channels;
    // Rounds down, dropping an incomplete last frame: 10 bytes of 16-bit stereo at 4 bytes a frame
    // give 2 frames.
    const size_t frames = dataSize / frameBytes;
    if (frames == 0) return fail("no samples");
    std::vector<float> samples(frames * fmt.channels);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = DecodeSample(data + i * (fmt.bits / 8), fmt);
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), std::move(samples), fmt.channels, static_cast<int>(fmt.rate)));
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> interleaved,
                                                  int channels, int frequency) {
    // Whole frames only: 5 samples in stereo are refused. Frames() and Length() divide by the
    // channel count and the frequency, so neither may be zero.
    if (channels < 1 || channels > 2 || frequency <= 0 || interleaved.empty() ||
        interleaved.size() % static_cast<size_t>(channels) != 0) {
        Debug::LogWarning("AudioClip: malformed sample buffer for '" + name + "'");
        return nullptr;
    }
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), std::move(interleaved), channels, frequency));
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Debug::LogWarning("AudioClip: cannot open '" + file.string() + "'");
        return nullptr;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromWav(bytes, file.stem().string());
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view resourcePath) {
    // Through the resources service: it resolves ".wav", refuses paths that leave the assets
    // folder, warns about missing files and caches the decoded clip for every later caller.
    if (!Resources::IsRegistered<AudioClip>()) {
        Resources::Register<AudioClip>("AudioClip", [](std::string_view path) -> std::shared_ptr<AudioClip> {
            const auto bytes = Resources::LoadBytes(path);
            if (!bytes) return nullptr;
            // Without a slash, npos + 1 wraps to 0 and the whole path is the name; "Sounds/hit"
            // gives "hit".
            const std::string_view file = path.substr(path.find_last_of('/') + 1);
            return FromWav(*bytes, std::string(file));
        });
    }
    return Resources::Load<AudioClip>(resourcePath);
}

}  // namespace engine
