// A float cascade is its sections, five floats each, followed by one overall gain.
#pragma once

#include <span>

#include "qor-orvix-util/filter_design/design_common.h"

/// The impulse response of a cascade is measured in blocks of this many samples.
constexpr size_t kCascadeBlockLength = 128;

/// Sections of a filter of this order (not negative).
constexpr size_t CascadeSectionCount(int32_t order) {
    return (static_cast<size_t>(order) + 1) / 2;
}

constexpr size_t CascadeFloats(size_t sectionCount) {
    return sectionCount * kSectionFloats + 1;
}

/// The work area of NormalizeCascadeGain: two states and three sums for each section, and three blocks.
constexpr size_t CascadeWorkFloats(size_t sectionCount) {
    return sectionCount * (2 + 3) + 3 * kCascadeBlockLength;
}

/// Filters `x` in place, in transposed direct form II. `state` is {s1, s2} and carries over from call to call;
/// `s1Out` and `s2Out` receive both states after each sample.
void RunBiquadBlock(const float* section, float* state, std::span<float> x, float* s1Out, float* s2Out);

/// Scales the numerators so that no section output and no state can exceed the input (by the L1 norm of its impulse
/// response), and moves what was taken out into the overall gain. Refuses, with the cascade untouched, when the
/// response does not die away. `sectionCount` is at least 1.
int32_t NormalizeCascadeGain(float* cascade, size_t sectionCount, float* work);

/// Writes {shift, B0, B1, B2, C1, C2} for each section, then {shift, G}; nothing for an order below 1.
void QuantizeCascadeSections(const float* cascade, int32_t order, int32_t* out);
