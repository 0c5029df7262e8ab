/*
 * Fills a constant table with the float kernels for eight-float vectors.
 */
#include "engine/ambi/math/kernels.h"

constinit const AmbiFloatKernels kAmbiAvxKernels = floatKernels<Float8>();
