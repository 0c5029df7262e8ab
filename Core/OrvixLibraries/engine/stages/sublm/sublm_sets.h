// The filters of the bass enhancement for one speaker size: built in for twelve sizes, or read from the host's record.
#pragma once

#include <array>
#include <cstdint>

#include "engine/orvix_tuning.h"

/// Both with their feedback terms negated, as `orvixFirstOrderIir` and `orvixBiquad` take them.
using OrvixSublmFirstOrder = std::array<float, 3>;
using OrvixSublmBiquad = std::array<float, 5>;

/// A filter of any order: `odd` once when the order is odd, then `section` order / 2 times.
struct OrvixSublmFilter {
    OrvixSublmFirstOrder odd;
    OrvixSublmBiquad section;
};

struct OrvixSublmCoefficientSet {
    OrvixSublmFilter lowPass;    ///< Behind the harmonic generator.
    OrvixSublmFilter highPass;   ///< On the outputs.
    OrvixSublmFilter preFilter;  ///< Ahead of the harmonic generator.
    OrvixSublmFilter spare;
    /// Of these three only frequency and width count: their gains follow the level.
    OrvixSublmBiquad boost1;
    OrvixSublmBiquad boost2;
    OrvixSublmFirstOrder shelf;
    float cutoffHz;
    float level;
    float hpRatio;
    float mixWeight;
    float extendedBass;
    float customCutoff;
    float lastValue;
};
static_assert(sizeof(OrvixSublmCoefficientSet) == 52 * sizeof(float));

using OrvixSublmRateSets = std::array<OrvixSublmCoefficientSet, kOrvixSublmCustomSize>;

/// The sets for 32000, 44100 or 48000 Hz, designed once per process.
const OrvixSublmRateSets& orvixSublmBuiltInSets(uint32_t sampleRate);

/// False, with `out` untouched, when a shift word is 32 or more.
bool orvixSublmConvertBlob(const OrvixSublmFilterBlob& blob, OrvixSublmCoefficientSet* out);
