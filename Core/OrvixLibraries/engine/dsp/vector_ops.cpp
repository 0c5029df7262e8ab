/*
 * Provides the basic loops over sample blocks, along with raw word and byte helpers. The
 * element-wise functions keep no state and read the inputs of an element before they store its
 * result, which is what makes working in place possible. Some functions are thin layers over
 * others: the float copy goes through the word move, and the gain helper through the in-place
 * scale.
 */
#include "engine/dsp/vector_ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

int32_t orvixVecAdd(const float* a, const float* b, float* dst, uint32_t n) {
    std::transform(a, a + n, b, dst, std::plus<>());
    return 0;
}

int32_t orvixVecSub(const float* a, const float* b, float* dst, uint32_t n) {
    std::transform(a, a + n, b, dst, std::minus<>());
    return 0;
}

int32_t orvixVecMul(const float* a, const float* b, float* dst, uint32_t n) {
    std::transform(a, a + n, b, dst, std::multiplies<>());
    return 0;
}

int32_t orvixVecCopy(const float* src, float* dst, uint32_t n) {
    orvixMoveWords(src, dst, static_cast<int32_t>(n));
    return 0;
}

int32_t orvixVecScale(const float* src, float* dst, float gain, uint32_t n) {
    std::transform(src, src + n, dst, [gain](float x) { return x * gain; });
    return 0;
}

int32_t orvixVecScaleInPlace(float* buf, float gain, uint32_t n) {
    return orvixVecScale(buf, buf, gain, n);
}

int32_t orvixVecScaleClamp(float* buf, float gain, uint32_t n, int32_t lo, int32_t hi) {
    const auto lowest = static_cast<float>(lo);
    const auto highest = static_cast<float>(hi);
    std::transform(buf, buf + n, buf, [=](float x) {
        const float scaled = gain * x;
        // Both comparisons are false for a NaN, so it ends up as the upper limit; std::clamp would
        // let it through.
        const float capped = scaled < highest ? scaled : highest;
        return scaled < lowest ? lowest : capped;
    });
    return 0;
}

int32_t orvixVecInt16ToFloat(const int16_t* src, float* dst, int32_t shift, uint32_t n) {
    // INT32_MIN has no positive counterpart, so the shift is limited before it is negated. A shift
    // of 15 gives a scale of 2^-15, which turns 16384 into 0.5.
    const float scale = std::ldexp(1.0F, -std::max(shift, -INT32_MAX));
    std::transform(src, src + n, dst, [scale](int16_t x) { return static_cast<float>(x) * scale; });
    return 0;
}

int32_t orvixVecComplexMulAcc(const OrvixComplex* a, const OrvixComplex* b, OrvixComplex* acc, uint32_t n) {
    for (size_t k = 0; k < n; ++k) {
        // Both parts are computed before the accumulator is touched, so it may be the same array
        // as a factor.
        const float re = a[k].re * b[k].re - a[k].im * b[k].im;
        const float im = a[k].re * b[k].im + a[k].im * b[k].re;
        acc[k].re += re;
        acc[k].im += im;
    }
    return 0;
}

int32_t orvixVecZero(float* buf, uint32_t n) {
    std::fill_n(buf, n, 0.0F);
    return 0;
}

int32_t orvixVecZeroComplex(OrvixComplex* buf, uint32_t n) {
    std::fill_n(buf, n, OrvixComplex{});
    return 0;
}

void orvixApplyGain(float* buf, uint32_t n, float gain) {
    if (gain != 1.0F) {
        orvixVecScaleInPlace(buf, gain, n);
    }
}

void orvixAddScale(float* a, const float* b, uint32_t n, float gain) {
    std::transform(a, a + n, b, a, [gain](float x, float y) { return (x + y) * gain; });
}

void orvixMoveWords(const void* src, void* dst, int32_t count) {
    // The sign test has to come before the size computation, where a negative count would become a
    // huge unsigned one.
    if (count > 0 && src != dst) {
        std::memmove(dst, src, count * sizeof(uint32_t));
    }
}

void orvixFillBytes(void* dst, int32_t count, uint8_t value) {
    if (count > 0) {
        // The count is in bytes here, not in words as in orvixMoveWords.
        std::memset(dst, value, count);
    }
}

void orvixSetEnableWord(void* object, uint32_t value) {
    // Copying bytes works for an object of any type and alignment.
    std::memcpy(object, &value, sizeof(value));
}
