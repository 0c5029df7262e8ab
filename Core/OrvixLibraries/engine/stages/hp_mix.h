// The filter of the DE stage: a signal plus its high-passed copy (first order, 723 Hz, +6 dB at the top).
#pragma once

#include <cstdint>

#include "engine/dsp/allocation.h"
#include "engine/orvix_results.h"

struct OrvixHpMix {
    uint32_t enable = 1;            ///< Set with `orvixSetEnableWord`.
    float inputGain = 0.5F;         ///< Ahead of the split into dry and wet.
    float mixGain = 1.0F;           ///< On their sum.
    float bypassGain = 0.707F;      ///< All that is applied while disabled.
    float wetGain = 0.4F;           ///< On the high-passed copy.
    const float* coeffs = nullptr;  ///< Until a rate is selected there is no wet signal.
    float state = 0.0F;
};

uint32_t orvixHpMixGetSize();

/// Creates the filter in `block`, or without one in memory from `alloc`.
OrvixResult orvixHpMixCreate(OrvixHpMix** out, void* block, OrvixAllocFn alloc, void* ctx);

OrvixResult orvixHpMixReset(OrvixHpMix* mix);

/// Each binds the high-pass of a rate family and clears the state.
OrvixResult orvixHpMixSelect32k(OrvixHpMix* mix);
OrvixResult orvixHpMixSelect44k(OrvixHpMix* mix);
OrvixResult orvixHpMixSelect48k(OrvixHpMix* mix);

/// Gains run from 0 to 1; others are refused with kOrvixErrCommonRange.
OrvixResult orvixHpMixSetInputGain(OrvixHpMix* mix, float gain);
OrvixResult orvixHpMixSetMixGain(OrvixHpMix* mix, float gain);
OrvixResult orvixHpMixSetWetGain(OrvixHpMix* mix, int16_t q15);

/// Also serves the hard limiter, whose bypass gain lies in the same place.
OrvixResult orvixHpMixSetBypassGain(void* stage, float gain);

/// In place. `scratch` holds `n` floats from its first aligned address.
void orvixHpMixProcess(OrvixHpMix* mix, float* buf, uint32_t n, void* scratch);
