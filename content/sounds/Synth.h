#pragma once
// Small synthesis kit of the sound generator: a seeded noise source, oscillators, envelopes,
// filters and a 16-bit PCM WAV writer. Everything is deterministic: the same seed gives the same
// samples on every machine (integer noise, no time or address dependence).
//
//   soundgen::Noise noise(Seed("Explode"));
//   soundgen::Biquad low = soundgen::Biquad::LowPass(400, 0.7);
//   for (float& s : buf) s = low.Process(noise.Next());

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace soundgen {

/// Sample rate of every generated clip (mono). Half of CD rate keeps the assets small; the mixer
/// resamples to the device rate.
inline constexpr int kRate = 22050;
inline constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<float>;

/// A stable seed from a clip's name (FNV-1a), so that each clip has its own noise.
uint32_t Seed(std::string_view name);

/// White noise in [-1, 1] from a xorshift generator.
class Noise {
public:
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float Next();
    /// Uniform in [0, 1).
    float Unit();

private:
    uint32_t state;
};

/// RBJ biquad filter (direct form I).
class Biquad {
public:
    static Biquad LowPass(double hz, double q = 0.707);
    static Biquad HighPass(double hz, double q = 0.707);
    static Biquad BandPass(double hz, double q = 1.0);
    float Process(float x);
    /// Retunes the filter in place (keeps its state), for sweeps.
    void SetLowPass(double hz, double q = 0.707);
    void SetBandPass(double hz, double q = 1.0);

private:
    void Set(double b0, double b1, double b2, double a0, double a1, double a2);
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

/// Phase-accumulating oscillator; `Next(hz)` advances by one sample at `hz`.
class Osc {
public:
    enum class Shape { Sine, Square, Saw, Triangle, Pulse25 };
    explicit Osc(Shape shape = Shape::Sine, double phase = 0) : shape(shape), phase(phase) {}
    float Next(double hz);

private:
    Shape shape;
    double phase;  // in cycles, 0..1
};

/// Number of samples for a duration in seconds.
inline size_t Frames(double seconds) {
    return static_cast<size_t>(seconds * kRate + 0.5);
}
/// exp(-t / tau): the decay of struck and exploding things.
double Decay(double t, double tau);
/// Linear attack then exponential release over a note of `length` seconds.
double NoteEnv(double t, double length, double attack, double release);

/// Scales the samples so that the largest magnitude is `peak`.
void Normalize(Samples& s, float peak);
/// Takes out any offset and rumble below 25 Hz (a DC offset wastes headroom and thumps when a
/// clip starts and stops).
void RemoveDc(Samples& s);
/// Scales the samples down (never up) so that their RMS is at most `maxDbfs` (e.g. -12).
void LimitRms(Samples& s, double maxDbfs);
/// Short linear fades at both ends so that one-shots start and end at zero (no clicks).
void FadeEdges(Samples& s, double inSeconds, double outSeconds);
/// Turns a render of (loop length + `overlap` seconds) into a seamless loop of the loop length:
/// the overlap past the end is cross-faded into the start, so the last sample flows into the first.
void MakeLoop(Samples& s, double overlap);
/// Adds `src` × `gain` into `dst` starting at sample `at` (growing `dst` as needed).
void MixInto(Samples& dst, const Samples& src, size_t at, float gain = 1.0f);

/// Writes 16-bit mono PCM at kRate. Returns false (and prints why) on an I/O failure.
bool WriteWav(const std::filesystem::path& file, const Samples& s);

}  // namespace soundgen
