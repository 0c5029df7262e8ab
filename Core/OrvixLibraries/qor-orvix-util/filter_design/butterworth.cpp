/*
 * Designs Butterworth low-pass and high-pass filters with the bilinear transform, as cascades of
 * five-float sections. An odd order begins with a one-pole section, the pole pairs follow, and a
 * single gain float ends the cascade. For fixed point the cascade is then normalized and
 * quantized, while a crossover quantizes one second-order section of each kind at the same
 * frequency.
 */
#include "qor-orvix-util/filter_design/butterworth.h"

#include "qor-orvix-util/filter_design/fixed_point.h"

using namespace filter_design;

namespace {

// In both, `t` is the prewarped cut-off tan(pi * cutoff / rate).

FloatSection RealPoleSection(float t, int32_t kind) {
    // The feedback terms are stored negated, to be added. At a quarter of the sample rate t is 1,
    // so c1 is 0 and b0 is 0.5.
    const float c1 = -((t - 1.0F) / (t + 1.0F));
    if (kind == kButterworthLowPass) {
        const float b0 = t / (t + 1.0F);
        return {b0, b0, 0.0F, c1, 0.0F};
    }
    const float b0 = 1.0F / (t + 1.0F);
    return {b0, -b0, 0.0F, c1, 0.0F};
}

FloatSection PolePairSection(float t, int32_t kind, int32_t order, int32_t pair) {
    // The angles lie in the left half plane, so c is negative and d stays positive. Order 2 has
    // one pair at 3/4 pi; with t = 1 that gives d = 3.414 and a low-pass b0 of 0.293.
    const float poleAngle = static_cast<float>(order + 1 + 2 * pair) * kPi / static_cast<float>(order + order);
    const float c = Cos(poleAngle);
    const float d = (1.0F - 2.0F * c * t) + t * t;
    const float c1 = -((2.0F * t * t - 2.0F) / d);
    const float c2 = -((2.0F * c * t + 1.0F + t * t) / d);
    if (kind == kButterworthLowPass) {
        const float b0 = t * t / d;
        return {b0, b0 + b0, b0, c1, c2};
    }
    const float b0 = 1.0F / d;
    return {b0, -2.0F * b0, b0, c1, c2};
}

float* Append(const FloatSection& section, float* out) {
    return std::copy(section.begin(), section.end(), out);
}

}  // namespace

// Writes five floats for each section and one for the gain, so order 3 needs room for 11. Order 0
// is accepted and writes the gain alone.
int32_t DesignButterworthSections(float cutoffHz, int32_t order, uint32_t sampleRate, int32_t kind, float* out) {
    const uint32_t nyquistHz = sampleRate / 2;
    // Staying strictly below half the rate keeps the tangent's argument under pi / 2; a NaN is
    // refused too.
    const bool inBand = cutoffHz > 0.0F && cutoffHz < static_cast<float>(nyquistHz);
    if ((kind != kButterworthLowPass && kind != kButterworthHighPass) || order < 0 || !inBand) {
        return kDesignRefused;
    }
    const float t = Tan(cutoffHz * kPi / static_cast<float>(sampleRate));
    if (order % 2 != 0) {
        out = Append(RealPoleSection(t, kind), out);
    }
    for (int32_t pair = 0; pair < order / 2; ++pair) {
        out = Append(PolePairSection(t, kind, order, pair), out);
    }
    *out = 1.0F;
    return kDesignOk;
}

int32_t DesignButterworthFixedPoint(float cutoffHz, int32_t order, uint32_t sampleRate, int32_t kind, int32_t* out,
                                    void* scratch) {
    // The scratch memory must hold the cascade, the working space of the normalization right
    // behind it, and the bytes lost to alignment.
    auto* cascade = static_cast<float*>(AlignScratch(scratch));
    if (DesignButterworthSections(cutoffHz, order, sampleRate, kind, cascade) != kDesignOk) {
        return kDesignRefused;
    }
    const size_t sections = CascadeSectionCount(order);
    if (sections > 0 && NormalizeCascadeGain(cascade, sections, cascade + CascadeFloats(sections)) != kDesignOk) {
        return kDesignRefused;
    }
    QuantizeCascadeSections(cascade, order, out);
    return kDesignOk;
}

int32_t DesignCrossoverFilters(float crossoverHz, uint32_t sampleRate, int32_t* out) {
    constexpr int32_t kOrder = 2;
    constexpr int32_t kMinimumShift = 1;
    float lowPass[CascadeFloats(1)];
    float highPass[CascadeFloats(1)];
    // Both designs come before the first write, so a refusal leaves the output untouched.
    if (DesignButterworthSections(crossoverHz, kOrder, sampleRate, kButterworthLowPass, lowPass) != kDesignOk ||
        DesignButterworthSections(crossoverHz, kOrder, sampleRate, kButterworthHighPass, highPass) != kDesignOk) {
        return kDesignRefused;
    }
    // Only the five section floats are passed on, without the gain of 1. The returned position is
    // where the high-pass follows.
    out = QuantizeGroup({lowPass, kSectionFloats}, out, kMinimumShift);
    QuantizeGroup({highPass, kSectionFloats}, out, kMinimumShift);
    return kDesignOk;
}
