// The hard limiter's gain law: attack ahead of an overload, release along a straight line towards a target.
#pragma once

#include <cstdint>

#include "engine/stages/hard_limiter/peak_staircase.h"

/// The share of the way to the target that a release line covers per sample, before the band's factor.
inline constexpr float kOrvixBaseReleaseRate = 0.000225F;

/// The initial values are those of a reset.
struct OrvixGainCurve {
    float gain = 256.0F;
    float releaseRate = kOrvixBaseReleaseRate;
    float applied = 0.0F;  ///< `gain`, smoothed.
    OrvixGainLine line{};
    /// Samples until the peak that the gain is falling for; the window's length when there is none. At 0 the window
    /// is searched.
    int32_t criticalDistance = 0;
    uint64_t clock = 0;
};

/// The gains of the next `n` samples. `peaks` holds their magnitudes and those of the look-ahead behind them.
void orvixGainCurveRun(OrvixGainCurve* curve, OrvixPeakStaircase* staircase, float target, float releaseFactor,
                       const float* peaks, float* gains, int32_t n);

/// Accounts for `n` samples that went by without a gain.
void orvixGainCurveSkip(OrvixGainCurve* curve, int32_t n);
