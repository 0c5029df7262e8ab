// Biquads in series on a pair of channels that share their coefficients.
#pragma once

#include <array>
#include <cstddef>
#include <span>

/// b0, b1, b2, a1n, a2n. A first-order section has b2 = a2n = 0.
using OrvixBiquadCoeffs = std::array<float, 5>;

/// The state of one section: that of `orvixBiquad` for the left channel, then for the right one.
using OrvixStereoBiquadState = std::array<std::array<float, 2>, 2>;

inline constexpr size_t kOrvixMaxStereoBiquads = 4;

/// One to four sections, with the bits of `orvixBiquad` and for about the cost of one call of it. `in` may be `out`.
/// For a single channel, give its buffer twice: it then runs on the left states.
void orvixStereoBiquads(std::span<const OrvixBiquadCoeffs> sections, OrvixStereoBiquadState* states,
                        const float* const* in, float* const* out, size_t n);
