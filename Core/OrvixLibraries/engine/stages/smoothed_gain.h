// A gain that follows its target without zipper noise: one exponential step per interval, a straight ramp within.
#pragma once

#include <cstdint>

#include "engine/orvix_results.h"

struct OrvixSmoothedGain {
    float coefficient;  ///< The share of the distance to the target that one interval covers.
    float current;
    int32_t step;  ///< Samples per interval.
    float invStep;
};

/// `timeMs` is the time constant; `step` is at least 1.
void orvixSmoothedGainInit(OrvixSmoothedGain* gain, float current, uint32_t timeMs, uint32_t rate, uint32_t step);

OrvixResult orvixSmoothedGainJump(OrvixSmoothedGain* gain, float value);

/// In place; `frames` is a multiple of the step. Within 0.01 dB of the target the gain snaps to it.
OrvixResult orvixChainSmoothGain(OrvixSmoothedGain* gain, float* const* channels, float target, int32_t channelCount,
                                 int32_t frames);
