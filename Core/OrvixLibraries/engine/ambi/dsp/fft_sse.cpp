/*
 * Instantiates the shared forward and inverse transforms for four-float vectors and passes tables
 * and buffers straight through.
 */
#include "engine/ambi/dsp/fft_kernel.h"

void ambiFftForwardSse(const AmbiFftTables& tables, const float* input, float* output) {
    forwardTransform<Float4>(tables, input, output);
}

void ambiFftInverseSse(const AmbiFftTables& tables, const float* input, float* output, float* scratch) {
    inverseTransform<Float4>(tables, input, output, scratch);
}
