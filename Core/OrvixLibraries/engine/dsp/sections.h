// The recursions of the engine's filters, each written once for a number type T. With `float` it is one section; with
// `Float4` it is four sections, which get the very same operations and so give the very same bits.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

using Float4 = float __attribute__((vector_size(16)));
inline constexpr size_t kFloat4Lanes = 4;

/// First order, transposed. Coefficients b0, b1, a; the feedback term is added.
template <class T>
struct FirstOrderSection {
    static constexpr std::array<size_t, 1> kFlushedWords = {0};

    std::array<T, 3> coeffs;
    std::array<T, 1> state;

    T step(T x) {
        const auto& [b0, b1, a] = coeffs;
        const T y = b0 * x + state[0];
        state[0] = a * y + b1 * x;
        return y;
    }
};

/// First order, direct form I. Coefficients b0, b1, a; the feedback term is added. State x1, y1.
template <class T>
struct FirstOrderDf1Section {
    static constexpr std::array<size_t, 1> kFlushedWords = {1};

    std::array<T, 3> coeffs;
    std::array<T, 2> state;

    T step(T x) {
        const auto& [b0, b1, a] = coeffs;
        auto& [x1, y1] = state;
        y1 = b0 * x + b1 * x1 + a * y1;
        x1 = x;
        return y1;
    }
};

/// Second order, transposed direct form II. Coefficients b0, b1, b2, a1n, a2n; the feedback terms are added.
template <class T>
struct BiquadSection {
    static constexpr std::array<size_t, 2> kFlushedWords = {0, 1};

    std::array<T, 5> coeffs;
    std::array<T, 2> state;

    T step(T x) {
        const auto& [b0, b1, b2, a1n, a2n] = coeffs;
        auto& [s1, s2] = state;
        const T y = b0 * x + s1;
        s1 = (b1 * x + s2) + a1n * y;
        s2 = a2n * y + b2 * x;
        return y;
    }
};

/// Second order, direct form I. Coefficients as `BiquadSection`. State x1, x2, y1, y2.
template <class T>
struct BiquadDf1Section {
    static constexpr std::array<size_t, 1> kFlushedWords = {2};

    std::array<T, 5> coeffs;
    std::array<T, 4> state;

    T step(T x) {
        const auto& [b0, b1, b2, a1n, a2n] = coeffs;
        auto& [x1, x2, y1, y2] = state;
        const T y = b0 * x + b1 * x1 + b2 * x2 + a1n * y1 + a2n * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

/// Zero for a decaying state that is on its way to the denormal range.
inline float orvixFlushTiny(float state) {
    constexpr double kSmallestState = 1e-15;
    return std::abs(static_cast<double>(state)) < kSmallestState ? 0.0F : state;
}

/// Ends a block. A section that has overflowed starts again from rest: it would otherwise stay at NaN for good, even
/// after the unstable coefficients that caused it have been replaced.
template <class Section>
void settleSection(Section& section) {
    for (const size_t word : Section::kFlushedWords) {
        section.state[word] = orvixFlushTiny(section.state[word]);
    }
    if (!std::all_of(section.state.begin(), section.state.end(), [](float word) { return std::isfinite(word); })) {
        section.state = {};
    }
}
