/*
 * Supplies eight-lane widening and narrowing for the 16-bit conversions; the inherited
 * single-sample versions serve the tail.
 */
#include "engine/ambi/math/conversions.h"

namespace {

struct Avx2Shorts : SingleShorts {
    using SingleShorts::narrow;
    using SingleShorts::widen;

    static Float8 widen(Float8, const short* from) {
        return _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i_u*>(from))));
    }

    static void narrow(Float8 value, short* to) {
        const __m256i words = _mm256_cvtps_epi32(value);
        // The 256-bit pack would work within each half and mix up the order, so the halves are
        // packed as 128-bit vectors.
        store(to, _mm_packs_epi32(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1)));
    }
};

}  // namespace

constinit const AmbiConversionKernels kAmbiAvx2Conversions = conversionKernels<Float8, Avx2Shorts>();
