// SPAC to CHAN.
#include "engine/ambi/math/memory.h"
#include "engine/ambi/math/vector_math.h"
#include "engine/ambi/tuning/compiler.h"
#include "engine/ambi/tuning/compiler_state.h"
#include "engine/ambi/tuning/spatial_chunks.h"

namespace {

// The header is copied first, because the mover reads the raw tap count from out.tapCount and
// replaces it with the length it wrote. blockBytes depends on that new count, so it is set after
// the move.
QorAmbiResult compileFilterSet(const AmbiCompilerState& state, uint32_t rawRate, const AmbiFilterSetBlock& raw,
                               AmbiFilterSetBlock& out) {
    const size_t filterCount = 2 * size_t{raw.channelCount};
    out = raw;
    AMBI_RETURN_IF_FAILED(
        ambiCompilerMoveFirs(state, rawRate, filterCount, ambiEarFilter(raw, 0), ambiEarFilter(out, 0), &out.tapCount));
    out.blockBytes = static_cast<uint32_t>(ambiFilterSetBytes(out.channelCount, out.tapCount));
    return QorAmbiMathCopy32f(ambiSendGains(raw), ambiSendGains(out), 2 * filterCount);  // With the fold-down gains.
}

}  // namespace

QorAmbiResult ambiTuningGetSpatialSize(const void* compiler, const void* spac, uint64_t* size) {
    AMBI_RETURN_IF_FAILED(ambiCompilerCheckInput(compiler, spac));
    if (size == nullptr) {
        return kAmbiNullPointer;
    }
    AMBI_RETURN_IF_FAILED(ambiTuningValidateSpac(spac));

    const AmbiChannelChunk& raw = *ambiSpacChannels(spac);
    uint64_t bytes = sizeof(AmbiChannelChunk);
    for (uint32_t set = 0; set < kAmbiFilterSetCount; ++set) {
        if (const AmbiFilterSetBlock* block = ambiFindFilterSet(raw, set)) {
            uint64_t tapCount = 0;
            AMBI_RETURN_IF_FAILED(
                ambiCompilerPaddedLength(ambiCompilerState(compiler), raw.sampleRate, block->tapCount, &tapCount));
            // The sum is kept in 64 bits, so a total too large for the chunk's size word reaches
            // ambiCompilerClearOutput, which refuses it.
            bytes += ambiFilterSetBytes(raw.channelCount, tapCount);
        }
    }
    *size = bytes;
    return kAmbiOk;
}

QorAmbiResult ambiTuningCompileSpatial(const void* compiler, const void* spac, void* out) {
    AMBI_RETURN_IF_FAILED(ambiCompilerCheckInput(compiler, spac));
    AMBI_RETURN_IF_FAILED(ambiCheckMemory(out));
    uint64_t size = 0;
    // The size query also validates the SPAC, so it has to run before anything is taken from the
    // chunk.
    AMBI_RETURN_IF_FAILED(ambiTuningGetSpatialSize(compiler, spac, &size));
    // Clearing also rejects a size above 32 bits, before the cast into the header could cut it.
    AMBI_RETURN_IF_FAILED(ambiCompilerClearOutput(out, size));

    const AmbiCompilerState& state = ambiCompilerState(compiler);
    const AmbiChannelChunk& raw = *ambiSpacChannels(spac);
    auto* chan = static_cast<AmbiChannelChunk*>(out);
    *chan = {static_cast<uint32_t>(size),
             kAmbiChan.tag,
             kAmbiChan.version,
             state.deviceRate,
             raw.channelCount,
             raw.filterSetMask};

    auto* next = ambiDataBehind<std::byte>(chan);
    for (uint32_t set = 0; set < kAmbiFilterSetCount; ++set) {
        if (const AmbiFilterSetBlock* rawBlock = ambiFindFilterSet(raw, set)) {
            auto& block = *reinterpret_cast<AmbiFilterSetBlock*>(next);
            AMBI_RETURN_IF_FAILED(compileFilterSet(state, raw.sampleRate, *rawBlock, block));
            // Steps by the bytes the block really takes. At equal rates the FIRs keep their raw
            // tap count, so this can be less than the size query counted, and the cleared rest
            // stays at the end of the chunk.
            next += block.blockBytes;
        }
    }
    return kAmbiOk;
}

QorAmbiResult ambiTuningGetSpatialInfo(const void* spac, AmbiSpatialInfo* info) {
    if (spac == nullptr || info == nullptr) {
        return kAmbiNullPointer;
    }
    const AmbiPanChunk* pan = ambiSpacPan(spac);
    // The speaker list must lie within the pan chunk before a pointer to its codes is handed out.
    if (pan == nullptr || ambiPanChunkBytes(ambiSpeakerCount(*pan)) > pan->size) {
        return kAmbiBadChunkSize;
    }
    // Mask bits from kAmbiFilterSetCount up are dropped here, while the compile copies the mask
    // unchanged.
    const AmbiChannelChunk& channels = *ambiSpacChannels(spac);
    *info = {
        .sampleRate = channels.sampleRate,
        .channelCount = channels.channelCount,
        .filterSetMask = channels.filterSetMask & ((1U << kAmbiFilterSetCount) - 1),
        .speakerCodes = ambiSpeakerCodes(*pan),
        .totalSize = ambiChunkSize(spac),
    };
    return kAmbiOk;
}
