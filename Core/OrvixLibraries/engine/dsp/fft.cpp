// Forward: the radix-2 real FFT in half-complex order (Sorensen, Jones, Heideman and Burrus, 1987). Inverse: the fast
// Hartley transform, which has the same permutation, twiddles and butterfly products.
#include "engine/dsp/fft.h"

#include <bit>
#include <cmath>
#include <numbers>

#include "engine/dsp/allocation.h"

namespace {

constexpr uint32_t kHeaderSize = 24;
constexpr uint32_t kSpareTableWords = 2;
constexpr uint32_t kFirstStage = 8;
constexpr uint32_t kSmallestTransform = 16;
static_assert(sizeof(OrvixFft) == kHeaderSize);

enum class Kind { kFourier, kHartley };

// Bins 0 and stage / 4 have trivial factors and are handled apart in join, which leaves none to
// store for a stage of 4, 1 for 8 and 3 for 16.
constexpr uint32_t twiddlesOfStage(uint32_t stage) {
    return stage / 4 - 1;
}

uint32_t twiddleCount(uint32_t n) {
    uint32_t count = 0;
    for (uint32_t stage = n; stage >= kFirstStage; stage /= 2) {
        count += twiddlesOfStage(stage);
    }
    return count;
}

OrvixComplex rotation(double turns) {
    const double angle = 2.0 * std::numbers::pi * turns;
    return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

/// Fills the twiddles and the permutation behind them, and answers the latter.
const uint32_t* fillTables(OrvixComplex* twiddles, uint32_t n) {
    // The counter has 64 bits because doubling a 32-bit one past 2^31 would give 0 and the loop
    // would not end. Stages are stored smallest first, the order in which transform walks them.
    for (uint64_t stage = kFirstStage; stage <= n; stage *= 2) {
        for (uint32_t k = 1; k <= twiddlesOfStage(stage); ++k) {
            *twiddles++ = rotation(-static_cast<double>(k) / static_cast<double>(stage));
        }
    }
    auto* reversed = reinterpret_cast<uint32_t*>(twiddles);
    reversed[0] = 0;
    for (uint32_t i = 1; i < n; ++i) {
        // Halving i drops its lowest bit, which returns as the highest bit of the result. For n =
        // 16, reversed[1] is 8, so reversed[3] = 8 / 2 + 8 = 12, or 0011 turned into 1100.
        reversed[i] = reversed[i / 2] / 2 + i % 2 * (n / 2);
    }
    return reversed;
}

void sumAndDifference(float& a, float& b) {
    const float sum = a + b;
    b = a - b;
    a = sum;
}

/// The butterflies of bins k = 1 to `count` and their mirror images. Each pointer walks a quarter of its own.
template <Kind kKind>
void butterflies(float* __restrict evenUp, float* __restrict evenDown, float* __restrict oddUp,
                 float* __restrict oddDown, const OrvixComplex* __restrict twiddles, ptrdiff_t count) {
    // k is one less than the bin, since the pointers start at bin 1 and its mirror. It is signed
    // so that -k can walk the mirrored pointers downwards.
    for (ptrdiff_t k = 0; k < count; ++k) {
        const float re = oddUp[k] * twiddles[k].re - oddDown[-k] * twiddles[k].im;
        const float im = oddUp[k] * twiddles[k].im + oddDown[-k] * twiddles[k].re;
        const float up = evenUp[k];
        const float down = evenDown[-k];
        evenUp[k] = up + re;
        // In Fourier order the real part of a bin lies at its own index and the imaginary part at
        // size minus that index. Bin half - k is the conjugate of even minus odd, so up - re goes
        // to half - k and im - down to half + k. Hartley values are real, and each goes straight
        // to its own index.
        evenDown[-k] = kKind == Kind::kFourier ? up - re : down - im;
        oddUp[k] = kKind == Kind::kFourier ? im - down : up - re;
        oddDown[-k] = down + im;
    }
}

/// Joins the transforms of the even and the odd samples, which lie in the two halves of `group`.
template <Kind kKind>
inline void join(float* group, size_t size, const OrvixComplex* twiddles) {
    const size_t half = size / 2;
    const size_t quarter = size / 4;
    sumAndDifference(group[0], group[half]);
    if constexpr (kKind == Kind::kFourier) {
        // Bin `quarter` has the factor -i and two real inputs. Its real part is already in place,
        // and its imaginary part is the odd value negated.
        group[half + quarter] = -group[half + quarter];
    } else {
        sumAndDifference(group[quarter], group[half + quarter]);
    }
    butterflies<kKind>(group + 1, group + half - 1, group + half + 1, group + size - 1, twiddles,
                       twiddlesOfStage(size));
}

/// In place, on data in bit-reversed order.
template <Kind kKind>
void transform(const OrvixFft& fft, float* data) {
    const size_t n = fft.size;
    const OrvixComplex* twiddles = fft.twiddles;
    for (float* group = data; group < data + n; group += kFirstStage) {
        for (size_t i = 0; i < kFirstStage; i += 2) {
            sumAndDifference(group[i], group[i + 1]);
        }
        // A join of 4 has no inner bins, so it reads nothing through the twiddle pointer, which
        // here belongs to stage 8.
        join<kKind>(group, kFirstStage / 2, twiddles);
        join<kKind>(group + kFirstStage / 2, kFirstStage / 2, twiddles);
        join<kKind>(group, kFirstStage, twiddles);
    }
    for (size_t stage = 2 * kFirstStage; stage <= n; stage *= 2) {
        // Steps over the factors of the stage before: past 1 to reach those of stage 16, then past
        // 3 more for stage 32.
        twiddles += twiddlesOfStage(stage / 2);
        for (float* group = data; group < data + n; group += stage) {
            join<kKind>(group, stage, twiddles);
        }
    }
}

// Both transforms ask this before they touch bitReverse, which is null for a size that is no power
// of two.
bool canTransform(const OrvixFft& fft) {
    return std::has_single_bit(fft.size) && fft.size >= kSmallestTransform;
}

}  // namespace

uint32_t orvixNextPow2(uint32_t value) {
    // std::bit_ceil needs a result that fits the type, so `value` may be at most 2^31. 0 gives 1.
    return std::bit_ceil(value);
}

uint32_t orvixCeilDiv(uint32_t a, uint32_t b) {
    // Avoids the usual a + b - 1, which could wrap for a large a. b must not be 0.
    return a / b + (a % b != 0 ? 1 : 0);
}

uint32_t orvixFftGetSize(uint32_t n) {
    const size_t tables = std::has_single_bit(n)
                              ? twiddleCount(n) * sizeof(OrvixComplex) + (n + kSpareTableWords) * sizeof(uint32_t)
                              : n * sizeof(OrvixComplex);
    return kHeaderSize + tables + kOrvixAlignment;
}

uint32_t orvixFftGetScratchSize(uint32_t n) {
    return (std::has_single_bit(n) ? 1 : 2) * n * sizeof(OrvixComplex) + kOrvixAlignment;
}

OrvixResult orvixFftInit(OrvixFft* fft, uint32_t n) {
    if (fft == nullptr) {
        return kOrvixErrArgument;
    }
    if (!orvixIsAligned(fft)) {
        return kOrvixErrAlignment;
    }
    if (n < kFirstStage) {
        return kOrvixErrRange;
    }
    auto* twiddles = reinterpret_cast<OrvixComplex*>(fft + 1);
    *fft = {n, twiddles, nullptr};
    if (std::has_single_bit(n)) {
        fft->bitReverse = fillTables(twiddles, n);
    } else {
        for (uint32_t k = 0; k < n; ++k) {
            twiddles[k] = rotation(static_cast<double>(k) / n);
        }
    }
    return kOrvixOk;
}

OrvixResult orvixFftForward(const OrvixFft* fft, const float* in, OrvixComplex* out, void* scratch) {
    if (!canTransform(*fft)) {
        return kOrvixErrRange;
    }
    const size_t n = fft->size;
    auto* data = orvixAlignUp<float>(scratch);
    for (size_t i = 0; i < n; i += 2) {
        data[i] = in[fft->bitReverse[i]];
        data[i + 1] = 0.0F;  // Bit reversal sends the second half, the padding, to the odd places.
    }
    transform<Kind::kFourier>(*fft, data);

    // All of `in` has been copied to the scratch by now, so `out` may overwrite it.
    // orvixConvFilterLoad relies on this when it transforms a partition in its own storage.
    out[0] = {data[0], 0.0F};
    for (size_t k = 1; k < n / 2; ++k) {
        out[k] = {data[k], data[n - k]};
    }
    out[n / 2] = {data[n / 2], 0.0F};
    return kOrvixOk;
}

OrvixResult orvixFftInverseOverlapAdd(const OrvixFft* fft, const OrvixComplex* bins, float* out, float* overlap,
                                      void* scratch) {
    if (!canTransform(*fft)) {
        return kOrvixErrRange;
    }
    const size_t n = fft->size;
    const uint32_t* reversed = fft->bitReverse;
    auto* data = orvixAlignUp<float>(scratch);
    data[0] = bins[0].re;
    for (size_t k = 1; k < n / 2; ++k) {
        // The Hartley value of a bin is its real part minus its imaginary part, and that of the
        // mirrored bin is their sum. The Hartley transform is its own inverse up to a factor of n.
        // The imaginary parts of bins 0 and n / 2 are ignored.
        data[reversed[k]] = bins[k].re - bins[k].im;
        data[reversed[n - k]] = bins[k].re + bins[k].im;
    }
    data[reversed[n / 2]] = bins[n / 2].re;
    transform<Kind::kHartley>(*fft, data);

    const float scale = 1.0F / static_cast<float>(n);
    for (size_t k = 0; k < n / 2; ++k) {
        // Both terms are still n times too large, so one scaling serves their sum. `overlap` is
        // read before the next line replaces it, and must hold zeros before the first block of a
        // signal.
        out[k] = (data[k] + overlap[k]) * scale;
        overlap[k] = data[n / 2 + k];
    }
    return kOrvixOk;
}
