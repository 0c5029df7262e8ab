// The stereo upmix: two channels spread over the centre, left and right channels that begin a tuning.
#pragma once

#include <cstdint>

#include "engine/ambi/math/memory.h"

constexpr int32_t kAmbiUpmixChannels = 3;
constexpr int32_t kAmbiUpmixMaxInputs = 128;

struct AmbiStereoUpmix {
    const float* inputs[kAmbiUpmixMaxInputs];  ///< Stands in for the caller's input array.
    float* buffer[kAmbiUpmixChannels];
    uint32_t blockSize;
    bool pending;  ///< Filled and not yet merged.
};

/// Takes the state and its buffers from the arena and clears them. Null from an arena that only measures.
AmbiStereoUpmix* ambiUpmixCreate(uint32_t blockSize, AmbiArena& arena);

/// With M and S the half sum and half difference: centreGain * M, mix * M + S and mix * M - S.
void ambiUpmixFill(AmbiStereoUpmix* upmix, const float* left, const float* right, float centreGain, float mix);

/// Turns `*inputs`, which may be null, into the array to render: a pending upmix is added to its first three channels.
/// The caller's array and buffers are not written.
QorAmbiResult ambiUpmixMerge(AmbiStereoUpmix* upmix, const float* const** inputs, int32_t inputCount);
