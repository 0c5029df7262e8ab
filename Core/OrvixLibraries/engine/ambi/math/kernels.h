// The table's operations for any vector type V. Each instruction set's file instantiates them; see lanes.h on linkage.
#pragma once

#include "engine/ambi/math/kernel_sets.h"
#include "engine/ambi/math/lanes.h"

namespace {

// Each step loads both operands before it stores, so dst may be a or b itself, as addInPlace
// needs. A partial overlap could feed stored sums into later loads.
template <typename V>
QorAmbiResult add(const float* a, const float* b, float* dst, size_t n) {
    sweep<V>(n, [=]<typename T>(T, size_t i) { store(dst + i, load<T>(a + i) + load<T>(b + i)); });
    return kAmbiOk;
}

template <typename V>
QorAmbiResult sub(const float* a, const float* b, float* dst, size_t n) {
    sweep<V>(n, [=]<typename T>(T, size_t i) { store(dst + i, load<T>(a + i) - load<T>(b + i)); });
    return kAmbiOk;
}

template <typename V>
QorAmbiResult addInPlace(const float* src, float* srcDst, size_t n) {
    return add<V>(srcDst, src, srcDst, n);
}

// Passes srcDst as the minuend, so the result is srcDst - src and not the reverse.
template <typename V>
QorAmbiResult subInPlace(const float* src, float* srcDst, size_t n) {
    return sub<V>(srcDst, src, srcDst, n);
}

template <typename V>
QorAmbiResult mulScalar(const float* src, float k, float* dst, size_t n) {
    sweep<V>(n, [=]<typename T>(T, size_t i) { store(dst + i, load<T>(src + i) * k); });
    return kAmbiOk;
}

template <typename V>
QorAmbiResult mulScalarInPlace(float k, float* srcDst, size_t n) {
    return mulScalar<V>(srcDst, k, srcDst, n);
}

template <typename V>
QorAmbiResult mulAddInPlace(const float* a, const float* b, float* acc, size_t n) {
    sweep<V>(n, [=]<typename T>(T, size_t i) { store(acc + i, load<T>(acc + i) + load<T>(a + i) * load<T>(b + i)); });
    return kAmbiOk;
}

// Copies forwards, a vector at a time, so dst must not start inside src: with four lanes and dst =
// src + 1, the first store overwrites src[4] before the second load reads it.
template <typename V>
QorAmbiResult copy(const float* src, float* dst, size_t n) {
    sweep<V>(n, [=]<typename T>(T, size_t i) { store(dst + i, load<T>(src + i)); });
    return kAmbiOk;
}

template <typename V>
QorAmbiResult zero(float* dst, size_t n) {
    // The argument is data here, not just a type: sweep passes V{} and float{}, whose lanes are
    // zero, and must go on doing so.
    sweep<V>(n, [=]<typename T>(T zeros, size_t i) { store(dst + i, zeros); });
    return kAmbiOk;
}

// Clears whole floats first and the remaining bytes singly. For n = 70 the sweep covers 17 floats,
// or 68 bytes, and the loop clears bytes 68 and 69.
template <typename V>
QorAmbiResult zeroBytes(unsigned char* dst, size_t n) {
    const size_t floats = n / sizeof(float);
    sweep<V>(floats, [=]<typename T>(T zeros, size_t i) { store(dst + i * sizeof(float), zeros); });
    for (size_t i = floats * sizeof(float); i < n; ++i) {
        dst[i] = 0;
    }
    return kAmbiOk;
}

// Relies on a complex value being exactly two adjacent floats, real part first. Offsets are added
// before the cast, so they count complex values and not floats.
inline const float* asFloats(const QorAmbiComplex* values) {
    return reinterpret_cast<const float*>(values);
}
inline float* asFloats(QorAmbiComplex* values) {
    return reinterpret_cast<float*>(values);
}

template <typename V>
QorAmbiResult copyComplex(const QorAmbiComplex* src, QorAmbiComplex* dst, size_t n) {
    return copy<V>(asFloats(src), asFloats(dst), 2 * n);
}

template <typename V>
QorAmbiResult deInterleave(const QorAmbiComplex* src, float* re, float* im, size_t n) {
    // Here i counts complex values: a step reads 2 * kLanes<T> floats from src and writes
    // kLanes<T> to each output.
    sweep<V>(n, [=]<typename T>(T, size_t i) {
        const Complex<T> value = loadInterleaved<T>(asFloats(src + i));
        store(re + i, value.re);
        store(im + i, value.im);
    });
    return kAmbiOk;
}

template <typename V>
QorAmbiResult interleave(const float* re, const float* im, QorAmbiComplex* dst, size_t n) {
    sweep<V>(n, [=]<typename T>(T, size_t i) {
        storeInterleaved(asFloats(dst + i), Complex<T>{load<T>(re + i), load<T>(im + i)});
    });
    return kAmbiOk;
}

template <typename V>
QorAmbiResult mulComplex(const QorAmbiComplex* a, const QorAmbiComplex* b, QorAmbiComplex* dst, size_t n) {
    sweep<V>(n, [=]<typename T>(T, size_t i) {
        storeInterleaved(asFloats(dst + i), loadInterleaved<T>(asFloats(a + i)) * loadInterleaved<T>(asFloats(b + i)));
    });
    return kAmbiOk;
}

/// a * b + c with two roundings. The FMA variants bring their own MulAdd.
struct SeparateMulAdd {
    template <typename T>
    static T apply(T a, T b, T c) {
        return a * b + c;
    }
};

// MulAdd needs to accept both V and float, since sweep finishes the leftover elements singly. A
// fused MulAdd thereby rounds once in the tail as well.
template <typename V, typename MulAdd>
QorAmbiResult mulAddScalarInPlace(const float* src, float k, float* acc, size_t n) {
    sweep<V>(n, [=]<typename T>(T, size_t i) {
        store(acc + i, MulAdd::apply(load<T>(src + i), broadcast<T>(k), load<T>(acc + i)));
    });
    return kAmbiOk;
}

// Adds the product of two split spectra to acc. With n = 8, floats 0 to 3 are real parts and 4 to
// 7 imaginary parts, except that float 4 holds the real Nyquist value, as bin 0 has no imaginary
// part. For n below 2 nothing is touched.
template <typename V, typename MulAdd>
QorAmbiResult mulAccumFdCoeffs(const float* a, const float* b, float* acc, size_t n) {
    const size_t half = n / 2;
    if (half == 0) {
        return kAmbiOk;
    }
    // The sweep takes DC and Nyquist for one complex bin, which keeps its vectors whole; they are put right afterwards.
    const float dc = MulAdd::apply(a[0], b[0], acc[0]);
    // Both sums must be taken before the sweep, which overwrites acc[0] and acc[half] with a
    // complex product that mixes the two.
    const float nyquist = MulAdd::apply(a[half], b[half], acc[half]);
    sweep<V>(half, [=]<typename T>(T, size_t k) {
        const Complex<T> x = loadSplit<T>(a + k, half);
        const Complex<T> y = loadSplit<T>(b + k, half);
        const Complex<T> sum = loadSplit<T>(acc + k, half);
        storeSplit<T>(acc + k, half,
                      {MulAdd::apply(-x.im, y.im, MulAdd::apply(x.re, y.re, sum.re)),
                       MulAdd::apply(x.im, y.re, MulAdd::apply(x.re, y.im, sum.im))});
    });
    acc[0] = dc;
    acc[half] = nyquist;
    return kAmbiOk;
}

/// b2 * mirror + i * b1 * conj(a).
template <typename T>
inline Complex<T> mirroredProduct(Complex<T> a, Complex<T> mirror, Complex<T> b1, Complex<T> b2) {
    return b2 * mirror + b1 * Complex<T>{a.im, a.re};
}

// Handles the bins from k on, one per lane. `mirror` is the lowest index of the mirrored group,
// which is reversed so that its last bin meets bin k. b holds two split spectra in succession, b1
// at 0 and b2 at 2 * half, so it spans 4 * half floats.
template <typename T>
inline void accumulateMirrored(const float* a, const float* b, float* acc, size_t half, size_t k, size_t mirror) {
    const Complex<T> product = mirroredProduct(loadSplit<T>(a + k, half), reversed(loadSplit<T>(a + mirror, half)),
                                               loadSplit<T>(b + k, half), loadSplit<T>(b + 2 * half + k, half));
    storeSplit(acc + k, half, loadSplit<T>(acc + k, half) + product);
}

// acc must not share memory with a: a later bin reads its mirror from a, where an earlier bin's
// sum would already stand.
template <typename V>
QorAmbiResult mulAccumMirrored(const float* a, const float* b, float* acc, size_t n) {
    const size_t half = n / 2;
    if (half == 0) {
        return kAmbiOk;
    }
    // Bin 0 is its own mirror, so it cannot join the vectors, in which bin k pairs with bin half -
    // k.
    accumulateMirrored<float>(a, b, acc, half, 0, 0);
    // With half = 8 and four lanes, i = 0 takes bins 1 to 4 and loads mirrors from 8 - 0 - 4 = 4,
    // which reversed are 7, 6, 5, 4. The leftover i = 4 pairs bin 5 with 8 - 4 - 1 = 3.
    sweep<V>(half - 1,
             [=]<typename T>(T, size_t i) { accumulateMirrored<T>(a, b, acc, half, i + 1, half - i - kLanes<T>); });
    return kAmbiOk;
}

// Collects scattered bins through a small split buffer, kLanes<T> real parts and then as many
// imaginary parts. Each position must be below half, or the real part would come from the
// imaginary block.
template <typename T>
inline Complex<T> gatherSplit(const float* from, size_t half, const unsigned short* positions) {
    float parts[2 * kLanes<T>];
    for (size_t lane = 0; lane < kLanes<T>; ++lane) {
        storeSplit(parts + lane, kLanes<T>, loadSplit<float>(from + positions[lane], half));
    }
    return loadSplit<T>(parts, kLanes<T>);
}

template <typename T>
inline void scatterSplit(float* to, size_t half, const unsigned short* positions, Complex<T> value) {
    float parts[2 * kLanes<T>];
    storeSplit(parts, kLanes<T>, value);
    for (size_t lane = 0; lane < kLanes<T>; ++lane) {
        storeSplit(to + positions[lane], half, loadSplit<float>(parts + lane, kLanes<T>));
    }
}

// As mulAccumMirrored, but bin k of a, of both spectra in b and of acc lies at order[k]. Bin 0 is
// taken at position 0 and order[0] is not read. Positions must be distinct: two equal ones in a
// vector would both start from the old sum, and one product would be lost.
template <typename V>
QorAmbiResult mulAccumMirroredOrdered(const float* a, const float* b, float* acc, const unsigned short* order,
                                      size_t n) {
    const size_t half = n / 2;
    if (half == 0) {
        return kAmbiOk;
    }
    accumulateMirrored<float>(a, b, acc, half, 0, 0);
    sweep<V>(half - 1, [=]<typename T>(T, size_t i) {
        const unsigned short* own = order + i + 1;
        // With half = 4, order {0, 2, 1, 3} and single lanes, i = 0 takes bin 1 at position 2 and
        // its mirror, bin 3, from order[3] = 3.
        const unsigned short* mirrors = order + half - i - kLanes<T>;
        const Complex<T> product =
            mirroredProduct(gatherSplit<T>(a, half, own), reversed(gatherSplit<T>(a, half, mirrors)),
                            gatherSplit<T>(b, half, own), gatherSplit<T>(b + 2 * half, half, own));
        scatterSplit(acc, half, own, gatherSplit<T>(acc, half, own) + product);
    });
    return kAmbiOk;
}

template <typename V, typename MulAdd>
constexpr AmbiMultiplyAddKernels multiplyAddKernels() {
    return {mulAddScalarInPlace<V, MulAdd>, mulAccumFdCoeffs<V, MulAdd>};
}

// Being constexpr, it lets the tables be constant data that needs no start-up code. A member left
// out here would still compile and be null.
template <typename V>
constexpr AmbiFloatKernels floatKernels() {
    return {
        .add = add<V>,
        .sub = sub<V>,
        .addInPlace = addInPlace<V>,
        .subInPlace = subInPlace<V>,
        .mulScalar = mulScalar<V>,
        .mulScalarInPlace = mulScalarInPlace<V>,
        .mulAddInPlace = mulAddInPlace<V>,
        .copy = copy<V>,
        .copyComplex = copyComplex<V>,
        .zero = zero<V>,
        .zeroBytes = zeroBytes<V>,
        .deInterleave = deInterleave<V>,
        .interleave = interleave<V>,
        .mulComplex = mulComplex<V>,
        .mulAccumMirrored = mulAccumMirrored<V>,
        .mulAccumMirroredOrdered = mulAccumMirroredOrdered<V>,
        .multiplyAdd = multiplyAddKernels<V, SeparateMulAdd>(),
    };
}

}  // namespace
