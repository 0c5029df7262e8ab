// What the hard limiter carries from block to block. Initial values are those of a reset.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/stages/hard_limiter/gain_curve.h"
#include "engine/stages/hard_limiter/hard_limiter.h"
#include "engine/stages/hard_limiter/peak_staircase.h"

inline constexpr size_t kOrvixHardLimiterBands = 3;  ///< Low, mid, high.

/// Samples over which the loudness and the anticlip drive are averaged.
inline constexpr int32_t kOrvixHardLimiterLoudnessSpan = 76800;
inline constexpr int32_t kOrvixHardLimiterDriveSpan = 12800;

struct OrvixHardLimiterBandFilters {
    float coeffs[kOrvixHardLimiterBands][5];
};

struct OrvixHardLimiterWindow {
    std::array<std::array<float, kOrvixHardLimiterLatency>, 2> delayLines;
    OrvixPeakStaircase staircase;
};

/// One entry per block.
struct OrvixHardLimiterLevels {
    std::array<float, kOrvixHardLimiterLoudnessSpan / kOrvixHardLimiterMinBlock> meanSquares;
    std::array<float, kOrvixHardLimiterDriveSpan / kOrvixHardLimiterMinBlock> peaks;
};

/// The running sum of the first `length` entries of a ring.
struct OrvixRingSum {
    double sum;
    uint32_t length;
    uint32_t index;
};

struct OrvixHardLimiterBand {
    std::array<float, 2> filter;
    std::array<float, 3> energyShares;  ///< Of the last blocks.
};

struct OrvixHardLimiterState {
    OrvixHardLimiterWindow* window;
    OrvixHardLimiterLevels* levels;
    OrvixRingSum meanSquareSum{};
    OrvixRingSum peakSum{};
    float averagePeak = 1.0F;
    std::array<OrvixHardLimiterBand, kOrvixHardLimiterBands> bands{};
    OrvixGainCurve curve{};
};
