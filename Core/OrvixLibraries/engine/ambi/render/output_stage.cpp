/*
 * Runs the optional canceller and equaliser over a stereo block inside one piece of caller memory.
 * The same layout routine serves the size query, with an arena that has no memory, and the
 * initialisation, with one that does, so both reach the same offsets. The marker in the head is
 * written last during initialisation and tested by the calls that take a stage. A block that ends
 * up not finite is silenced and the state of both parts is cleared.
 */
#include "engine/ambi/render/output_stage.h"

#include <new>

#include "engine/ambi/math/vector_math.h"
#include "engine/ambi/render/canceller.h"
#include "engine/ambi/render/device_eq.h"
#include "engine/ambi/render/float_guard.h"

namespace {

/// A stage whose memory is divided up, before anything is written to it.
struct Layout {
    AmbiDeviceContents chunks;
    AmbiOutputStage stage{};
    AmbiDeviceEq eq;
    AmbiCanceller canceller;
};

uint64_t latencyOf(const AmbiDeviceContents& chunks) {
    // Added in 64 bits, so two large latency words do not wrap: 4000000000 and 1000000000 give
    // 5000000000.
    return uint64_t{chunks.eq != nullptr ? chunks.eq->latency : 0} + (chunks.ctc != nullptr ? chunks.ctc->latency : 0);
}

QorAmbiResult layOut(Layout& layout, const AmbiOutputConfig* config, const void* devp, AmbiArena& arena) {
    if (config == nullptr) {
        return kAmbiNullPointer;
    }
    AMBI_RETURN_IF_FAILED(ambiCheckStreamFormat(config->sampleRate, config->blockSize));
    // Without a chunk the contents stay empty, so neither part is placed and processing passes the
    // signal through.
    if (devp != nullptr) {
        AMBI_RETURN_IF_FAILED(ambiDeviceFindContents(devp, false, &layout.chunks));
    }
    layout.stage.config = *config;
    layout.stage.latency = static_cast<uint32_t>(latencyOf(layout.chunks));

    // Reserves the head at the very start of the memory. The result is dropped because the
    // caller's pointer already is that address.
    arena.take<AmbiOutputStage>();
    if (layout.chunks.eq != nullptr) {
        layout.stage.eq = arena.take<AmbiDeviceEq>();
        AMBI_RETURN_IF_FAILED(ambiDeviceEqLayOut(layout.eq, *config, *layout.chunks.eq, arena));
    }
    if (layout.chunks.ctc != nullptr) {
        layout.stage.canceller = arena.take<AmbiCanceller>();
        AMBI_RETURN_IF_FAILED(ambiCancellerLayOut(layout.canceller, *config, *layout.chunks.ctc, arena));
    }
    // Taken last, so the reserve does not shift the parts above. A delayReserve of 480 and a
    // latency of 32 add 512 floats per channel.
    for (size_t c = 0; c < kAmbiEarCount; ++c) {
        arena.take<float>(config->delayReserve + latencyOf(layout.chunks));
    }
    return kAmbiOk;
}

void clear(AmbiOutputStage& stage) {
    if (stage.canceller != nullptr) {
        ambiCancellerClear(*stage.canceller);
    }
    if (stage.eq != nullptr) {
        ambiDeviceEqClear(*stage.eq);
    }
}

}  // namespace

QorAmbiResult ambiOutputGetSize(const AmbiOutputConfig* config, const void* devp, size_t* size) {
    const AmbiFloatGuard guard;
    if (size == nullptr) {
        return kAmbiNullPointer;
    }
    if (!ambiIsAligned(devp)) {
        return kAmbiMisaligned;
    }
    Layout layout;
    AmbiArena arena;
    AMBI_RETURN_IF_FAILED(layOut(layout, config, devp, arena));
    *size = arena.used();
    return kAmbiOk;
}

QorAmbiResult ambiOutputInit(void* memory, const AmbiOutputConfig* config, const void* devp) {
    const AmbiFloatGuard guard;
    AMBI_RETURN_IF_FAILED(ambiCheckMemory(memory));
    ambiMathInitIfEmpty();
    auto& stage = *static_cast<AmbiOutputStage*>(memory);
    // Must be tested before the head is overwritten, or a live stage would be lost.
    if (stage.marker == AMBI_INSTANCE_MARKER) {
        return kAmbiAlreadyInitialised;
    }
    // Leaves the marker at zero, so a failure further down ends in memory that the other calls
    // refuse and that can be initialised again.
    stage = {};

    Layout layout;
    AmbiArena arena(memory);
    AMBI_RETURN_IF_FAILED(layOut(layout, config, devp, arena));
    if (layout.chunks.eq != nullptr) {
        // The laid-out equaliser is copied to its final place first and built there, not in the
        // local layout, which ends with this call.
        AMBI_RETURN_IF_FAILED(ambiDeviceEqInit(*new (layout.stage.eq) AmbiDeviceEq(layout.eq), *layout.chunks.eq));
    }
    if (layout.chunks.ctc != nullptr) {
        AMBI_RETURN_IF_FAILED(
            ambiCancellerInit(*new (layout.stage.canceller) AmbiCanceller(layout.canceller), *layout.chunks.ctc));
    }
    stage = layout.stage;
    stage.marker = AMBI_INSTANCE_MARKER;
    return kAmbiOk;
}

QorAmbiResult ambiOutputProcess(AmbiOutputStage* stage, float* const channels[kAmbiEarCount]) {
    const AmbiFloatGuard guard;
    // The buffers are checked before the marker, so a null or misaligned buffer is reported even
    // for a stage that is not initialised.
    AMBI_RETURN_IF_FAILED(stage != nullptr ? ambiCheckBufferPair(channels) : kAmbiNullPointer);
    AMBI_RETURN_IF_FAILED(ambiCheckInitialised(stage));
    if (stage->canceller != nullptr) {
        ambiCancellerProcess(*stage->canceller, channels);
    }
    if (stage->eq != nullptr) {
        ambiDeviceEqProcess(*stage->eq, channels);
    }
    // Silencing the block alone would not help, since the recursive filters would carry the bad
    // values into the next one. The call still returns kAmbiOk.
    if (ambiSilenceIfNotFinite(channels, stage->config.blockSize)) {
        clear(*stage);
    }
    return kAmbiOk;
}

QorAmbiResult ambiOutputReset(AmbiOutputStage* stage) {
    const AmbiFloatGuard guard;
    AMBI_RETURN_IF_FAILED(ambiCheckInitialised(stage));
    clear(*stage);
    return kAmbiOk;
}

QorAmbiResult ambiOutputDeinit(AmbiOutputStage* stage) {
    AMBI_RETURN_IF_FAILED(ambiCheckInitialised(stage));
    // Only the marker changes. The parts hold no resources outside the caller's memory, which may
    // now be reused or initialised again.
    stage->marker = 0;
    return kAmbiOk;
}

QorAmbiResult ambiOutputGetLatency(const AmbiOutputConfig* config, const void* devp, uint64_t* samples) {
    const AmbiFloatGuard guard;
    // A null chunk is an error here, whereas the size query and the initialisation accept it. Of
    // the configuration only the pointer is checked.
    if (config == nullptr || devp == nullptr || samples == nullptr) {
        return kAmbiNullPointer;
    }
    AmbiDeviceContents chunks;
    AMBI_RETURN_IF_FAILED(ambiDeviceFindContents(devp, false, &chunks));
    *samples = latencyOf(chunks);
    return kAmbiOk;
}
