/*
 * Turns gains, corners and decay times into biquad coefficients, and chooses delay lengths for the
 * feedback network. Filters come by two routes: ambiReverbDesignFilter builds one second-order
 * shelf or high-pass and remembers its design, while ambiReverbDesignAbsorption multiplies two
 * first-order shelves into a single section. Both calculate in double and narrow to float only in
 * setBiquad. For the lengths, the caller multiplies a table entry by its scale, which may come
 * from ambiReverbAutoScale, and passes the result to ambiReverbNearestPrime.
 */
#include "engine/ambi/render/reverb_design.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace {

// All three tables run from 1499 to 3739 in roughly equal ratios, so more lines mean a denser
// network over the same range. They must stay in rising order, because ambiReverbAnalyse takes the
// first length as the shortest.
constexpr uint16_t kLengths4[] = {1499, 2039, 2767, 3739};
constexpr uint16_t kLengths8[] = {1499, 1709, 1949, 2221, 2531, 2887, 3299, 3739};
constexpr uint16_t kLengths16[] = {1499, 1597, 1693, 1801, 1913, 2039, 2161, 2297,
                                   2447, 2593, 2767, 2939, 3121, 3319, 3527, 3739};

constexpr uint32_t kThousandthPrime = 7919;
constexpr float kLineSecondsPerDecayMs = 0.00025F;
constexpr float kLongestScaledDecayMs = 4000;

constexpr double kButterworthQ = 0.70710677;
// These limits are -100 dB and +80 dB. The lower one keeps the gain above zero, which
// firstOrderShelf needs when it divides by the root of the gain.
constexpr double kLeastAbsorptionGain = 1e-5;
constexpr double kGreatestAbsorptionGain = 1e4;

/// Of the sample rate. At and beyond one half the tangent changes its sign and the shelf would be unstable.
constexpr double kHighestCorner = 0.499;

// Stands for c0 + c1 / z + c2 / z^2.
struct Quadratic {
    double c0, c1, c2;
};

// Takes the numerator first, whereas ambiBiquadSet wants the denominator first. The leading
// denominator coefficient is passed on without being divided out.
void setBiquad(AmbiBiquad* biquad, const Quadratic& b, const Quadratic& a) {
    ambiBiquadSet(biquad, static_cast<float>(a.c0), static_cast<float>(a.c1), static_cast<float>(a.c2),
                  static_cast<float>(b.c0), static_cast<float>(b.c1), static_cast<float>(b.c2));
}

void designHighPass(AmbiBiquad* biquad, double w0) {
    const double cosine = std::cos(w0);
    // The usual sin(w0) / (2 * Q) becomes a product here because 1 / (2 * Q) equals Q when Q is
    // 1/sqrt(2). It holds for no other positive Q.
    const double alpha = std::sin(w0) * kButterworthQ;
    setBiquad(biquad, {(1 + cosine) / 2, -(1 + cosine), (1 + cosine) / 2}, {1 + alpha, -2 * cosine, 1 - alpha});
}

/// `side` is 1 for a low shelf and -1 for a high one, which is the same filter mirrored in frequency.
void designShelf(AmbiBiquad* biquad, double w0, const AmbiFilterDesign& design, double side) {
    // Divided by 40 rather than 20, so this is the square root of the shelf's linear gain: 12 dB
    // gives about 2, and the shelf reaches about 4.
    const double a = std::pow(10.0, design.gainDb / 40.0);
    const double cosine = side * std::cos(w0);
    // A slope of 1 cancels the first term and leaves sin(w0) / sqrt(2), whatever the gain.
    const double alpha = std::sin(w0) / 2 * std::sqrt((a + 1 / a) * (1.0 / design.q - 1) + 2);
    const double width = 2 * std::sqrt(a) * alpha;
    const double numerator = (a + 1) - (a - 1) * cosine;
    const double denominator = (a + 1) + (a - 1) * cosine;
    setBiquad(biquad, {a * (numerator + width), side * 2 * a * ((a - 1) - (a + 1) * cosine), a * (numerator - width)},
              {denominator + width, -side * 2 * ((a - 1) + (a + 1) * cosine), denominator - width});
}

double absorptionGain(double db) {
    return std::clamp(std::pow(10.0, db / 20), kLeastAbsorptionGain, kGreatestAbsorptionGain);
}

/// (n0 + n1 / z) / (1 + pole / z).
struct FirstOrderShelf {
    double n0, n1, pole;
};

/// From an all-pass, after Regalia and Mitra; `side` as for designShelf. The gain is halfway, in dB, at the corner.
FirstOrderShelf firstOrderShelf(double relativeCorner, double gain, double side) {
    const double tangent = std::tan(std::numbers::pi * std::min(relativeCorner, kHighestCorner));
    // Shifting the tangent by the root of the gain is what puts the halfway point at the corner.
    // For a low shelf with gain 0.25 and its corner at a quarter of the rate, the tangent is 1, k
    // is 2 and the pole 1/3; n0 is 1/2 and n1 is -1/6, which gives 0.25 at DC and 1 at Nyquist.
    const double k = side > 0 ? tangent / std::sqrt(gain) : tangent * std::sqrt(gain);
    const double pole = (k - 1) / (k + 1);
    const double direct = (gain + 1) / 2;
    const double allPass = side * (gain - 1) / 2;
    return {direct + allPass * pole, direct * pole + allPass, pole};
}

// Reports 0 and 1 as prime, so callers must start from 2 or more.
bool isPrime(uint32_t n) {
    for (uint32_t divisor = 2; divisor * divisor <= n; ++divisor) {
        if (n % divisor == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

void ambiReverbDesignFilter(AmbiDesignedBiquad* filter, const AmbiFilterDesign& design) {
    if (design == filter->design || design.frequency >= design.sampleRate / 2) {
        return;
    }
    // Stored so that a repeated call with the same values returns early above.
    filter->design = design;
    const double w0 = 2 * std::numbers::pi * design.frequency / design.sampleRate;
    if (design.type == AmbiFilterType::kHighPass) {
        designHighPass(&filter->biquad, w0);
    } else if (design.type == AmbiFilterType::kLowShelf) {
        designShelf(&filter->biquad, w0, design, 1);
    } else if (design.type == AmbiFilterType::kHighShelf) {
        designShelf(&filter->biquad, w0, design, -1);
    }
}

void ambiReverbDesignAbsorption(AmbiBiquad* absorption, float rate, float lowGainDb, float lowCorner, float midGainDb,
                                float highCorner, float highGainDb) {
    // Each shelf has unity gain on its far side, so the outer gains are given relative to the
    // middle one, which then scales the whole section. Losses of -2, -3 and -8 dB become shelves
    // of +1 and -5 dB around -3.
    const double mid = absorptionGain(midGainDb);
    const FirstOrderShelf low = firstOrderShelf(double{lowCorner} / rate, absorptionGain(lowGainDb - midGainDb), 1);
    const FirstOrderShelf high = firstOrderShelf(double{highCorner} / rate, absorptionGain(highGainDb - midGainDb), -1);
    setBiquad(absorption, {high.n0 * low.n0 * mid, (high.n0 * low.n1 + high.n1 * low.n0) * mid, high.n1 * low.n1 * mid},
              {1, low.pole + high.pole, low.pole * high.pole});
}

uint32_t ambiReverbNearestPrime(uint32_t samples) {
    const uint32_t n = std::clamp(samples, 2U, kThousandthPrime);
    // Ends at the latest when it reaches 2 going down, so it never tests 1 or 0. For 15 both 13
    // and 17 are two away, and 13 is tried first.
    for (uint32_t distance = 0;; ++distance) {
        for (const uint32_t candidate : {n - distance, n + distance}) {
            if (isPrime(candidate)) {
                return candidate;
            }
        }
    }
}

std::span<const uint16_t> ambiReverbLengthTable(uint32_t lineCount) {
    if (lineCount == std::size(kLengths16)) {
        return kLengths16;
    }
    if (lineCount == std::size(kLengths8)) {
        return kLengths8;
    }
    return kLengths4;
}

float ambiReverbAutoScale(uint32_t lineCount, float rate, float decayMs) {
    if (!(rate > 0)) {
        return 1;
    }
    const auto table = ambiReverbLengthTable(lineCount);
    // Four lines add up to 10044 samples, or 0.209 s at 48000 Hz. A decay of 2000 ms asks for 0.5
    // s, so the scale is about 2.39.
    const float tableSeconds = std::accumulate(table.begin(), table.end(), 0.0F) / rate;
    return kLineSecondsPerDecayMs / tableSeconds * std::min(decayMs, kLongestScaledDecayMs);
}
