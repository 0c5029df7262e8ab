/*
 * Supplies the argument checks and the final output check that the renderer and the output stage
 * share. The functions keep no state; the format and buffer checks only report, while the silence
 * check also writes to the block.
 */
#include "engine/ambi/render/instance.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/ambi/math/memory.h"
#include "engine/ambi/math/vector_math.h"
#include "engine/ambi/tuning/spatial_chunks.h"

namespace {

constexpr uint32_t kMinBlockSize = 32;
constexpr uint32_t kMaxBlockSize = 32768;

bool isFinite(const float* samples, uint32_t count) {
    uint32_t faults = 0;  // No early exit, so that the loop vectorises.
    for (uint32_t n = 0; n < count; ++n) {
        faults |= std::isfinite(samples[n]) ? 0 : 1;
    }
    return faults == 0;
}

}  // namespace

QorAmbiResult ambiCheckStreamFormat(uint32_t sampleRate, uint32_t blockSize) {
    if (sampleRate < kAmbiMinSampleRate || sampleRate > kAmbiMaxSampleRate) {
        return kAmbiBadSampleRate;
    }
    // The single-bit test also rejects 0. For example 512 passes, 480 is no power of two, and 16
    // is one but too short.
    return std::has_single_bit(blockSize) && blockSize >= kMinBlockSize && blockSize <= kMaxBlockSize ? kAmbiOk
                                                                                                      : kAmbiBadLength;
}

QorAmbiResult ambiCheckBufferPair(const float* const* buffers) {
    if (buffers == nullptr || buffers[0] == nullptr || buffers[1] == nullptr) {
        return kAmbiNullPointer;
    }
    return ambiIsAligned(buffers[0]) && ambiIsAligned(buffers[1]) ? kAmbiOk : kAmbiMisaligned;
}

uint32_t ambiWholeSamples(float samples) {
    // The comparison is false for a NaN, which yields 0. The limit is applied in double because a
    // float cannot hold 4294967295 and would round it up to 4294967296, beyond the range of the
    // cast. So 12.9 gives 12 and 5e9 gives 4294967295.
    return samples > 0 ? static_cast<uint32_t>(std::min<double>(samples, UINT32_MAX)) : 0;
}

bool ambiSilenceIfNotFinite(float* const channels[kAmbiEarCount], uint32_t count) {
    if (isFinite(channels[0], count) && isFinite(channels[1], count)) {
        return false;
    }
    // One bad sample silences both channels.
    QorAmbiMathZero32f(channels[0], count);
    QorAmbiMathZero32f(channels[1], count);
    return true;
}
