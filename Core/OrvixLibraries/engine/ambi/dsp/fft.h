// Real FFT of N = 2^order points, in single precision.
//
// A spectrum is packed into N floats. With M = N / 2: position 0 holds DC, position M holds Nyquist, and positions k
// and M + k hold the real and the imaginary part of bin k for 0 < k < M.
//
// Plans and buffers are 32-byte aligned. No pointer is checked; the only failure is an order outside the range.
#pragma once

#include <cstdint>

#include "engine/ambi/math/result.h"

constexpr int32_t kAmbiFftMinOrder = 6;
constexpr int32_t kAmbiFftMaxOrder = 16;

/// The head of a plan; its tables follow. Transforms only read a plan, so any number of threads may share one.
struct alignas(32) AmbiFftPlan {
    uint32_t order;
    uint8_t useAvx;  ///< Which kernel set runs; fixed at initialisation.
};
static_assert(sizeof(AmbiFftPlan) == 32);

constexpr uint64_t ambiFftPlanBytes(int32_t order) {
    return sizeof(AmbiFftPlan) + (uint64_t{7} << order);
}

QorAmbiResult ambiFftGetSize(int32_t order, uint64_t* size);
QorAmbiResult ambiFftInit(int32_t order, AmbiFftPlan* plan);

/// The plan's N; 0 for a plan whose initialisation failed.
uint32_t ambiFftLength(const AmbiFftPlan& plan);

/// N samples to their packed spectrum, unscaled. The two buffers must differ.
QorAmbiResult ambiFftForward(const AmbiFftPlan* plan, const float* input, float* output);

/// A packed spectrum to N samples, scaled by 1 / N. The two buffers must differ. Takes N floats of stack.
QorAmbiResult ambiFftInverse(const AmbiFftPlan* plan, const float* input, float* output);
