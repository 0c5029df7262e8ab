/*
 * Supplies the coefficient sets from two sources. Built-in sets are designed from a speaker's
 * cut-off: a formula gives the resonance, and the corners and widths, apart from the pre-filter's,
 * are multiples of it. The sets of a rate are designed on first use and kept from then on. A
 * host's blob is converted from fixed point into a set of the same layout, all or nothing.
 */
#include "engine/stages/sublm/sublm_sets.h"

#include <cmath>
#include <numbers>

#include "engine/dsp/butterworth.h"
#include "engine/dsp/fixed_point.h"
#include "engine/stages/sublm/sublm_tuning.h"

namespace {

struct SpeakerSize {
    float cutoffHz;
    double boostWidth;  ///< Relative to the speaker's resonance.
};
// The sets come out in this order, so a size has the same index here and in `OrvixSublmRateSets`.
constexpr std::array<SpeakerSize, kOrvixSublmCustomSize> kSizes = {{
    {40, 0.85},
    {60, 2.1},
    {80, 2.1},
    {100, 2.1},
    {120, 2.1},
    {150, 1.2},
    {200, 1.2},
    {250, 1.35},
    {300, 1.35},
    {400, 1.55},
    {500, 1.7},
    {600, 1.7},
}};

// The settings that the sets are drawn at, and that they report.
constexpr float kLevel = 1.3335214F;
constexpr float kHpRatio = 0.5F;
constexpr float kMixWeight = 0.8F;
constexpr float kExtendedBass = 5.55556F;
constexpr float kPreFilterHz = 500.0F;
constexpr double kBoostGain = kLevel * 1.2877009 * 1.5;

// Frequencies as multiples of the resonance. Boosts and shelf lie where the host's design for a custom size puts them.
constexpr double kLowPassCorner = 1.95857;
constexpr double kShelfCorner = 1.5;

struct BoostShape {
    double centre;
    double width;
};
constexpr BoostShape kBoost1 = {0.8624, 1.0125};
constexpr BoostShape kBoost2 = {1.3475, 0.95625};

/// Where the filters take the speaker to resonate: somewhat below its cut-off.
double resonanceHz(double cutoffHz) {
    // 100 Hz gives about 77 Hz and 600 Hz about 562 Hz; the result stays below the cut-off up to
    // about 792 Hz.
    return cutoffHz * (0.7368902 + 0.00033211955 * cutoffHz);
}

/// First order, with one gain at 0 Hz and another at half the rate.
OrvixSublmFirstOrder designShelf(double lowGain, double highGain, double hz, double rate) {
    const double t = orvixPrewarp(hz, rate);
    // The first two terms' sum over 1 minus the third is `lowGain`, and their difference over 1
    // plus the third is `highGain`. Gains of 1 and 0 therefore make a low-pass, and 0 and 1 a
    // high-pass.
    return {static_cast<float>((lowGain * t + highGain) / (1.0 + t)),
            static_cast<float>((lowGain * t - highGain) / (1.0 + t)), static_cast<float>((1.0 - t) / (1.0 + t))};
}

OrvixSublmFilter designLowPass(double hz, double rate) {
    return {designShelf(1.0, 0.0, hz, rate), orvixButterworthSection(OrvixPassBand::kLow, hz, rate)};
}

OrvixSublmFilter designHighPass(double hz, double rate) {
    return {designShelf(0.0, 1.0, hz, rate), orvixButterworthSection(OrvixPassBand::kHigh, hz, rate)};
}

OrvixSublmBiquad designBoost(const BoostShape& shape, const SpeakerSize& size, double rate) {
    const double resonance = resonanceHz(size.cutoffHz);
    // For the 100 Hz size the first boost is about 164 Hz wide and centred near 66 Hz.
    const double k = orvixPrewarp(shape.width * size.boostWidth * resonance, rate);
    const double c = std::cos(2.0 * std::numbers::pi * shape.centre * resonance / rate);
    const double m = 1.0 / (1.0 + k);
    const auto b1 = static_cast<float>(-2.0 * m * c);
    // A peaking filter: the gain is `kBoostGain` at the centre, and 1 at 0 Hz and at half the
    // rate. Both sides share the middle term, negated for the feedback.
    return {static_cast<float>((1.0 + k * kBoostGain) * m), b1, static_cast<float>((1.0 - k * kBoostGain) * m), -b1,
            static_cast<float>((k - 1.0) * m)};
}

OrvixSublmCoefficientSet designSet(const SpeakerSize& size, double rate) {
    const double resonance = resonanceHz(size.cutoffHz);
    // The spare filter passes a signal unchanged. For the 100 Hz size the shelf rises from 1 at 0
    // Hz to about 2.64 at half the rate.
    return {
        .lowPass = designLowPass(kLowPassCorner * resonance, rate),
        .highPass = designHighPass(kHpRatio * resonance, rate),
        .preFilter = designLowPass(kPreFilterHz, rate),
        .spare = {{1.0F}, {1.0F}},
        .boost1 = designBoost(kBoost1, size, rate),
        .boost2 = designBoost(kBoost2, size, rate),
        .shelf = designShelf(1.0, orvixSublmMakeup(kLevel, size.cutoffHz), kShelfCorner * resonance, rate),
        .cutoffHz = size.cutoffHz,
        .level = kLevel,
        .hpRatio = kHpRatio,
        .mixWeight = kMixWeight,
        .extendedBass = kExtendedBass,
        .customCutoff = kPreFilterHz,
        .lastValue = -1.0F,
    };
}

template <uint32_t kRate>
const OrvixSublmRateSets& setsFor() {
    // Each rate has its own copy, designed by the first call for it, which bears the cost of all
    // twelve designs; the language makes concurrent first calls wait.
    static const OrvixSublmRateSets kSets = [] {
        OrvixSublmRateSets sets;
        for (size_t size = 0; size < sets.size(); ++size) {
            sets[size] = designSet(kSizes[size], kRate);
        }
        return sets;
    }();
    return kSets;
}

bool convertFilter(const OrvixFixedFirstOrder& odd, const OrvixFixedSection& section, OrvixSublmFilter& filter) {
    return orvixConvertGroup(odd, filter.odd.data()) && orvixConvertGroup(section, filter.section.data());
}

}  // namespace

const OrvixSublmRateSets& orvixSublmBuiltInSets(uint32_t sampleRate) {
    if (sampleRate == 32000) {
        return setsFor<32000>();
    }
    // A rate other than the three named gets the sets for 48000 Hz.
    return sampleRate == 44100 ? setsFor<44100>() : setsFor<48000>();
}

bool orvixSublmConvertBlob(const OrvixSublmFilterBlob& blob, OrvixSublmCoefficientSet* out) {
    // Unity is 2^22 - 1 here, so 4194303 becomes exactly 1.
    constexpr float kUnityQ22 = 4194303.0F;
    OrvixSublmCoefficientSet set{
        .cutoffHz = static_cast<float>(blob.cutoffHz),
        .level = orvixFromQ31(blob.level),
        .hpRatio = orvixFromQ31(blob.hpRatio),
        .mixWeight = orvixFromQ31(blob.mixWeight),
        .extendedBass = static_cast<float>(blob.extendedBass) / kUnityQ22,
        .customCutoff = static_cast<float>(blob.customCutoff),
        .lastValue = static_cast<float>(blob.lastValue),
    };
    // Conversion stops at the first group that fails, which can leave `set` half filled; hence the
    // local copy, handed over only when complete.
    const bool converted =
        convertFilter(blob.lowPassOdd, blob.lowPass, set.lowPass) &&
        convertFilter(blob.highPassOdd, blob.highPass, set.highPass) &&
        convertFilter(blob.preFilterOdd, blob.preFilter, set.preFilter) &&
        convertFilter(blob.spareOdd, blob.spare, set.spare) && orvixConvertGroup(blob.boost1, set.boost1.data()) &&
        orvixConvertGroup(blob.boost2, set.boost2.data()) && orvixConvertGroup(blob.shelf, set.shelf.data());
    if (converted) {
        *out = set;
    }
    return converted;
}
