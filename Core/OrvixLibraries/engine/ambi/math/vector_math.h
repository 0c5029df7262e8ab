// The vector-math table: twenty exported variables, each holding the fastest implementation that this processor runs.
//
// The table is filled while the program loads and is read-only afterwards. Every operation returns 0, keeps no state
// and needs no more than natural alignment. `n` counts elements. The output of an element-wise operation may be the
// very same array as an input, but must not overlap one partly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/ambi/math/result.h"

struct QorAmbiComplex {
    float re;
    float im;
};
static_assert(sizeof(QorAmbiComplex) == 8);

extern "C" {

/// dst = a + b, and dst = a - b.
extern QorAmbiResult (*QorAmbiMathAdd32f)(const float* a, const float* b, float* dst, size_t n);
extern QorAmbiResult (*QorAmbiMathSub32f)(const float* a, const float* b, float* dst, size_t n);

/// srcDst += src, and srcDst -= src.
extern QorAmbiResult (*QorAmbiMathAddInPlace32f)(const float* src, float* srcDst, size_t n);
extern QorAmbiResult (*QorAmbiMathSubInPlace32f)(const float* src, float* srcDst, size_t n);

/// dst = src * k, and srcDst *= k.
extern QorAmbiResult (*QorAmbiMathMulScalar32f)(const float* src, float k, float* dst, size_t n);
extern QorAmbiResult (*QorAmbiMathMulScalarInPlace32f)(float k, float* srcDst, size_t n);

/// acc += a * b, and acc += src * k.
extern QorAmbiResult (*QorAmbiMathMulAddInPlace32f)(const float* a, const float* b, float* acc, size_t n);
extern QorAmbiResult (*QorAmbiMathMulAddScalarInPlace32f)(const float* src, float k, float* acc, size_t n);

extern QorAmbiResult (*QorAmbiMathCopy32f)(const float* src, float* dst, size_t n);
extern QorAmbiResult (*QorAmbiMathCopy32fc)(const QorAmbiComplex* src, QorAmbiComplex* dst, size_t n);
extern QorAmbiResult (*QorAmbiMathZero32f)(float* dst, size_t n);
extern QorAmbiResult (*QorAmbiMathZero8u)(unsigned char* dst, size_t n);

/// dst = src * 2^-q, for q of 0 to 30.
extern QorAmbiResult (*QorAmbiMathConvert16sqTo32f)(const short* src, float* dst, size_t n, int q);

/// dst = src * 32768 / fullScale, rounded to nearest and saturated; a NaN gives -32768. Ties follow the processor's
/// rounding mode, except in the portable set, which rounds them away from zero.
extern QorAmbiResult (*QorAmbiMathConvert32fTo16sq)(const float* src, short* dst, size_t n, float fullScale);

extern QorAmbiResult (*QorAmbiMathDeInterleave32f)(const QorAmbiComplex* src, float* re, float* im, size_t n);
extern QorAmbiResult (*QorAmbiMathInterleave32f)(const float* re, const float* im, QorAmbiComplex* dst, size_t n);

/// dst = a * b, complex.
extern QorAmbiResult (*QorAmbiMathMul32fc)(const QorAmbiComplex* a, const QorAmbiComplex* b, QorAmbiComplex* dst,
                                           size_t n);

/// acc += a * b on packed spectra (dsp/fft.h) of n floats, n even and at least 2.
extern QorAmbiResult (*QorAmbiMathMulAccumFdCoeffs)(const float* a, const float* b, float* acc, size_t n);

/// With h = n / 2 and each spectrum read as h complex pairs (X[k], X[h + k]), `b` holding the two spectra B1 and B2:
/// acc[k] += B2[k] * A[(h - k) mod h] + i * B1[k] * conj(A[k]).
extern QorAmbiResult (*QorAmbiMathMulAccumFdCoeffsModified)(const float* a, const float* b, float* acc, size_t n);

/// The same on spectra that keep pair k at position order[k]; pair 0 is always at position 0.
extern QorAmbiResult (*QorAmbiMathMulAccumFdCoeffsModified_BitReverse)(const float* a, const float* b, float* acc,
                                                                       const unsigned short* order, size_t n);

}  // extern "C"

extern uint32_t ambiCpuFeatures;  ///< kAmbiCpu... bits of cpu_features.h.
extern uint32_t ambiFmaFeatures;  ///< kAmbiFma... bits.
extern uint8_t ambiMathReady;     ///< 1 once the table is filled.

/// Fills the table for a processor with these features.
QorAmbiResult ambiMathSelectImplementations(uint32_t features, uint32_t fma);

/// Probes the processor, stores the two feature words and fills the table, every time it is called.
QorAmbiResult ambiMathEnsureInitialised();

/// Fills the table unless that has happened; for code that may run from another static initialiser.
void ambiMathInitIfEmpty();
