/*
 * Builds the multiply-add table on fused operations that round once, for eight-float vectors and
 * leftover single floats.
 */
#include "engine/ambi/math/kernels.h"

namespace {

struct Fma3MulAdd {
    static Float8 apply(Float8 a, Float8 b, Float8 c) { return _mm256_fmadd_ps(a, b, c); }
    static float apply(float a, float b, float c) { return __builtin_fmaf(a, b, c); }
};

}  // namespace

constinit const AmbiMultiplyAddKernels kAmbiFma3Kernels = multiplyAddKernels<Float8, Fma3MulAdd>();
