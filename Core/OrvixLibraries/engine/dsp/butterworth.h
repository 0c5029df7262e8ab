// Second-order Butterworth sections by the bilinear transform, for the filters that the engine has built in.
#pragma once

#include <cmath>
#include <numbers>

#include "engine/dsp/stereo_biquads.h"

enum class OrvixPassBand { kLow, kHigh };

/// The corner of the analogue prototype that the transform maps to `hz`.
inline double orvixPrewarp(double hz, double sampleRate) {
    return std::tan(std::numbers::pi * hz / sampleRate);
}

inline OrvixBiquadCoeffs orvixButterworthSection(OrvixPassBand band, double hz, double sampleRate) {
    const double t = orvixPrewarp(hz, sampleRate);
    const double scale = 1.0 / (1.0 + std::numbers::sqrt2 * t + t * t);
    const bool low = band == OrvixPassBand::kLow;
    const auto b0 = static_cast<float>(low ? t * t * scale : scale);
    return {b0, low ? 2.0F * b0 : -2.0F * b0, b0, static_cast<float>(2.0 * (1.0 - t * t) * scale),
            static_cast<float>((std::numbers::sqrt2 * t - 1.0 - t * t) * scale)};
}
