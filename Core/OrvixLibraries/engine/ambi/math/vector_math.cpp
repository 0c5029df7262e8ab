// The variables and the initialiser that fills them share this file, so that whoever links the one gets the other.
#include "engine/ambi/math/vector_math.h"

#include "engine/ambi/math/cpu_features.h"
#include "engine/ambi/math/kernel_sets.h"

extern "C" {
// Null is constant initialisation, which is complete before the first constructor runs. A static
// initialiser elsewhere may therefore fill the table early, and nothing sets these pointers back
// to null afterwards.
decltype(QorAmbiMathAdd32f) QorAmbiMathAdd32f = nullptr;
decltype(QorAmbiMathAddInPlace32f) QorAmbiMathAddInPlace32f = nullptr;
decltype(QorAmbiMathConvert16sqTo32f) QorAmbiMathConvert16sqTo32f = nullptr;
decltype(QorAmbiMathConvert32fTo16sq) QorAmbiMathConvert32fTo16sq = nullptr;
decltype(QorAmbiMathCopy32f) QorAmbiMathCopy32f = nullptr;
decltype(QorAmbiMathCopy32fc) QorAmbiMathCopy32fc = nullptr;
decltype(QorAmbiMathDeInterleave32f) QorAmbiMathDeInterleave32f = nullptr;
decltype(QorAmbiMathInterleave32f) QorAmbiMathInterleave32f = nullptr;
decltype(QorAmbiMathMul32fc) QorAmbiMathMul32fc = nullptr;
decltype(QorAmbiMathMulAccumFdCoeffs) QorAmbiMathMulAccumFdCoeffs = nullptr;
decltype(QorAmbiMathMulAccumFdCoeffsModified) QorAmbiMathMulAccumFdCoeffsModified = nullptr;
decltype(QorAmbiMathMulAccumFdCoeffsModified_BitReverse) QorAmbiMathMulAccumFdCoeffsModified_BitReverse = nullptr;
decltype(QorAmbiMathMulAddInPlace32f) QorAmbiMathMulAddInPlace32f = nullptr;
decltype(QorAmbiMathMulAddScalarInPlace32f) QorAmbiMathMulAddScalarInPlace32f = nullptr;
decltype(QorAmbiMathMulScalar32f) QorAmbiMathMulScalar32f = nullptr;
decltype(QorAmbiMathMulScalarInPlace32f) QorAmbiMathMulScalarInPlace32f = nullptr;
decltype(QorAmbiMathSub32f) QorAmbiMathSub32f = nullptr;
decltype(QorAmbiMathSubInPlace32f) QorAmbiMathSubInPlace32f = nullptr;
decltype(QorAmbiMathZero32f) QorAmbiMathZero32f = nullptr;
decltype(QorAmbiMathZero8u) QorAmbiMathZero8u = nullptr;
}

uint32_t ambiCpuFeatures = 0;
uint32_t ambiFmaFeatures = 0;
uint8_t ambiMathReady = 0;

namespace {

// Takes one whole kernel set and then patches members of that local copy. The FMA bits count only
// together with AVX: with SSE2 and FMA3 reported but no AVX, the result is the SSE2 set without
// any fused kernel.
AmbiFloatKernels chooseFloatKernels(uint32_t features, uint32_t fma) {
    if ((features & kAmbiCpuAvx) == 0) {
        AmbiFloatKernels kernels = (features & kAmbiCpuSse2) != 0 ? kAmbiSse2Kernels : kAmbiPortableKernels;
        // Four lanes do not pay for gathering and scattering them.
        kernels.mulAccumMirroredOrdered = kAmbiPortableKernels.mulAccumMirroredOrdered;
        return kernels;
    }
    AmbiFloatKernels kernels = kAmbiAvxKernels;
    // Only the multiplyAdd group is exchanged, which supplies QorAmbiMathMulAccumFdCoeffs and
    // QorAmbiMathMulAddScalarInPlace32f; the other members stay plain AVX. FMA3 wins when both
    // bits are set.
    if ((fma & kAmbiFma3) != 0) {
        kernels.multiplyAdd = kAmbiFma3Kernels;
    } else if ((fma & kAmbiFma4) != 0) {
        kernels.multiplyAdd = kAmbiFma4Kernels;
    }
    return kernels;
}

AmbiConversionKernels chooseConversions(uint32_t features) {
    // AVX widens float operations to 256 bits, but integer operations follow only with AVX2. A
    // processor with AVX and no AVX2 thus runs the AVX float kernels next to the SSE2 conversions.
    if ((features & kAmbiCpuAvx) != 0) {
        return (features & kAmbiCpuAvx2) != 0 ? kAmbiAvx2Conversions : kAmbiSse2Conversions;
    }
    return (features & kAmbiCpuSse2) != 0 ? kAmbiSse2Conversions : kAmbiPortableConversions;
}

struct InitAtLoad {
    InitAtLoad() { ambiMathInitIfEmpty(); }
};
// The constructor fills the table during this file's dynamic initialisation. The order between
// translation units is not fixed, so an initialiser elsewhere must call ambiMathInitIfEmpty itself
// before it uses the table.
const InitAtLoad ambiMathInitAtLoad;

}  // namespace

// Stores every pointer unconditionally, so a second call with other bits replaces the whole table
// and mixes nothing from two choices. A new operation needs a variable above, a member in a kernel
// set and a line here.
QorAmbiResult ambiMathSelectImplementations(uint32_t features, uint32_t fma) {
    const AmbiFloatKernels floats = chooseFloatKernels(features, fma);
    const AmbiConversionKernels conversions = chooseConversions(features);
    QorAmbiMathAdd32f = floats.add;
    QorAmbiMathAddInPlace32f = floats.addInPlace;
    QorAmbiMathConvert16sqTo32f = conversions.toFloat;
    QorAmbiMathConvert32fTo16sq = conversions.toShort;
    QorAmbiMathCopy32f = floats.copy;
    QorAmbiMathCopy32fc = floats.copyComplex;
    QorAmbiMathDeInterleave32f = floats.deInterleave;
    QorAmbiMathInterleave32f = floats.interleave;
    QorAmbiMathMul32fc = floats.mulComplex;
    QorAmbiMathMulAccumFdCoeffs = floats.multiplyAdd.mulAccumFdCoeffs;
    QorAmbiMathMulAccumFdCoeffsModified = floats.mulAccumMirrored;
    QorAmbiMathMulAccumFdCoeffsModified_BitReverse = floats.mulAccumMirroredOrdered;
    QorAmbiMathMulAddInPlace32f = floats.mulAddInPlace;
    QorAmbiMathMulAddScalarInPlace32f = floats.multiplyAdd.mulAddScalarInPlace;
    QorAmbiMathMulScalar32f = floats.mulScalar;
    QorAmbiMathMulScalarInPlace32f = floats.mulScalarInPlace;
    QorAmbiMathSub32f = floats.sub;
    QorAmbiMathSubInPlace32f = floats.subInPlace;
    QorAmbiMathZero32f = floats.zero;
    QorAmbiMathZero8u = floats.zeroBytes;
    return kAmbiOk;
}

QorAmbiResult ambiMathEnsureInitialised() {
    ambiCpuFeatures = ambiMathDetectCpuFeatures();
    ambiMathReady = 1;
    ambiFmaFeatures = ambiMathDetectFmaFeatures();
    return ambiMathSelectImplementations(ambiCpuFeatures, ambiFmaFeatures);
}

// The load-time object, ambiOutputInit and ambiRenderInit all come through here. The first call
// probes and fills; later ones find ambiMathReady at 1 and leave the table alone.
void ambiMathInitIfEmpty() {
    if (ambiMathReady == 0) {
        ambiMathEnsureInitialised();
    }
}
