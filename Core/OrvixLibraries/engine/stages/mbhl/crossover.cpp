/*
 * Splits a stereo signal into three bands with two low-pass and high-pass pairs in series. The
 * coefficients come from a tuning record or from a Butterworth design for the current rate, and
 * one flag keeps a rate change from replacing those of a record. Loading or redesigning leaves the
 * filter states as they are.
 */
#include "engine/stages/mbhl/crossover.h"

#include "engine/dsp/butterworth.h"
#include "engine/dsp/fixed_point.h"

namespace {

enum Filter { kLowPass1, kHighPass1, kLowPass2, kHighPass2 };

/// Stands in until the stage is given a rate.
constexpr uint32_t kFallbackRate = 48000;

void runTwice(OrvixCrossover& crossover, Filter filter, const float* const* in, float* const* out, uint32_t n) {
    const std::array sections = {crossover.coeffs[filter], crossover.coeffs[filter]};
    orvixStereoBiquads(sections, crossover.states[filter].data(), in, out, n);
}

}  // namespace

void orvixCrossoverSetRate(OrvixCrossover* crossover, uint32_t sampleRate) {
    if (crossover->fromRecord) {
        return;
    }
    const uint32_t rate = sampleRate != 0 ? sampleRate : kFallbackRate;
    crossover->coeffs = {
        orvixButterworthSection(OrvixPassBand::kLow, kOrvixDefaultLowCross, rate),
        orvixButterworthSection(OrvixPassBand::kHigh, kOrvixDefaultLowCross, rate),
        orvixButterworthSection(OrvixPassBand::kLow, kOrvixDefaultMidCross, rate),
        orvixButterworthSection(OrvixPassBand::kHigh, kOrvixDefaultMidCross, rate),
    };
}

OrvixResult orvixCrossoverLoad(OrvixCrossover* crossover, const OrvixCrossoverRecord& record, uint32_t sampleRate) {
    using Coeffs = decltype(crossover->coeffs);
    // Converted into a local first, so a refused record leaves the coefficients in use untouched.
    Coeffs coeffs{};
    if (!orvixConvertGroup(record.lowPass1, coeffs[kLowPass1].data()) ||
        !orvixConvertGroup(record.highPass1, coeffs[kHighPass1].data()) ||
        !orvixConvertGroup(record.lowPass2, coeffs[kLowPass2].data()) ||
        !orvixConvertGroup(record.highPass2, coeffs[kHighPass2].data())) {
        return kOrvixErrArgument;
    }
    crossover->coeffs = coeffs;
    // An all-zero set clears the flag, and the call below then replaces the zeros with the default
    // design.
    crossover->fromRecord = coeffs != Coeffs{};
    orvixCrossoverSetRate(crossover, sampleRate);
    return kOrvixOk;
}

void orvixCrossoverSplit(OrvixCrossover* crossover, const float* const* in, const OrvixCrossoverBands& bands,
                         uint32_t n) {
    const auto& [low, mid, high] = bands;
    runTwice(*crossover, kLowPass1, in, low.data(), n);
    // The high buffer first carries everything above the low crossover. The mid band has to be
    // taken from it before the last filter overwrites it in place.
    runTwice(*crossover, kHighPass1, in, high.data(), n);
    runTwice(*crossover, kLowPass2, high.data(), mid.data(), n);
    runTwice(*crossover, kHighPass2, high.data(), high.data(), n);
}
