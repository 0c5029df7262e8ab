// The curves and factors in this file are the voicing of the bass enhancement: they follow from no formula.
#include "qor-orvix-util/filter_design/sublume_sections.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <span>

using namespace filter_design;

namespace {

constexpr float kSqrt2 = 1.4142135F;
constexpr float kTwoPi = 6.2831855F;
constexpr int32_t kSmallestSpeakerSize = 40;
constexpr int32_t kLargestSpeakerSize = 600;
constexpr FloatSection kPassThrough = {1.0F, 0.0F, 0.0F, 0.0F, 0.0F};

/// The terms that all sections share.
struct Speaker {
    explicit Speaker(const SublumeInputs& inputs)
        : size(static_cast<float>(inputs.speakerSize)),
          k(size * 0.00033211955F + 0.7368902F),
          rate(static_cast<float>(inputs.sampleRate)) {}

    float size;
    float k;  ///< size * k is the effective size, which the corners follow.
    float rate;
};

/// One stretch of a stepped curve.
struct Step {
    float limit;
    float value;
};
constexpr float kNoLimit = std::numeric_limits<float>::infinity();

/// Relative width of the boost, for an effective size below the limit.
constexpr Step kBoostWidths[] = {{100, 2.1F}, {200, 1.2F}, {300, 1.35F}, {400, 1.55F}, {kNoLimit, 1.7F}};
/// Factor of the shelf gain, for a size up to and including the limit.
constexpr Step kShelfFactors[] = {{60, 1.377F},  {100, 1.262F},  {200, 1.187F},    {300, 1.04F},
                                  {400, 0.972F}, {500, 0.9826F}, {kNoLimit, 1.07F}};

template <typename Compare>
float LookUp(std::span<const Step> curve, float x, Compare within) {
    return std::find_if(curve.begin(), curve.end(), [&](const Step& step) { return within(x, step.limit); })->value;
}

// Butterworth sections; `c` is the cotangent and `t` the tangent of pi * corner / rate.

FloatFirstOrderSection FirstOrderLowPass(float c) {
    const float h = 1.0F / (c + 1.0F);
    return {h, h, -(1.0F - 2.0F * c * h)};
}

FloatSection SecondOrderLowPass(float c) {
    const float g = 1.0F / ((c * kSqrt2 + c * c) + 1.0F);
    return {g, g + g, g, -((2.0F - 2.0F * c * c) * g), -(((c * c - c * kSqrt2) + 1.0F) * g)};
}

FloatFirstOrderSection FirstOrderHighPass(float t) {
    const float h = 1.0F / (t + 1.0F);
    return {h, -h, -(2.0F * t * h - 1.0F)};
}

/// With a corner of a few Hz, c1 + c2 can round to 1. That is a pole on the unit circle, in which rounding errors pile
/// up without end. Answers `c2`, lowered by a float step in that case.
float KeepPolesInside(float c1, float c2) {
    while (double{c1} + double{c2} >= 1.0 && c2 > -1.0F) {
        c2 = std::nextafter(c2, -1.0F);
    }
    return c2;
}

/// A corner below a twentieth of the effective size (`cornerRatio`) is not worth a filter.
FloatSection SecondOrderHighPass(float t, float cornerRatio) {
    if (cornerRatio < 0.05F) {
        return kPassThrough;
    }
    const float g = 1.0F / ((t * kSqrt2 + t * t) + 1.0F);
    const float c1 = -((2.0F * t * t - 2.0F) * g);
    return {g, -2.0F * g, g, c1, KeepPolesInside(c1, -(((t * t - t * kSqrt2) + 1.0F) * g))};
}

/// A peak of `gain`; centre and width in radians per sample.
FloatSection Peak(float centre, float width, float gain) {
    const float t = Tan(width * 0.5F);
    const float h = 1.0F / (t + 1.0F);
    const float c = Cos(centre);
    return {(t * gain + 1.0F) * h, (c * -2.0F) * h, (1.0F - t * gain) * h, (c + c) * h, (-(1.0F - t)) * h};
}

/// The boost factor, eased in over the lowest third of the level; `x` is the bass level + 1.
float EasedBoostFactor(const SublumeInputs& inputs, float x) {
    if (inputs.speakerSize <= 75 && x < 1.5F) {
        x *= x <= 1.32F ? 1.005F : 1.04F;
    }
    const float y = inputs.boostFactor;
    return x < 1.33F ? y / (((y + 2.0F - 1.0F) * (1.33F - x)) / 0.33F + 1.0F) : y;
}

float BoostGain(const Speaker& speaker, float x, float easedFactor) {
    const float gain = x * (speaker.size > 100.0F ? 1.2624519F : 1.2877009F) * easedFactor;
    if (speaker.size <= 300.0F) {
        return gain;
    }
    const float extraDb = ((speaker.size - 300.0F) * 0.5F) / 200.0F;
    return gain * std::pow(10.0F, extraDb / 20.0F);
}

/// Gain 1 at 0 Hz, and at half the rate a gain that follows the level.
FloatFirstOrderSection HighShelf(const SublumeInputs& inputs) {
    const Speaker speaker(inputs);
    const float x = inputs.bassLevel + 1.0F;
    const float poly = ((x * 0.22138274F) * x - x * 0.0067901528F) + 1.1869731F;
    const float gain = (poly * LookUp(kShelfFactors, speaker.size, std::less_equal<>())) * x;
    if (gain <= 1.0F) {
        return {1.0F, 0.0F, 0.0F};
    }
    const float cornerHz = std::min(speaker.rate * 0.5F, speaker.k * (speaker.size * 1.5F));
    const float c = Cot(((cornerHz * kTwoPi) / speaker.rate) * 0.5F);
    const float h = 1.0F / (c + 1.0F);
    return {(c * gain + 1.0F) * h, (1.0F - c * gain) * h, (-(1.0F - c)) * h};
}

bool IsLevel(float value) {
    return value >= 0.0F && value <= 1.0F;
}

bool IsValid(const SublumeInputs& inputs) {
    return inputs.speakerSize >= kSmallestSpeakerSize && inputs.speakerSize <= kLargestSpeakerSize &&
           (inputs.sampleRate == 32000 || inputs.sampleRate == 44100 || inputs.sampleRate == 48000) &&
           IsLevel(inputs.bassLevel) && IsLevel(inputs.hpRatio) && IsLevel(inputs.extendedBass);
}

}  // namespace

void DesignSublumeBandFilters(const SublumeInputs& inputs, SublumeFloatDesign& design) {
    const auto [size, k, rate] = Speaker(inputs);
    const float w = ((size * kPi) * k) / rate;

    const float bandA = Cot((inputs.lowPassRatio / k) * w);
    design.bandAFirstOrder = FirstOrderLowPass(bandA);
    design.bandA = SecondOrderLowPass(bandA);

    design.bandB = SecondOrderHighPass(Tan(w * inputs.hpRatio), inputs.hpRatio);

    const float bandC = Cot(((inputs.lowPassHz / size) / k) * w);
    design.bandCFirstOrder = FirstOrderLowPass(bandC);
    design.bandC = SecondOrderLowPass(bandC);

    const float bandDRatio = (inputs.highPassHz / size) / k;
    const float bandD = Tan(bandDRatio * w);
    design.bandDFirstOrder = FirstOrderHighPass(bandD);
    design.bandD = SecondOrderHighPass(bandD, bandDRatio);
}

void DesignSublumeBoostSections(const SublumeInputs& inputs, SublumeFloatDesign& design) {
    const float x = inputs.bassLevel + 1.0F;
    if (x <= 1.0F) {
        design.boost1 = kPassThrough;
        design.boost2 = kPassThrough;
        return;
    }
    const Speaker speaker(inputs);
    const auto [size, k, rate] = speaker;
    const float q = LookUp(kBoostWidths, size * k, std::less<>());
    const float easedFactor = EasedBoostFactor(inputs, x);
    const float gain = BoostGain(speaker, x, easedFactor);

    const bool strong = std::fabs(double{easedFactor} - 1.0) > 0.01;
    const float centreScale = strong ? 1.4F : 1.0F;
    const float widthScale = strong ? 1.125F : 1.0F;

    const float centre1 = ((size * 3.8704422F) * k) / rate;
    const float width1 = ((((q * kTwoPi) * size) * k) / rate) * (inputs.extendedBass * 0.5F + 0.5F);
    design.boost1 = Peak(centre1 * centreScale, width1 * widthScale, gain);

    const float centre2 = ((((size * 0.77F) * k) * 1.25F) * kTwoPi) / rate;
    const float width2 = (((q * 5.340708F) * size) * k) / rate;
    design.boost2 = Peak(centre2 * centreScale, width2 * widthScale, gain);
}

int32_t ComputeSublumeFilterParams(const SublumeInputs& inputs, SublumeFloatDesign& design) {
    if (!IsValid(inputs)) {
        return kDesignRefused;
    }
    DesignSublumeBandFilters(inputs, design);
    DesignSublumeBoostSections(inputs, design);
    design.shelf = HighShelf(inputs);
    design.speakerSize = static_cast<float>(inputs.speakerSize);
    design.bassLevel = inputs.bassLevel;
    design.hpRatio = inputs.hpRatio;
    design.extendedBass = inputs.extendedBass;
    design.lowPassRatio = inputs.lowPassRatio;
    design.lowPassHz = inputs.lowPassHz;
    design.highPassHz = inputs.highPassHz;
    return kDesignOk;
}
