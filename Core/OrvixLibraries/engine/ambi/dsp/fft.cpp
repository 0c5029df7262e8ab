#include "engine/ambi/dsp/fft.h"

#include <climits>
#include <cmath>
#include <numbers>

#include "engine/ambi/dsp/fft_sets.h"
#include "engine/ambi/math/cpu_features.h"
#include "engine/ambi/math/memory.h"
#include "engine/ambi/math/vector_math.h"

namespace {

bool isSupported(int64_t order) {
    return order >= kAmbiFftMinOrder && order <= kAmbiFftMaxOrder;
}

AmbiFftTables tablesOf(const AmbiFftPlan* plan) {
    const size_t half = size_t{1} << (plan->order - 1);
    const auto* twiddles = reinterpret_cast<const float*>(plan + 1);
    const auto* bitReversal = reinterpret_cast<const uint16_t*>(twiddles + 2 * half);
    const auto* negativeSines = reinterpret_cast<const float*>(bitReversal + half);
    return {half, twiddles, bitReversal, negativeSines, negativeSines + half / 2};
}

void buildTwiddles(size_t half, float* re, float* im) {
    const size_t top = half / 2;
    const double step = -2 * std::numbers::pi / static_cast<double>(half);
    for (size_t k = 0; k < top; ++k) {
        re[top + k] = static_cast<float>(std::cos(static_cast<double>(k) * step));
        im[top + k] = static_cast<float>(std::sin(static_cast<double>(k) * step));
    }
    re[0] = re[top] = 1;
    im[0] = im[top] = 0;
    re[top + top / 2] = 0;
    im[top + top / 2] = -1;

    // Each lower stage takes every second factor of the stage above it.
    for (size_t entry = top - 1; entry > 0; --entry) {
        re[entry] = re[2 * entry];
        im[entry] = im[2 * entry];
    }
}

void buildBitReversal(size_t half, uint16_t* table) {
    table[0] = 0;
    for (size_t p = 1; p < half; ++p) {
        table[p] = static_cast<uint16_t>(table[p / 2] / 2 + p % 2 * (half / 2));
    }
}

void buildSplitFactors(size_t half, float* negativeSines, float* negativeCosines) {
    const double step = std::numbers::pi / static_cast<double>(half);
    for (size_t k = 0; k < half / 2; ++k) {
        negativeSines[k] = static_cast<float>(-std::sin(static_cast<double>(k) * step));
        negativeCosines[k] = static_cast<float>(-std::cos(static_cast<double>(k) * step));
    }
}

}  // namespace

QorAmbiResult ambiFftGetSize(int32_t order, uint64_t* size) {
    if (!isSupported(order)) {
        return kAmbiBadLength;
    }
    *size = ambiFftPlanBytes(order);
    return kAmbiOk;
}

QorAmbiResult ambiFftInit(int32_t order, AmbiFftPlan* plan) {
    plan->order = static_cast<uint32_t>(order);
    plan->useAvx = (ambiCpuFeatures & kAmbiCpuAvx) != 0 ? 1 : 0;
    if (!isSupported(order)) {
        return kAmbiBadLength;
    }
    const AmbiFftTables tables = tablesOf(plan);
    auto* twiddles = const_cast<float*>(tables.twiddles);
    buildTwiddles(tables.half, twiddles, twiddles + tables.half);
    buildBitReversal(tables.half, const_cast<uint16_t*>(tables.bitReversal));
    buildSplitFactors(tables.half, const_cast<float*>(tables.negativeSines),
                      const_cast<float*>(tables.negativeCosines));
    return kAmbiOk;
}

uint32_t ambiFftLength(const AmbiFftPlan& plan) {
    return isSupported(plan.order) ? 1U << plan.order : 0;
}

QorAmbiResult ambiFftForward(const AmbiFftPlan* plan, const float* input, float* output) {
    if (!isSupported(plan->order)) {
        return kAmbiBadLength;
    }
    (plan->useAvx != 0 ? ambiFftForwardAvx : ambiFftForwardSse)(tablesOf(plan), input, output);
    return kAmbiOk;
}

QorAmbiResult ambiFftInverse(const AmbiFftPlan* plan, const float* input, float* output) {
    if (!isSupported(plan->order)) {
        return kAmbiBadLength;
    }
    void* scratch = __builtin_alloca_with_align(sizeof(float) << plan->order, kAmbiAlignment * CHAR_BIT);
    (plan->useAvx != 0 ? ambiFftInverseAvx : ambiFftInverseSse)(tablesOf(plan), input, output,
                                                                static_cast<float*>(scratch));
    return kAmbiOk;
}
