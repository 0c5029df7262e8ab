// The stereo look-ahead limiter at the end of the multi-band compressor-limiter.
//
// It also lifts the chain's signal from its headroom of 1/256 back to full scale: its gain starts at 256, falls ahead
// of peaks, and returns along straight lines towards `maxGain`. What is still too large afterwards is clipped.
#pragma once

#include <cstdint>

#include "engine/dsp/allocation.h"
#include "engine/orvix_results.h"

inline constexpr int32_t kOrvixHardLimiterLatency = 150;
inline constexpr int32_t kOrvixHardLimiterMinBlock = 64;  ///< The level histories are sized for it.
inline constexpr int32_t kOrvixHardLimiterMaxBlock = 1024;
inline constexpr float kOrvixHardLimiterGainLimit = 2048.0F;

// The default factors on the release speed.
inline constexpr float kOrvixHardLimiterLowRelease = 0.05F;
inline constexpr float kOrvixHardLimiterMidRelease = 0.35F;
inline constexpr float kOrvixHardLimiterHighRelease = 1.0F;

struct OrvixHardLimiterBandFilters;
struct OrvixHardLimiterState;

struct OrvixHardLimiter {
    uint32_t enable;  ///< Set with `orvixSetEnableWord`. At 0 the signal is only delayed, and scaled by `bypassGain`.
    float inputGain;
    float outputGain;
    float bypassGain;  ///< Set with `orvixHpMixSetBypassGain`, which relies on its place.
    int32_t latency;
    float maxGain;
    float lowRelease;  ///< Factors on the release speed, by the band that dominates the signal.
    float midRelease;
    float highRelease;
    uint32_t anticlipEnable;  ///< 0 clips hard at +-1, anything else softly.
    float anticlipLevel;
    const OrvixHardLimiterBandFilters* bandFilters;
    OrvixHardLimiterState* state;
};

uint32_t orvixHardLimiterGetSize();

/// Creates the limiter in `block`, or without one in memory from `alloc`, with the band filters of 48000 Hz.
OrvixResult orvixHardLimiterCreate(OrvixHardLimiter** out, void* block, OrvixAllocFn alloc, void* ctx);

/// Clears the signal state. The smoothed gain stays, so the output fades in only after creation.
OrvixResult orvixHardLimiterReset(OrvixHardLimiter* limiter);

/// Leaves `anticlipEnable` and the band filters alone.
void orvixHardLimiterSetDefaults(OrvixHardLimiter* limiter);

void orvixHardLimiterSelect32k(OrvixHardLimiter* limiter);
void orvixHardLimiterSelect44k(OrvixHardLimiter* limiter);
void orvixHardLimiterSelect48k(OrvixHardLimiter* limiter);

/// Two channels of 64 to 1024 samples; `in` may be `out`. `scratch` holds `latency` + 3n floats once aligned.
OrvixResult orvixHardLimiterProcess(OrvixHardLimiter* limiter, const float* const* in, float* const* out, int32_t n,
                                    void* scratch);

int32_t orvixHardLimiterGetLatency(const OrvixHardLimiter* limiter);
float orvixHardLimiterGetBypassGain(const OrvixHardLimiter* limiter);

void orvixHardLimiterSetAnticlipEnable(OrvixHardLimiter* limiter, uint32_t enable);

/// 0 to 1.
OrvixResult orvixHardLimiterSetAnticlipLevel(OrvixHardLimiter* limiter, float level);

/// 0.001 to 10.
OrvixResult orvixHardLimiterSetLowRelease(OrvixHardLimiter* limiter, float factor);
OrvixResult orvixHardLimiterSetMidRelease(OrvixHardLimiter* limiter, float factor);
OrvixResult orvixHardLimiterSetHighRelease(OrvixHardLimiter* limiter, float factor);

/// 0.001 to 2048.
OrvixResult orvixHardLimiterSetMaxGain(OrvixHardLimiter* limiter, float gain);
