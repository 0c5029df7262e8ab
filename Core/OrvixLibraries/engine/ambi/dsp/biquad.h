// A second-order section in transposed direct form II.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/ambi/math/result.h"

/// Starts as the identity.
struct AmbiBiquad {
    float a0 = 1;  ///< As it was given; the other coefficients are already divided by it.
    float a1 = 0;
    float a2 = 0;
    float b0 = 1;
    float b1 = 0;
    float b2 = 0;
    float s1 = 0;
    float s2 = 0;
};
static_assert(sizeof(AmbiBiquad) == 32);

AmbiBiquad* ambiBiquadInit(AmbiBiquad* section);

/// Also clears the state. `a0` must not be 0.
QorAmbiResult ambiBiquadSet(AmbiBiquad* section, float a0, float a1, float a2, float b0, float b1, float b2);

QorAmbiResult ambiBiquadReset(AmbiBiquad* section);
void ambiBiquadResetAll(AmbiBiquad* sections, size_t sectionCount);

void ambiBiquadProcess(AmbiBiquad* section, uint32_t count, float* samples);

/// Filters `source` and stores the result times `gain` in `destination`, or adds it there when `add` is not 0.
void ambiBiquadProcessTo(AmbiBiquad* section, uint32_t count, const float* source, float* destination, uint8_t add,
                         float gain);

/// Runs `sectionCount` sections in series over each of two channels, in place. The samples are those that
/// ambiBiquadProcess gives, several times sooner: a single section spends most of its time waiting for itself.
void ambiBiquadProcessStereo(AmbiBiquad* leftSections, AmbiBiquad* rightSections, size_t sectionCount, uint32_t count,
                             float* left, float* right);

/// One sample through an AmbiBiquad, or one per lane through a record with the same members as vectors.
template <typename Section, typename Sample>
inline Sample ambiBiquadStep(Section& section, Sample x) {
    const Sample y = section.b0 * x + section.s1;
    section.s1 = (section.b1 * x - section.a1 * y) + section.s2;
    section.s2 = section.b2 * x - section.a2 * y;
    return y;
}
