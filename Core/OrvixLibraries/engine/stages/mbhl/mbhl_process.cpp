/*
 * Runs a stereo block through the compressor-limiter in place. An enabled stage applies the
 * pre-gain, then one compressor, three band compressors or none, depending on the mode, then the
 * limiter with distortion prevention around it, and last the output gain. A disabled stage sends
 * the signal through a switched-off copy of the limiter instead. The band buffers and the limiter
 * use the same scratch memory one after the other, so the bands must be summed before limiting
 * starts.
 */
#include <array>

#include "engine/dsp/channel_ops.h"
#include "engine/dsp/vector_ops.h"
#include "engine/stages/hard_limiter/hard_limiter.h"
#include "engine/stages/mbhl/mbhl_state.h"

namespace {

using Pair = std::array<float*, kOrvixMbhlChannels>;

constexpr uint32_t kSubBlock = kOrvixDpBlock;
static_assert(kSubBlock >= kOrvixHardLimiterMinBlock);

Pair from(const Pair& pair, uint32_t start) {
    return {pair[0] + start, pair[1] + start};
}

/// Goes through the limiter's delay lines, so switching the stage does not move the signal in time.
void bypass(const OrvixMbhl& mbhl, const Pair& pair, uint32_t n, float* scratch) {
    // A copy, so that the limiter's own enable and bypass gain stay as set. The output gain
    // travels as the bypass gain; the pre-gain is left out.
    OrvixHardLimiter disabled = *mbhl.limiter;
    disabled.enable = 0;
    disabled.bypassGain = mbhl.outputGain;
    for (uint32_t start = 0; start < n; start += kSubBlock) {
        const Pair block = from(pair, start);
        orvixHardLimiterProcess(&disabled, block.data(), block.data(), kSubBlock, scratch);
    }
}

void compress(OrvixMbhl& mbhl, size_t band, const Pair& pair, uint32_t n) {
    orvixCompBandProcess(&mbhl.state->bands[band], &mbhl.bands[band].params, pair.data(), pair.data(), mbhl.sampleRate,
                         n, kOrvixMbhlChannels);
}

void compressThreeBands(OrvixMbhl& mbhl, const Pair& pair, uint32_t n, float* scratch) {
    OrvixCrossoverBands bands;
    for (size_t band = 0; band < bands.size(); ++band) {
        // Band b, channel c starts at scratch + (2 * b + c) * n, so the high band's right channel
        // is at 5 * n and the scratch must hold 6 * n floats.
        bands[band] = from({scratch, scratch + n}, band * kOrvixMbhlChannels * n);
    }
    orvixCrossoverSplit(&mbhl.state->crossover, pair.data(), bands, n);
    for (size_t band = 0; band < bands.size(); ++band) {
        compress(mbhl, band, bands[band], n);
    }
    for (size_t c = 0; c < pair.size(); ++c) {
        orvixVecAdd(bands[kOrvixMbhlLow][c], bands[kOrvixMbhlMid][c], pair[c], n);
        orvixVecAdd(bands[kOrvixMbhlHigh][c], pair[c], pair[c], n);
    }
}

void limit(OrvixMbhl& mbhl, const Pair& pair, uint32_t n, float* scratch) {
    OrvixDpState* dp = &mbhl.state->dp;
    for (uint32_t start = 0; start < n; start += kSubBlock) {
        const Pair block = from(pair, start);
        float* const* channels = block.data();
        // The order matters: preparation changes the channels before the limiter sees them, and
        // the analysis reads what the limiter put out.
        orvixDpPrepare(dp, &mbhl.dpEnable, channels, channels, mbhl.sampleRate, kSubBlock, kOrvixMbhlChannels, scratch);
        orvixHardLimiterProcess(mbhl.limiter, channels, channels, kSubBlock, scratch);
        orvixDpAnalyse(dp, &mbhl.dpEnable, channels, mbhl.sampleRate, kSubBlock, kOrvixMbhlChannels, scratch);
    }
}

}  // namespace

void orvixMbhlProcess(OrvixMbhl* mbhl, float* left, float* right, void* scratch, uint32_t n) {
    const Pair pair = {left, right};
    // Only whole sub-blocks are processed. With n = 2 * kSubBlock + 5, the last 5 samples stay as
    // they came in.
    const uint32_t frames = n - n % kSubBlock;
    auto* work = orvixAlignUp<float>(scratch);
    if (mbhl->enable == 0) {
        bypass(*mbhl, pair, frames, work);
        return;
    }
    orvixScalePair(pair.data(), frames, mbhl->preGain);
    if (mbhl->mode == kOrvixMbhlCompressorLimiter) {
        compress(*mbhl, kOrvixMbhlLow, pair, frames);
    } else if (mbhl->mode == kOrvixMbhlImprovedEnvelope) {
        compressThreeBands(*mbhl, pair, frames, work);
    }
    limit(*mbhl, pair, frames, work);
    orvixScalePair(pair.data(), frames, mbhl->outputGain);
}
