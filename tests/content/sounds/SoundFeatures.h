#pragma once
// Measurements of a mono clip taken from its samples: loudness, envelope, spectrum, pitch and
// beat. The sound tests judge the generated clips by these numbers instead of by ear.

#include <cstddef>
#include <vector>

namespace soundcheck {

struct Spectrum {
    int rate = 0;
    int size = 0;               ///< FFT size; bin k is k × rate / size Hz
    std::vector<double> power;  ///< size / 2 + 1 bins, averaged over the frames
    double BinHz(int k) const { return static_cast<double>(k) * rate / size; }
};

double Rms(const std::vector<float>& s, std::size_t from = 0, std::size_t to = static_cast<std::size_t>(-1));
double Peak(const std::vector<float>& s);
double Mean(const std::vector<float>& s);
double Db(double linear);

/// Average power spectrum over Hann-windowed frames of `size` (zero-padded when the clip is shorter).
Spectrum AverageSpectrum(const std::vector<float>& s, int rate, std::size_t from = 0,
                         std::size_t to = static_cast<std::size_t>(-1), int size = 2048);
/// Power-weighted mean frequency between `loHz` and `hiHz`.
double Centroid(const Spectrum& sp, double loHz = 20, double hiHz = 1e9);
/// Geometric over arithmetic mean of the power between the bounds: near 0 for tones, ~0.5+ for noise.
double Flatness(const Spectrum& sp, double loHz, double hiHz);
/// Share of the power between the bounds.
double BandShare(const Spectrum& sp, double loHz, double hiHz);
/// Frequency of the strongest bin between the bounds.
double DominantHz(const Spectrum& sp, double loHz, double hiHz);

/// Spectra of consecutive frames (hop = size / 2), each of its own frame.
std::vector<Spectrum> FrameSpectra(const std::vector<float>& s, int rate, int size = 2048);

/// Strongest normalised autocorrelation of the onset envelope for beat periods between the
/// bounds (seconds): near 1 for a steady beat, low for no rhythm.
double BeatStrength(const std::vector<float>& s, int rate, double minPeriod, double maxPeriod);

}  // namespace soundcheck
