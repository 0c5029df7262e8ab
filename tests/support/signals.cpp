/*
 * Generates test signals and measures levels, differences and frequency content. Measurements add
 * up in double precision although samples are floats, which keeps rounding far below the levels of
 * interest. The two spectral measurements share one single-bin transform and differ in weighting
 * and scale, and the difference measurements end in the peak search, from which they take their
 * handling of samples that are not finite.
 */
#include "support/signals.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>

namespace test {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

/// One bin of the Fourier transform of the signal, each sample weighted by `weight(index)`.
template <typename Weight>
double BinMagnitude(Samples signal, double cyclesPerSample, Weight weight) {
    // Rotating a phasor by a fixed step replaces a sine and cosine per sample. At 0.25 cycles per
    // sample it runs through 1, -i, -1, i.
    const std::complex<double> step = std::polar(1.0, -kTwoPi * cyclesPerSample);
    std::complex<double> phasor = 1.0;
    std::complex<double> sum = 0.0;
    for (size_t i = 0; i < signal.size(); ++i) {
        sum += phasor * (weight(i) * signal[i]);
        phasor *= step;
    }
    return std::abs(sum);
}

}  // namespace

Signal Sine(double hz, double rate, size_t frames, double amplitude) {
    Signal signal(frames);
    for (size_t i = 0; i < frames; ++i) {
        // The phase comes from the index, so no error builds up over long signals. 1000 Hz at a
        // rate of 48000 starts at 0 and peaks at sample 12.
        signal[i] = static_cast<float>(amplitude * std::sin(kTwoPi * hz * static_cast<double>(i) / rate));
    }
    return signal;
}

Signal Noise(size_t frames, double amplitude, uint32_t seed) {
    std::mt19937 generator(seed);
    Signal signal(frames);
    for (float& sample : signal) {
        // The generator's 32-bit output divided by 2^31 lies in [0, 2), so subtracting 1 centres
        // it on zero. The standard fixes the output of mt19937 but not that of its distributions,
        // hence the scaling by hand.
        sample = static_cast<float>(amplitude * (static_cast<double>(generator()) / 0x1p31 - 1.0));
    }
    return signal;
}

Signal Impulse(size_t frames, float amplitude, size_t at) {
    Signal signal(frames);
    // Throws std::out_of_range when `at` is not below `frames`.
    signal.at(at) = amplitude;
    return signal;
}

double ToDb(double gain) {
    // A gain of 0 gives minus infinity, and 0.5 about -6.02 dB.
    return 20.0 * std::log10(gain);
}

double FromDb(double db) {
    return std::pow(10.0, db / 20.0);
}

// Returns a view, so the signal must outlive it. With an odd length the middle sample is included:
// 5 samples give the last 3.
Samples SecondHalf(Samples signal) {
    return signal.subspan(signal.size() / 2);
}

double Rms(Samples signal) {
    double energy = 0.0;
    for (const double sample : signal) {
        energy += sample * sample;
    }
    return std::sqrt(energy / static_cast<double>(signal.size()));
}

double Peak(Samples signal) {
    double peak = 0.0;
    for (const double sample : signal) {
        // Tested explicitly because std::max would let a NaN slip through. Once infinite, the peak
        // stays so.
        peak = std::isfinite(sample) ? std::max(peak, std::abs(sample)) : kInfinity;
    }
    return peak;
}

size_t PeakIndex(Samples signal) {
    const auto quieter = [](float a, float b) { return std::abs(a) < std::abs(b); };
    return static_cast<size_t>(std::max_element(signal.begin(), signal.end(), quieter) - signal.begin());
}

double MaxDifference(Samples a, Samples b) {
    if (a.size() != b.size()) {
        return kInfinity;
    }
    Signal difference(a.size());
    std::transform(a.begin(), a.end(), b.begin(), difference.begin(), std::minus());
    return Peak(difference);
}

// Compares the signal with itself shifted by one: {0, 0.5, -0.5} pairs 0 with 0.5 and 0.5 with
// -0.5, giving 1. Needs at least one sample.
double MaxStep(Samples signal) {
    return MaxDifference(signal.first(signal.size() - 1), signal.subspan(1));
}

double AmplitudeAt(Samples signal, double hz, double rate) {
    const auto length = static_cast<double>(signal.size());
    const auto hann = [length](size_t i) { return 1.0 - std::cos(kTwoPi * static_cast<double>(i) / length); };
    // The window averages 1 and a sine puts half its amplitude in this bin, hence the factor 2.
    // Amplitude 0.5 over 1000 samples sums to about 250, and 2 * 250 / 1000 is 0.5.
    return 2.0 * BinMagnitude(signal, hz / rate, hann) / length;
}

double ResponseDb(Samples impulseResponse, double hz, double rate) {
    return ToDb(BinMagnitude(impulseResponse, hz / rate, [](size_t) { return 1.0; }));
}

Signal Convolve(Samples signal, Samples taps) {
    Signal result(signal.size());
    for (size_t i = 0; i < signal.size(); ++i) {
        double sum = 0.0;
        // Samples before the start count as zero: {1, 2, 3} with taps {1, 1} gives {1, 3, 5}.
        for (size_t k = 0; k < taps.size() && k <= i; ++k) {
            sum += static_cast<double>(taps[k]) * signal[i - k];
        }
        result[i] = static_cast<float>(sum);
    }
    return result;
}

}  // namespace test
