/*
 * Reduces crosstalk in a stereo block in place. ambiCancellerLayOut reserves the buffers,
 * ambiCancellerInit then loads delays and coefficients into them, and processing relies on both
 * having succeeded. Within a block the caller's buffers carry the direct path while each channel's
 * scratch buffer collects the cross path and the subtraction for the other side; the two are
 * summed at the end. Filter and delay state lives in the channels and carries over from block to
 * block.
 */
#include "engine/ambi/render/canceller.h"

#include "engine/ambi/math/vector_math.h"
#include "engine/ambi/tuning/sections.h"

namespace {

/// Subtracts each channel's direct signal, through the cancel path, from the other channel.
void cancelCrosstalk(AmbiCanceller& canceller, float* const* direct) {
    auto& [left, right] = canceller.channels;
    AmbiDelayLine delays[] = {left.cancelDelay, right.cancelDelay};  // As locals these stay in registers.
    AmbiBiquad filters[] = {left.cancel, right.cancel};
    for (uint32_t n = 0; n < canceller.blockSize; ++n) {
        // Index 0 is the state fed by the left channel, although its result lands in the right
        // scratch. Subtracting from scratch rather than from `direct` keeps both direct signals
        // intact; otherwise the next line would read a right sample that already contains the left
        // one.
        right.scratch[n] -= ambiBiquadStep(filters[0], ambiDelayLineStep(delays[0], direct[0][n]));
        left.scratch[n] -= ambiBiquadStep(filters[1], ambiDelayLineStep(delays[1], direct[1][n]));
    }
    // The loop advanced only the local copies. Without this write-back the next block would start
    // from the state before this one and click at the seam.
    for (size_t c = 0; c < kAmbiEarCount; ++c) {
        canceller.channels[c].cancelDelay = delays[c];
        canceller.channels[c].cancel = filters[c];
    }
}

}  // namespace

QorAmbiResult ambiCancellerLayOut(AmbiCanceller& canceller, const AmbiOutputConfig& config, const AmbiCtcChunk& chunk,
                                  AmbiArena& arena) {
    AMBI_RETURN_IF_FAILED(ambiTuningValidateCtc2(&chunk));
    if (chunk.sampleRate != config.sampleRate) {
        return kAmbiBadSampleRate;
    }
    // Both delays must be at least one sample, unlike those of the equaliser, where zero means no
    // delay.
    if (chunk.crossDelay == 0 || chunk.cancelDelay == 0) {
        return kAmbiBadCount;
    }
    canceller = {.blockSize = config.blockSize, .directCount = size_t{kAmbiCtcPathSections} + chunk.extraCount};
    for (AmbiCancellerChannel& channel : canceller.channels) {
        channel.crossDelay.buffer = arena.take<float>(chunk.crossDelay);
        channel.cancelDelay.buffer = arena.take<float>(chunk.cancelDelay);
        channel.direct = arena.take<AmbiBiquad>(canceller.directCount);
        channel.scratch = arena.take<float>(config.blockSize);
    }
    return kAmbiOk;
}

QorAmbiResult ambiCancellerInit(AmbiCanceller& canceller, const AmbiCtcChunk& chunk) {
    // One section table serves both channels, so left and right get equal coefficients and differ
    // only in their state.
    const auto* sections = ambiDataBehind<AmbiSection>(&chunk);
    for (AmbiCancellerChannel& channel : canceller.channels) {
        AMBI_RETURN_IF_FAILED(ambiDelayLineInit(&channel.crossDelay, chunk.crossDelay, channel.crossDelay.buffer));
        AMBI_RETURN_IF_FAILED(ambiDelayLineInit(&channel.cancelDelay, chunk.cancelDelay, channel.cancelDelay.buffer));
        AMBI_RETURN_IF_FAILED(ambiLoadSections(sections + kAmbiCtcCrossPath, kAmbiCtcPathSections, channel.cross));
        AMBI_RETURN_IF_FAILED(ambiLoadSections(sections + kAmbiCtcDirectPath, kAmbiCtcPathSections, channel.direct));
        AMBI_RETURN_IF_FAILED(ambiLoadSections(sections + kAmbiCtcCancelPath, 1, &channel.cancel));
        // The extras go directly behind the fixed direct sections, so that one run over
        // directCount sections covers both. LayOut sized the array as kAmbiCtcPathSections +
        // extraCount for this.
        AMBI_RETURN_IF_FAILED(
            ambiLoadSections(sections + kAmbiCtcExtras, chunk.extraCount, channel.direct + kAmbiCtcPathSections));
    }
    return kAmbiOk;
}

void ambiCancellerProcess(AmbiCanceller& canceller, float* const channels[kAmbiEarCount]) {
    auto& [left, right] = canceller.channels;
    const uint32_t count = canceller.blockSize;

    // The cross path needs the untouched input, so it is copied out before the direct sections
    // overwrite the channels in place.
    QorAmbiMathCopy32f(channels[0], left.scratch, count);
    QorAmbiMathCopy32f(channels[1], right.scratch, count);
    ambiBiquadProcessStereo(left.cross, right.cross, kAmbiCtcPathSections, count, left.scratch, right.scratch);
    ambiDelayLineProcess(&left.crossDelay, count, left.scratch);
    ambiDelayLineProcess(&right.crossDelay, count, right.scratch);

    ambiBiquadProcessStereo(left.direct, right.direct, canceller.directCount, count, channels[0], channels[1]);
    // Has to follow the direct sections, because the cancel path is fed with their output, and the
    // cross delays, because it subtracts from their result.
    cancelCrosstalk(canceller, channels);

    QorAmbiMathAddInPlace32f(left.scratch, channels[0], count);
    QorAmbiMathAddInPlace32f(right.scratch, channels[1], count);
}

void ambiCancellerClear(AmbiCanceller& canceller) {
    for (AmbiCancellerChannel& channel : canceller.channels) {
        ambiDelayLineClear(&channel.crossDelay);
        ambiDelayLineClear(&channel.cancelDelay);
        ambiBiquadResetAll(channel.cross, kAmbiCtcPathSections);
        ambiBiquadResetAll(channel.direct, canceller.directCount);
        ambiBiquadReset(&channel.cancel);
    }
}
