// The binaural renderer: each input channel through a left-ear and a right-ear filter, plus a room.
//
// It lives in the caller's memory, allocates nothing and serves one thread at a time. The memory, the CHAN chunk and
// all sample buffers are 32-byte aligned. Every call leaves the floating-point control word as it found it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/ambi/render/instance.h"

struct AmbiRenderConfig {
    uint32_t sampleRate;  ///< Hz, 24000 to 192000; the CHAN chunk must be compiled for it.
    uint32_t blockSize;   ///< Samples of every process call: a power of two, 32 to 32768.
};

struct AmbiRendererCore;
struct AmbiStereoUpmix;

/// The head of the renderer's memory.
struct alignas(32) AmbiRenderer {
    AmbiRendererCore* core;
    AmbiStereoUpmix* upmix;
    float currentGain;  ///< Linear, as reached at the end of the last block.
    float targetGain;
    AmbiRenderConfig config;
    uint64_t marker;
};
static_assert(sizeof(AmbiRenderer) == 64);

QorAmbiResult ambiRenderGetSize(const AmbiRenderConfig* config, const void* chan, size_t* size);

/// Builds an AmbiRenderer at `memory` with its own copy of the chunk; the first filter set present is active. Memory
/// that carries the marker is refused, so zero the first sizeof(AmbiRenderer) bytes of fresh memory.
QorAmbiResult ambiRenderInit(void* memory, const AmbiRenderConfig* config, const void* chan);

QorAmbiResult ambiRenderDeinit(AmbiRenderer* renderer);

/// Silences the active set's tails and skips a pending gain ramp.
QorAmbiResult ambiRenderReset(AmbiRenderer* renderer);

/// Makes set 1 or 2 the active one. Both keep their state.
QorAmbiResult ambiRenderSelectFilterSet(AmbiRenderer* renderer, uint32_t set);

/// The next block ramps to this linear gain.
QorAmbiResult ambiRenderSetOutputGain(AmbiRenderer* renderer, float gain);

/// Spreads a stereo block over channels 0 to 2 of the next process call.
QorAmbiResult ambiRenderUpmixStereo(AmbiRenderer* renderer, const float* left, const float* right);

/// Renders one block. `inputCount` is the tuning's channel count, or 0 with null `inputs`; null, as the array or as an
/// entry, is silence. An output buffer may be one of the input buffers, but the two arrays must differ.
QorAmbiResult ambiRenderProcess(AmbiRenderer* renderer, const float* const* inputs, int32_t inputCount,
                                float* const outputs[kAmbiEarCount]);

/// The latency in samples of set 1 or 2 of a CHAN chunk.
QorAmbiResult ambiRenderGetLatency(const AmbiRenderConfig* config, const void* chan, uint32_t set, uint64_t* latency);
