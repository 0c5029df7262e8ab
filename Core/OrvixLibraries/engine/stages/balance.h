// The left-right balance: a positive value turns the left channel down along a cosine, a negative one the right.
#pragma once

#include <cstdint>

#include "engine/orvix_results.h"

/// Values run from minus this to this, where one side is silent. Those beyond count as the nearer end.
inline constexpr int32_t kOrvixMaxBalance = 10;

struct OrvixBalance {
    uint32_t rampLength;  ///< Samples.
    int32_t value;
    int32_t remaining;  ///< Samples left of the running ramp.
    float invRamp;
    float gain[2];
    float rampStep[2];
    float target[2];
};

void orvixBalanceInit(OrvixBalance* balance, int32_t value, uint32_t rampLength);

/// Takes effect at once, and ends a running ramp.
void orvixBalanceSet(OrvixBalance* balance, int32_t value);

/// For the ramps that start from now on.
void orvixBalanceSetRampLength(OrvixBalance* balance, uint32_t samples);

/// One or two channels; `dst` may be `src`. A `value` other than the stage's own starts a ramp towards it.
OrvixResult orvixChainBalance(OrvixBalance* balance, float* const* src, float* const* dst, int32_t frames,
                              int32_t channels, int32_t value);
