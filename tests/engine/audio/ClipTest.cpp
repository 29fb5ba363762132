// WAV decoding: every sample format the game's tools write, and broken files that must give a
// warning and no clip instead of a crash.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// Writes the low bytes of v, least significant first, as WAV stores its numbers: 22050 is 0x5622
// and goes out in two bytes as 22 56. At most 4 bytes may be asked for, since a shift of 32 or
// more is undefined for uint32_t.
void Put(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xff));
}

/// A WAV file whose data chunk holds `body` (already encoded).
std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         const std::vector<uint8_t>& body) {
    std::string w = "RIFF";
    Put(w, 36 + static_cast<uint32_t>(body.size()), 4);
    w += "WAVE";
    w += "LIST";  // an unrelated chunk first: readers must skip what they do not know
    Put(w, 3, 4);
    // The explicit length keeps the final zero byte, which a plain C string would lose. A reader
    // that skips only the 3 declared bytes lands on that padding instead of on "fmt ".
    w += std::string("\x01\x02\x03\x00", 4);  // odd size, padded
    w += "fmt ";
    // The six fields that follow take 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
    Put(w, 16, 4);
    Put(w, format, 2);
    Put(w, channels, 2);
    Put(w, rate, 4);
    // Bytes per second, then bytes per frame: 16-bit stereo at 22050 gives 88200 and 4.
    Put(w, rate * channels * bits / 8, 4);
    Put(w, channels * bits / 8, 2);
    Put(w, bits, 2);
    w += "data";
    // The size of the complete body. Tests that shorten the returned bytes leave this number as it
    // is, so the header then promises more than the file holds.
    Put(w, static_cast<uint32_t>(body.size()), 4);
    std::vector<uint8_t> out(w.begin(), w.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Expects samples within -1 to 1, interleaved if there are several channels. Format 3 stores
// floats and takes 4 bytes whatever `bits` says, so callers pair it with 32.
std::vector<uint8_t> Encode(const std::vector<float>& s, uint16_t format, uint16_t bits) {
    std::vector<uint8_t> out;
    for (float v : s) {
        if (format == 3) {
            uint32_t u;
            // Copies the bit pattern; a cast would convert the value to an integer.
            std::memcpy(&u, &v, 4);
            Put(out, u, 4);
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128: 0.5 becomes 128 + 63 = 191 and
            // -1 becomes 1.
            out.push_back(static_cast<uint8_t>(128 + static_cast<int>(v * 127)));
        } else {
            // The largest positive value, 32767 for 16 bits. It is a double because a float cannot
            // hold 2147483647 exactly.
            const double scale = std::ldexp(1.0, bits - 1) - 1;
            // Going through int32_t gives negative values their two's complement form, of which
            // Put keeps the low bytes: -0.5 in 16 bits is -16384, written as 00 c0.
            Put(out, static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * scale))), bits / 8);
        }
    }
    return out;
}

struct FormatCase {
    const char* label;
    uint16_t format, channels, bits;
    // The largest error allowed per sample. With 8 bits, 0.5 is stored as 63 steps above silence
    // and cannot come back exactly, while floats must return unchanged.
    float tolerance;
};

}  // namespace

TEST(AudioClipTest, DecodesEverySampleFormat) {
    // Six values divide evenly into six mono or three stereo frames.
    const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 0.25f, -1.0f, 0.75f};
    const FormatCase cases[] = {
        {"pcm8 mono", 1, 1, 8, 1.0f / 64}, {"pcm16 mono", 1, 1, 16, 1e-4f}, {"pcm16 stereo", 1, 2, 16, 1e-4f},
        {"pcm24 mono", 1, 1, 24, 1e-6f},   {"pcm32 mono", 1, 1, 32, 1e-6f}, {"float stereo", 3, 2, 32, 0.0f},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.label);
        const auto clip = AudioClip::FromWav(
            Wav(c.format, c.channels, 22050, c.bits, Encode(samples, c.format, c.bits)), "t");
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->Frequency(), 22050);
        EXPECT_EQ(clip->Frames(), samples.size() / c.channels);
        ASSERT_EQ(clip->Samples().size(), samples.size());
        for (size_t i = 0; i < samples.size(); ++i)
            EXPECT_NEAR(clip->Samples()[i], samples[i], c.tolerance) << i;
    }
}

TEST(AudioClipTest, LengthIsFramesOverRate) {
    // 8000 frames a second at 4 bytes each for 3 / 2 seconds is 48000 bytes, which makes 12000
    // frames.
    const auto clip = AudioClip::FromWav(Wav(1, 2, 8000, 16, std::vector<uint8_t>(8000 * 4 * 3 / 2)), "t");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->Length(), 1.5f);
}

TEST(AudioClipTest, BrokenFilesGiveNoClipAndAWarning) {
    std::vector<uint8_t> good = Wav(1, 1, 22050, 16, Encode({0.1f, 0.2f}, 1, 16));
    // The last 12 bytes are 4 of samples and the 8 of the data chunk's header, so the file ends
    // after the fmt chunk.
    std::vector<uint8_t> noData(good.begin(), good.end() - 12);  // cut inside the data chunk header
    // Just "RIFF", the size and "WAVE".
    std::vector<uint8_t> riffOnly(good.begin(), good.begin() + 12);
    const struct {
        const char* label;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"not riff", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"no chunks", riffOnly},
        {"no data chunk", noData},
        {"three channels", Wav(1, 3, 22050, 16, std::vector<uint8_t>(12))},
        {"12-bit", Wav(1, 1, 22050, 12, std::vector<uint8_t>(12))},
        {"a-law", Wav(6, 1, 22050, 8, std::vector<uint8_t>(12))},
        {"zero rate", Wav(1, 1, 0, 16, std::vector<uint8_t>(12))},
        {"empty data", Wav(1, 1, 22050, 16, {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture log;
        EXPECT_FALSE(AudioClip::FromWav(c.bytes, "broken"));
        // The warning must carry the name passed in, so that the file can be found.
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "broken"));
    }
}

TEST(AudioClipTest, TruncatedDataKeepsTheWholeFramesItHas) {
    // Two frames of 4 bytes. Cutting 3 leaves 5 bytes, enough for one whole frame, though the
    // header still declares 8.
    std::vector<uint8_t> w = Wav(1, 2, 22050, 16, Encode({0.5f, -0.5f, 0.25f, -0.25f}, 1, 16));
    for (int i = 0; i < 3; ++i)
        w.pop_back();  // the second frame is cut
    const auto clip = AudioClip::FromWav(w, "cut");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Frames(), 1u);
}

TEST(AudioClipTest, LoadsByResourcePathAndRefusesPathsOutOfTheAssets) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "Sounds");
    const std::vector<uint8_t> w = Wav(1, 1, 22050, 16, Encode({0.5f, 0.5f}, 1, 16));
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Load reads it.
    std::ofstream(dir.Path() / "Sounds" / "9_爆炸.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(w.data()), static_cast<std::streamsize>(w.size()));
    const std::filesystem::path before = Resources::Root();
    Resources::SetRoot(dir.Path());
    // The resource path has no extension, and the clip's name is its last part.
    const auto clip = AudioClip::Load("Sounds/9_爆炸");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "9_爆炸");
    // A missing file, a path that climbs out of the root, and an absolute path.
    for (const char* bad : {"Sounds/missing", "../Sounds/9_爆炸", "/etc/passwd"}) {
        LogCapture log;
        EXPECT_FALSE(AudioClip::Load(bad)) << bad;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, bad)) << bad;
    }
    EXPECT_EQ(AudioClip::Load("Sounds/9_爆炸"), clip) << "decoded once, shared after";
    // The root is shared state, so it is put back for whatever runs next.
    Resources::SetRoot(before);
}

TEST(AudioClipTest, FromSamplesRejectsMalformedBuffers) {
    LogCapture log;
    // Three samples cannot be split into frames of two channels.
    EXPECT_FALSE(AudioClip::FromSamples("odd", {0.1f, 0.2f, 0.3f}, 2, 44100));
    EXPECT_FALSE(AudioClip::FromSamples("empty", {}, 1, 44100));
    EXPECT_FALSE(AudioClip::FromSamples("rate", {0.1f}, 1, 0));
    EXPECT_TRUE(AudioClip::FromSamples("ok", {0.1f, 0.2f}, 2, 44100));
}

TEST(AudioClipTest, DamagedFilesNeverReadOutOfBounds) {
    // Flipped bytes and cuts anywhere in a valid file: a clip or a warning, never a crash (the
    // sanitizer build catches any read past the buffer).
    const std::vector<uint8_t> good = Wav(1, 2, 22050, 16, Encode(std::vector<float>(64, 0.25f), 1, 16));
    // A fixed seed damages the files the same way on each run, so a failure can be repeated. The
    // unsigned arithmetic in `next` wraps by definition.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    LogCapture quiet;
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bad = good;
        // Overwrites one to four bytes, depending on the round; a position may be hit twice.
        for (int k = 0; k < 1 + round % 4; ++k)
            bad[next() % bad.size()] = static_cast<uint8_t>(next() >> 24);
        // Every third round is also cut, to anything from 0 bytes to one short of full. This comes
        // after the overwriting, which needs a buffer that is not empty for its modulo.
        if (round % 3 == 0) bad.resize(next() % bad.size());
        // Refusal is a valid outcome, so only a clip that does come back is checked for
        // consistency.
        if (const auto clip = AudioClip::FromWav(bad, "damaged")) {
            EXPECT_GT(clip->Frames(), 0u);
            EXPECT_EQ(clip->Samples().size(), clip->Frames() * static_cast<size_t>(clip->Channels()));
        }
    }
}
