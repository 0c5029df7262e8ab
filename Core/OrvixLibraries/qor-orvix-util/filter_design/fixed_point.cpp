/*
 * Converts float coefficients into words that share one shift, chosen by the largest magnitude
 * among them.
 */
#include "qor-orvix-util/filter_design/fixed_point.h"

int32_t QuantizeFixed32(float value, int32_t shift) {
    return RoundSaturated<int32_t>(std::ldexp(value, 32 - shift));
}

int16_t QuantizeFixed16(float value, int32_t shift) {
    return RoundSaturated<int16_t>(std::ldexp(value, 16 - shift));
}

int32_t IntegerBits(float value) {
    if (value == 0.0F) {
        return 0;
    }
    // The logarithm is narrowed to float so that a power of two gives a whole number, which the
    // test below relies on. For 0.5 the sum is 0 and is raised to 1; for 0.3 it is about -0.74 and
    // rounds up to 0.
    const float exact = static_cast<float>(std::log10(std::fabs(double{value})) / std::log10(2.0)) + 1.0F;
    float bits = std::ceil(exact);
    if (bits == exact && value > 0.0F) {
        bits += 1.0F;  // Two's complement holds -2^n, but not +2^n.
    }
    return std::max(0, TruncateSaturated<int32_t>(bits));
}

float MaxAbs(std::span<const float> values) {
    float largest = 0.0F;
    for (const float value : values) {
        largest = std::max(largest, std::fabs(value));
    }
    return largest;
}

float SumAbs(std::span<const float> values) {
    float sum = 0.0F;
    for (const float value : values) {
        sum += std::fabs(value);
    }
    return sum;
}

int32_t* QuantizeGroup(std::span<const float> values, int32_t* out, int32_t minimumShift) {
    // MaxAbs drops the sign, so a group led by -1.0 gets shift 2, as for +1.0.
    const int32_t shift = std::max(minimumShift, IntegerBits(MaxAbs(values)));
    *out++ = shift;
    for (const float value : values) {
        *out++ = QuantizeFixed32(value, shift);
    }
    return out;
}
