/*
 * Turns a clip's float samples into loudness, spectral and rhythm numbers. Spectra are built by
 * cutting the samples into half-overlapping windowed frames, transforming each in place and adding
 * up squared magnitudes. The frequency measures then read such a spectrum through one shared bin
 * walk that leaves out bin 0, so a constant offset never counts. The beat measure works on the
 * samples directly, through their RMS level per hop. No state is kept between calls.
 */
#include "tests/content/sounds/SoundFeatures.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace soundcheck {
namespace {

constexpr double kPi = 3.14159265358979323846;

// In-place radix-2 transform, unscaled. The length must be a power of two, since the reordering
// and the doubling passes both rely on halving it evenly.
void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Bit-reversal order: j counts with its carry running from the top bit down, so for n = 8, i =
    // 1 pairs with j = 4. Swapping only when i < j keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * kPi / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

/// Adds the power spectrum of the frame starting at `at` into `power`.
void AddFrame(const std::vector<float>& s, size_t at, size_t end, int size, std::vector<double>& power) {
    // Sized to the full frame, while power takes just size / 2 + 1 bins: for real input the upper
    // half mirrors the lower.
    std::vector<std::complex<double>> a(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i) {
        const size_t k = at + static_cast<size_t>(i);
        const double w = 0.5 - 0.5 * std::cos(2 * kPi * i / (size - 1));
        // Samples at or past end count as zero, so a frame may overhang the range.
        a[static_cast<size_t>(i)] = k < end ? s[k] * w : 0.0;
    }
    Fft(a);
    for (size_t k = 0; k < power.size(); ++k)
        power[k] += std::norm(a[k]);
}

template <class Fn>
void ForBins(const Spectrum& sp, double loHz, double hiHz, Fn&& fn) {
    for (int k = 1; k < static_cast<int>(sp.power.size()); ++k) {
        const double hz = sp.BinHz(k);
        if (hz >= loHz && hz <= hiHz) fn(k, hz, sp.power[static_cast<size_t>(k)]);
    }
}

}  // namespace

double Rms(const std::vector<float>& s, size_t from, size_t to) {
    to = std::min(to, s.size());
    // An empty range gives 0 instead of dividing by zero.
    if (from >= to) return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

double Peak(const std::vector<float>& s) {
    double m = 0;
    for (float v : s)
        m = std::max(m, static_cast<double>(std::fabs(v)));
    return m;
}

double Mean(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s)
        sum += v;
    return s.empty() ? 0 : sum / static_cast<double>(s.size());
}

double Db(double linear) {
    // The floor makes silence -180 dB rather than minus infinity.
    return 20 * std::log10(std::max(linear, 1e-9));
}

Spectrum AverageSpectrum(const std::vector<float>& s, int rate, size_t from, size_t to, int size) {
    to = std::min(to, s.size());
    Spectrum sp{rate, size, std::vector<double>(static_cast<size_t>(size / 2 + 1), 0.0)};
    int frames = 0;
    // Frames start until the range runs out: 5000 samples at size 2048 give five, the last two
    // zero-padded. An empty range gives an all-zero spectrum.
    for (size_t at = from; at < to; at += static_cast<size_t>(size / 2), ++frames)
        AddFrame(s, at, to, size, sp.power);
    for (double& p : sp.power)
        p /= std::max(frames, 1);
    return sp;
}

std::vector<Spectrum> FrameSpectra(const std::vector<float>& s, int rate, int size) {
    std::vector<Spectrum> out;
    // Only whole frames here: the same 5000 samples give three, and a clip shorter than size gives
    // none.
    for (size_t at = 0; at + static_cast<size_t>(size) <= s.size(); at += static_cast<size_t>(size / 2)) {
        Spectrum sp{rate, size, std::vector<double>(static_cast<size_t>(size / 2 + 1), 0.0)};
        AddFrame(s, at, s.size(), size, sp.power);
        out.push_back(std::move(sp));
    }
    return out;
}

double Centroid(const Spectrum& sp, double loHz, double hiHz) {
    double num = 0, den = 0;
    ForBins(sp, loHz, hiHz, [&](int, double hz, double p) {
        num += hz * p;
        den += p;
    });
    return den > 0 ? num / den : 0;
}

double Flatness(const Spectrum& sp, double loHz, double hiHz) {
    double logSum = 0, sum = 0;
    int n = 0;
    ForBins(sp, loHz, hiHz, [&](int, double, double p) {
        // The tiny offset keeps the logarithm finite for an empty bin. Powers 1 and 4 give 2 / 2.5
        // = 0.8.
        logSum += std::log(p + 1e-20);
        sum += p;
        ++n;
    });
    return n && sum > 0 ? std::exp(logSum / n) / (sum / n) : 0;
}

double BandShare(const Spectrum& sp, double loHz, double hiHz) {
    double band = 0, all = 0;
    ForBins(sp, 0, 1e9, [&](int, double hz, double p) {
        all += p;
        if (hz >= loHz && hz <= hiHz) band += p;
    });
    return all > 0 ? band / all : 0;
}

double DominantHz(const Spectrum& sp, double loHz, double hiHz) {
    // Starting below zero lets a silent band report its lowest bin; 0 means no bin lay within the
    // bounds.
    double best = -1, bestHz = 0;
    ForBins(sp, loHz, hiHz, [&](int, double hz, double p) {
        if (p > best) best = p, bestHz = hz;
    });
    return bestHz;
}

double BeatStrength(const std::vector<float>& s, int rate, double minPeriod, double maxPeriod) {
    // Onset envelope: the rise of energy from one 10 ms hop to the next.
    const size_t hop = static_cast<size_t>(rate / 100);
    std::vector<double> energy, onset;
    for (size_t at = 0; at + hop <= s.size(); at += hop)
        energy.push_back(Rms(s, at, at + hop));
    for (size_t i = 1; i < energy.size(); ++i)
        onset.push_back(std::max(0.0, energy[i] - energy[i - 1]));
    double mean = 0;
    for (double v : onset)
        mean += v;
    mean /= std::max<size_t>(onset.size(), 1);
    // Without removing the mean, the onsets' constant level would correlate at every lag.
    for (double& v : onset)
        v -= mean;
    double zero = 0;
    for (double v : onset)
        zero += v * v;
    double best = 0;
    // Lags count 10 ms hops, so 0.5 s is lag 50.
    for (size_t lag = static_cast<size_t>(minPeriod * 100); lag <= static_cast<size_t>(maxPeriod * 100);
         ++lag) {
        double c = 0;
        for (size_t i = 0; i + lag < onset.size(); ++i)
            c += onset[i] * onset[i + lag];
        // Dividing by the lag 0 sum, while longer lags have fewer pairs, keeps even a perfect beat
        // somewhat under 1.
        best = std::max(best, zero > 0 ? c / zero : 0);
    }
    return best;
}

}  // namespace soundcheck
