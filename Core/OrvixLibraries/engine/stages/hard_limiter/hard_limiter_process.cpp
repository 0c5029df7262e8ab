#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>

#include "engine/dsp/channel_ops.h"
#include "engine/dsp/filters.h"
#include "engine/dsp/levels.h"
#include "engine/dsp/soft_clip.h"
#include "engine/dsp/vector_ops.h"
#include "engine/stages/hard_limiter/hard_limiter_state.h"

namespace {

constexpr int kChannels = 2;

/// Enters a value into a ring and gives the ring's mean. The sum is formed anew once per turn, so neither rounding nor
/// a non-finite entry stays in it.
float pushAndAverage(OrvixRingSum& running, std::span<float> ring, float value) {
    if (running.index >= ring.size()) {
        running.index = 0;
    }
    if (running.index == 0 || running.length != ring.size()) {
        running.sum = std::accumulate(ring.begin(), ring.end(), 0.0);
        running.length = static_cast<uint32_t>(ring.size());
    }
    running.sum += static_cast<double>(value) - ring[running.index];
    ring[running.index++] = value;
    return static_cast<float>(std::max(0.0, running.sum) / running.length);
}

/// Follows the average block peak, relative to full scale, by at most 1 % per block.
void followPeaks(OrvixHardLimiterState& state, float blockPeak, int32_t n) {
    constexpr float kHeadroom = 256.0F;
    constexpr float kLargestFall = 0.99009F;
    constexpr float kLargestRise = 1.01F;
    constexpr float kLowestAverage = 0.001F;
    const auto ring = std::span(state.levels->peaks).first(kOrvixHardLimiterDriveSpan / n);
    const float mean = pushAndAverage(state.peakSum, ring, std::min(1.0F, kHeadroom * blockPeak));
    const float average = std::clamp(mean, kLargestFall * state.averagePeak, kLargestRise * state.averagePeak);
    state.averagePeak = std::max(average, kLowestAverage);
}

/// The soft clip is driven harder the louder the programme is.
float anticlipDrive(const OrvixHardLimiter& limiter) {
    constexpr float kMaxDrive = 4.0F;
    constexpr float kShareAtSilence = 0.01F;
    const float share = std::pow(kShareAtSilence, 1.0F - limiter.state->averagePeak);
    return std::min(1.0F + (kMaxDrive - 1.0F) * limiter.anticlipLevel * share, kMaxDrive);
}

/// The gain that would bring the long-term RMS of the louder channel to full scale.
float loudnessGain(OrvixHardLimiterState& state, float* const* pair, int32_t n) {
    constexpr float kLowestRms = 0.0005F;
    const float energy = std::max(orvixSumOfSquares(pair[0], n), orvixSumOfSquares(pair[1], n));
    const auto ring = std::span(state.levels->meanSquares).first(kOrvixHardLimiterLoudnessSpan / n);
    const float meanSquare = pushAndAverage(state.meanSquareSum, ring, energy / static_cast<float>(n));
    return 1.0F / std::max(kLowestRms, std::sqrt(meanSquare));
}

/// Each band's share of the mid signal's energy, averaged over the last blocks. `scratch` holds 3n floats.
std::array<float, kOrvixHardLimiterBands> measureBands(const OrvixHardLimiter& limiter, float* const* pair, int32_t n,
                                                       float* scratch) {
    constexpr float kLowestMeanSquare = 1.9073486e-6F;
    float* mid = scratch;
    orvixVecCopy(pair[0], mid, n);
    orvixAddScale(mid, pair[1], n, 0.5F);
    const float energy = orvixSumOfSquares(mid, n);
    const bool audible = energy / static_cast<float>(n) > kLowestMeanSquare;

    auto& bands = limiter.state->bands;
    std::array<OrvixFilterLane, kOrvixHardLimiterBands> lanes;
    for (size_t b = 0; b < bands.size(); ++b) {
        lanes[b] = {mid, scratch + b * n, limiter.bandFilters->coeffs[b], bands[b].filter.data()};
    }
    orvixBiquadLanes(lanes, n);

    std::array<float, kOrvixHardLimiterBands> averages;
    for (size_t b = 0; b < bands.size(); ++b) {
        auto& shares = bands[b].energyShares;
        shares = {shares[1], shares[2], audible ? orvixSumOfSquares(lanes[b].out, n) / energy : 0.0F};
        averages[b] = (shares[0] + shares[1] + shares[2]) / 3.0F;
    }
    return averages;
}

/// Bass needs a slow release, or the gain would follow its waveform.
float releaseFactor(const OrvixHardLimiter& limiter, const std::array<float, kOrvixHardLimiterBands>& shares) {
    const auto [low, mid, high] = shares;
    if (low > mid && low > high) {
        return limiter.lowRelease;
    }
    if (mid > low && mid > high) {
        return limiter.midRelease;
    }
    return high > low && high > mid ? limiter.highRelease : 1.0F;
}

/// The soft clip has no upper end, so what an unstable filter ahead of it has made of a sample is dropped here.
void softClip(float* buf, int32_t n, float drive) {
    orvixSoftClip(buf, n, drive);
    std::transform(buf, buf + n, buf, [](float sample) { return std::isfinite(sample) ? sample : 0.0F; });
}

void clipPair(const OrvixHardLimiter& limiter, float* const* pair, int32_t n) {
    if (limiter.anticlipEnable == 0) {
        orvixVecScaleClamp(pair[0], 1.0F, n, -1, 1);
        orvixVecScaleClamp(pair[1], 1.0F, n, -1, 1);
    } else {
        const float drive = anticlipDrive(limiter);
        softClip(pair[0], n, drive);
        softClip(pair[1], n, drive);
    }
}

/// `pair` is already delayed, so the delay lines hold the look-ahead.
void limitPair(const OrvixHardLimiter& limiter, float* const* pair, int32_t n, float* scratch) {
    OrvixHardLimiterState& state = *limiter.state;
    const float factor = releaseFactor(limiter, measureBands(limiter, pair, n, scratch));
    const float target = std::min(limiter.maxGain, loudnessGain(state, pair, n));

    float* gains = scratch;
    float* peaks = scratch + n;
    const auto& lines = state.window->delayLines;
    orvixLinkedMagnitudes(pair[0], pair[1], peaks, n);
    orvixLinkedMagnitudes(lines[0].data(), lines[1].data(), peaks + n, kOrvixHardLimiterLatency);
    followPeaks(state, orvixPeak(peaks, n), n);

    orvixGainCurveRun(&state.curve, &state.window->staircase, target, factor, peaks, gains, n);
    for (int c = 0; c < kChannels; ++c) {
        orvixVecMul(gains, pair[c], pair[c], n);
    }
}

}  // namespace

OrvixResult orvixHardLimiterProcess(OrvixHardLimiter* limiter, const float* const* in, float* const* out, int32_t n,
                                    void* scratch) {
    if (n < kOrvixHardLimiterMinBlock || n > kOrvixHardLimiterMaxBlock) {
        return kOrvixErrCommonRange;
    }
    orvixCopyChannels(in, out, kChannels, n);
    if (limiter->enable == 0) {
        orvixDelayPair(limiter->state->window->delayLines, out, n);
        orvixGainCurveSkip(&limiter->state->curve, n);
        orvixScalePair(out, n, limiter->bypassGain);
        return kOrvixOk;
    }
    orvixScalePair(out, n, limiter->inputGain);
    orvixDelayPair(limiter->state->window->delayLines, out, n);
    limitPair(*limiter, out, n, orvixAlignUp<float>(scratch));
    clipPair(*limiter, out, n);
    orvixScalePair(out, n, limiter->outputGain);
    return kOrvixOk;
}
