// One band of the compressor: a held peak level, a static curve, two smoothers and 128 samples of look-ahead.
#pragma once

#include <array>
#include <cstdint>

#include "engine/orvix_results.h"

inline constexpr uint32_t kOrvixCompSegment = 32;  ///< Samples per gain update.
inline constexpr uint32_t kOrvixCompLatency = 128;
inline constexpr uint32_t kOrvixCompMaxWindow = 150;

/// A one-pole gain smoother.
struct OrvixGainSmoother {
    float hysteresis;  ///< A gain below this share of the last one counts as an attack.
    float attack;
    float release;
};

inline float orvixSmoothGain(const OrvixGainSmoother& smoother, float previous, float gain) {
    const float coefficient = previous * smoother.hysteresis > gain ? smoother.attack : smoother.release;
    return (1.0F - coefficient) * previous + coefficient * gain;
}

struct OrvixCompCurvePoint {
    float inDb;
    float outDb;
};

struct OrvixCompBandParams {
    std::array<OrvixCompCurvePoint, 2> curve;  ///< The gain is constant outside these two points.
    std::array<OrvixGainSmoother, 2> smoothers;
};

struct OrvixCompBandState {
    uint32_t index;
    uint32_t window;  ///< Segments for which the detector holds a peak.
    std::array<float, kOrvixCompMaxWindow> peaks;
    std::array<float, 2> smoothed = {1.0F, 1.0F};
    float applied = 1.0F;
    std::array<std::array<float, kOrvixCompLatency>, 2> delay;
    uint32_t position;
};

/// Threshold and make-up are linear; the ratio is at least 1.
void orvixCompBandSetCurve(OrvixCompBandParams* params, float threshold, float ratio, float makeup);

void orvixCompBandSetTimes(OrvixCompBandParams* params, uint32_t sampleRate, float attackMs, float decayMs);

/// Empties the level detector, and lets it hold a peak for half a period of `lowestHz`.
void orvixCompBandInitDetector(OrvixCompBandState* state, uint32_t sampleRate, uint32_t lowestHz);

/// Clears the signal state and keeps the detector's window.
void orvixCompBandReset(OrvixCompBandState* state);

/// One gain for one or two channels; `n` is a positive multiple of 32, and `in` may be `out`. The rate is already
/// part of the parameters and the window.
OrvixResult orvixCompBandProcess(OrvixCompBandState* state, const OrvixCompBandParams* params, const float* const* in,
                                 float* const* out, uint32_t sampleRate, uint32_t n, uint32_t channels);
