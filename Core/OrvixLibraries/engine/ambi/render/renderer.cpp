/*
 * Renders a block of several input channels to two ears through the filter bank of the active set,
 * adds an optional room reverb and applies the output gain. Everything lives in one
 * caller-supplied block: a head, a core behind it, a copy of the tuning, and the memory of each
 * filter set present. Layout runs once without memory to measure and again on real memory, after
 * which the tuning is copied and the sets are built from that copy. Upmixed stereo is handed over
 * before a process call, which then merges it with the inputs.
 */
#include "engine/ambi/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/ambi/dsp/convolver_bank.h"
#include "engine/ambi/math/vector_math.h"
#include "engine/ambi/render/float_guard.h"
#include "engine/ambi/render/reverb.h"
#include "engine/ambi/render/upmix.h"

/// One of the tuning's two alternatives, with the state that it keeps while the other one renders.
struct AmbiRenderSet {
    const AmbiFilterSetBlock* block = nullptr;  ///< Inside the renderer's copy of the tuning; null when it is absent.
    AmbiConvolverBank bank;
    // Its sampleRate stays 0 unless the set has a room; renderActiveSet tells the two cases apart
    // by that.
    AmbiRoomReverb reverb;
    void* reverbMemory = nullptr;
};

// Layout fills a local core, which ambiRenderInit then copies into the caller's memory. activeSet
// must still be null at that copy, because it points into the core's own `sets` array; buildSets
// sets it afterwards.
struct AmbiRendererCore {
    AmbiChannelChunk* tuning = nullptr;
    AmbiRenderSet sets[kAmbiFilterSetCount];
    AmbiRenderSet* activeSet = nullptr;
    // One block per ear: the mono feed of the reverb, which then writes its output over it.
    float* sends[kAmbiEarCount] = {};
    // Pointer lists for the bank, all channels of the left ear followed by all channels of the
    // right.
    const float** bankInputs = nullptr;
    bool stateDirty = false;  ///< Something was rendered since the last clear. One flag serves both sets.
};

namespace {

// Has to succeed before layOut, which reads sizes and counts from the chunk without checking them
// again.
QorAmbiResult checkSetUp(const AmbiRenderConfig* config, const void* chan) {
    if (config == nullptr) {
        return kAmbiNullPointer;
    }
    AMBI_RETURN_IF_FAILED(ambiCheckStreamFormat(config->sampleRate, config->blockSize));
    return ambiTuningValidateChannels(chan, false);
}

// Used for layout with the caller's chunk and for building with the renderer's copy, so the filter
// pointer follows whichever chunk is passed. Stream rate and filter rate are separate fields here,
// and this code does not compare them.
AmbiConvolverConfig earFiltersOf(const AmbiRenderConfig& config, const AmbiChannelChunk& chan,
                                 const AmbiFilterSetBlock& block) {
    return {config.blockSize, config.sampleRate, block.tapCount, chan.sampleRate, ambiEarFilter(block, 0), nullptr};
}

QorAmbiResult layOutSet(AmbiRenderSet& set, const AmbiRenderConfig& config, const AmbiChannelChunk& chan,
                        const AmbiFilterSetBlock& block, AmbiArena& arena) {
    AMBI_RETURN_IF_FAILED(ambiBankLayOut(set.bank, chan.channelCount, earFiltersOf(config, chan, block), arena));
    // Without a room no memory is taken, and reverbMemory stays null.
    if (block.roomEnable != 0) {
        uint64_t reverbBytes = 0;
        AMBI_RETURN_IF_FAILED(ambiReverbGetSize(&block.room, chan.sampleRate, &reverbBytes));
        set.reverbMemory = arena.take(reverbBytes);
    }
    return kAmbiOk;
}

/// Places everything that follows the head, and records the places in `core` and `renderer`.
QorAmbiResult layOut(AmbiRenderer& renderer, AmbiRendererCore& core, const AmbiChannelChunk& chan, AmbiArena& arena) {
    const AmbiRenderConfig& config = renderer.config;
    // The head comes first, so that its address is that of the memory itself.
    arena.take<AmbiRenderer>();
    renderer.core = arena.take<AmbiRendererCore>();
    core.tuning = reinterpret_cast<AmbiChannelChunk*>(arena.take(chan.size));
    for (uint32_t index = 0; index < kAmbiFilterSetCount; ++index) {
        // An absent set takes no memory and keeps its default state, which later marks it as not
        // selectable.
        if (const AmbiFilterSetBlock* block = ambiFindFilterSet(chan, index)) {
            AMBI_RETURN_IF_FAILED(layOutSet(core.sets[index], config, chan, *block, arena));
        }
    }
    for (float*& send : core.sends) {
        send = arena.take<float>(config.blockSize);
    }
    // For 8 channels this is 16 pointers. The cast makes the product a size_t before it is passed
    // on.
    core.bankInputs = arena.take<const float*>(size_t{kAmbiEarCount} * chan.channelCount);
    renderer.upmix = ambiUpmixCreate(config.blockSize, arena);
    return kAmbiOk;
}

QorAmbiResult buildSets(AmbiRendererCore& core, const AmbiRenderConfig& config) {
    // Reads the renderer's own tuning, so the block and filter pointers kept from here do not
    // depend on the caller's chunk.
    const AmbiChannelChunk& chan = *core.tuning;
    for (uint32_t index = 0; index < kAmbiFilterSetCount; ++index) {
        AmbiRenderSet& set = core.sets[index];
        set.block = ambiFindFilterSet(chan, index);
        if (set.block == nullptr) {
            continue;
        }
        AMBI_RETURN_IF_FAILED(ambiBankInit(set.bank, earFiltersOf(config, chan, *set.block)));
        if (set.block->roomEnable != 0) {
            AMBI_RETURN_IF_FAILED(ambiReverbInit(&set.reverb, &set.block->room, chan.sampleRate, set.reverbMemory));
        }
        // The first set present becomes active. If the tuning holds only the one at index 1,
        // rendering starts with that, which callers select as set 2.
        if (core.activeSet == nullptr) {
            core.activeSet = &set;
        }
    }
    return core.activeSet != nullptr ? kAmbiOk : kAmbiNoFilterSet;
}

void clearActiveSet(AmbiRendererCore& core) {
    // Skips the work when nothing was rendered since the last clear, so repeated resets cost
    // little. The reverb is cleared even when the set has no room.
    if (core.stateDirty) {
        ambiBankClear(core.activeSet->bank);
        ambiReverbClear(&core.activeSet->reverb);
        core.stateDirty = false;
    }
}

QorAmbiResult checkInputs(const float* const* inputs, int32_t inputCount, int32_t channelCount) {
    // A count that differs is accepted only as null with 0, meaning no direct inputs. For a tuning
    // of 8 channels, null with 0 passes, while a list of 6 gives kAmbiBadInputCount. A null list
    // with the full count of 8 passes below.
    if (inputCount != channelCount) {
        return inputs == nullptr && inputCount == 0 ? kAmbiOk : kAmbiBadInputCount;
    }
    const bool aligned = inputs == nullptr || std::all_of(inputs, inputs + inputCount,
                                                          [](const float* input) { return ambiIsAligned(input); });
    return aligned ? kAmbiOk : kAmbiMisaligned;
}

void mixSends(AmbiRendererCore& core, const float* const* inputs, uint32_t blockSize) {
    const float* gains = ambiSendGains(*core.activeSet->block);
    for (size_t ear = 0; ear < kAmbiEarCount; ++ear) {
        // The sends still hold the reverb output of the previous block, and the loop below only
        // adds.
        QorAmbiMathZero32f(core.sends[ear], blockSize);
        for (size_t channel = 0; channel < core.tuning->channelCount; ++channel) {
            // Gains are stored per channel with the ears side by side: channel 3 at the right ear
            // is entry 2 * 3 + 1 = 7.
            const float gain = gains[kAmbiEarCount * channel + ear];
            // A null input counts as silence, so it is skipped like a zero gain.
            if (inputs[channel] != nullptr && gain != 0) {
                QorAmbiMathMulAddScalarInPlace32f(inputs[channel], gain, core.sends[ear], blockSize);
            }
        }
    }
}

/// All inputs are read before an output is written, which lets the two share buffers.
void renderActiveSet(AmbiRendererCore& core, const float* const* inputs, float* const* outputs, uint32_t blockSize) {
    AmbiRenderSet& set = *core.activeSet;
    const bool hasRoom = set.reverb.sampleRate != 0;
    if (hasRoom) {
        mixSends(core, inputs, blockSize);
    }
    for (size_t ear = 0; ear < kAmbiEarCount; ++ear) {
        // Both ears hear the same inputs through different filters, so the list is written twice.
        // With 4 channels, entries 0 to 3 serve the left ear and 4 to 7 the right.
        std::copy_n(inputs, set.bank.channelCount, core.bankInputs + ear * set.bank.channelCount);
    }
    ambiBankProcess(set.bank, core.bankInputs, outputs);
    if (hasRoom) {
        // Works in place on the sends, whose content is then added to the outputs. This must wait
        // until the bank has written its result there.
        ambiReverbProcess(&set.reverb, blockSize, core.sends[0], core.sends[1]);
        for (size_t ear = 0; ear < kAmbiEarCount; ++ear) {
            QorAmbiMathAddInPlace32f(core.sends[ear], outputs[ear], blockSize);
        }
    }
    core.stateDirty = true;
}

void applyOutputGain(AmbiRenderer& renderer, float* left, float* right) {
    const uint32_t count = renderer.config.blockSize;
    float gain = renderer.currentGain;
    // An exact comparison suffices, because the ramp below ends by assigning the target itself and
    // not the accumulated sum.
    if (gain == renderer.targetGain) {
        QorAmbiMathMulScalarInPlace32f(gain, left, count);
        QorAmbiMathMulScalarInPlace32f(gain, right, count);
        return;
    }
    // A linear ramp over one block avoids a click. From 1 to 0 over 32 samples the step is
    // -0.03125: the first sample keeps gain 1, the last gets 0.03125, and the next block begins at
    // 0.
    const float step = (renderer.targetGain - gain) / static_cast<float>(count);
    for (uint32_t n = 0; n < count; ++n) {
        left[n] *= gain;
        right[n] *= gain;
        gain += step;
    }
    renderer.currentGain = renderer.targetGain;
}

}  // namespace

QorAmbiResult ambiRenderGetSize(const AmbiRenderConfig* config, const void* chan, size_t* size) {
    const AmbiFloatGuard guard;
    AMBI_RETURN_IF_FAILED(ambiCheckMemory(chan));
    if (size == nullptr) {
        return kAmbiNullPointer;
    }
    AMBI_RETURN_IF_FAILED(checkSetUp(config, chan));

    AmbiRenderer renderer{.config = *config};
    AmbiRendererCore core;
    AmbiArena arena;
    AMBI_RETURN_IF_FAILED(layOut(renderer, core, *static_cast<const AmbiChannelChunk*>(chan), arena));
    *size = arena.used();
    return kAmbiOk;
}

QorAmbiResult ambiRenderInit(void* memory, const AmbiRenderConfig* config, const void* chan) {
    const AmbiFloatGuard guard;
    AMBI_RETURN_IF_FAILED(ambiCheckMemory(memory));
    AMBI_RETURN_IF_FAILED(ambiCheckMemory(chan));
    ambiMathInitIfEmpty();
    auto& renderer = *static_cast<AmbiRenderer*>(memory);
    // Tested before the head is reset below, so a renderer in use stays intact.
    if (renderer.marker == AMBI_INSTANCE_MARKER) {
        return kAmbiAlreadyInitialised;
    }
    // Clears the marker as well, so an initialisation that fails later leaves memory the other
    // calls reject. Equal gains of 1 mean that the first block is not ramped.
    renderer = {.currentGain = 1, .targetGain = 1};
    AMBI_RETURN_IF_FAILED(checkSetUp(config, chan));
    renderer.config = *config;

    AmbiRendererCore core;
    AmbiArena arena(memory);
    AMBI_RETURN_IF_FAILED(layOut(renderer, core, *static_cast<const AmbiChannelChunk*>(chan), arena));
    // Must come before buildSets, which finds the sets, filters and rooms in this copy.
    std::memcpy(core.tuning, chan, ambiChunkSize(chan));
    // Puts the core with its recorded places into the caller's memory. The sets are built only
    // after this, on the final object, so that activeSet points to the right array.
    new (renderer.core) AmbiRendererCore(core);
    AMBI_RETURN_IF_FAILED(buildSets(*renderer.core, renderer.config));
    renderer.marker = AMBI_INSTANCE_MARKER;
    return kAmbiOk;
}

QorAmbiResult ambiRenderDeinit(AmbiRenderer* renderer) {
    AMBI_RETURN_IF_FAILED(ambiCheckInitialised(renderer));
    // Visits every set, including absent ones and those without a room, whose reverb is still in
    // its default state.
    for (AmbiRenderSet& set : renderer->core->sets) {
        ambiReverbRelease(&set.reverb);
    }
    renderer->marker = 0;
    return kAmbiOk;
}

QorAmbiResult ambiRenderReset(AmbiRenderer* renderer) {
    const AmbiFloatGuard guard;
    AMBI_RETURN_IF_FAILED(ambiCheckInitialised(renderer));
    clearActiveSet(*renderer->core);
    // Ends a pending gain change at once. With the history cleared, the next block starts directly
    // at the target gain.
    renderer->currentGain = renderer->targetGain;
    return kAmbiOk;
}

QorAmbiResult ambiRenderSelectFilterSet(AmbiRenderer* renderer, uint32_t set) {
    const AmbiFloatGuard guard;
    // Sets are numbered from 1. A null renderer skips this test, so that the next check reports it
    // as kAmbiNullPointer.
    if (renderer != nullptr && (set < 1 || set > kAmbiFilterSetCount)) {
        return kAmbiBadType;
    }
    AMBI_RETURN_IF_FAILED(ambiCheckInitialised(renderer));
    AmbiRenderSet& chosen = renderer->core->sets[set - 1];
    if (chosen.block == nullptr) {
        return kAmbiNotInTuning;
    }
    // Nothing is cleared or faded: the chosen set goes on from the state it holds, and the next
    // process call uses it from its first sample.
    renderer->core->activeSet = &chosen;
    return kAmbiOk;
}

QorAmbiResult ambiRenderSetOutputGain(AmbiRenderer* renderer, float gain) {
    const AmbiFloatGuard guard;
    // A NaN must not get in: it never compares equal to itself, so applyOutputGain would ramp in
    // every block and spoil the output.
    if (renderer != nullptr && !std::isfinite(gain)) {
        return kAmbiBadFloat;
    }
    AMBI_RETURN_IF_FAILED(ambiCheckInitialised(renderer));
    // Takes effect in the next process call, which ramps to it over one block.
    renderer->targetGain = gain;
    return kAmbiOk;
}

QorAmbiResult ambiRenderUpmixStereo(AmbiRenderer* renderer, const float* left, const float* right) {
    const AmbiFloatGuard guard;
    const float* const inputs[] = {left, right};
    AMBI_RETURN_IF_FAILED(renderer != nullptr ? ambiCheckBufferPair(inputs) : kAmbiNullPointer);
    AMBI_RETURN_IF_FAILED(ambiCheckInitialised(renderer));
    // The active set decides whether upmixing is allowed and with which gains, so a set has to be
    // selected before this call to count.
    const AmbiFilterSetBlock& block = *renderer->core->activeSet->block;
    if (block.upmixEnable == 0) {
        return kAmbiNotInTuning;
    }
    ambiUpmixFill(renderer->upmix, left, right, block.centreGain, block.mix);
    return kAmbiOk;
}

QorAmbiResult ambiRenderProcess(AmbiRenderer* renderer, const float* const* inputs, int32_t inputCount,
                                float* const outputs[kAmbiEarCount]) {
    const AmbiFloatGuard guard;
    AMBI_RETURN_IF_FAILED(renderer != nullptr ? ambiCheckBufferPair(outputs) : kAmbiNullPointer);
    // Compares the two pointer lists, not the sample buffers; single buffers may be shared between
    // inputs and outputs.
    if (inputs == outputs) {
        return kAmbiSameBuffer;
    }
    AMBI_RETURN_IF_FAILED(ambiCheckInitialised(renderer));
    AmbiRendererCore& core = *renderer->core;
    const auto channelCount = static_cast<int32_t>(core.tuning->channelCount);
    AMBI_RETURN_IF_FAILED(checkInputs(inputs, inputCount, channelCount));
    // Receives the address of `inputs` and may replace the list, so it runs after the caller's own
    // list is checked and before anything is rendered.
    AMBI_RETURN_IF_FAILED(ambiUpmixMerge(renderer->upmix, &inputs, channelCount));

    renderActiveSet(core, inputs, outputs, renderer->config.blockSize);
    applyOutputGain(*renderer, outputs[0], outputs[1]);
    // Checked after the gain, since a large gain can itself overflow. The set just rendered is
    // then cleared, so that the next block starts from clean history.
    if (ambiSilenceIfNotFinite(outputs, renderer->config.blockSize)) {
        clearActiveSet(core);
    }
    return kAmbiOk;
}

// Converts the set's latency from milliseconds at the stream's rate and drops the fraction: 2.5 ms
// at 48000 Hz give 120 samples. The configuration is checked only for null, not for a valid rate.
QorAmbiResult ambiRenderGetLatency(const AmbiRenderConfig* config, const void* chan, uint32_t set, uint64_t* latency) {
    const AmbiFloatGuard guard;
    if (config == nullptr || chan == nullptr || latency == nullptr) {
        return kAmbiNullPointer;
    }
    const auto* chunk = ambiChunkChild<AmbiChannelChunk>(chan, 0);
    const AmbiFilterSetBlock* block = chunk != nullptr ? ambiFindFilterSet(*chunk, set - 1) : nullptr;
    if (block == nullptr) {
        return kAmbiNotInTuning;
    }
    *latency = ambiWholeSamples(static_cast<float>(config->sampleRate) * block->latencyMs * 0.001F);
    return kAmbiOk;
}
