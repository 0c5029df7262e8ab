/*
 * Turns a frequency, width and gain into normalised biquad coefficients, evaluates their response,
 * and narrows them to float as the last step. The shelves share one set of formulas.
 */
#include "engine/dsp/biquad_design.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

/// The square root of the linear gain.
double amplitudeOf(double gainDb) {
    // Divides by 40, not 20, because the designs apply this factor twice, once in the zeros and
    // once in the poles. The branch makes 0 dB exactly 1.
    return gainDb == 0.0 ? 1.0 : std::pow(10.0, gainDb / 40.0);
}

OrvixBiquadDesign normalise(double b0, double b1, double b2, double a0, double a1, double a2) {
    // The feedback terms change sign here, so a filter adds them.
    return {b0 / a0, b1 / a0, b2 / a0, -a1 / a0, -a2 / a0};
}

}  // namespace

OrvixBiquadDesign orvixDesignPeak(double cosW0, double alpha, double gainDb) {
    const double a = amplitudeOf(gainDb);
    return normalise(1.0 + alpha * a, -2.0 * cosW0, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * cosW0, 1.0 - alpha / a);
}

OrvixBiquadDesign orvixDesignLowShelf(double cosW0, double alpha, double gainDb) {
    const double a = amplitudeOf(gainDb);
    const double slope = 2.0 * std::sqrt(a) * alpha;
    const double zeros = (a + 1.0) - (a - 1.0) * cosW0;
    const double poles = (a + 1.0) + (a - 1.0) * cosW0;
    return normalise(a * (zeros + slope), 2.0 * a * ((a - 1.0) - (a + 1.0) * cosW0), a * (zeros - slope), poles + slope,
                     -2.0 * ((a - 1.0) + (a + 1.0) * cosW0), poles - slope);
}

OrvixBiquadDesign orvixDesignHighShelf(double cosW0, double alpha, double gainDb) {
    // The low shelf mirrored about a quarter of the rate, that is with -z for z.
    const auto [b0, b1, b2, a1n, a2n] = orvixDesignLowShelf(-cosW0, alpha, gainDb);
    // Replacing z by -z flips only the odd powers, b1 and a1.
    return {b0, -b1, b2, -a1n, a2n};
}

double orvixResponseDb(const OrvixBiquadDesign& design, double cosW) {
    const auto& [b0, b1, b2, a1n, a2n] = design;
    // One sample of delay, cos - i sin. `cosW` must lie within -1..1 for the root to be real.
    const std::complex<double> delay(cosW, -std::sqrt(1.0 - cosW * cosW));
    // std::norm is the squared magnitude, hence 10 and not 20. The denominator subtracts because
    // a1 and a2 are stored negated.
    return 10.0 * std::log10(std::norm(b0 + (b1 + b2 * delay) * delay) / std::norm(1.0 - (a1n + a2n * delay) * delay));
}

std::array<float, 5> orvixRoundDesign(const OrvixBiquadDesign& design) {
    std::array<float, 5> coeffs;
    std::copy(design.begin(), design.end(), coeffs.begin());
    return coeffs;
}
