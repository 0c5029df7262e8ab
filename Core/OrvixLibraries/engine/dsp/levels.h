// Level measurements over blocks, and decibels. A NaN sample never counts as a peak.
#pragma once

#include <cmath>
#include <cstddef>

/// The largest magnitude; 0 for an empty block.
float orvixPeak(const float* buf, size_t n);

float orvixSumOfSquares(const float* buf, size_t n);

/// out = the larger magnitude of the two channels, which may be the same one.
void orvixLinkedMagnitudes(const float* left, const float* right, float* out, size_t n);

/// Too slow for a loop over samples, as is its inverse.
inline float orvixDbToGain(float db) {
    constexpr float kOctavesPerDb = 0.16609640F;
    return std::exp2(db * kOctavesPerDb);
}

/// Finite for any gain below infinity: 0 gives about -759 dB.
float orvixGainToDb(float gain);
