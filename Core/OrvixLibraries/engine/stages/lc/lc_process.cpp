/*
 * Runs one block through the loudness control. The input is equalised or copied to the output,
 * measured there, and exchanged with an older block from the delay ring, which then gets a gain
 * ramp and, while enabled, a limiter. The measured loudness moves a floor and two followers, and
 * from these come the estimate and the gain. All that lasts between blocks is kept in OrvixLc, and
 * the order matters: the equaliser works from the previous block's gain, and the acceleration from
 * the floor and estimate before they move.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/dsp/channel_ops.h"
#include "engine/stages/lc/lc.h"
#include "engine/stages/lc/lc_filters.h"

namespace {

/// The ear loses both ends of the spectrum as the level falls: a cut gets up to 6 dB back there, a boost loses it.
float compensationDb(const OrvixLc& lc) {
    // An eqAmount of 1 reaches the full 6 dB at a gain of 20 dB, and 0.5 at 50 dB. With 1, a cut
    // of 10 dB gives -6 * -0.5 = +3 dB.
    const float fullAtDb = (1.0F - lc.eqAmount) * 60.0F + 20.0F;
    return -6.0F * std::clamp(lc.lastGainDb / fullAtDb, -1.0F, 1.0F);
}

/// A block that is not finite counts as silent, or it would stay in the estimates for good.
float measureLoudness(OrvixLc& lc, const float* const* in, int32_t channels) {
    constexpr double kLowestMeanSquare = 1e-10;
    constexpr double kWeightingGainDb = 0.691;  // At 1 kHz.
    const double meanSquare = orvixLcMeanSquare(&lc, in, channels);
    // The lower bound keeps 0 out of the logarithm. A mean square of 0.01 gives -20 - 0.691 =
    // -20.7.
    const double measured = std::isfinite(meanSquare) ? std::max(meanSquare, kLowestMeanSquare) : kLowestMeanSquare;
    const auto loudness = static_cast<float>(10.0 * std::log10(measured) - kWeightingGainDb);
    return std::max(loudness - lc.calibration, kOrvixLcSilence);
}

/// One block's step of a one-pole follower.
float follow(float current, float input, float timeInSamples) {
    // For 1980 ms at 44100 Hz this is 0.997, so a block covers 0.3 % of the distance to the input.
    const float kept = std::exp(-kOrvixLcBlock / timeInSamples);
    return (1.0F - kept) * input + kept * current;
}

/// How much faster than usual the estimate moves when the loudness jumps.
struct Acceleration {
    float aboveEstimate;
    float aboveFloor;
};

Acceleration accelerationFor(const OrvixLc& lc, float loudness) {
    constexpr float kEstimateMarginDb = 4.0F;
    constexpr float kFloorMarginDb = 8.0F;
    const bool gated = loudness < static_cast<float>(lc.gateLevel);
    const float jump = gated ? 0.0F : std::max(loudness - lc.estimate - kEstimateMarginDb, 0.0F);
    const float rise = std::max(loudness - lc.adaptiveFloor - kFloorMarginDb, 0.0F);
    // Both forms give 4 at a jump of 2, so the switch makes no step. A block 10 dB above the
    // estimate is a jump of 6, which counts 12 with look-ahead and 36 without.
    return {lc.lookAhead != 0 && jump > 2.0F ? 2.0F * jump : jump * jump, rise * rise};
}

/// The floor rises at once, all but stands still for a while, and then sinks.
void followFloor(OrvixLc& lc, float loudness) {
    constexpr float kRiseSeconds = 0.048F;
    constexpr uint32_t kHoldSeconds = 3;
    constexpr float kHeldFallSeconds = 40.0F;
    constexpr float kFallSeconds = 4.0F;
    float seconds = kFallSeconds;
    if (loudness > lc.adaptiveFloor) {
        seconds = kRiseSeconds;
        lc.floorHoldCount = 0;
    } else if (lc.floorHoldCount < static_cast<int32_t>(lc.sampleRate * kHoldSeconds / kOrvixLcBlock)) {
        // The hold lasts 44100 * 3 / 256 = 516 blocks at 44100 Hz, and a block above the floor
        // starts it over.
        seconds = kHeldFallSeconds;
        ++lc.floorHoldCount;
    }
    lc.adaptiveFloor = follow(lc.adaptiveFloor, loudness, static_cast<float>(lc.sampleRate) * seconds);
}

void followEstimate(OrvixLc& lc, float loudness, const Acceleration& acceleration) {
    const float extraMs = lc.lookAhead != 0 ? 10.0F : 0.0F;
    // With attackParam 70, look-ahead, a jump of 6 and no rise above the floor, this is 1980 / 13
    // + 10 = 162 ms.
    const float attackMs =
        static_cast<float>((lc.attackParam - 10) * 33) / (1.0F + acceleration.aboveEstimate + acceleration.aboveFloor) +
        extraMs;
    const float releaseMs = static_cast<float>(2 * lc.releaseParam) / (1.0F + acceleration.aboveEstimate) + extraMs;
    const float samplesPerMs = static_cast<float>(lc.sampleRate) * 0.001F;
    // A gated block feeds the estimate back in, so a pause does not pull it down and drive the
    // gain up.
    const float input = loudness < static_cast<float>(lc.gateLevel) ? lc.estimate : loudness;
    lc.attackEstimate = follow(lc.attackEstimate, input, samplesPerMs * std::max(1.0F, attackMs));
    lc.releaseEstimate = follow(lc.releaseEstimate, input, samplesPerMs * releaseMs);

    const float change = std::max(lc.attackEstimate, lc.releaseEstimate) - lc.estimate;
    const float slack = lc.hysteresis / 2.0F;
    // Only what exceeds the slack counts: with a hysteresis of 0.5, a change of 1 dB moves the
    // estimate by 0.75, and one of 0.2 not at all.
    const float moved = lc.estimate + (change - std::clamp(change, -slack, slack));
    // This caps the boost: target -24 and maxBoost 30 stop the estimate at -54.
    lc.estimate = std::max(moved, static_cast<float>(lc.targetLoudness - lc.maxBoost));
}

float gainDbFor(const OrvixLc& lc) {
    const float gap = static_cast<float>(lc.targetLoudness) - lc.estimate;
    // A negative boostDeadBand or a positive cutDeadBand shrinks the gain, and the bound of 0
    // keeps a boost from turning into a cut.
    const float beyondDeadBand = gap > 0.0F ? std::max(0.0F, gap + static_cast<float>(lc.boostDeadBand))
                                            : std::min(0.0F, gap + static_cast<float>(lc.cutDeadBand));
    return beyondDeadBand * lc.strength;
}

/// The further cut for a block that the gain would bring out far above the target.
float protectionDb(const OrvixLc& lc, float leavingLoudness) {
    // A gain of 6 dB on a leaving block at -14, with the target at -24, comes out 16 dB above it.
    // Margin 4 and ratio 0.5 then cut (16 - 4) * 0.5 = 6 dB more.
    const float aboveTarget =
        lc.lastGainDb + (leavingLoudness - static_cast<float>(lc.targetLoudness + lc.cutDeadBand)) * lc.strength;
    const float excess = aboveTarget - static_cast<float>(lc.protectMargin);
    return lc.enable != 0 && excess > 0.0F ? -excess * lc.protectRatio : 0.0F;
}

void rampGain(OrvixLc& lc, float to, float* curve) {
    float gain = lc.currentGain;
    const float step = (to - gain) / kOrvixLcBlock;
    for (int32_t i = 0; i < kOrvixLcBlock; ++i) {
        gain += step;
        curve[i] = gain;
    }
    // Kept even while disabled, when the curve is overwritten with 1, so that enabling resumes
    // from a tracked gain.
    lc.currentGain = gain;
    if (lc.enable == 0) {
        std::fill_n(curve, kOrvixLcBlock, 1.0F);
    }
}

/// Puts the block into a slot of the delay ring, and the slot's earlier block, times the gain, in its place.
void exchangeAndScale(float* slot, float* buf, const float* curve) {
    for (int32_t i = 0; i < kOrvixLcBlock; ++i) {
        const float leaving = slot[i];
        slot[i] = buf[i];
        buf[i] = leaving * curve[i];
    }
}

void limit(OrvixLcLimiter& limiter, float* buf) {
    const float threshold = std::max(limiter.threshold, std::numeric_limits<float>::epsilon());
    float gain = limiter.gain;
    for (int32_t i = 0; i < kOrvixLcBlock; ++i) {
        // The gain drops at the very sample that needs it, but rises by at most releaseStep. A
        // sample of 1.588 against a threshold of 0.794 gives 0.5.
        gain = std::min(threshold / std::max(threshold, std::abs(buf[i])), gain + limiter.releaseStep);
        buf[i] *= gain;
    }
    limiter.gain = gain;
}

}  // namespace

OrvixResult orvixLcProcess(OrvixLc* lc, const float* const* in, float* const* out, int32_t channels, int32_t frames,
                           float* scratch) {
    if (lc == nullptr) {
        return kOrvixErrArgument;
    }
    if (scratch == nullptr) {
        return kOrvixErrNoMemory;
    }
    const auto count = static_cast<uint32_t>(channels);
    // A negative channel count turns into a huge unsigned one and fails here as well.
    if (frames != kOrvixLcBlock || count > lc->channels) {
        return kOrvixErrRange;
    }
    if (count != lc->layoutChannels && orvixLcSetLayout(lc, count) != kOrvixOk) {
        lc->layoutChannels = 0;  // The weights stay as they are.
    }

    if (lc->enable != 0 && lc->eqAmount > 0.0F) {
        orvixLcCompensate(lc, compensationDb(*lc), in, out, channels);
    } else {
        orvixCopyChannels(in, out, count, kOrvixLcBlock);
    }

    const float loudness = measureLoudness(*lc, out, channels);
    // One slot serves both the history and the delay rings, so leavingLoudness describes the audio
    // that comes out below.
    const int32_t slot = lc->historyIndex;
    const float leavingLoudness = std::exchange(lc->loudnessHistory[slot], loudness);
    lc->historyIndex = (slot + 1) % orvixLcDelayBlocks(*lc);

    const Acceleration acceleration = accelerationFor(*lc, loudness);
    followFloor(*lc, loudness);
    followEstimate(*lc, loudness, acceleration);
    lc->lastGainDb = gainDbFor(*lc);
    // The gain follows the newest block but meets audio one or nine blocks older, so with
    // look-ahead it can fall before a loud passage comes out.
    rampGain(*lc, orvixLcFastGain(lc->lastGainDb) * orvixLcFastGain(protectionDb(*lc, leavingLoudness)), scratch);

    for (uint32_t c = 0; c < count; ++c) {
        exchangeAndScale(&lc->channel[c]->delayRing[slot * kOrvixLcBlock], out[c], scratch);
        if (lc->enable != 0 && lc->limiterEnable != 0) {
            limit(lc->limiterState[c], out[c]);
        }
    }
    return kOrvixOk;
}
