// The compressor's three-way split. Each Butterworth section runs twice, which makes a Linkwitz-Riley crossover.
#pragma once

#include <array>
#include <cstdint>

#include "engine/dsp/stereo_biquads.h"
#include "engine/orvix_results.h"
#include "engine/orvix_tuning.h"

inline constexpr uint32_t kOrvixDefaultLowCross = 300;
inline constexpr uint32_t kOrvixDefaultMidCross = 2000;

/// The arrays run in the record's order: low-pass 1, high-pass 1, low-pass 2, high-pass 2.
struct OrvixCrossover {
    static constexpr size_t kFilters = 4;

    std::array<OrvixBiquadCoeffs, kFilters> coeffs;
    std::array<std::array<OrvixStereoBiquadState, 2>, kFilters> states;
    bool fromRecord;
};

/// Left and right buffers of the low, the mid and the high band.
using OrvixCrossoverBands = std::array<std::array<float*, 2>, kOrvixMbhlBands>;

/// Designs the default crossovers for the rate, unless those of a record are in use.
void orvixCrossoverSetRate(OrvixCrossover* crossover, uint32_t sampleRate);

/// A record without coefficients, as a fresh tuning has it, selects the defaults.
OrvixResult orvixCrossoverLoad(OrvixCrossover* crossover, const OrvixCrossoverRecord& record, uint32_t sampleRate);

void orvixCrossoverSplit(OrvixCrossover* crossover, const float* const* in, const OrvixCrossoverBands& bands,
                         uint32_t n);
