// The chain's look-ahead peak limiter: one gain for up to eight channels, and a clip at the ceiling behind it.
#pragma once

#include <array>
#include <cstdint>

#include "engine/orvix_results.h"

inline constexpr int32_t kOrvixPeakLimiterMaxChannels = 8;
inline constexpr int32_t kOrvixPeakLimiterMaxFrames = 1024;
inline constexpr int32_t kOrvixPeakLimiterMinSegment = 32;
inline constexpr int32_t kOrvixPeakLimiterMaxSegment = 128;

/// Lives inside its owner. Start from a value-initialised one, and reset it before the first block.
struct OrvixPeakLimiter {
    float ceiling;
    float threshold;        ///< The envelope level above which the gain is reduced.
    float kneeCeiling;      ///< Where the soft knee folds a second time.
    float headroomDivisor;  ///< Written by the owner: the ceiling is its inverse from the next block on. 0 counts as 1.
    float appliedDivisor;

    /// Per channel: the last segment of the previous block, then the current block.
    std::array<std::array<float, kOrvixPeakLimiterMaxSegment + kOrvixPeakLimiterMaxFrames>,
               kOrvixPeakLimiterMaxChannels>
        delayLine;
    float lastSegmentPeak;
    /// The peak that each output segment of the current block sees: its own or the next one's.
    std::array<float, kOrvixPeakLimiterMaxFrames / kOrvixPeakLimiterMinSegment> segmentPeaks;
    std::array<float, kOrvixPeakLimiterMaxSegment> envelopeRing;  ///< The envelope over the last segment.
    float envelopeSum;

    int32_t segmentLength;  ///< Also the look-ahead, and so the latency.
    int32_t averageLength;
    float attackCoef;
    float slowAttackCoef;
    float releaseCoef;
};

/// The time constants and the look-ahead (32, 64 or 128 samples) for rates up to 48000, 96000 or 192000 Hz.
/// A change of the look-ahead clears the signal history.
OrvixResult orvixPeakLimiterSetRate48k(OrvixPeakLimiter* limiter);
OrvixResult orvixPeakLimiterSetRate96k(OrvixPeakLimiter* limiter);
OrvixResult orvixPeakLimiterSetRate192k(OrvixPeakLimiter* limiter);

/// Clears the signal history, applies the divisor, and goes back to the constants of 48000 Hz.
void orvixPeakLimiterReset(OrvixPeakLimiter* limiter);

/// In place, on 1 to 8 channels. `frames` is a multiple of the segment length and at most 1024.
void orvixPeakLimiterProcess(float* const* buffers, int32_t channels, int32_t frames, OrvixPeakLimiter* limiter);

/// Copies with every sample clamped to +-limit. A NaN becomes -limit.
void orvixPeakLimiterClampCopy(const float* src, float* dst, int32_t n, float limit);
