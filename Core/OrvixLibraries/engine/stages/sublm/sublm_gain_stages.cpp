#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/dsp/delay.h"
#include "engine/dsp/levels.h"
#include "engine/dsp/vector_ops.h"
#include "engine/stages/sublm/sublm_state.h"

namespace {

constexpr int32_t kPeakDistance = kOrvixSublmLookAhead - 1;

/// The share of the way to its target that a gain covers per sample.
constexpr float kApproachRate = 0.00015F;

constexpr size_t kClipHistoryLength = std::tuple_size_v<decltype(OrvixSublmBuffers::clipHistory)>;

/// What each entry of the clip history is multiplied by per block: the older it is, the faster it fades.
constexpr auto kClipFade = [] {
    std::array<float, kClipHistoryLength> fade{};
    double factor = 1.0;
    for (size_t age = 0; age < fade.size(); ++age) {
        fade[fade.size() - 1 - age] = static_cast<float>(factor);
        factor /= 1.00002;
    }
    return fade;
}();

/// Delays the block and gives its peak. `magnitudes` receives those of the block and of the look-ahead behind it.
float lookAhead(OrvixSublmLookAheadHistory& history, const OrvixSublmBlock& block, float* magnitudes) {
    const size_t channels = block.channelCount();
    for (size_t c = 0; c < channels; ++c) {
        orvixDelayBlock(history[c], block.channel[c], block.frames);
    }
    orvixLinkedMagnitudes(block.channel[0], block.channel[1], magnitudes, block.frames);
    orvixLinkedMagnitudes(history[0].data(), history[channels - 1].data(), magnitudes + block.frames,
                          kOrvixSublmLookAhead);
    return std::min(orvixPeak(magnitudes, block.frames), kOrvixSublmLargestPeak);
}

/// Moves the gain by `step` per sample, and down wherever the held peak would come out above 1.
void runGainCurve(OrvixSublmGainStage& stage, float step, const float* magnitudes, float* gains, int32_t n) {
    constexpr float kHoldDecay = 0.9982F;
    constexpr float kSmoothKept = 0.98F;
    constexpr float kSmoothTaken = 0.02F;
    constexpr float kOverloadBackOff = 0.9999F;

    auto [target, gain, smooth, hold, countdown] = stage;
    for (int32_t i = 0; i < n; ++i) {
        if (const float peak = magnitudes[i + kPeakDistance]; peak > hold) {
            hold = peak;
            countdown = kPeakDistance;
        } else {
            hold *= kHoldDecay;
            countdown = std::max(countdown - 1, 0);
        }
        if ((static_cast<float>(countdown) * step + gain) * hold > 1.0F) {
            gain -= std::abs(1.0F - gain) / static_cast<float>(countdown + 1);
        } else {
            gain += step;
        }
        smooth = smooth * kSmoothKept + gain * kSmoothTaken;
        if (gain * magnitudes[i] > 1.0F) {
            gain *= kOverloadBackOff;
        }
        gains[i] = smooth;
    }
    stage = {target, gain, smooth, std::min(hold, kOrvixSublmLargestPeak), countdown};
}

void applyGains(const OrvixSublmBlock& block, const float* gains) {
    for (size_t c = 0; c < block.channelCount(); ++c) {
        orvixVecMul(block.channel[c], gains, block.channel[c], block.frames);
    }
}

/// The local maxima above `threshold`, of the channel that has more.
int32_t countMaxima(const OrvixSublmBlock& block, float threshold) {
    int32_t most = 0;
    for (size_t c = 0; c < block.channelCount(); ++c) {
        const float* x = block.channel[c];
        int32_t count = 0;
        for (int32_t i = 1; i + 1 < block.frames; ++i) {
            count += std::abs(x[i]) > std::max({std::abs(x[i - 1]), std::abs(x[i + 1]), threshold}) ? 1 : 0;
        }
        most = std::max(most, count);
    }
    return most;
}

/// Enters the generator's ceiling into its history, and gives the highest one left in it.
float recentClipLevel(OrvixSublmState& state) {
    auto& history = state.buffers->clipHistory;
    *std::copy(history.begin() + 1, history.end(), history.begin()) = state.clipLevel;
    orvixVecMul(history.data(), kClipFade.data(), history.data(), history.size());
    return orvixPeak(history.data(), history.size());
}

/// The target creeps up to what fills the headroom, but back to 1 in silence and in dense, loud material.
void updateTargetOne(OrvixSublm& sublm, float averagePeak, int32_t maxima) {
    constexpr int32_t kMostMaxima = 3500;
    constexpr float kSilence = 1e-8F;
    constexpr float kFall = 0.999F;
    constexpr float kRise = 1.005F;
    constexpr float kGainPerDynamics = 5.0F;
    constexpr float kClipMargin = 0.9999F;

    float& target = sublm.state->one.target;
    const float clipLevel = recentClipLevel(*sublm.state);
    const float room = clipLevel == 0.0F ? target : 1.0F / clipLevel;
    const bool boosting = sublm.bassGain > 1.0F;
    const float cap = boosting ? sublm.dynamics * kGainPerDynamics + 1.0F : 1.0F;
    if (sublm.stageOneReady == 0 && boosting) {
        target = std::max(sublm.bassMakeup, cap);
        sublm.stageOneReady = 1;
    }
    if (maxima > kMostMaxima || averagePeak <= kSilence) {
        target = std::max(1.0F, target * kFall);
    } else {
        target = std::min({1.0F / averagePeak, cap, target * kRise});
    }
    if (target > room) {
        target = room * kClipMargin;
    }
}

/// The louder the programme, the less of the make-up gain comes back.
void updateTargetTwo(const OrvixSublm& sublm, float averagePeak) {
    constexpr float kLowestExponent = 0.4F;
    constexpr float kFall = 0.999F;
    constexpr float kRise = 1.001F;

    OrvixSublmState& state = *sublm.state;
    const float wanted = 1.0F - 1.1F * averagePeak;
    const float from = wanted < 0.0F ? 1.0F : state.exponent;
    state.exponent = std::max(kLowestExponent, std::clamp(wanted, from * kFall, from * kRise));
    state.two.target = sublm.bassGain > 1.0F ? std::pow(sublm.bassMakeup, state.exponent) : 1.0F;
}

}  // namespace

void orvixSublmStageOne(OrvixSublm* sublm, const OrvixSublmBlock& block, float* scratch) {
    OrvixSublmState& state = *sublm->state;
    float* gains = scratch;
    float* magnitudes = scratch + block.frames;
    const float peak = lookAhead(state.buffers->lookOneHistory, block, magnitudes);
    const int32_t maxima = peak > sublm->peakCountThreshold ? countMaxima(block, sublm->peakCountThreshold) : 0;
    updateTargetOne(*sublm, state.blockPeaks.pushAndAverage(peak), state.buffers->peakCounts.push(maxima));

    runGainCurve(state.one, (state.one.target - state.one.gain) * kApproachRate, magnitudes, gains, block.frames);
    if (sublm->bassGain > 1.0F) {
        orvixApplyGain(gains, block.frames, sublm->bassMakeupInv);
    }
    applyGains(block, gains);
}

void orvixSublmStageTwo(OrvixSublm* sublm, const OrvixSublmBlock& block, float* scratch) {
    constexpr float kPeakMargin = 1.05F;
    OrvixSublmState& state = *sublm->state;
    float* gains = scratch;
    float* magnitudes = scratch + block.frames;
    const float peak = lookAhead(state.buffers->lookTwoHistory, block, magnitudes);
    updateTargetTwo(*sublm, state.buffers->blockPeaksTwo.pushAndAverage(peak));

    // The gain ends the block no higher than the block's own peak allows.
    const auto frames = static_cast<float>(block.frames);
    float step = (state.two.target - state.two.gain) * kApproachRate;
    if ((frames * step + state.two.gain) * kPeakMargin * peak > 1.0F) {
        step = (1.0F / (peak * kPeakMargin) - state.two.gain) / frames;
    }
    runGainCurve(state.two, step, magnitudes, gains, block.frames);
    applyGains(block, gains);
}
