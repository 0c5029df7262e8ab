// What the renderer and the output stage share as objects in caller memory.
#pragma once

#include <cstdint>

#include "engine/ambi/math/result.h"

/// An object carries this from a successful initialisation until its release.
constexpr uint64_t AMBI_INSTANCE_MARKER = 0xDECAFC0F;

constexpr uint32_t kAmbiEarCount = 2;

/// The rate must be 24000 to 192000 Hz, and the block size a power of two from 32 to 32768.
QorAmbiResult ambiCheckStreamFormat(uint32_t sampleRate, uint32_t blockSize);

/// Both buffers are there, and both are 32-byte aligned.
QorAmbiResult ambiCheckBufferPair(const float* const* buffers);

/// Truncates a count that follows from the float words of a tuning, and saturates it; a NaN gives 0.
uint32_t ambiWholeSamples(float samples);

/// Replaces a block by silence when a sample of it is not finite, and tells whether it did. A valid tuning can still
/// overflow, and the caller's filters would then stay poisoned until they are cleared.
bool ambiSilenceIfNotFinite(float* const channels[kAmbiEarCount], uint32_t count);

/// The checks that most calls on an AmbiRenderer or an AmbiOutputStage begin with.
template <typename Instance>
QorAmbiResult ambiCheckInitialised(const Instance* instance) {
    if (instance == nullptr) {
        return kAmbiNullPointer;
    }
    return instance->marker == AMBI_INSTANCE_MARKER ? kAmbiOk : kAmbiNotInitialised;
}
