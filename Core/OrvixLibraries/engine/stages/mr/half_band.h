// Polyphase IIR half-band filters: two all-pass branches at half the rate, whose sum and difference are the two bands.
#pragma once

#include <array>
#include <cstdint>

/// A cascade of two or three sections (c + 1/z) / (1 + c/z).
struct OrvixAllPassRecord {
    uint32_t sections;
    std::array<float, 3> c;
};

struct OrvixHalfBandDesign {
    OrvixAllPassRecord a;
    OrvixAllPassRecord b;
};

/// The last input of a branch, then the last output of each section.
using OrvixAllPassState = std::array<float, 4>;

struct OrvixHalfBand {
    const OrvixHalfBandDesign* design;
    OrvixAllPassState a;
    OrvixAllPassState b;
};

/// Splits 2 * `n` samples into two bands of `n`. `hold` carries the last input sample to the next call; `low` may be
/// `in`.
void orvixHalfBandSplit(OrvixHalfBand* filter, float* hold, const float* in, float* low, float* high, int32_t n);

/// Joins two bands of `n` samples, the high one scaled, into 2 * `n` samples clamped to +-1. `out` overlaps neither.
void orvixHalfBandMerge(OrvixHalfBand* filter, const float* low, const float* high, float highGain, float* out,
                        int32_t n);
