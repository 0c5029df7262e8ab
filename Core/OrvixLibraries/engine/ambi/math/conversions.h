// The 16-bit conversions for any vector type V; see lanes.h on linkage.
//
// `Shorts` supplies, for V and for float, widen(T, const short*) -> T and narrow(T, short*), which rounds a value that
// is already within range.
#pragma once

#include "engine/ambi/math/kernel_sets.h"
#include "engine/ambi/math/lanes.h"

namespace {

inline constexpr float kLowestShort = -32768.0F;
inline constexpr float kHighestShort = 32767.0F;

/// Single samples, rounded in the processor's current mode as the vector instructions do.
struct SingleShorts {
    static float widen(float, const short* from) { return *from; }
    static void narrow(float value, short* to) { *to = static_cast<short>(_mm_cvtss_si32(_mm_set_ss(value))); }
};

/// A NaN fails the first comparison and so becomes the lowest value.
template <typename T>
inline T saturated(T value) {
    const T raised = value > kLowestShort ? value : broadcast<T>(kLowestShort);
    return raised < kHighestShort ? raised : broadcast<T>(kHighestShort);
}

template <typename V, typename Shorts>
QorAmbiResult shortsToFloats(const short* src, float* dst, size_t n, int q) {
    const float factor = 1.0F / static_cast<float>(static_cast<int32_t>(1U << (q & 31)));
    sweep<V>(n, [=]<typename T>(T type, size_t i) { store(dst + i, Shorts::widen(type, src + i) * factor); });
    return kAmbiOk;
}

template <typename V, typename Shorts>
QorAmbiResult floatsToShorts(const float* src, short* dst, size_t n, float fullScale) {
    const float factor = -kLowestShort / fullScale;
    sweep<V>(n, [=]<typename T>(T, size_t i) { Shorts::narrow(saturated(load<T>(src + i) * factor), dst + i); });
    return kAmbiOk;
}

template <typename V, typename Shorts>
constexpr AmbiConversionKernels conversionKernels() {
    return {shortsToFloats<V, Shorts>, floatsToShorts<V, Shorts>};
}

}  // namespace
