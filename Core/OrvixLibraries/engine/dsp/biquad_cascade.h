// A switchable series of biquads whose coefficients belong to its user.
#pragma once

#include <cstdint>

#include "engine/dsp/allocation.h"
#include "engine/orvix_results.h"

struct OrvixBiquadCascade {
    uint32_t enable;  ///< Set with `orvixSetEnableWord`; 1 after create.
    uint32_t maxOrder;
    uint32_t sections;
    const float* coeffs;  ///< As `orvixBiquadCascadeKernel` takes them. While null, the signal passes unchanged.
    float* states;        ///< Follow this header in its block.
};

uint32_t orvixBiquadCascadeGetSize(int32_t maxOrder);

/// Creates the cascade in `block`, or without one in memory from `alloc`.
OrvixResult orvixBiquadCascadeCreate(OrvixBiquadCascade** out, void* block, OrvixAllocFn alloc, void* ctx,
                                     int32_t maxOrder);

/// Binds (order + 1) / 2 sections and their gain; the array must stay in place. Sections already in use keep their
/// state, so a retuning does not interrupt the filter; added ones start from rest.
OrvixResult orvixBiquadCascadeSetSections(OrvixBiquadCascade* cascade, int32_t order, const float* coeffs);

/// Clears the states of the first (order + 1) / 2 sections.
OrvixResult orvixBiquadCascadeReset(OrvixBiquadCascade* cascade, int32_t order);

void orvixBiquadCascadeProcess(OrvixBiquadCascade* cascade, float* buf, uint32_t n);
