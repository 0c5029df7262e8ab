// One vocabulary for vectors of 1, 4 and 8 floats, so that a kernel is written once for every width.
//
// Files with different instruction-set flags include this. Everything here has internal linkage and uses no library
// template: the linker must never find an AVX copy of a function that it could hand to an SSE2 caller. The same rule
// holds for every header and source that is compiled with such flags.
#pragma once

#include <immintrin.h>

#include <cstddef>

namespace {

using Float4 = float __attribute__((vector_size(16)));

template <typename V>
constexpr size_t kLanes = sizeof(V) / sizeof(float);

/// A complex number in each lane.
template <typename V>
struct Complex {
    V re;
    V im;
};

template <typename V>
inline Complex<V> operator+(Complex<V> a, Complex<V> b) {
    return {a.re + b.re, a.im + b.im};
}

template <typename V>
inline Complex<V> operator-(Complex<V> a, Complex<V> b) {
    return {a.re - b.re, a.im - b.im};
}

template <typename V>
inline Complex<V> operator*(Complex<V> a, Complex<V> b) {
    return {a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im};
}

/// Loads and stores need no alignment.
template <typename V>
inline V load(const void* from) {
    V value;
    __builtin_memcpy(&value, from, sizeof(V));
    return value;
}

template <typename V>
inline void store(void* to, V value) {
    __builtin_memcpy(to, &value, sizeof(V));
}

template <typename V>
inline V broadcast(float value) {
    return value - V{};  // Exact for every value, -0 included.
}

/// The lanes in the opposite order.
inline float reversed(float value) {
    return value;
}
inline Float4 reversed(Float4 value) {
    return _mm_shuffle_ps(value, value, _MM_SHUFFLE(0, 1, 2, 3));
}

/// Two vectors in memory order, re im re im ..., as one complex number per lane.
inline Complex<float> deinterleaved(float first, float second) {
    return {first, second};
}
inline Complex<Float4> deinterleaved(Float4 first, Float4 second) {
    return {_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)),
            _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1))};
}

inline void storeInterleaved(float* to, Complex<float> value) {
    to[0] = value.re;
    to[1] = value.im;
}
inline void storeInterleaved(float* to, Complex<Float4> value) {
    _mm_storeu_ps(to, _mm_unpacklo_ps(value.re, value.im));
    _mm_storeu_ps(to + 4, _mm_unpackhi_ps(value.re, value.im));
}

#ifdef __AVX__
using Float8 = float __attribute__((vector_size(32)));

/// The low halves of two vectors side by side, and their high halves.
inline Float8 lowHalves(Float8 a, Float8 b) {
    return _mm256_permute2f128_ps(a, b, 0x20);
}
inline Float8 highHalves(Float8 a, Float8 b) {
    return _mm256_permute2f128_ps(a, b, 0x31);
}

inline Float8 reversed(Float8 value) {
    return _mm256_permute_ps(_mm256_permute2f128_ps(value, value, 0x01), _MM_SHUFFLE(0, 1, 2, 3));
}

inline Complex<Float8> deinterleaved(Float8 first, Float8 second) {
    const Float8 low = lowHalves(first, second);
    const Float8 high = highHalves(first, second);
    return {_mm256_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)),
            _mm256_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1))};
}

inline void storeInterleaved(float* to, Complex<Float8> value) {
    const Float8 low = _mm256_unpacklo_ps(value.re, value.im);
    const Float8 high = _mm256_unpackhi_ps(value.re, value.im);
    store(to, lowHalves(low, high));
    store(to + 8, highHalves(low, high));
}
#endif

template <typename V>
inline Complex<V> reversed(Complex<V> value) {
    return {reversed(value.re), reversed(value.im)};
}

template <typename V>
inline Complex<V> loadInterleaved(const float* from) {
    return deinterleaved(load<V>(from), load<V>(from + kLanes<V>));
}

/// Complex numbers whose imaginary parts lie `half` floats behind their real parts.
template <typename V>
inline Complex<V> loadSplit(const float* from, size_t half) {
    return {load<V>(from), load<V>(from + half)};
}

template <typename V>
inline void storeSplit(float* to, size_t half, Complex<V> value) {
    store(to, value.re);
    store(to + half, value.im);
}

/// Calls step(V{}, i) for each whole vector of the elements [0, count), then step(float{}, i) for each one left over.
/// The first argument only carries the type.
template <typename V, typename Step>
inline void sweep(size_t count, Step step) {
    const size_t whole = count - count % kLanes<V>;
#pragma GCC unroll 4
    for (size_t i = 0; i < whole; i += kLanes<V>) {
        step(V{}, i);
    }
    for (size_t i = whole; i < count; ++i) {
        step(float{}, i);
    }
}

}  // namespace
