/*
 * Pins how a float becomes a signed fixed-point word, which is the value times 2^(32 - shift) or
 * 2^(16 - shift), rounded and held inside the integer's range, and how many integer bits a value
 * needs.
 */
#include "qor-orvix-util/filter_design/fixed_point.h"

#include <gtest/gtest.h>

namespace {

TEST(FixedPoint, RoundsHalfAwayFromZeroAndSaturates) {
    const struct {
        float value;
        int32_t shift;
        int32_t word;
    } cases[] = {{1.0F, 1, INT32_MAX}, {-1.0F, 1, INT32_MIN},    {0.5F, 32, 1},         {-0.5F, 32, -1},
                 {0.49F, 32, 0},       {0.3F, 1, 644245120},     {0.25F, 0, 1 << 30},   {-0.0F, 2, 0},
                 {NAN, 1, 0},          {INFINITY, 1, INT32_MAX}, {-1e38F, 1, INT32_MIN}};
    for (const auto& c : cases) {
        EXPECT_EQ(QuantizeFixed32(c.value, c.shift), c.word) << c.value << " with shift " << c.shift;
    }
    EXPECT_EQ(QuantizeFixed16(1.0F, 1), 32767);
    EXPECT_EQ(QuantizeFixed16(-2.0F, 1), -32768);
    // 0.2 × 2^15 is 6553.6, which rounds up to 6554.
    EXPECT_EQ(QuantizeFixed16(0.2F, 1), 6554);
}

// With shift n a signed word spans -2^(n-1) up to just below 2^(n-1), so -1 fits shift 1 while +1
// needs shift 2.
TEST(FixedPoint, APositivePowerOfTwoNeedsOneMoreBitThanANegativeOne) {
    const std::pair<float, int32_t> cases[] = {{1.0F, 2}, {-1.0F, 1}, {2.0F, 3}, {-2.0F, 2}, {1.9F, 2},
                                               {0.5F, 1}, {0.3F, 0},  {0.0F, 0}, {1e-9F, 0}, {8.0F, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(IntegerBits(c.first), c.second) << c.first;
    }
}

}  // namespace
