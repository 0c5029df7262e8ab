// Block operations on the buffers of several channels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/dsp/delay.h"
#include "engine/dsp/vector_ops.h"

/// `in` may be `out`.
inline void orvixCopyChannels(const float* const* in, float* const* out, uint32_t channels, uint32_t n) {
    for (uint32_t c = 0; c < channels; ++c) {
        orvixVecCopy(in[c], out[c], n);
    }
}

inline void orvixScalePair(float* const* pair, uint32_t n, float gain) {
    orvixApplyGain(pair[0], n, gain);
    orvixApplyGain(pair[1], n, gain);
}

// The delay argument keeps its default, so both channels lag by the full kDelay samples whatever n
// is. They stay aligned with each other only while each history is used for the same channel from
// call to call.
template <size_t kDelay>
void orvixDelayPair(std::array<std::array<float, kDelay>, 2>& histories, float* const* pair, size_t n) {
    orvixDelayBlock(histories[0], pair[0], n);
    orvixDelayBlock(histories[1], pair[1], n);
}
