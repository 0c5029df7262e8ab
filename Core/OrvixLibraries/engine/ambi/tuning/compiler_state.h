// What the spatial and the device half of the tuning compiler share.
#pragma once

#include "engine/ambi/tuning/sinc_table.h"

struct AmbiCompilerState {
    uint32_t deviceRate;
    AmbiSincTable sincTable;
};

/// The state inside a compiler's memory.
const AmbiCompilerState& ambiCompilerState(const void* compiler);

/// The argument checks of the size and compile calls.
QorAmbiResult ambiCompilerCheckInput(const void* compiler, const void* rawChunk);

/// The floats that the size queries count for one FIR: its length at the device rate, rounded up to a multiple of 16.
QorAmbiResult ambiCompilerPaddedLength(const AmbiCompilerState& state, uint32_t rawRate, uint32_t rawLength,
                                       uint64_t* length);

/// Copies `firCount` FIRs that lie back to back into cleared output, or resamples and pads them when the rates differ.
/// `*tapCount` goes in as their raw length and comes out as the length written.
QorAmbiResult ambiCompilerMoveFirs(const AmbiCompilerState& state, uint32_t rawRate, size_t firCount, const float* in,
                                   float* out, uint32_t* tapCount);

/// Clears the output for a chunk of `size` bytes, so that its padding is defined. Fails when no size word can hold it.
QorAmbiResult ambiCompilerClearOutput(void* out, uint64_t size);
