/*
 * Equalises a stereo block in place, running each channel through its delay, then the FIR bank,
 * then its biquad sections. ambiDeviceEqLayOut checks the chunk, fixes the section counts and
 * reserves memory; ambiDeviceEqInit must then be given the same chunk, since it fills arrays of
 * exactly those sizes. The hasFir flag set at layout decides in all later calls whether the bank
 * is touched.
 */
#include "engine/ambi/render/device_eq.h"

#include <algorithm>

#include "engine/ambi/tuning/sections.h"

namespace {

uint32_t delayOf(const AmbiEqChunk& chunk, uint32_t channel) {
    return channel == 0 ? chunk.delayLeft : chunk.delayRight;
}

// Layout and initialisation both build their bank configuration here, so the two agree. The
// chunk's rate stands in both rate fields, as a chunk whose rate differs from the stream's is
// refused.
AmbiConvolverConfig firsOf(const AmbiEqChunk& chunk, uint32_t blockSize) {
    return {blockSize, chunk.sampleRate, chunk.firTapCount, chunk.sampleRate, ambiEqFir(chunk, 0), nullptr};
}

/// Both channels together as far as both have sections, then the rest of the longer chain.
void runSections(AmbiDeviceEq& eq, float* const* channels) {
    auto& [left, right] = eq.channels;
    // With 5 sections on the left and 3 on the right, sections 0 to 2 run as stereo pairs and left
    // sections 3 and 4 follow alone. Each channel still passes its own sections in order.
    const uint32_t paired = std::min(left.sectionCount, right.sectionCount);
    ambiBiquadProcessStereo(left.sections, right.sections, paired, eq.blockSize, channels[0], channels[1]);
    for (size_t c = 0; c < kAmbiEarCount; ++c) {
        for (uint32_t k = paired; k < eq.channels[c].sectionCount; ++k) {
            ambiBiquadProcess(&eq.channels[c].sections[k], eq.blockSize, channels[c]);
        }
    }
}

}  // namespace

QorAmbiResult ambiDeviceEqLayOut(AmbiDeviceEq& eq, const AmbiOutputConfig& config, const AmbiEqChunk& chunk,
                                 AmbiArena& arena) {
    AMBI_RETURN_IF_FAILED(ambiTuningValidateGpeq(&chunk));
    if (chunk.sampleRate != config.sampleRate) {
        return kAmbiBadSampleRate;
    }
    eq = {.blockSize = config.blockSize, .hasFir = chunk.firTapCount != 0};
    for (uint32_t c = 0; c < kAmbiEarCount; ++c) {
        AmbiDeviceEqChannel& channel = eq.channels[c];
        channel.delay.buffer = arena.take<float>(delayOf(chunk, c));
        channel.sectionCount = c == 0 ? chunk.sectionCountLeft : chunk.sectionCountRight;
        channel.sections = arena.take<AmbiBiquad>(channel.sectionCount);
    }
    return eq.hasFir ? ambiBankLayOut(eq.firs, 1, firsOf(chunk, eq.blockSize), arena) : kAmbiOk;
}

QorAmbiResult ambiDeviceEqInit(AmbiDeviceEq& eq, const AmbiEqChunk& chunk) {
    for (uint32_t c = 0; c < kAmbiEarCount; ++c) {
        AmbiDeviceEqChannel& channel = eq.channels[c];
        // A channel without delay keeps the default state of its line apart from the buffer
        // pointer. Process and Clear still hand that line to the delay functions.
        if (delayOf(chunk, c) != 0) {
            AMBI_RETURN_IF_FAILED(ambiDelayLineInit(&channel.delay, delayOf(chunk, c), channel.delay.buffer));
        }
        AMBI_RETURN_IF_FAILED(ambiLoadSections(ambiGpeqSection(&chunk, c, 0), channel.sectionCount, channel.sections));
    }
    return eq.hasFir ? ambiBankInit(eq.firs, firsOf(chunk, eq.blockSize)) : kAmbiOk;
}

void ambiDeviceEqProcess(AmbiDeviceEq& eq, float* const channels[kAmbiEarCount]) {
    for (size_t c = 0; c < kAmbiEarCount; ++c) {
        ambiDelayLineProcess(&eq.channels[c].delay, eq.blockSize, channels[c]);
    }
    if (eq.hasFir) {
        // The bank expects one input list per ear. With a single bank channel each list has one
        // entry, so `channels` itself serves: entry 0 feeds the left filter and entry 1 the right.
        ambiBankProcess(eq.firs, channels, channels);
    }
    runSections(eq, channels);
}

void ambiDeviceEqClear(AmbiDeviceEq& eq) {
    for (AmbiDeviceEqChannel& channel : eq.channels) {
        ambiDelayLineClear(&channel.delay);
        ambiBiquadResetAll(channel.sections, channel.sectionCount);
    }
    if (eq.hasFir) {
        ambiBankClear(eq.firs);
    }
}
