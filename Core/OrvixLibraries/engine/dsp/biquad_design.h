// Equaliser sections after R. Bristow-Johnson's "Cookbook formulae for audio EQ biquad filter coefficients".
//
// They are worked out in double precision: a pole at 20 Hz lies within a few float roundings of the unit circle.
// `cosW0` gives the centre or corner frequency and `alpha` the width. At 0 dB the numerator equals the denominator
// bit for bit.
#pragma once

#include <array>

/// b0, b1, b2 and the negated a1, a2.
using OrvixBiquadDesign = std::array<double, 5>;

inline constexpr OrvixBiquadDesign kOrvixFlatBiquad = {1.0, 0.0, 0.0, 0.0, 0.0};

OrvixBiquadDesign orvixDesignPeak(double cosW0, double alpha, double gainDb);
OrvixBiquadDesign orvixDesignLowShelf(double cosW0, double alpha, double gainDb);
OrvixBiquadDesign orvixDesignHighShelf(double cosW0, double alpha, double gainDb);

/// The gain at the frequency whose angle has the cosine `cosW`.
double orvixResponseDb(const OrvixBiquadDesign& design, double cosW);

std::array<float, 5> orvixRoundDesign(const OrvixBiquadDesign& design);
