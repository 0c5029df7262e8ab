#include "engine/stages/sublm/sublm_tuning.h"

#include <algorithm>
#include <cstddef>

#include "engine/dsp/levels.h"

namespace {

// Interpolation.

struct AxisPlace {
    size_t interval;
    float fraction;
};

/// The interval that ends at the first point at or above `x`; the first point itself belongs to the first interval.
template <size_t kPoints>
AxisPlace locate(const std::array<float, kPoints>& axis, float x) {
    const float inside = std::clamp(x, axis.front(), axis.back());
    const size_t end = std::lower_bound(axis.begin() + 1, axis.end(), inside) - axis.begin();
    return {end - 1, (inside - axis[end - 1]) / (axis[end] - axis[end - 1])};
}

template <class ValueAt>
float interpolate(AxisPlace place, ValueAt valueAt) {
    const float first = valueAt(place.interval);
    return first + place.fraction * (valueAt(place.interval + 1) - first);
}

template <size_t kPoints>
struct Polyline {
    std::array<float, kPoints> x;
    std::array<float, kPoints> y;

    float operator()(float input) const {
        return interpolate(locate(x, input), [&](size_t i) { return y[i]; });
    }
};

constexpr Polyline<8> kLevelWarp = {{0.0F, 0.05F, 0.1F, 0.2F, 0.3F, 0.33F, 0.4F, 1.0F},
                                    {0.0F, 0.05F, 0.075F, 0.16F, 0.325F, 0.33F, 0.4F, 1.0F}};
constexpr Polyline<7> kLevelToBoost = {{0.0F, 0.05F, 0.1F, 0.33F, 0.5F, 0.75F, 1.0F},
                                       {0.0F, 0.005F, 0.02F, 0.03F, 0.05F, 0.19F, 0.4F}};

// Waveshapers: each is the quartic through the origin and four more points, so it makes harmonics up to the fourth.

struct ShapePoints {
    double atMinusOne;
    double atMinusHalf;
    double atHalf;
    double atOne;
};
constexpr std::array<ShapePoints, kOrvixSublmShapes> kShapePoints = {{
    {-0.4964, -0.2686, 0.4004, 2.0933},
    {-0.3998, -0.2599, 0.5250, 1.8529},
    {-0.3460, -0.2736, 0.6006, 1.7860},
    {-0.3170, -0.2897, 0.6387, 1.7557},
}};

constexpr OrvixSublmShapeTable makeShape(const ShapePoints& points) {
    // The odd and the even part each have two coefficients, and two points to meet.
    const double oddAtOne = (points.atOne - points.atMinusOne) / 2;
    const double evenAtOne = (points.atOne + points.atMinusOne) / 2;
    const double oddAtHalf = (points.atHalf - points.atMinusHalf) / 2;
    const double evenAtHalf = (points.atHalf + points.atMinusHalf) / 2;
    const double c1 = (8 * oddAtHalf - oddAtOne) / 3;
    const double c2 = (16 * evenAtHalf - evenAtOne) / 3;
    const double c3 = oddAtOne - c1;
    const double c4 = evenAtOne - c2;

    OrvixSublmShapeTable table{};
    for (size_t i = 0; i + 1 < table.size(); ++i) {
        const double x = static_cast<double>(i) / kOrvixSublmShapeSteps - 1;
        table[i] = static_cast<float>(x * (c1 + x * (c2 + x * (c3 + x * c4))));
    }
    return table;
}

constexpr std::array<OrvixSublmShapeTable, kOrvixSublmShapes> kShapeTables = {
    makeShape(kShapePoints[0]), makeShape(kShapePoints[1]), makeShape(kShapePoints[2]), makeShape(kShapePoints[3])};

// Boost correction: a surface in dB over level, speaker size and harmonics level, spanned by four tuned rows.

constexpr std::array<float, 5> kLevelAxis = {0.01315725F, 0.035072919F, 0.33000004F, 0.41799998F, 0.54999995F};
constexpr std::array<float, 6> kSizeAxis = {60.0F, 80.0F, 180.0F, 250.0F, 400.0F, 600.0F};
constexpr std::array<float, 5> kHrmAxis = {0.0F, 0.25F, 0.5F, 0.75F, 1.0F};

using HrmRow = std::array<float, kHrmAxis.size()>;
constexpr HrmRow kLowestLevelAt60Hz = {-1.3320F, -1.4648F, -1.5977F, -1.7227F, -1.8477F};
constexpr HrmRow kLowestLevelAt80Hz = {-1.0508F, -1.1680F, -1.2852F, -1.3945F, -1.5117F};
constexpr HrmRow kHighestLevelAt600Hz = {-0.6914F, -0.6367F, -0.6055F, -0.5977F, -0.6289F};
constexpr HrmRow kLowestLevelAt60HzShaped = {-1.3320F, -1.8711F, -2.3633F, -2.7852F, -3.1602F};

float correctionAt(uint32_t shape, size_t level, size_t size, size_t hrm) {
    // Level and size each lead half of the way from the rows of the lowest level to the far corner.
    const float levelShare = static_cast<float>(level) / (kLevelAxis.size() - 1);
    const float sizeShare = size > 0 ? static_cast<float>(size - 1) / (kSizeAxis.size() - 2) : 0.0F;
    const float start = size > 0 ? kLowestLevelAt80Hz[hrm] : kLowestLevelAt60Hz[hrm];
    const float rectified = start + 0.5F * (levelShare + sizeShare) * (kHighestLevelAt600Hz[hrm] - start);
    if (shape == 0) {
        return rectified;
    }
    // A waveshaper needs more, in proportion to its output at half scale.
    const auto strength = static_cast<float>(kShapePoints[shape - 1].atHalf / kShapePoints[0].atHalf);
    return rectified + strength * (kLowestLevelAt60HzShaped[hrm] - kLowestLevelAt60Hz[hrm]);
}

// Fill sequence: a fixed start, then pseudo-random values stretched to its range.

constexpr auto makeFill() {
    constexpr std::array kStart = {1.5876446e-07F, 1.3608383e-07F, 1.4206327e-07F, 1.6948623e-07F};
    constexpr double kLowest = -1.6804292e-07;
    constexpr double kHighest = 2.9113693e-07;

    std::array<uint32_t, 256 - kStart.size()> noise{};
    uint32_t seed = 1;
    for (uint32_t& word : noise) {
        seed = seed * 1664525U + 1013904223U;
        word = seed;
    }
    const uint32_t smallest = *std::min_element(noise.begin(), noise.end());
    const double span = *std::max_element(noise.begin(), noise.end()) - smallest;

    std::array<float, kStart.size() + noise.size()> fill{};
    std::transform(
        noise.begin(), noise.end(), std::copy(kStart.begin(), kStart.end(), fill.begin()),
        [&](uint32_t word) { return static_cast<float>(kLowest + (word - smallest) / span * (kHighest - kLowest)); });
    return fill;
}

/// Above `knee` only `rise` per `run` is left of the level.
float flattenAbove(float level, float knee, float rise, float run) {
    return level > knee ? (level - knee) * rise / run + knee : level;
}

/// The bass gain as each class of speaker can take it.
float boostLevel(float bassGain, float cutoffHz) {
    if (cutoffHz > 100.0F) {
        return flattenAbove(bassGain * 1.2624519F, 1.818F, 0.04100001F, 0.14780009F);
    }
    float level = bassGain * 1.2877009F;
    if (cutoffHz > 75.0F) {
        return flattenAbove(level >= 1.5F ? level * 1.07F : level, 1.984F, 0.08700013F, 0.15199995F);
    }
    if (level <= 1.32F) {
        level *= 1.005F;
    } else {
        level *= level < 1.5F ? 1.04F : 1.09F;
    }
    return level > 1.6F ? level * 1.04F : level;
}

}  // namespace

constexpr std::array<float, 256> kOrvixSublmFill = makeFill();

const OrvixSublmShapeTable& orvixSublmShapeTable(uint32_t shape) {
    return kShapeTables[shape - 1];
}

float orvixSublmBassGain(float level) {
    return 1.0F + kLevelToBoost(kLevelWarp(level));
}

float orvixSublmMakeup(float bassGain, float cutoffHz) {
    // The factor of the first class that reaches up to the cut-off; the last one has no upper end.
    constexpr std::array kClassHz = {60.0F, 100.0F, 200.0F, 300.0F, 400.0F, 500.0F};
    constexpr std::array kFactors = {1.377F, 1.262F, 1.187F, 1.04F, 0.972F, 0.9826F, 1.07F};
    const float factor = kFactors[std::lower_bound(kClassHz.begin(), kClassHz.end(), cutoffHz) - kClassHz.begin()];
    const float fit = 0.22138274F * bassGain * bassGain - 0.0067901528F * bassGain + 1.1869731F;
    return fit * factor * bassGain;
}

float orvixSublmBoostGain(float bassGain, float cutoffHz, float boostWeight) {
    constexpr float kFullWeightLevel = 1.33F;
    constexpr float kTiltFromHz = 300.0F;
    constexpr float kTiltDbPerHz = 0.5F / 200.0F;
    const float level = boostLevel(bassGain, cutoffHz);
    float weight = boostWeight;
    if (level < kFullWeightLevel) {
        weight /= (weight + 1.0F) * (kFullWeightLevel - level) / 0.33F + 1.0F;
    }
    return level * weight * orvixDbToGain(std::max(cutoffHz - kTiltFromHz, 0.0F) * kTiltDbPerHz);
}

float orvixSublmBoostCorrectionDb(uint32_t shape, float bassGain, float cutoffHz, float hrmLevel) {
    return interpolate(locate(kLevelAxis, bassGain - 1.0F), [&](size_t level) {
        return interpolate(locate(kSizeAxis, cutoffHz), [&](size_t size) {
            return interpolate(locate(kHrmAxis, hrmLevel),
                               [&](size_t hrm) { return correctionAt(shape, level, size, hrm); });
        });
    });
}
