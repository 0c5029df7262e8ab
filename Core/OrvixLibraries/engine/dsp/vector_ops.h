// Element-wise operations on blocks of `n` floats. A destination may be one of the sources; a count of 0 does nothing.
// Those with a result always answer 0.
#pragma once

#include <cstdint>

struct OrvixComplex {
    float re;
    float im;
};

int32_t orvixVecAdd(const float* a, const float* b, float* dst, uint32_t n);
int32_t orvixVecSub(const float* a, const float* b, float* dst, uint32_t n);
int32_t orvixVecMul(const float* a, const float* b, float* dst, uint32_t n);

/// The buffers may overlap in any way.
int32_t orvixVecCopy(const float* src, float* dst, uint32_t n);

int32_t orvixVecScale(const float* src, float* dst, float gain, uint32_t n);
int32_t orvixVecScaleInPlace(float* buf, float gain, uint32_t n);

/// Scales, then clamps to `lo`..`hi`. A NaN becomes `hi`.
int32_t orvixVecScaleClamp(float* buf, float gain, uint32_t n, int32_t lo, int32_t hi);

/// dst = src * 2^-shift; the shift may be negative.
int32_t orvixVecInt16ToFloat(const int16_t* src, float* dst, int32_t shift, uint32_t n);

/// acc += a * b over `n` complex values.
int32_t orvixVecComplexMulAcc(const OrvixComplex* a, const OrvixComplex* b, OrvixComplex* acc, uint32_t n);

int32_t orvixVecZero(float* buf, uint32_t n);
int32_t orvixVecZeroComplex(OrvixComplex* buf, uint32_t n);

/// Scales in place, and leaves the block alone when the gain is exactly 1.
void orvixApplyGain(float* buf, uint32_t n, float gain);

/// a = (a + b) * gain.
void orvixAddScale(float* a, const float* b, uint32_t n, float gain);

/// Copies `count` 32-bit words; the buffers may overlap. Nothing for a count below 1.
void orvixMoveWords(const void* src, void* dst, int32_t count);

/// Nothing for a count below 1.
void orvixFillBytes(void* dst, int32_t count, uint8_t value);

/// Stores the first word of a stage, which is its enable, without a range check.
void orvixSetEnableWord(void* object, uint32_t value);
