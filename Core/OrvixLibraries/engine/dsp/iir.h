// Single filter sections bound to a coefficient array: the DC cut, and the biquads of the volume-aware EQ.
#pragma once

#include <cstdint>

#include "engine/orvix_results.h"

struct OrvixIirState {
    float s0;  ///< First order: the last input. Biquad: the first accumulator.
    float s1;  ///< First order: the last output. Biquad: the second accumulator.
    /// First order: a1, b0, b1. Biquad: a1, a2, b0, b1, b2. The signs are the denominator's. Not owned, and read on
    /// every call, so the owner may retune a section in place.
    const float* coeffs;
};

/// The DC blocker of every sample rate: unity at the Nyquist frequency, -3 dB near 2.5 Hz at 48000 Hz.
inline constexpr float OrvixDcCutCoeffs[3] = {-0.99966699F, 0.99983352F, -0.99983352F};

uint32_t orvixIirStateSize();

/// Binds the coefficients and clears the state. Refuses a null or misaligned state.
OrvixResult orvixIirInit(OrvixIirState* st, const float* coeffs);

OrvixResult orvixIirReset(OrvixIirState* st);

/// Unbinds the coefficients.
OrvixResult orvixIirDetach(OrvixIirState* st);

/// The first-order and the second-order section; `in` may be `out`.
OrvixResult orvixDcCutProcess(OrvixIirState* st, const float* in, float* out, uint32_t n);
OrvixResult orvixBiquadProcess(OrvixIirState* st, const float* in, float* out, uint32_t n);

/// The same on two channels for the cost of one, with the same bits. No pointer may be null.
void orvixDcCutProcessPair(OrvixIirState* first, OrvixIirState* second, const float* const* in, float* const* out,
                           uint32_t n);
void orvixBiquadProcessPair(OrvixIirState* first, OrvixIirState* second, const float* const* in, float* const* out,
                            uint32_t n);
