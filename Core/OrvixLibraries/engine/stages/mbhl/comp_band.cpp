/*
 * Compresses a band segment by segment, with one gain shared by all channels. The peak across the
 * channels enters a sliding window, whose maximum passes through a two-point curve in dB; two
 * smoothers follow, and the result ramps the audio leaving a delay ring. Curve and times sit in
 * the parameters, which processing only reads, and everything that moves sits in the state.
 * orvixCompBandInitDetector has to set the window before processing, and a reset keeps it while
 * clearing the rest.
 */
#include "engine/stages/mbhl/comp_band.h"

#include <algorithm>
#include <cmath>

#include "engine/dsp/levels.h"

namespace {

constexpr uint32_t kMinWindow = 4;
constexpr float kAttackHysteresis = 0.8413951F;  // -1.5 dB.
constexpr float kCurveEndDb = 100.0F;
constexpr float kLimitingRatio = 100.0F;

/// 1 for a time or a rate of 0.
float smoothingCoefficient(float segmentRate, float timeMs) {
    const float segments = segmentRate * timeMs;
    // The 1000 converts milliseconds: 1000 segments per second and 10 ms give 1 - exp(-0.1) =
    // 0.095.
    return segments > 0.0F ? 1.0F - std::exp(-1000.0F / segments) : 1.0F;
}

float curveGain(const OrvixCompBandParams& params, float level) {
    const auto& [first, last] = params.curve;
    const float inDb = orvixGainToDb(level);
    if (inDb <= first.inDb) {
        return orvixDbToGain(first.outDb - first.inDb);
    }
    if (inDb >= last.inDb) {
        return orvixDbToGain(last.outDb - last.inDb);
    }
    // Threshold -20 dB and ratio 4 without makeup give the points (-20, -20) and (60, 0). An input
    // of -8 dB comes out at -20 + 12 * 20 / 80 = -17, a gain of -9 dB.
    const float outDb = first.outDb + (inDb - first.inDb) * (last.outDb - first.outDb) / (last.inDb - first.inDb);
    return orvixDbToGain(outDb - inDb);
}

/// Enters a segment's peak, and gives the largest one in the window.
float holdPeak(OrvixCompBandState& state, float peak) {
    state.peaks[state.index] = peak;
    state.index = state.index + 1 < state.window ? state.index + 1 : 0;
    return orvixPeak(state.peaks.data(), state.window);
}

float smooth(OrvixCompBandState& state, const OrvixCompBandParams& params, float gain) {
    auto& [fast, slow] = state.smoothed;
    fast = orvixSmoothGain(params.smoothers[0], fast, gain);
    slow = orvixSmoothGain(params.smoothers[1], slow, fast);
    // `slow` follows `fast`, so a brief peak hardly lowers it and recovers at the quick rate. A
    // long one pulls it down, and the lower gain then lasts.
    return std::min(fast, slow);
}

/// Exchanges a segment with the delay ring, and ramps the gain of the one that comes out.
void delayAndRamp(float* ring, const float* in, float* out, float from, float to) {
    const float step = (to - from) / kOrvixCompSegment;
    std::array<float, kOrvixCompSegment> delayed;
    // Saved before the ring takes the new segment. The input is stored before `out` is written, so
    // both may be the same buffer.
    std::copy_n(ring, kOrvixCompSegment, delayed.begin());
    std::copy_n(in, kOrvixCompSegment, ring);
    for (int32_t k = 0; k < static_cast<int32_t>(kOrvixCompSegment); ++k) {
        // Stops one step short of `to`, which is where the next segment starts.
        out[k] = (from + static_cast<float>(k) * step) * delayed[k];
    }
}

}  // namespace

void orvixCompBandSetCurve(OrvixCompBandParams* params, float threshold, float ratio, float makeup) {
    const float thresholdDb = orvixGainToDb(threshold);
    const float makeupDb = orvixGainToDb(makeup);
    const float reduction = ratio >= kLimitingRatio ? 1.0F : 1.0F - 1.0F / ratio;
    const float endDb = kCurveEndDb - (kCurveEndDb - thresholdDb) * reduction + makeupDb;

    params->curve[0] = {thresholdDb, thresholdDb + makeupDb};
    // The curve ends early where its output reaches 0 dB.
    if (endDb > 0.0F) {
        // Solves in - (in - threshold) * reduction + makeup = 0: for -20 dB, ratio 4 and no
        // makeup, 15 / 0.25 = 60.
        params->curve[1] = {(-makeupDb - thresholdDb * reduction) / (1.0F - reduction), 0.0F};
    } else {
        params->curve[1] = {kCurveEndDb, endDb};
    }
}

void orvixCompBandSetTimes(OrvixCompBandParams* params, uint32_t sampleRate, float attackMs, float decayMs) {
    const uint32_t wholeSegments = sampleRate / kOrvixCompSegment;
    const auto segmentRate = static_cast<float>(wholeSegments);
    // Serves as the first smoother's decay and the second one's attack.
    const float quickDecay = smoothingCoefficient(segmentRate, std::max(decayMs / 10.0F, 1.0F));
    params->smoothers[0] = {kAttackHysteresis, smoothingCoefficient(segmentRate, attackMs), quickDecay};
    params->smoothers[1] = {kAttackHysteresis, quickDecay, smoothingCoefficient(segmentRate, decayMs)};
}

void orvixCompBandInitDetector(OrvixCompBandState* state, uint32_t sampleRate, uint32_t lowestHz) {
    // Half a period of the lowest frequency holds a crest of either sign, so unless the upper
    // limit shortens the window, the held peak does not sag within a cycle. For 50 Hz at 48000 Hz
    // that is 480 samples. `lowestHz` must not be 0.
    state->window = std::clamp(sampleRate / (2 * kOrvixCompSegment * lowestHz), kMinWindow, kOrvixCompMaxWindow);
    state->index = 0;
    state->peaks = {};
}

void orvixCompBandReset(OrvixCompBandState* state) {
    *state = {.window = state->window};
}

OrvixResult orvixCompBandProcess(OrvixCompBandState* state, const OrvixCompBandParams* params, const float* const* in,
                                 float* const* out, uint32_t /*sampleRate*/, uint32_t n, uint32_t channels) {
    if (n == 0 || n % kOrvixCompSegment != 0 || channels > state->delay.size()) {
        return kOrvixErrArgument;
    }
    // No peak is negative, so the first segment always computes its gain.
    float level = -1.0F;
    float gain = 1.0F;
    for (uint32_t start = 0; start < n; start += kOrvixCompSegment) {
        float peak = 0.0F;
        for (uint32_t c = 0; c < channels; ++c) {
            peak = std::max(peak, orvixPeak(in[c] + start, kOrvixCompSegment));
        }
        // A held level seldom changes, which saves most of the logarithms.
        if (const float held = holdPeak(*state, peak); held != level) {
            level = held;
            gain = curveGain(*params, level);
        }

        const float target = smooth(*state, *params, gain);
        for (uint32_t c = 0; c < channels; ++c) {
            delayAndRamp(&state->delay[c][state->position], in[c] + start, out[c] + start, state->applied, target);
        }
        state->applied = target;
        // Moves on after the last channel, since all of them share this offset.
        state->position = (state->position + kOrvixCompSegment) % kOrvixCompLatency;
    }
    return kOrvixOk;
}
