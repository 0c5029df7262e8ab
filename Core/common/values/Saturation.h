// From a real number to an integer, with a result for every input.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

/// `value` truncated toward zero and limited to the range of `Int` (at most 32 bits). NaN gives 0.
template <typename Int>
Int TruncateSaturated(double value) {
    constexpr double kLowest = std::numeric_limits<Int>::min();
    constexpr double kHighest = std::numeric_limits<Int>::max();
    return std::isnan(value) ? Int{0} : static_cast<Int>(std::clamp(value, kLowest, kHighest));
}

/// `value` rounded half away from zero and limited to the range of `Int` (at most 32 bits). NaN gives 0.
template <typename Int>
Int RoundSaturated(double value) {
    return TruncateSaturated<Int>(value + (value >= 0.0 ? 0.5 : -0.5));
}
