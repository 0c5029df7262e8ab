// Butterworth filters by the bilinear transform, in the fixed-point form that the engine and the DSPs load.
//
// A fixed-point section is the six words {shift, B0, B1, B2, C1, C2} and a gain the two words {shift, G}; each stands
// for word / 2^(32 - shift). Every design answers kDesignOk, or kDesignRefused with its output untouched.
#pragma once

#include "qor-orvix-util/filter_design/cascade.h"

constexpr int32_t kButterworthLowPass = 0;
constexpr int32_t kButterworthHighPass = 1;

/// The low-pass section, then the high-pass section.
constexpr size_t kCrossoverWords = 12;

constexpr size_t ButterworthScratchBytes(int32_t order) {
    const size_t sections = CascadeSectionCount(order);
    return (CascadeFloats(sections) + CascadeWorkFloats(sections)) * sizeof(float) + filter_design::kScratchAlignment;
}

/// Writes the float cascade, with the gain 1; an odd order begins with a first-order section. Refuses an unknown
/// `kind`, a negative order, and a cut-off that is not above 0 Hz and below half the rate.
int32_t DesignButterworthSections(float cutoffHz, int32_t order, uint32_t sampleRate, int32_t kind, float* out);

/// Writes the (order + 1) / 2 sections, scaled against overflow, and the gain; nothing for order 0. Also refuses a
/// cut-off so near to either end that the rounded filter does not settle. `scratch` holds ButterworthScratchBytes.
int32_t DesignButterworthFixedPoint(float cutoffHz, int32_t order, uint32_t sampleRate, int32_t kind, int32_t* out,
                                    void* scratch);

/// Writes the kCrossoverWords of a second-order low-pass and high-pass, not scaled and without gains.
int32_t DesignCrossoverFilters(float crossoverHz, uint32_t sampleRate, int32_t* out);
