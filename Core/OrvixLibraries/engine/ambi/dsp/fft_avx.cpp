#include "engine/ambi/dsp/fft_kernel.h"

namespace {

/// The shortest transform has only four groups.
bool fillsEightLanes(const AmbiFftTables& tables) {
    return tables.half / kGroup >= kLanes<Float8>;
}

}  // namespace

void ambiFftForwardAvx(const AmbiFftTables& tables, const float* input, float* output) {
    if (fillsEightLanes(tables)) {
        forwardTransform<Float8>(tables, input, output);
    } else {
        ambiFftForwardSse(tables, input, output);
    }
}

void ambiFftInverseAvx(const AmbiFftTables& tables, const float* input, float* output, float* scratch) {
    if (fillsEightLanes(tables)) {
        inverseTransform<Float8>(tables, input, output, scratch);
    } else {
        ambiFftInverseSse(tables, input, output, scratch);
    }
}
