// Test signals, and the measurements that tests take of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace test {

using Signal = std::vector<float>;
using Samples = std::span<const float>;

Signal Sine(double hz, double rate, size_t frames, double amplitude = 1.0);

/// Uniform white noise within +-amplitude; a seed gives the same samples on every platform.
Signal Noise(size_t frames, double amplitude = 1.0, uint32_t seed = 1);

Signal Impulse(size_t frames, float amplitude = 1.0F, size_t at = 0);

double ToDb(double gain);
double FromDb(double db);

/// The second half of a signal, where a filter has settled.
Samples SecondHalf(Samples signal);

double Rms(Samples signal);

/// The largest magnitude; infinite when a sample is not finite.
double Peak(Samples signal);

/// Position of the first sample with the largest magnitude.
size_t PeakIndex(Samples signal);

/// The largest difference between two signals; infinite when their lengths differ or a sample is not finite.
double MaxDifference(Samples a, Samples b);

/// The largest step from one sample to the next: a click shows here.
double MaxStep(Samples signal);

/// Amplitude of the steady component at `hz`, through a Hann window: give it at least eight periods.
double AmplitudeAt(Samples signal, double hz, double rate);

/// Gain in dB at `hz` of the filter that has this impulse response.
double ResponseDb(Samples impulseResponse, double hz, double rate);

/// Direct convolution in double precision, cut to the length of the signal.
Signal Convolve(Samples signal, Samples taps);

}  // namespace test
