// The generated sound clips, judged from their samples: every clip of the game's table exists as
// a WAV file at its resource path, each kind of sound has the length, loudness, spectrum and
// envelope its use needs, the tunes are tunes (melody, bass, beat), and generation repeats exactly.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Random.h"
#include "game/core/sound/Sounds.h"
#include "tests/content/sounds/SoundFeatures.h"
#include "tests/support/TestSupport.h"

using namespace soundcheck;
using game::Sounds;

namespace {

// Checks the sound files by measurement, with no one listening. Clips are taken from the game's
// table, loaded from the assets folder, and reduced to figures such as peak, loudness, spectrum
// and decay, which are held against limits chosen by the clip's kind. The kind map links the
// tests: it picks the limits, exempts music and loops from starting in silence, and selects the
// weapons to compare with one another. Music is measured apart, with white noise run through the
// same measures first to show that they can fail. The last test runs the generator again and
// compares its files with the assets byte for byte.
enum class Kind { Music, Click, Blast, Loop, Step, Jump, Weapon, Cue };

/// What each clip is for; a clip added to the table without a kind here fails the tests.
const std::map<std::string_view, Kind> kKinds = {
    {Sounds::Bgm1, Kind::Music},
    {Sounds::Bgm2, Kind::Music},
    {Sounds::Bgm3, Kind::Music},
    {Sounds::Click1, Kind::Click},
    {Sounds::Click2, Kind::Click},
    {Sounds::Click3, Kind::Click},
    {Sounds::Click4, Kind::Click},
    {Sounds::Click5, Kind::Click},
    {Sounds::SwitchWeapon, Kind::Click},
    {Sounds::ClickStore, Kind::Click},
    {Sounds::ClickTaskBar, Kind::Click},
    {Sounds::GuideBox, Kind::Click},
    {Sounds::Explode, Kind::Blast},
    {Sounds::BuildingBreak, Kind::Blast},
    {Sounds::VehicleEngine, Kind::Loop},
    {Sounds::HelicopterEngine, Kind::Loop},
    {Sounds::JetfighterEngine, Kind::Loop},
    {Sounds::VehicleDrift, Kind::Loop},
    {Sounds::Step, Kind::Step},
    {Sounds::Jump, Kind::Jump},
    {Sounds::WeaponHammer, Kind::Weapon},
    {Sounds::WeaponAk, Kind::Weapon},
    {Sounds::WeaponStinger, Kind::Weapon},
    {Sounds::WeaponLaser, Kind::Weapon},
    {Sounds::WeaponFiretipSpear, Kind::Weapon},
    {Sounds::WeaponAirClaw, Kind::Weapon},
    {Sounds::WeaponBoxingGloves, Kind::Weapon},
    {Sounds::WeaponHand, Kind::Weapon},
    {Sounds::WeaponThrow, Kind::Weapon},
    {Sounds::WeaponSword, Kind::Weapon},
    {Sounds::ClickBuy, Kind::Cue},
    {Sounds::DiamondAnimation, Kind::Cue},
    {Sounds::GuideUnlock, Kind::Cue},
    {Sounds::MonsterInvasion, Kind::Cue},
    {Sounds::Revive, Kind::Cue},
    {Sounds::Transmit, Kind::Cue},
    {Sounds::TransitionSound, Kind::Cue},
    {Sounds::ItemAttack, Kind::Cue},
    {Sounds::InsufficientBullets, Kind::Cue},
    {Sounds::PlaceItem, Kind::Cue},
    {Sounds::MoveItem, Kind::Cue},
    {Sounds::PlaceBuilding, Kind::Cue},
    {Sounds::VehicleRoar, Kind::Cue},
};

// The root is a parameter so that the assets and a freshly generated folder are read by the same
// layout.
std::filesystem::path FileOf(const game::SoundEntry& e, const std::filesystem::path& root) {
    return root / (std::string(e.path) + ".wav");
}

std::shared_ptr<engine::AudioClip> Load(const game::SoundEntry& e) {
    return engine::AudioClip::LoadFile(FileOf(e, testing_support::AssetsDir()));
}

// A file that cannot be opened gives an empty vector, which the size check in the header test
// reports as missing.
std::vector<uint8_t> Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Mean |x[i+1] - x[i]|: how far one sample usually moves, to judge a loop's seam against.
double MeanStep(const std::vector<float>& s) {
    // Needs at least two samples. For 0, 0.1, 0 the two steps are 0.1 each, so the mean is 0.1.
    double sum = 0;
    for (size_t i = 1; i < s.size(); ++i)
        sum += std::fabs(s[i] - s[i - 1]);
    return sum / static_cast<double>(s.size() - 1);
}

/// The melody's notes: the strongest pitch between 300 Hz and 2 kHz of every frame, as MIDI numbers.
std::vector<int> MelodyNotes(const std::vector<float>& s, int rate) {
    std::vector<int> notes;
    for (const Spectrum& f : FrameSpectra(s, rate, 4096)) {
        const double hz = DominantHz(f, 300, 2000);
        // 440 Hz is note 69 and an octave is 12 notes, so 880 Hz gives 81. Rounding takes small
        // errors in pitch to the nearest semitone; the 300 to 2000 Hz band gives notes 62 to 95.
        notes.push_back(static_cast<int>(std::lround(69 + 12 * std::log2(hz / 440.0))));
    }
    return notes;
}

/// How often the melody changes note, and the share of frames that hold the previous frame's note.
std::pair<int, double> NoteMoves(const std::vector<int>& notes) {
    // For notes 60, 60, 62, 62, 62 there is one change in four pairs, so the held share is 0.75.
    // Fewer than two notes give a share of 0, which fails the tune's limit.
    int changes = 0;
    for (size_t i = 1; i < notes.size(); ++i)
        changes += notes[i] != notes[i - 1];
    const double held =
        notes.size() > 1 ? 1.0 - static_cast<double>(changes) / static_cast<double>(notes.size() - 1) : 0;
    return {changes, held};
}

// Flatness is taken frame by frame and then averaged. One spectrum over the whole tune would pile
// all its notes together and look flatter than any moment of it sounds. Needs at least one frame.
double MeanFrameFlatness(const std::vector<float>& s, int rate) {
    double sum = 0;
    const auto frames = FrameSpectra(s, rate);
    for (const Spectrum& f : frames)
        sum += Flatness(f, 100, 4000);
    return sum / static_cast<double>(frames.size());
}

/// White noise as long as a tune: what each music measure must tell apart from a tune.
std::vector<float> NoiseControl(size_t frames) {
    // The fixed seed gives the same noise on each run, so the control checks cannot pass one day
    // and fail the next.
    engine::Random::InitState(7);
    std::vector<float> s(frames);
    for (float& v : s)
        v = engine::Random::Range(-0.3f, 0.3f);
    return s;
}

// A fatal failure in SetUp keeps the test body from running, so an unset assets folder is reported
// once per test and not once per clip.
struct SoundsTest : ::testing::Test {
    void SetUp() override {
        ASSERT_FALSE(testing_support::AssetsDir().empty()) << "RUBBLE_ASSETS is not set";
    }
};

}  // namespace

TEST_F(SoundsTest, EveryClipOfTheTableIsA16BitMonoWavAtItsResourcePath) {
    uintmax_t total = 0;
    for (const game::SoundEntry& e : Sounds::kAll) {
        SCOPED_TRACE(std::string(e.name));
        const std::vector<uint8_t> b = Bytes(FileOf(e, testing_support::AssetsDir()));
        // A plain PCM WAV header takes 44 bytes; stopping here on a shorter file keeps the reads
        // below, up to byte 35, inside the vector.
        ASSERT_GE(b.size(), 44u) << "missing or empty";
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        EXPECT_EQ(b[20] | (b[21] << 8), 1) << "PCM";
        EXPECT_EQ(b[22] | (b[23] << 8), 1) << "mono";
        // Fields are stored low byte first: 34 and 86 give 34 + 86 * 256 = 22050. The rate field
        // is four bytes wide, and its low two are enough for this value.
        EXPECT_EQ(b[24] | (b[25] << 8), 22050) << "rate";
        EXPECT_EQ(b[34] | (b[35] << 8), 16) << "bits";
        EXPECT_TRUE(Load(e));
        // The other tests look kinds up with at(), which throws on a missing name; here the gap is
        // reported by clip.
        EXPECT_TRUE(kKinds.count(e.name)) << "every clip has a kind to be checked against";
        total += b.size();
    }
    // 8u << 20 is 8388608 bytes, the limit for all clips together.
    EXPECT_LT(total, 8u << 20) << "the generated sounds stay small";
}

TEST_F(SoundsTest, EveryClipIsLoudWithoutClippingAndCentred) {
    for (const game::SoundEntry& e : Sounds::kAll) {
        SCOPED_TRACE(std::string(e.name));
        const auto clip = Load(e);
        ASSERT_TRUE(clip);
        const std::vector<float>& s = clip->Samples();
        // The peak must lie between -10 and -0.5 dB and the RMS between -30 and -10 dB, so a clip
        // can be neither lost in the mix nor far louder than the rest.
        EXPECT_LE(Db(Peak(s)), -0.5) << "headroom: no sample at full scale";
        EXPECT_GE(Db(Peak(s)), -10.0);
        EXPECT_GE(Db(Rms(s)), -30.0);
        EXPECT_LE(Db(Rms(s)), -10.0) << "no clip drowns the others";
        EXPECT_LT(std::fabs(Mean(s)), 0.02) << "no offset";
        // Music and loops repeat, so their ends have to meet each other and not silence; the seam
        // checks cover them. For the rest, a jump from or to silence would be heard as a click.
        if (kKinds.at(e.name) != Kind::Music && kKinds.at(e.name) != Kind::Loop) {
            EXPECT_LT(std::fabs(s.front()), 0.02) << "one-shots start at silence";
            EXPECT_LT(std::fabs(s.back()), 0.02) << "and end there";
        }
    }
}

TEST_F(SoundsTest, EachKindHasTheLengthSpectrumAndEnvelopeItNeeds) {
    for (const game::SoundEntry& e : Sounds::kAll) {
        SCOPED_TRACE(std::string(e.name));
        const auto clip = Load(e);
        ASSERT_TRUE(clip);
        const std::vector<float>& s = clip->Samples();
        const int rate = clip->Frequency();
        const size_t n = s.size();
        const double length = clip->Length();
        const Spectrum sp = AverageSpectrum(s, rate);
        // Loudness of the first and last quarter; their ratio tells how far the sound has died
        // away. With 8000 samples these are 0 to 2000 and 6000 to 8000.
        const double head = Rms(s, 0, n / 4), tail = Rms(s, 3 * n / 4, n);
        switch (kKinds.at(e.name)) {
            case Kind::Click:  // short and bright
                EXPECT_LE(length, 0.3);
                EXPECT_GE(Centroid(sp), 1800.0);
                EXPECT_GT(head, 2 * tail);
                break;
            case Kind::Blast:  // a long, low, noisy burst that dies away
                EXPECT_GE(length, 1.5);
                EXPECT_LE(length, 4.0);
                EXPECT_LE(Centroid(sp), 400.0);
                EXPECT_GT(head, 10 * tail);
                // Judged on the loud first quarter and within 40 to 250 Hz, where the low burst
                // has its energy, so the faded tail does not sway the result.
                EXPECT_GT(Flatness(AverageSpectrum(s, rate, 0, n / 4), 40, 250), 0.2) << "noise, not a tone";
                break;
            case Kind::Loop: {  // steady from end to end, and the end flows into the start
                EXPECT_GE(length, 1.0);
                EXPECT_LE(length, 4.0);
                // Multiplying before dividing makes the quarters meet without gaps and end at n:
                // 10 samples split at 0, 2, 5, 7 and 10. Each must be within 3 dB of the whole
                // clip.
                for (int q = 0; q < 4; ++q)
                    EXPECT_NEAR(Db(Rms(s, q * n / 4, (q + 1) * n / 4)), Db(Rms(s)), 3.0) << "quarter " << q;
                // The step from last sample to first may be up to four times the clip's usual
                // step. The added 0.001 keeps a very smooth clip from failing over a tiny
                // difference.
                EXPECT_LE(std::fabs(s.back() - s.front()), 4 * MeanStep(s) + 1e-3) << "no click at the seam";
                break;
            }
            case Kind::Step:  // a short low thud
                EXPECT_LE(length, 0.3);
                EXPECT_LE(Centroid(sp), 800.0);
                EXPECT_GT(head, 4 * tail);
                break;
            case Kind::Jump: {  // short, its pitch rises
                EXPECT_GE(length, 0.2);
                EXPECT_LE(length, 0.6);
                // Compares the strongest pitch of the two halves: with 400 Hz in the first, the
                // second must lie above 460 Hz.
                const double first = DominantHz(AverageSpectrum(s, rate, 0, n / 2), 100, 3000);
                const double second = DominantHz(AverageSpectrum(s, rate, n / 2, n), 100, 3000);
                EXPECT_GT(second, 1.15 * first);
                break;
            }
            // Weapons have no common spectrum or envelope, so length is the one limit here; the
            // test of their differences looks at the rest.
            case Kind::Weapon:
                EXPECT_GE(length, 0.15);
                EXPECT_LE(length, 1.5);
                break;
            case Kind::Cue:
                EXPECT_GE(length, 0.1);
                EXPECT_LE(length, 3.0);
                break;
            case Kind::Music:
                break;  // its own test
        }
    }
}

TEST_F(SoundsTest, EveryWeaponSoundsDifferent) {
    // Four figures that describe a sound. Length, brightness and decay are kept as logarithms, so
    // that distances measure ratios: 0.2 s against 0.4 s counts the same as 0.5 s against 1 s.
    struct Print {
        std::string name;
        double logLength, logCentroid, flatness, logDecay;
    };
    std::vector<Print> prints;
    for (const game::SoundEntry& e : Sounds::kAll) {
        if (kKinds.at(e.name) != Kind::Weapon) continue;
        const auto clip = Load(e);
        ASSERT_TRUE(clip);
        const std::vector<float>& s = clip->Samples();
        const size_t n = s.size();
        const Spectrum sp = AverageSpectrum(s, clip->Frequency());
        // The floor under the tail's loudness avoids dividing by zero when a clip ends in silence.
        // The cap of 1000 below, with the division by 3, holds the decay figure to about 2.3 at
        // most, so it cannot outweigh the others.
        const double decay = Rms(s, 0, n / 4) / std::max(Rms(s, 3 * n / 4, n), 1e-4);
        prints.push_back({std::string(e.name), std::log(clip->Length()), std::log(Centroid(sp)),
                          Flatness(sp, 100, 4000), std::log(std::min(decay, 1e3)) / 3});
    }
    // Follows the number of Weapon entries in the kind map; a weapon added there must raise it.
    ASSERT_EQ(prints.size(), 10u);
    for (size_t i = 0; i < prints.size(); ++i) {
        for (size_t j = i + 1; j < prints.size(); ++j) {
            const Print &a = prints[i], &b = prints[j];
            // Straight-line distance over the four figures, with flatness counted double. Two
            // clips alike but for lengths of 0.2 s and 0.3 s are ln 1.5, about 0.41, apart and
            // pass; 0.2 s and 0.25 s are 0.22 apart and fail.
            const double d = std::hypot(std::hypot(a.logLength - b.logLength, a.logCentroid - b.logCentroid),
                                        std::hypot(2 * (a.flatness - b.flatness), a.logDecay - b.logDecay));
            EXPECT_GT(d, 0.3) << a.name << " and " << b.name << " sound alike";
        }
    }
}

TEST_F(SoundsTest, TheBackgroundTracksAreLoopingTunesWithMelodyBassAndBeat) {
    // 441000 samples, 20 seconds at the clips' rate, the same as the shortest length allowed for a
    // track.
    const std::vector<float> noise = NoiseControl(22050 * 20);
    const double noiseFlatness = MeanFrameFlatness(noise, 22050);
    const double noiseBeat = BeatStrength(noise, 22050, 0.2, 1.2);
    // The controls come first and are fatal, since a measure that noise could pass would prove
    // nothing about a tune. Noise must stay above 0.3 in flatness where a track stays below 0.05,
    // and under the limits a track must reach for beat and held notes.
    ASSERT_GT(noiseFlatness, 0.3) << "the measures tell noise from tones";
    ASSERT_LT(noiseBeat, 0.2);
    ASSERT_LT(NoteMoves(MelodyNotes(noise, 22050)).second, 0.5);
    for (std::string_view name : {Sounds::Bgm1, Sounds::Bgm2, Sounds::Bgm3}) {
        SCOPED_TRACE(std::string(name));
        const auto it =
            std::find_if(Sounds::kAll.begin(), Sounds::kAll.end(), [&](auto& e) { return e.name == name; });
        const auto clip = Load(*it);
        ASSERT_TRUE(clip);
        const std::vector<float>& s = clip->Samples();
        const int rate = clip->Frequency();
        EXPECT_GE(clip->Length(), 20.0f);
        EXPECT_LT(MeanFrameFlatness(s, rate), 0.05) << "pitched notes, not noise";

        const std::vector<int> notes = MelodyNotes(s, rate);
        // The remainder by 12 folds octaves together, so notes 64 and 76 both count as 4. Leaping
        // between octaves of one note therefore does not pass for a melody.
        const std::set<int> pitchClasses = [&] {
            std::set<int> pcs;
            for (int m : notes)
                pcs.insert(m % 12);
            return pcs;
        }();
        const auto [changes, held] = NoteMoves(notes);
        EXPECT_GE(pitchClasses.size(), 5u) << "a melody moves through a scale";
        // The two limits pull against each other: 20 changes with half the pairs held need at
        // least 40 pairs of frames, so neither a drone nor a random run of pitches gets by.
        EXPECT_GE(changes, 20) << "and keeps moving";
        EXPECT_GE(held, 0.5) << "in notes that are held, not a random pitch every frame";

        EXPECT_GE(BandShare(AverageSpectrum(s, rate), 30, 250), 0.1) << "a bass line";
        EXPECT_GE(BeatStrength(s, rate, 0.2, 1.2), 0.2) << "a steady beat";
        // The same seam limit as for the loops, applied here because the switch on kinds passes
        // music over.
        EXPECT_LE(std::fabs(s.back() - s.front()), 4 * MeanStep(s) + 1e-3) << "loops without a seam";
    }
}

TEST_F(SoundsTest, GeneratingAgainGivesTheSameFiles) {
    testing_support::TempDir out;
    // The quotes keep paths with spaces in one piece on the command line.
    const std::string command =
        std::string("\"") + SOUNDGEN_PATH + "\" --out \"" + out.Path().string() + "\"";
    // Fatal, because after a failed run there would be no complete set of files to compare.
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const game::SoundEntry& e : Sounds::kAll) {
        // Besides showing that the output repeats, this ties the assets to the generator: a change
        // that alters its output fails here until the asset files are generated anew.
        EXPECT_EQ(Bytes(FileOf(e, out.Path())), Bytes(FileOf(e, testing_support::AssetsDir()))) << e.name;
    }
}
