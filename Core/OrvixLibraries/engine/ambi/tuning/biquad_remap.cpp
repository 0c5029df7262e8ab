#include "engine/ambi/tuning/biquad_remap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace {

using Root = std::complex<double>;
using RootPair = std::array<Root, 2>;

/// An imaginary part below this is taken for rounding.
constexpr double kRealRootTolerance = 1e-6;
constexpr Root kNyquist = -1.0;

struct PolesAndZeros {
    RootPair zeros;
    RootPair poles;
    double gain;
};

/// The finite roots of an analogue numerator or denominator.
struct AnalogueRoots {
    RootPair roots;
    size_t count = 0;
};

/// Of z^2 + c1 z + c2.
RootPair rootsOf(double c1, double c2) {
    const double discriminant = c1 * c1 - 4 * c2;
    const double spread = std::sqrt(std::abs(discriminant));
    if (discriminant >= 0) {
        return {(-c1 - spread) / 2, (-c1 + spread) / 2};
    }
    return {Root{-c1 / 2, spread / 2}, Root{-c1 / 2, -spread / 2}};
}

bool isComplex(const RootPair& pair) {
    return std::abs(2 * pair[0].imag()) >= kRealRootTolerance;
}

/// Writes gain * (1, c1, c2) for the quadratic that has these roots.
void writeQuadratic(const RootPair& pair, double gain, double* out) {
    out[0] = gain;
    out[1] = gain * (isComplex(pair) ? -2 * pair[0].real() : -(pair[0].real() + pair[1].real()));
    out[2] = gain * (isComplex(pair) ? std::norm(pair[0]) : pair[0].real() * pair[1].real());
}

bool isStable(const RootPair& poles) {
    return isComplex(poles) ? std::norm(poles[0]) < 1 : std::abs(poles[0].real()) < 1 && std::abs(poles[1].real()) < 1;
}

bool ambiComplexDivide(Root a, Root b, Root* out) {
    const double norm = std::norm(b);
    if (norm == 0) {
        return false;
    }
    *out = a * std::conj(b) / norm;
    return true;
}

/// s = g (z - 1) / (z + 1). A root at z = -1 goes to infinity and is left out.
AnalogueRoots toAnalogue(const RootPair& digital, double g) {
    AnalogueRoots analogue;
    for (const Root z : digital) {
        if (ambiComplexDivide(g * (z - 1.0), z + 1.0, &analogue.roots[analogue.count])) {
            ++analogue.count;
        }
    }
    return analogue;
}

/// z = (1 + s / g) / (1 - s / g). A root that has no image is dropped from `analogue`; missing roots sit at z = -1.
RootPair toDigital(AnalogueRoots& analogue, double g) {
    RootPair digital{kNyquist, kNyquist};
    AnalogueRoots kept;
    for (size_t i = 0; i < analogue.count; ++i) {
        const Root s = analogue.roots[i];
        if (ambiComplexDivide(1.0 + s / g, 1.0 - s / g, &digital[kept.count])) {
            kept.roots[kept.count++] = s;
        }
    }
    analogue = kept;
    return digital;
}

/// The product of (g - s) over the roots: what the transform with this g does to the gain. A single root is real.
double gainFactor(const AnalogueRoots& analogue, double g) {
    Root product = 1;
    for (size_t i = 0; i < analogue.count; ++i) {
        product *= g - analogue.roots[i];
    }
    return product.real();
}

bool ambiRemapPolesZeros(PolesAndZeros& filter, double inRate, double outRate) {
    const double g1 = 2 * inRate;
    const double g2 = 2 * outRate;
    AnalogueRoots poles = toAnalogue(filter.poles, g1);
    AnalogueRoots zeros = toAnalogue(filter.zeros, g1);
    const double analogueGain = filter.gain * gainFactor(poles, g1) / gainFactor(zeros, g1);

    filter.poles = toDigital(poles, g2);
    filter.zeros = toDigital(zeros, g2);
    filter.gain = analogueGain * gainFactor(zeros, g2) / gainFactor(poles, g2);
    return poles.count == 2 && isStable(filter.poles);
}

}  // namespace

bool ambiBiquadRemap(double section[6], double inRate, double outRate, double out[6]) {
    const double* b = section;
    const double* a = section + 3;
    if (b[0] == 0 || a[0] == 0) {
        return false;
    }
    PolesAndZeros filter{rootsOf(b[1] / b[0], b[2] / b[0]), rootsOf(a[1] / a[0], a[2] / a[0]), b[0] / a[0]};
    const bool stable = ambiRemapPolesZeros(filter, inRate, outRate);

    double* result = out != nullptr ? out : section;
    writeQuadratic(filter.zeros, filter.gain, result);
    writeQuadratic(filter.poles, 1, result + 3);
    return stable && std::all_of(result, result + 6, [](double c) { return std::isfinite(c); });
}
