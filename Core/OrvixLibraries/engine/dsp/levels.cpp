/*
 * Measures blocks of samples and converts gains to decibels. The two reductions keep a running
 * result in each of four lanes, fold the lanes together after the last whole group and finish the
 * remaining n % 4 samples one by one.
 */
#include "engine/dsp/levels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/dsp/sections.h"

namespace {

// The compiler may not reorder a floating-point reduction, so these are written four lanes wide by hand.

Float4 load(const float* samples) {
    Float4 lanes;
    std::memcpy(&lanes, samples, sizeof(lanes));
    return lanes;
}

Float4 magnitude(Float4 lanes) {
    using Bits4 = int32_t __attribute__((vector_size(sizeof(Float4))));
    // Masking with 0x7FFFFFFF clears the sign bit of each lane and keeps the rest.
    return reinterpret_cast<Float4>(reinterpret_cast<Bits4>(lanes) & std::numeric_limits<int32_t>::max());
}

}  // namespace

float orvixPeak(const float* buf, size_t n) {
    const size_t whole = n - n % kFloat4Lanes;
    Float4 peaks{};
    for (size_t i = 0; i < whole; i += kFloat4Lanes) {
        const Float4 next = magnitude(load(buf + i));
        // A comparison with NaN is false, so the old peak stays. Swapping the operands and the
        // choices would let a NaN in.
        peaks = next > peaks ? next : peaks;
    }
    float peak = std::max({peaks[0], peaks[1], peaks[2], peaks[3]});
    for (size_t i = whole; i < n; ++i) {
        // std::max returns its first argument when the comparison fails, so `peak` must stand
        // first to outlast a NaN.
        peak = std::max(peak, std::abs(buf[i]));
    }
    return peak;
}

float orvixSumOfSquares(const float* buf, size_t n) {
    const size_t whole = n - n % kFloat4Lanes;
    Float4 sums{};
    for (size_t i = 0; i < whole; i += kFloat4Lanes) {
        const Float4 next = load(buf + i);
        sums += next * next;
    }
    float sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    for (size_t i = whole; i < n; ++i) {
        sum += buf[i] * buf[i];
    }
    return sum;
}

void orvixLinkedMagnitudes(const float* left, const float* right, float* out, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        out[i] = std::max(std::abs(left[i]), std::abs(right[i]));
    }
}

float orvixGainToDb(float gain) {
    return 20.0F * std::log10(std::max(gain, std::numeric_limits<float>::min()));
}
