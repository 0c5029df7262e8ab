// The active EQ of one channel: input gain, FIR, biquad cascade, output gain and a short delay. Disabled, it is the
// bypass gain and the same delay.
#pragma once

#include <array>
#include <cstdint>

#include "engine/dsp/allocation.h"
#include "engine/dsp/biquad_cascade.h"
#include "engine/orvix_params.h"
#include "engine/orvix_results.h"
#include "engine/orvix_tuning.h"

struct OrvixAeqFir;

struct OrvixAeq {
    uint32_t enable = 1;
    float inputGain = 1.0F;
    float outputGain = 1.0F;
    float bypassGain = 1.0F;
    uint16_t delay = 0;
    uint32_t firTaps = 0;  ///< Below 2 the FIR is off.
    uint32_t maxOrder = 0;
    uint32_t maxFirOrder = 0;
    std::array<float, kOrvixMaxAeqDelay> history{};  ///< The `delay` samples that are due next, oldest first.
    OrvixBiquadCascade* cascade = nullptr;
    OrvixAeqFir* fir = nullptr;
};

struct OrvixAeqBiquadSet {
    int32_t order;        ///< 0 keeps the sections that are bound.
    int32_t firOrder;     ///< The FIR's length less one; only checked.
    const float* coeffs;  ///< As `orvixBiquadCascadeSetSections` takes them; must stay in place.
};

/// `config` is the largest biquad order and the largest FIR order. A block has room for a FIR order of 1023.
uint32_t orvixAeqGetSize(const uint32_t config[2]);
uint32_t orvixAeqGetScratchSize();

/// Creates an enabled EQ without filters in `block`, or without one in memory from `alloc`.
OrvixResult orvixAeqCreate(OrvixAeq** out, void* block, OrvixAllocFn alloc, void* ctx, const uint32_t config[2]);

/// Clears the first biquad only: the other sections, the FIR and the delay ring out.
OrvixResult orvixAeqReset(OrvixAeq* aeq);

/// `in` is overwritten and may be `out`. With a FIR, `n` is a multiple of 128.
OrvixResult orvixAeqProcess(OrvixAeq* aeq, float* in, float* out, uint32_t n, void* scratch);

/// Here the value of kOrvixParamAeqCoeffs is an OrvixAeqBiquadSet. Unknown ids answer kOrvixOk and do nothing.
OrvixResult orvixAeqSetParam(OrvixAeq* aeq, OrvixParamId id, const void* value);
OrvixResult orvixAeqGetParam(const OrvixAeq* aeq, OrvixParamId id, void* out);

OrvixResult orvixAeqSetBiquads(OrvixAeq* aeq, const OrvixAeqBiquadSet* biquads);

/// Copies `taps` coefficients, each standing for c / 2^format; fewer than 2 switch the FIR off. They are played as
/// they are, whatever the `rate`.
OrvixResult orvixAeqLoadFir(OrvixAeq* aeq, int32_t taps, uint32_t rate, uint16_t format, const int16_t* coeffs,
                            void* scratch);

/// Unchecked; the EQ delays by kOrvixMaxAeqDelay samples at most.
void orvixAeqSetDelay(OrvixAeq* aeq, uint16_t samples);
uint16_t orvixAeqGetDelay(const OrvixAeq* aeq);

/// Direct setters; they refuse with kOrvixErrCommonRange.
OrvixResult orvixAeqSetEnable(OrvixAeq* aeq, uint32_t enable);
OrvixResult orvixAeqSetInputGain(OrvixAeq* aeq, int16_t q15);
OrvixResult orvixAeqSetOutputGain(OrvixAeq* aeq, int16_t q15);
OrvixResult orvixAeqSetBypassGain(OrvixAeq* aeq, int16_t q15);

uint16_t orvixAeqGetInputGainQ15(const OrvixAeq* aeq);
uint16_t orvixAeqGetOutputGainQ15(const OrvixAeq* aeq);
uint16_t orvixAeqGetBypassGainQ15(const OrvixAeq* aeq);
