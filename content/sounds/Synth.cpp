/*
 * Turns numbers into sound and finished sound into WAV files. The noise, oscillator and filter
 * objects carry state from one call to the next, so each needs one call per sample, in time order.
 * The envelopes depend on the time alone. The functions on Samples then rework a whole buffer in
 * place, and WriteWav encodes it as 16-bit mono.
 */
#include "content/sounds/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/fileio/AtomicFile.h"

namespace soundgen {

// FNV-1a hash, so a name gives the same seed on every run; the cast to uint8_t keeps it
// independent of whether char is signed.
uint32_t Seed(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

float Noise::Next() {
    return Unit() * 2.0f - 1.0f;
}

// Xorshift step: a zero state would stay zero. The 24 bits kept fit a float exactly, so the result
// never rounds up to 1.
float Noise::Unit() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}

Biquad Biquad::LowPass(double hz, double q) {
    Biquad f;
    f.SetLowPass(hz, q);
    return f;
}

Biquad Biquad::HighPass(double hz, double q) {
    Biquad f;
    const double w = 2 * kPi * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    f.Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    return f;
}

Biquad Biquad::BandPass(double hz, double q) {
    Biquad f;
    f.SetBandPass(hz, q);
    return f;
}

void Biquad::SetLowPass(double hz, double q) {
    // The upper clamp keeps w below pi, so sin(w) and alpha stay positive.
    hz = std::clamp(hz, 10.0, kRate * 0.45);
    const double w = 2 * kPi * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::SetBandPass(double hz, double q) {
    hz = std::clamp(hz, 10.0, kRate * 0.45);
    const double w = 2 * kPi * hz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    Set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

// Dividing by a0 here spares Process that term. The sample history is left alone, so a filter can
// be retuned mid-sound.
void Biquad::Set(double nb0, double nb1, double nb2, double a0, double na1, double na2) {
    b0 = nb0 / a0;
    b1 = nb1 / a0;
    b2 = nb2 / a0;
    a1 = na1 / a0;
    a2 = na2 / a0;
}

float Biquad::Process(float x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return static_cast<float>(y);
}

// Returns the value at the old phase, then advances. Accumulating phase lets hz change between
// calls without a jump in the waveform.
float Osc::Next(double hz) {
    const double p = phase;
    phase += hz / kRate;
    phase -= std::floor(phase);
    switch (shape) {
        case Shape::Sine:
            return static_cast<float>(std::sin(2 * kPi * p));
        case Shape::Square:
            return p < 0.5 ? 1.0f : -1.0f;
        case Shape::Pulse25:
            return p < 0.25 ? 1.0f : -1.0f;
        case Shape::Saw:
            return static_cast<float>(2 * p - 1);
        case Shape::Triangle:
            return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
    }
    return 0;
}

double Decay(double t, double tau) {
    return t < 0 ? 0 : std::exp(-t / tau);
}

// Rises to 1, sags linearly to 0.75 at `length`, then decays; four releases later about 0.014 is
// left.
double NoteEnv(double t, double length, double attack, double release) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    if (t < length) return 1.0 - 0.25 * (t - attack) / std::max(length - attack, 1e-6);
    return 0.75 * std::exp(-(t - length) / release);
}

void Normalize(Samples& s, float peak) {
    float m = 0;
    for (float v : s)
        m = std::max(m, std::fabs(v));
    // Silence has no peak to scale by and would divide by zero.
    if (m <= 0) return;
    const float k = peak / m;
    for (float& v : s)
        v *= k;
}

void RemoveDc(Samples& s) {
    Biquad hp = Biquad::HighPass(25, 0.707);
    for (float& v : s)
        v = hp.Process(v);
}

// Only ever turns down: with a limit of -20 dBFS (0.1), an rms of 0.2 is halved.
void LimitRms(Samples& s, double maxDbfs) {
    if (s.empty()) return;
    double sum = 0;
    for (float v : s)
        sum += static_cast<double>(v) * v;
    const double rms = std::sqrt(sum / static_cast<double>(s.size())), limit = std::pow(10.0, maxDbfs / 20.0);
    if (rms <= limit) return;
    const float k = static_cast<float>(limit / rms);
    for (float& v : s)
        v *= k;
}

void FadeEdges(Samples& s, double inSeconds, double outSeconds) {
    const size_t in = std::min(Frames(inSeconds), s.size()), out = std::min(Frames(outSeconds), s.size());
    for (size_t i = 0; i < in; ++i)
        s[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (size_t i = 0; i < out; ++i)
        s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

// Blends the tail into the start, then cuts it off. With 10 samples and n = 2, s[0] becomes the
// old s[8], which is what followed the new last sample s[7]. Clips of 2n samples or fewer stay
// unchanged.
void MakeLoop(Samples& s, double overlap) {
    const size_t n = Frames(overlap);
    if (n == 0 || s.size() <= 2 * n) return;
    const size_t length = s.size() - n;
    for (size_t i = 0; i < n; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(n);
        s[i] = s[i] * w + s[length + i] * (1.0f - w);
    }
    s.resize(length);
}

void MixInto(Samples& dst, const Samples& src, size_t at, float gain) {
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i)
        dst[at + i] += src[i] * gain;
}

namespace {
// WAV numbers are little-endian, so the low byte goes first on any host.
void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
}  // namespace

bool WriteWav(const std::filesystem::path& file, const Samples& s) {
    const uint32_t dataBytes = static_cast<uint32_t>(s.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // Bytes after this field: 4 for "WAVE", 24 for the format chunk, 8 for the data chunk's
    // header, then the samples.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, kRate);
    Put32(out, kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (float v : s) {
        // Clamping first keeps the result within int16_t: 1.0 gives 32767 and -1.0 gives -32767.
        const long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(q)));
    }
    if (const engine::WriteResult r = engine::WriteFileAtomically(file, out); !r) {
        std::fprintf(stderr, "soundgen: %s\n", r.error.c_str());
        return false;
    }
    return true;
}

}  // namespace soundgen
