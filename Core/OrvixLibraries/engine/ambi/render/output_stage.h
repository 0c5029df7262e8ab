// The output stage: the crosstalk canceller and then the equaliser of a playback device, in place on two channels.
//
// It lives in the caller's memory, allocates nothing and serves one thread at a time. The memory, the DEVP chunk and
// the sample buffers are 32-byte aligned. Every call leaves the floating-point control word as it found it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/ambi/render/instance.h"

struct AmbiOutputConfig {
    uint32_t sampleRate;    ///< Hz, 24000 to 192000; the DEVP chunk must be compiled for it.
    uint32_t blockSize;     ///< Samples of every process call: a power of two, 32 to 32768.
    uint32_t delayReserve;  ///< Samples per channel that are added to the memory; the processing does not use them.
};

struct AmbiDeviceEq;
struct AmbiCanceller;

/// The head of the stage's memory.
struct alignas(32) AmbiOutputStage {
    AmbiOutputConfig config;
    AmbiDeviceEq* eq;          ///< Null when the tuning has none.
    AmbiCanceller* canceller;  ///< Likewise.
    uint32_t latency;          ///< Samples.
    uint64_t marker;
    std::byte reserved[80];
};
static_assert(sizeof(AmbiOutputStage) == 128);

/// A null `devp`, here and in ambiOutputInit, gives a stage that changes nothing.
QorAmbiResult ambiOutputGetSize(const AmbiOutputConfig* config, const void* devp, size_t* size);

/// Builds an AmbiOutputStage at `memory`; the chunk is not read again. Memory that carries the marker is refused, so
/// zero the first sizeof(AmbiOutputStage) bytes of fresh memory. An unstable section gives kAmbiBadSection.
QorAmbiResult ambiOutputInit(void* memory, const AmbiOutputConfig* config, const void* devp);

QorAmbiResult ambiOutputProcess(AmbiOutputStage* stage, float* const channels[kAmbiEarCount]);
QorAmbiResult ambiOutputReset(AmbiOutputStage* stage);
QorAmbiResult ambiOutputDeinit(AmbiOutputStage* stage);

/// The sum of the latency words of a DEVP chunk.
QorAmbiResult ambiOutputGetLatency(const AmbiOutputConfig* config, const void* devp, uint64_t* samples);
