/*
 * Scales the left and right channel by gains from a cosine table and glides between settings. A
 * new value sets targets and a step per channel; each call then advances the gains sample by
 * sample until the shared countdown runs out.
 */
#include "engine/stages/balance.h"

#include <algorithm>

#include "engine/dsp/vector_ops.h"

namespace {

/// cos(9 degrees * index), to four decimals.
constexpr float kGains[kOrvixMaxBalance + 1] = {1.0F,    0.9877F, 0.9511F, 0.8910F, 0.8090F, 0.7071F,
                                                0.5878F, 0.4540F, 0.3090F, 0.1564F, 0.0F};

// The value is stored unclamped, so repeating an excessive one starts no new ramp. A value of 3
// gives left 0.8910 and right 1; -3 gives the reverse.
void setTarget(OrvixBalance& balance, int32_t value) {
    balance.value = value;
    balance.target[0] = kGains[std::clamp(value, 0, kOrvixMaxBalance)];
    balance.target[1] = kGains[-std::clamp(value, -kOrvixMaxBalance, 0)];
}

void startRamp(OrvixBalance& balance, int32_t value) {
    setTarget(balance, value);
    for (int channel = 0; channel < 2; ++channel) {
        // The ramp sets out from the gain reached so far, so a change in the middle of a ramp
        // makes no jump.
        balance.rampStep[channel] = (balance.target[channel] - balance.gain[channel]) * balance.invRamp;
    }
    balance.remaining = static_cast<int32_t>(balance.rampLength);
}

void processChannel(OrvixBalance& balance, int32_t channel, const float* src, float* dst, int32_t frames) {
    const float step = balance.rampStep[channel];
    const int32_t ramped = step != 0.0F ? std::min(balance.remaining, frames) : 0;
    float gain = balance.gain[channel];
    for (int32_t k = 0; k < ramped; ++k) {
        gain += step;
        dst[k] = src[k] * gain;
    }
    // Landing on the target itself removes the rounding error that the repeated additions have
    // gathered.
    if (balance.remaining <= frames) {
        gain = balance.target[channel];
    }
    balance.gain[channel] = gain;
    if (gain != 1.0F || src != dst) {
        orvixVecScale(src + ramped, dst + ramped, gain, frames - ramped);
    }
}

}  // namespace

void orvixBalanceInit(OrvixBalance* balance, int32_t value, uint32_t rampLength) {
    *balance = {};
    orvixBalanceSetRampLength(balance, rampLength);
    orvixBalanceSet(balance, value);
}

void orvixBalanceSet(OrvixBalance* balance, int32_t value) {
    setTarget(*balance, value);
    std::copy_n(balance->target, 2, balance->gain);
    balance->remaining = 0;
}

void orvixBalanceSetRampLength(OrvixBalance* balance, uint32_t samples) {
    balance->rampLength = samples;
    // A length of 0 counts as 1 to avoid dividing by zero; the countdown is then 0, and the gain
    // goes straight to its target.
    balance->invRamp = 1.0F / static_cast<float>(std::max(samples, 1U));
}

OrvixResult orvixChainBalance(OrvixBalance* balance, float* const* src, float* const* dst, int32_t frames,
                              int32_t channels, int32_t value) {
    if (value != balance->value) {
        startRamp(*balance, value);
    }
    for (int32_t channel = 0; channel < channels; ++channel) {
        processChannel(*balance, channel, src[channel], dst[channel], frames);
    }
    // Counted down only after the loop, because both channels must see the same remainder.
    balance->remaining = std::max(balance->remaining - frames, 0);
    return kOrvixOk;
}
