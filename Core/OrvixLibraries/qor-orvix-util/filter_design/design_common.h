// What all filter designs share: results, the float form of a section and the single-precision trigonometry.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

constexpr int32_t kDesignOk = 0;
/// An argument is out of range; the output is untouched.
constexpr int32_t kDesignRefused = -1000;

constexpr size_t kSectionFloats = 5;

/// {b0, b1, b2, c1, c2}, the feedback terms negated: y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] + c1 y[n-1] + c2 y[n-2].
using FloatSection = std::array<float, kSectionFloats>;
/// {b0, b1, c1}
using FloatFirstOrderSection = std::array<float, 3>;

namespace filter_design {

constexpr float kPi = 3.1415927F;
constexpr size_t kScratchAlignment = 8;

// Taken in double and narrowed, so that the math library's last bit does not reach the words.
inline float Tan(float angle) {
    return static_cast<float>(std::tan(double{angle}));
}
inline float Cot(float angle) {
    return static_cast<float>(1.0 / std::tan(double{angle}));
}
inline float Cos(float angle) {
    return static_cast<float>(std::cos(double{angle}));
}

inline void* AlignScratch(void* scratch) {
    const size_t excess = reinterpret_cast<uintptr_t>(scratch) % kScratchAlignment;
    return static_cast<std::byte*>(scratch) + (kScratchAlignment - excess) % kScratchAlignment;
}

}  // namespace filter_design
