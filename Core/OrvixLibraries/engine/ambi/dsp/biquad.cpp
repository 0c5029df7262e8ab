#include "engine/ambi/dsp/biquad.h"

#include <algorithm>
#include <array>

#include "engine/ambi/math/lanes.h"

namespace {

/// The left channel's section in lane 0 and the right channel's in lane 1.
struct StereoSection {
    Float4 a1, a2, b0, b1, b2, s1, s2;
};

/// Enough independent recursions to keep the processor busy, and few enough for their states to stay in registers.
constexpr size_t kSectionsPerPass = 4;

template <size_t kSections>
void runStereoPass(AmbiBiquad* leftSections, AmbiBiquad* rightSections, uint32_t count, float* left, float* right) {
    std::array<StereoSection, kSections> sections;
    for (size_t k = 0; k < kSections; ++k) {
        const AmbiBiquad& l = leftSections[k];
        const AmbiBiquad& r = rightSections[k];
        sections[k] = {Float4{l.a1, r.a1}, Float4{l.a2, r.a2}, Float4{l.b0, r.b0}, Float4{l.b1, r.b1},
                       Float4{l.b2, r.b2}, Float4{l.s1, r.s1}, Float4{l.s2, r.s2}};
    }
    for (uint32_t n = 0; n < count; ++n) {
        Float4 frame = {left[n], right[n]};
        for (StereoSection& section : sections) {
            frame = ambiBiquadStep(section, frame);
        }
        left[n] = frame[0];
        right[n] = frame[1];
    }
    for (size_t k = 0; k < kSections; ++k) {
        leftSections[k].s1 = sections[k].s1[0];
        leftSections[k].s2 = sections[k].s2[0];
        rightSections[k].s1 = sections[k].s1[1];
        rightSections[k].s2 = sections[k].s2[1];
    }
}

constexpr std::array kStereoPasses = {runStereoPass<1>, runStereoPass<2>, runStereoPass<3>, runStereoPass<4>};
static_assert(kStereoPasses.size() == kSectionsPerPass);

}  // namespace

AmbiBiquad* ambiBiquadInit(AmbiBiquad* section) {
    *section = {};
    return section;
}

QorAmbiResult ambiBiquadSet(AmbiBiquad* section, float a0, float a1, float a2, float b0, float b1, float b2) {
    const float r = 1.0F / a0;
    *section = {.a0 = a0, .a1 = a1 * r, .a2 = a2 * r, .b0 = b0 * r, .b1 = b1 * r, .b2 = b2 * r};
    return kAmbiOk;
}

QorAmbiResult ambiBiquadReset(AmbiBiquad* section) {
    section->s1 = 0;
    section->s2 = 0;
    return kAmbiOk;
}

void ambiBiquadResetAll(AmbiBiquad* sections, size_t sectionCount) {
    for (size_t k = 0; k < sectionCount; ++k) {
        ambiBiquadReset(&sections[k]);
    }
}

void ambiBiquadProcess(AmbiBiquad* section, uint32_t count, float* samples) {
    ambiBiquadProcessTo(section, count, samples, samples, 0, 1.0F);
}

void ambiBiquadProcessTo(AmbiBiquad* section, uint32_t count, const float* source, float* destination, uint8_t add,
                         float gain) {
    AmbiBiquad local = *section;  // The samples cannot alias a local, so it stays in registers.
    for (uint32_t n = 0; n < count; ++n) {
        const float y = ambiBiquadStep(local, source[n]) * gain;
        destination[n] = add != 0 ? destination[n] + y : y;
    }
    *section = local;
}

void ambiBiquadProcessStereo(AmbiBiquad* leftSections, AmbiBiquad* rightSections, size_t sectionCount, uint32_t count,
                             float* left, float* right) {
    for (size_t first = 0; first < sectionCount; first += kSectionsPerPass) {
        const size_t sections = std::min(sectionCount - first, kSectionsPerPass);
        kStereoPasses[sections - 1](leftSections + first, rightSections + first, count, left, right);
    }
}
