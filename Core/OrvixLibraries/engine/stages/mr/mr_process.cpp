/*
 * Carries the signal through the band splitter and back. The split halves the rate once, or twice
 * when quarterRate is set, and leaves the chain the lowest band. The merge delays each high band
 * in its ring, moves the applied gain towards the wanted one and joins the bands in the reverse
 * order. Filter states, held samples, rings and the applied gain persist between calls, so blocks
 * must arrive in stream order. The checked entry points copy the signal unchanged when no
 * splitting is due.
 */
#include <algorithm>

#include "engine/dsp/delay.h"
#include "engine/dsp/vector_ops.h"
#include "engine/stages/mr/mr.h"

namespace {

constexpr uint32_t kHighestUnsplitRate = 48000;

bool isSplitting(const OrvixMr& mr) {
    return mr.enable == 1 && mr.streamRate > kHighestUnsplitRate;
}

// Leaves writeIndex alone, since delayBand still reads relative to the start of this block. With
// size 2560, index 2400 and 512 samples, 160 go to the end and 352 to the start.
void writeRing(const OrvixMrDelayLine& line, const float* in, uint32_t n) {
    const uint32_t untilEnd = std::min(n, line.size - line.writeIndex);
    std::copy_n(in, untilEnd, line.ring + line.writeIndex);
    std::copy_n(in + untilEnd, n - untilEnd, line.ring);
}

void readRing(const OrvixMrDelayLine& line, uint32_t delay, float* out, uint32_t n) {
    // The size is added first so that the unsigned difference cannot wrap below zero: index 100
    // and delay 2048 in a ring of 2560 give 612.
    const uint32_t start = (line.writeIndex + line.size - delay) % line.size;
    const uint32_t untilEnd = std::min(n, line.size - start);
    std::copy_n(line.ring + start, untilEnd, out);
    std::copy_n(line.ring, n - untilEnd, out + untilEnd);
}

void fadeFromPreviousDelay(const OrvixMrDelayLine& line, float* buf, uint32_t n) {
    std::array<float, kOrvixMrMaxFrames / 2> previous;
    readRing(line, line.previousDelay, previous.data(), n);
    // The share runs from 0 towards 1, so 5 samples get 0, 0.25, 0.5 and 0.75, and the last
    // already has the new delay. Stopping before it also avoids dividing by zero when n is 1.
    for (uint32_t i = 0; i + 1 < n; ++i) {
        const float share = static_cast<float>(i) / static_cast<float>(n - 1);
        buf[i] = (1.0F - share) * previous[i] + share * buf[i];
    }
}

void delayBand(OrvixMrDelayLine& line, float* buf, uint32_t n) {
    if (line.delay == 0) {
        return;
    }
    // Written before reading because `buf` is both input and output, and a delay shorter than the
    // block reads samples of this very block.
    writeRing(line, buf, n);
    readRing(line, line.delay, buf, n);
    if (line.delay != line.previousDelay) {
        fadeFromPreviousDelay(line, buf, n);
    }
    line.writeIndex = (line.writeIndex + n) % line.size;
    line.previousDelay = line.delay;
}

/// Moves the applied gain `n` samples towards the wanted one, unless it is within 0.1 dB of it.
void followHighGain(OrvixMr& mr, int32_t n) {
    constexpr double kLowestRatio = 0.9886;
    constexpr double kHighestRatio = 1.0116;
    constexpr float kKept = 0.9998F;
    constexpr float kTaken = 0.00019997358F;
    // Inside this window the applied gain rests, so it may stop slightly short of the target. From
    // 1.0 towards 0.708, 512 steps reach about 0.97.
    if (mr.highGain >= kLowestRatio * mr.appliedGain && mr.highGain <= kHighestRatio * mr.appliedGain) {
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        mr.appliedGain = mr.appliedGain * kKept + mr.highGain * kTaken;
    }
}

// The whole block gets the gain reached at its end. With two stages both merges advance the same
// gain: 1024 frames make 256 steps, then 512.
void mergeStage(OrvixMr& mr, OrvixHalfBand& filter, const float* low, const float* high, float* out, int32_t n) {
    followHighGain(mr, n);
    orvixHalfBandMerge(&filter, low, high, mr.appliedGain, out, n);
}

}  // namespace

void orvixMrSplitBands(OrvixMr* mr, const float* in, float* const* bands, int32_t frames, float* scratch) {
    if (mr->quarterRate == 0) {
        orvixHalfBandSplit(&mr->splitLow, &mr->splitHoldLow, in, bands[0], bands[1], frames / 2);
    } else {
        // The scratch takes frames / 2 samples of the lower half. From 1024 frames, band 2 gets
        // 512 and bands 0 and 1 get 256 each; a count that is not a multiple of four would lose
        // samples in the divisions.
        orvixHalfBandSplit(&mr->splitHigh, &mr->splitHoldHigh, in, scratch, bands[2], frames / 2);
        orvixHalfBandSplit(&mr->splitLow, &mr->splitHoldLow, scratch, bands[0], bands[1], frames / 4);
    }
}

void orvixMrMergeBands(OrvixMr* mr, float* const* bands, float* out, int32_t frames, void* scratch) {
    // The lower half of the spectrum goes through the scratch, so `out` may be the low band's buffer.
    auto* lowerHalf = orvixAlignUp<float>(scratch);
    const int32_t half = frames / 2;
    if (mr->quarterRate == 0) {
        orvixVecCopy(bands[0], lowerHalf, half);
        delayBand(mr->delayLow, bands[1], half);
        mergeStage(*mr, mr->mergeLow, lowerHalf, bands[1], out, half);
        return;
    }
    delayBand(mr->delayLow, bands[1], half / 2);
    mergeStage(*mr, mr->mergeLow, bands[0], bands[1], lowerHalf, half / 2);
    // This ring's delay is twice that of delayLow in samples, which is the same time at this
    // band's doubled rate.
    delayBand(mr->delayHigh, bands[2], half);
    orvixDelayBlock(mr->shortHistory, bands[2], half);
    mergeStage(*mr, mr->mergeHigh, lowerHalf, bands[2], out, half);
}

OrvixResult orvixMrSplit(OrvixMr* mr, const float* in, float* const* bands, int32_t frames, float* scratch) {
    if (mr == nullptr || frames < 0 || frames > kOrvixMrMaxFrames) {
        return kOrvixErrArgument;
    }
    // Only band 0 is written here, with all `frames` samples at the full rate.
    if (!isSplitting(*mr)) {
        return orvixVecCopy(in, bands[0], frames);
    }
    orvixMrSplitBands(mr, in, bands, frames, scratch);
    return kOrvixOk;
}

OrvixResult orvixMrMerge(OrvixMr* mr, float* const* bands, float* out, int32_t frames, void* scratch) {
    if (mr == nullptr || frames < 0 || frames > kOrvixMrMaxFrames) {
        return kOrvixErrArgument;
    }
    // Tested before the check for splitting, so a merge that only copies needs a scratch pointer
    // too.
    if (scratch == nullptr) {
        return kOrvixErrNoMemory;
    }
    if (!isSplitting(*mr)) {
        return orvixVecCopy(bands[0], out, frames);
    }
    orvixMrMergeBands(mr, bands, out, frames, scratch);
    return kOrvixOk;
}
