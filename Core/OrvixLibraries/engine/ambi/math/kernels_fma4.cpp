/*
 * Builds the multiply-add table on the FMA4 vector instruction, with a fused single-float overload
 * for the leftover elements.
 */
#include "engine/ambi/math/kernels.h"

#include <x86intrin.h>

namespace {

struct Fma4MulAdd {
    static Float8 apply(Float8 a, Float8 b, Float8 c) { return _mm256_macc_ps(a, b, c); }
    static float apply(float a, float b, float c) { return __builtin_fmaf(a, b, c); }
};

}  // namespace

constinit const AmbiMultiplyAddKernels kAmbiFma4Kernels = multiplyAddKernels<Float8, Fma4MulAdd>();
