// What the per-instruction-set files offer to the dispatcher. All of it is constant data, so that no code of a set runs
// before the processor is known to support it.
#pragma once

#include "engine/ambi/math/vector_math.h"

/// The operations that have fused variants.
struct AmbiMultiplyAddKernels {
    decltype(QorAmbiMathMulAddScalarInPlace32f) mulAddScalarInPlace;
    decltype(QorAmbiMathMulAccumFdCoeffs) mulAccumFdCoeffs;
};

/// The operations that need integer vectors.
struct AmbiConversionKernels {
    decltype(QorAmbiMathConvert16sqTo32f) toFloat;
    decltype(QorAmbiMathConvert32fTo16sq) toShort;
};

/// Everything but the conversions.
struct AmbiFloatKernels {
    decltype(QorAmbiMathAdd32f) add;
    decltype(QorAmbiMathSub32f) sub;
    decltype(QorAmbiMathAddInPlace32f) addInPlace;
    decltype(QorAmbiMathSubInPlace32f) subInPlace;
    decltype(QorAmbiMathMulScalar32f) mulScalar;
    decltype(QorAmbiMathMulScalarInPlace32f) mulScalarInPlace;
    decltype(QorAmbiMathMulAddInPlace32f) mulAddInPlace;
    decltype(QorAmbiMathCopy32f) copy;
    decltype(QorAmbiMathCopy32fc) copyComplex;
    decltype(QorAmbiMathZero32f) zero;
    decltype(QorAmbiMathZero8u) zeroBytes;
    decltype(QorAmbiMathDeInterleave32f) deInterleave;
    decltype(QorAmbiMathInterleave32f) interleave;
    decltype(QorAmbiMathMul32fc) mulComplex;
    decltype(QorAmbiMathMulAccumFdCoeffsModified) mulAccumMirrored;
    decltype(QorAmbiMathMulAccumFdCoeffsModified_BitReverse) mulAccumMirroredOrdered;
    AmbiMultiplyAddKernels multiplyAdd;
};

extern const AmbiFloatKernels kAmbiPortableKernels;
extern const AmbiFloatKernels kAmbiSse2Kernels;
extern const AmbiFloatKernels kAmbiAvxKernels;

extern const AmbiMultiplyAddKernels kAmbiFma3Kernels;
extern const AmbiMultiplyAddKernels kAmbiFma4Kernels;

extern const AmbiConversionKernels kAmbiPortableConversions;
extern const AmbiConversionKernels kAmbiSse2Conversions;
extern const AmbiConversionKernels kAmbiAvx2Conversions;
