// A direct-form-I biquad in caller memory: its coefficients can change between blocks without a transient.
#pragma once

#include <cstdint>

#include "engine/orvix_results.h"

struct OrvixBiquadDf1 {
    float x1;
    float x2;
    float y1;
    float y2;
    const float* coeffs;  ///< a1, a2, b0, b1, b2, with the denominator's signs. Not owned.
};

uint32_t orvixBiquadDf1GetSize();

/// Binds the coefficients and clears the state. Refuses a null or misaligned object.
OrvixResult orvixBiquadDf1Init(OrvixBiquadDf1* biquad, const float* coeffs);

OrvixResult orvixBiquadDf1Reset(OrvixBiquadDf1* biquad);

/// Keeps the state.
OrvixResult orvixBiquadDf1SetCoeffs(OrvixBiquadDf1* biquad, const float* coeffs);

/// `in` may be `out`.
OrvixResult orvixBiquadDf1Process(OrvixBiquadDf1* biquad, const float* in, float* out, uint32_t n);

/// `orvixBiquadDf1Process` on two channels for the cost of one, with the same bits. No pointer may be null.
void orvixBiquadDf1ProcessPair(OrvixBiquadDf1* first, OrvixBiquadDf1* second, const float* const* in, float* const* out,
                               uint32_t n);
