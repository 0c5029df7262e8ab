// Block filters on coefficient and state arrays that the caller owns. They trust their arguments. Feedback
// coefficients carry their sign folded in (they are added), and states below 1e-15 are zeroed at the end of a call.
#pragma once

#include <cstdint>
#include <span>

inline constexpr int32_t kOrvixBiquadCoeffCount = 5;  ///< b0, b1, b2, a1n, a2n.
inline constexpr int32_t kOrvixBiquadStateCount = 2;  ///< Transposed direct form II.

/// In place; the coefficients are b0, b1, a.
void orvixFirstOrderIir(float* buf, int32_t n, const float coeffs[3], float* state);

/// In place.
void orvixBiquad(float* buf, int32_t n, const float coeffs[5], float state[2]);

/// `sections` biquads in series, in place, then the gain that follows their coefficients. Several times faster than
/// one `orvixBiquad` after the other, with the same bits.
void orvixBiquadCascadeKernel(float* buf, int32_t n, const float* coeffs, float* states, int32_t sections);

/// One filter of a set that runs side by side.
struct OrvixFilterLane {
    const float* in;
    float* out;
    const float* coeffs;
    float* state;
};

/// Unrelated filters, four at a time for about the cost of one, with the bits of `orvixBiquad` or
/// `orvixFirstOrderIir`. Within each four, lanes may share an input and any output may be any input.
void orvixBiquadLanes(std::span<const OrvixFilterLane> lanes, int32_t n);
void orvixFirstOrderIirLanes(std::span<const OrvixFilterLane> lanes, int32_t n);
