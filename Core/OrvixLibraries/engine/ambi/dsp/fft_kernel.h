// The FFT for any vector type V; see math/lanes.h on linkage.
//
// N real samples are read as M = N / 2 complex ones and go through a radix-2 decimation-in-time transform, with the
// real parts in the first half of a buffer and the imaginary parts in the second. A split step turns the result into
// the real spectrum. To pass over memory less often, the first three stages are fused into the bit reversal and the
// later ones run two at a time; the arithmetic stays that of radix 2, the same for every V. M must be at least 32,
// and at least 8 vectors.
#pragma once

#include "engine/ambi/dsp/fft_sets.h"
#include "engine/ambi/math/lanes.h"

namespace {

/// Points that one lane takes through the first three stages.
inline constexpr size_t kGroup = 8;

template <typename V>
inline void butterfly(Complex<V>& top, Complex<V>& bottom, Complex<V> twiddledBottom) {
    bottom = top - twiddledBottom;
    top = top + twiddledBottom;
}

template <typename V>
inline void butterflyByMinusI(Complex<V>& top, Complex<V>& bottom) {
    const Complex<V> b = bottom;
    bottom = {top.re - b.im, top.im + b.re};
    top = {top.re + b.im, top.im - b.re};
}

inline void transpose4(Float4& a, Float4& b, Float4& c, Float4& d) {
    _MM_TRANSPOSE4_PS(a, b, c, d);
}

/// Stores the eight values that lane l has in `rows` at to + starts[l].
inline void storeGroups(float* to, const uint16_t* starts, Float4 (&rows)[kGroup]) {
    transpose4(rows[0], rows[1], rows[2], rows[3]);
    transpose4(rows[4], rows[5], rows[6], rows[7]);
#pragma GCC unroll 4
    for (size_t lane = 0; lane < 4; ++lane) {
        float* group = to + starts[lane];
        store(group, rows[lane]);
        store(group + 4, rows[4 + lane]);
    }
}

#ifdef __AVX__
/// Transposes the low halves and the high halves, each on their own.
inline void transpose4(Float8& a, Float8& b, Float8& c, Float8& d) {
    const Float8 abLow = _mm256_unpacklo_ps(a, b);
    const Float8 abHigh = _mm256_unpackhi_ps(a, b);
    const Float8 cdLow = _mm256_unpacklo_ps(c, d);
    const Float8 cdHigh = _mm256_unpackhi_ps(c, d);
    a = _mm256_shuffle_ps(abLow, cdLow, _MM_SHUFFLE(1, 0, 1, 0));
    b = _mm256_shuffle_ps(abLow, cdLow, _MM_SHUFFLE(3, 2, 3, 2));
    c = _mm256_shuffle_ps(abHigh, cdHigh, _MM_SHUFFLE(1, 0, 1, 0));
    d = _mm256_shuffle_ps(abHigh, cdHigh, _MM_SHUFFLE(3, 2, 3, 2));
}

inline void storeGroups(float* to, const uint16_t* starts, Float8 (&rows)[kGroup]) {
    transpose4(rows[0], rows[1], rows[2], rows[3]);
    transpose4(rows[4], rows[5], rows[6], rows[7]);
#pragma GCC unroll 4
    for (size_t lane = 0; lane < 4; ++lane) {
        store(to + starts[lane], lowHalves(rows[lane], rows[4 + lane]));
        store(to + starts[4 + lane], highHalves(rows[lane], rows[4 + lane]));
    }
}
#endif

/// Bit reversal and the stages of size 2, 4 and 8. The inputs of one group lie M / 8 apart, and neighbouring inputs
/// belong to different groups, so each lane works on a group of its own until a transposition collects it.
template <typename V, typename Source>
inline void firstStages(const AmbiFftTables tables, Source read, float* y) {
    const size_t stride = tables.half / kGroup;
    const V rootHalf = broadcast<V>(tables.twiddles[kGroup / 2 + 1]);
    for (size_t i = 0; i < stride; i += kLanes<V>) {
        const auto fourPoints = [&](size_t first, Complex<V>& a, Complex<V>& b, Complex<V>& c, Complex<V>& d) {
            a = read(first);
            butterfly(a, b, read(first + 4 * stride));
            c = read(first + 2 * stride);
            butterfly(c, d, read(first + 6 * stride));
            butterfly(a, c, c);
            butterflyByMinusI(b, d);
        };
        const auto byEighthTurn = [&](Complex<V> x) {
            return Complex<V>{x.re * rootHalf + x.im * rootHalf, x.im * rootHalf - x.re * rootHalf};
        };
        Complex<V> x[kGroup];
        fourPoints(i, x[0], x[1], x[2], x[3]);
        fourPoints(i + stride, x[4], x[5], x[6], x[7]);
        butterfly(x[0], x[4], x[4]);
        butterfly(x[1], x[5], byEighthTurn(x[5]));
        butterflyByMinusI(x[2], x[6]);
        x[7] = byEighthTurn(x[7]);
        butterflyByMinusI(x[3], x[7]);

        V re[] = {x[0].re, x[1].re, x[2].re, x[3].re, x[4].re, x[5].re, x[6].re, x[7].re};
        storeGroups(y, tables.bitReversal + i, re);
        V im[] = {x[0].im, x[1].im, x[2].im, x[3].im, x[4].im, x[5].im, x[6].im, x[7].im};
        storeGroups(y + tables.half, tables.bitReversal + i, im);
    }
}

/// The stage that joins transforms of `span` points in pairs.
template <typename V, typename Sink>
inline void oneStage(const AmbiFftTables tables, size_t span, const float* y, Sink write) {
    const size_t half = tables.half;
    for (size_t k = 0; k < span; k += kLanes<V>) {
        const Complex<V> twiddle = loadSplit<V>(tables.twiddles + span + k, half);
        for (size_t i = k; i < half; i += 2 * span) {
            Complex<V> a = loadSplit<V>(y + i, half);
            Complex<V> b = loadSplit<V>(y + i + span, half);
            butterfly(a, b, b * twiddle);
            write(i, a);
            write(i + span, b);
        }
    }
}

/// The two stages that join transforms of `span` points in fours.
template <typename V, typename Sink>
inline void twoStages(const AmbiFftTables tables, size_t span, const float* y, Sink write) {
    const size_t half = tables.half;
    for (size_t k = 0; k < span; k += kLanes<V>) {
        const Complex<V> inner = loadSplit<V>(tables.twiddles + span + k, half);
        const Complex<V> outer = loadSplit<V>(tables.twiddles + 2 * span + k, half);
        for (size_t i = k; i < half; i += 4 * span) {
            Complex<V> a = loadSplit<V>(y + i, half);
            Complex<V> b = loadSplit<V>(y + i + span, half);
            butterfly(a, b, b * inner);
            Complex<V> c = loadSplit<V>(y + i + 2 * span, half);
            Complex<V> d = loadSplit<V>(y + i + 3 * span, half);
            butterfly(c, d, d * inner);
            butterfly(a, c, c * outer);
            write(i, a);
            write(i + 2 * span, c);
            d = d * outer;  // Its own factor lies a quarter turn further on.
            butterflyByMinusI(b, d);
            write(i + span, b);
            write(i + 3 * span, d);
        }
    }
}

/// The complex transform of what read(i) gives, worked out in `y`. The last pass hands its results to write(i, value).
template <typename V, typename Source, typename Sink>
inline void complexTransform(const AmbiFftTables tables, Source read, float* y, Sink write) {
    const size_t half = tables.half;
    const auto inPlace = [=](size_t i, Complex<V> value) { storeSplit(y + i, half, value); };
    firstStages<V>(tables, read, y);
    size_t span = kGroup;
    if (__builtin_ctzll(half / kGroup) % 2 != 0) {
        oneStage<V>(tables, span, y, inPlace);
        span *= 2;
    }
    for (; 4 * span < half; span *= 4) {
        twoStages<V>(tables, span, y, inPlace);
    }
    twoStages<V>(tables, span, y, write);
}

template <typename V>
struct MirroredBins {
    Complex<V> low;   ///< From bin k upwards.
    Complex<V> high;  ///< The mirror images M - k of those, in memory order.
};

/// The step between the complex and the real spectrum, for bins 1 to M - 1; `from` and `to` may be the same buffer.
template <typename V, bool kForward>
inline void splitStep(const AmbiFftTables tables, const float* from, float* to) {
    const size_t half = tables.half;
    const size_t quarter = half / 2;
    const auto compute = [=](size_t k) {
        const Complex<V> low = loadSplit<V>(from + k, half);
        const Complex<V> high = reversed(loadSplit<V>(from + half - k - (kLanes<V> - 1), half));
        const Complex<V> sum{low.re + high.re, low.im - high.im};
        const Complex<V> difference{low.re - high.re, low.im + high.im};
        const V negativeCosine = load<V>(tables.negativeCosines + k);
        const Complex<V> turned =
            difference * Complex<V>{load<V>(tables.negativeSines + k), kForward ? negativeCosine : -negativeCosine};
        const auto scaled = [](V re, V im) { return kForward ? Complex<V>{re * 0.5F, im * 0.5F} : Complex<V>{re, im}; };
        return MirroredBins<V>{scaled(sum.re + turned.re, sum.im + turned.im),
                               reversed(scaled(sum.re - turned.re, turned.im - sum.im))};
    };
    const auto put = [=](size_t k, MirroredBins<V> bins) {
        storeSplit(to + k, half, bins.low);
        storeSplit(to + half - k - (kLanes<V> - 1), half, bins.high);
    };

    // Bin 0 has no mirror, so the first vector starts at bin 1 and overlaps the second: it is read first, written last.
    const MirroredBins<V> first = compute(1);
    for (size_t k = kLanes<V>; k < quarter; k += kLanes<V>) {
        put(k, compute(k));
    }
    put(1, first);

    const float scale = kForward ? 1.0F : 2.0F;
    to[quarter] = scale * from[quarter];
    to[half + quarter] = -scale * from[half + quarter];
    const Complex<float> zeroth = loadSplit<float>(from, half);
    storeSplit<float>(to, half, {zeroth.re + zeroth.im, zeroth.re - zeroth.im});
}

template <typename V>
[[gnu::flatten]] void forwardTransform(const AmbiFftTables tables, const float* input, float* output) {
    const size_t half = tables.half;
    complexTransform<V>(
        tables, [=](size_t i) { return loadInterleaved<V>(input + 2 * i); }, output,
        [=](size_t i, Complex<V> value) { storeSplit(output + i, half, value); });
    splitStep<V, true>(tables, output, output);
}

/// Exchanging real and imaginary parts on the way in and on the way out makes the forward stages run backwards.
template <typename V>
[[gnu::flatten]] void inverseTransform(const AmbiFftTables tables, const float* input, float* output, float* scratch) {
    const size_t half = tables.half;
    const float scale = 1.0F / static_cast<float>(2 * half);
    splitStep<V, false>(tables, input, output);
    complexTransform<V>(
        tables,
        [=](size_t i) {
            return Complex<V>{load<V>(output + half + i), load<V>(output + i)};
        },
        scratch,
        [=](size_t i, Complex<V> value) {
            storeInterleaved(output + 2 * i, Complex<V>{value.im * scale, value.re * scale});
        });
}

}  // namespace
