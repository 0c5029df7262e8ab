/*
 * Moves a gain towards its target interval by interval, then applies the target as a constant to
 * the rest of the block. The gain reached is kept in the struct, so the next call continues the
 * curve, and a jump only replaces that value.
 */
#include "engine/stages/smoothed_gain.h"

#include <algorithm>
#include <cmath>

#include "engine/dsp/vector_ops.h"

namespace {

constexpr float kSnapTolerance = 0.0011519F;  // 0.01 dB.

void applyRamp(float* buf, int32_t n, float from, float delta) {
    for (int32_t k = 0; k < n; ++k) {
        // The ramp stops one delta short of its end, where the next interval begins: from 1 to 0.8
        // in 4 samples it gives 1, 0.95, 0.9 and 0.85.
        buf[k] *= from + static_cast<float>(k) * delta;
    }
}

}  // namespace

void orvixSmoothedGainInit(OrvixSmoothedGain* gain, float current, uint32_t timeMs, uint32_t rate, uint32_t step) {
    const auto stepSize = static_cast<float>(step);
    // The time constant in intervals: 48000 Hz, a step of 32 and 100 ms give 150, so each interval
    // covers about 0.66 % of the distance.
    const float intervals = static_cast<float>(rate) / stepSize * static_cast<float>(timeMs) / 1000.0F;
    *gain = {1.0F - std::exp(-1.0F / intervals), current, static_cast<int32_t>(step), 1.0F / stepSize};
}

OrvixResult orvixSmoothedGainJump(OrvixSmoothedGain* gain, float value) {
    gain->current = value;
    return kOrvixOk;
}

OrvixResult orvixChainSmoothGain(OrvixSmoothedGain* gain, float* const* channels, float target, int32_t channelCount,
                                 int32_t frames) {
    int32_t done = 0;
    while (done < frames && gain->current != target) {
        const int32_t count = std::min(gain->step, frames - done);
        const float next = (1.0F - gain->coefficient) * gain->current + gain->coefficient * target;
        const float delta = (next - gain->current) * gain->invStep;
        for (int32_t channel = 0; channel < channelCount; ++channel) {
            applyRamp(channels[channel] + done, count, gain->current, delta);
        }
        // Without the snap the loop could run on long after the difference is inaudible. At a
        // target of 0 the tolerance is 0 too, so the gain just keeps shrinking.
        gain->current = std::abs(target - next) < target * kSnapTolerance ? target : next;
        done += count;
    }
    for (int32_t channel = 0; channel < channelCount && done < frames; ++channel) {
        orvixApplyGain(channels[channel] + done, frames - done, target);
    }
    return kOrvixOk;
}
