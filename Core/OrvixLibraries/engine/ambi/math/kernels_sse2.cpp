/*
 * Instantiates the float and conversion kernels for four-float vectors.
 */
#include "engine/ambi/math/conversions.h"
#include "engine/ambi/math/kernels.h"

namespace {

// Without the using declarations, the overloads here would hide the single-sample ones that the
// tail needs.
struct Sse2Shorts : SingleShorts {
    using SingleShorts::narrow;
    using SingleShorts::widen;

    static Float4 widen(Float4, const short* from) {
        const __m128i shorts = _mm_set_epi64x(0, load<int64_t>(from));
        // Doubling each short puts it in the upper half of a word, and the arithmetic shift then
        // extends its sign.
        return _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(shorts, shorts), 16));
    }

    static void narrow(Float4 value, short* to) {
        const __m128i words = _mm_cvtps_epi32(value);
        store(to, _mm_cvtsi128_si64(_mm_packs_epi32(words, words)));
    }
};

}  // namespace

constinit const AmbiFloatKernels kAmbiSse2Kernels = floatKernels<Float4>();
constinit const AmbiConversionKernels kAmbiSse2Conversions = conversionKernels<Float4, Sse2Shorts>();
