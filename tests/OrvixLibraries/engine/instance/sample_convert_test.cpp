/*
 * Runs orvixConvertSamples on single samples and on small channel buffers, and compares the
 * results with numbers worked out in advance. Convert carries one number from format to format
 * through a Cell, which has a slot each for float, 32-bit and 16-bit storage. Two tests feed it
 * tables, and one of them adds a floating-point model over long runs of samples. The last test
 * passes channel pointers itself, because the call moves them as it converts.
 */
#include "engine/instance/sample_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr auto kFloat = kOrvixFormatFloat;
constexpr auto k32 = kOrvixFormatInt32;
constexpr auto k24 = kOrvixFormatInt24In32;
constexpr auto k16 = kOrvixFormatInt16In32;
constexpr auto kPacked = kOrvixFormatInt16;

struct Cell {
    float asFloat;
    int32_t asWord;
    int16_t asHalf;

    void* at(uint32_t format) {
        // k32, k24 and k16 all sit in a 32-bit word and differ in scale, so they share asWord.
        return format == kFloat ? &asFloat : (format == kPacked ? static_cast<void*>(&asHalf) : &asWord);
    }
};

double Convert(uint32_t from, double value, uint32_t to) {
    Cell in{static_cast<float>(value)};
    // A float input skips the integer casts, since casting INFINITY or NAN to int32_t is
    // undefined.
    if (from != kFloat) {
        in.asWord = static_cast<int32_t>(value);
        in.asHalf = static_cast<int16_t>(in.asWord);
    }
    Cell out{};
    void* src = in.at(from);
    void* dst = out.at(to);
    EXPECT_EQ(orvixConvertSamples(&src, 1, from, &dst, 1, to, 1, 1), kOrvixOk);
    // The slots that the call does not write stay 0, so the sum is the result for every target
    // format, and a write to a wrong slot would show in it.
    return static_cast<double>(out.asFloat) + out.asWord + out.asHalf;
}

TEST(SampleConvert, ScalesRoundsAndSaturates) {
    // Values are in the units of the source format. -0.000016 * 32768 is about -0.52, which gives
    // 0 in a 32-bit word but -1 as a packed sample. Widening saturates too: 9000000 is cut to
    // 8388607 before it is multiplied by 256.
    const struct {
        uint32_t from;
        double value;
        uint32_t to;
        double expected;
    } cases[] = {
        {kFloat, 1.0, k32, 2147483647},
        {kFloat, -1.0, k32, -2147483648.0},
        {kFloat, INFINITY, k24, 8388607},
        {kFloat, NAN, k32, 0},
        {kFloat, -0.000016, k16, 0},
        {kFloat, -0.000016, kPacked, -1},
        {kFloat, 0.5, kPacked, 16384},
        {kFloat, 0.99999, kPacked, 32767},
        {k32, -1073741824, kFloat, -0.5},
        {k32, 0x7FFF8000, k16, 32767},
        {k32, 0x8000, kPacked, 1},
        {k32, 0x7FFFFFFF, k24, 8388607},
        {k32, -129, k24, -1},
        {k24, 4194304, kFloat, 0.5},
        {k24, 9000000, k32, 0x7FFFFF00},
        {k24, 0x7FFFFFFF, kPacked, 32767},
        {k24, -8388608, k16, -32768},
        {k16, 70000, kPacked, 4464},
        {k16, 70000, k32, 0x7FFF0000},
        {k16, -3, k24, -768},
        {kPacked, -32768, kFloat, -1.0},
        {kPacked, -2, k32, -131072},
        {kPacked, -2, k24, -512},
        {kPacked, -2, k16, -2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Convert(c.from, c.value, c.to), c.expected) << c.value << " from " << c.from << " to " << c.to;
    }
}

// Narrowing drops the low bits and rounds to the nearest step, a half step going up (towards +infinity), then
// saturates. The expected values are worked out by hand from that rule.
TEST(SampleConvert, NarrowingRoundsHalfUpAndSaturates) {
    // 383 / 256 + 0.5 is 1.996 with a floor of 1, while 384 gives exactly 2. Below zero, -384
    // gives -1 and -385 falls just under that, so -2. 8388480 is 32767.5 steps, which rounds up to
    // 32768 and saturates to 32767.
    const struct {
        int32_t in;
        int32_t out;
    } by256[] = {
        {0, 0},           {127, 0},           {128, 1},           {383, 1},
        {384, 2},         {-128, 0},          {-129, -1},         {-383, -1},
        {-384, -1},       {-385, -2},         {-256, -1},         {8388479, 32767},
        {8388480, 32767}, {8388607, 32767},   {-8388608, -32768}, {-8388736, -32768},
        {9000000, 32767}, {-9000000, -32768},
    };
    for (const auto& c : by256) {
        for (const uint32_t to : {k16, kPacked}) {
            EXPECT_EQ(Convert(k24, c.in, to), c.out) << c.in << " to " << to;
        }
    }
    const struct {
        int32_t in;
        int32_t out;
    } q31To24[] = {
        {127, 0},
        {128, 1},
        {-128, 0},
        {-129, -1},
        {-384, -1},
        {-385, -2},
        {0x7FFFFE7F, 8388606},
        {0x7FFFFE80, 8388607},
        {0x7FFFFFFF, 8388607},
        {-0x7FFFFF80, -8388607},
        {-0x7FFFFF81, -8388608},
        {std::numeric_limits<int32_t>::min(), -8388608},
    };
    for (const auto& c : q31To24) {
        EXPECT_EQ(Convert(k32, c.in, k24), c.out) << c.in;
    }

    // The same rule as a model in floating point, over every sample near zero and near both ends.
    const auto rounded = [](double x, double step, double limit) {
        // Dividing by a power of two is exact in a double, so the model adds no rounding error of
        // its own.
        return std::clamp(std::floor(x / step + 0.5), -limit, limit - 1);
    };
    // The second run goes up to 8458607, past the largest 24-bit value of 8388607, so that
    // saturation is met as well.
    for (int64_t base : {int64_t{-70000}, int64_t{8388608 - 70000}, int64_t{-8388608}}) {
        for (int64_t x = base; x < base + 140000; ++x) {
            ASSERT_EQ(Convert(k24, static_cast<double>(x), k16), rounded(static_cast<double>(x), 256, 32768)) << x;
            ASSERT_EQ(Convert(k24, static_cast<double>(x), kPacked), rounded(static_cast<double>(x), 256, 32768)) << x;
            if (x < 8388608) {  // Around each half step of a Q31 sample.
                // The bound on x keeps this inside int32_t: 8388607 * 256 + 129 is 2147483521.
                const double wide = static_cast<double>(x * 256 + 127 + (x % 3));
                ASSERT_EQ(Convert(k32, wide, k24), rounded(wide, 256, 8388608)) << x;
            }
        }
    }
}

// A null channel ends the call at that channel: the channels before it stay converted and advanced. An unknown format
// converts nothing.
TEST(SampleConvert, WalksStridesAndStopsAtANullChannel) {
    std::array<float, 2> left = {0.5F, 0.25F};
    std::array<float, 2> right = {-0.5F, -0.25F};
    // Two channels of two frames fill four places; the last two must stay 0.
    std::array<int16_t, 6> interleaved{};
    void* src[] = {left.data(), nullptr};
    void* dst[] = {&interleaved[0], &interleaved[1]};

    // The left channel is finished before src[1] is met: 0.5 * 32768 = 16384 goes to place 0 and
    // 8192 to place 2. Two frames move the source by 2 and, at a stride of 2, the destination by
    // 4.
    EXPECT_EQ(orvixConvertSamples(src, 1, kFloat, dst, 2, kPacked, 2, 2), -10006);
    EXPECT_EQ(interleaved, (std::array<int16_t, 6>{16384, 0, 8192, 0, 0, 0}));
    EXPECT_EQ(src[0], left.data() + 2);
    EXPECT_EQ(dst[0], &interleaved[4]);
    EXPECT_EQ(src[1], nullptr);
    EXPECT_EQ(dst[1], &interleaved[1]);

    src[0] = left.data();
    dst[0] = nullptr;
    src[1] = right.data();
    EXPECT_EQ(orvixConvertSamples(src, 1, kFloat, dst, 2, kPacked, 2, 2), -10006);
    EXPECT_EQ(src[0], left.data());
    dst[0] = &interleaved[0];
    // Clears what the first call wrote, so that the last comparison sees the last call alone. That
    // call also needs src[0] and dst[0] where the refused calls found them.
    interleaved.fill(0);
    using Formats = std::pair<uint32_t, uint32_t>;
    for (const auto& [srcFormat, dstFormat] : {Formats{kFloat, 5}, Formats{5, kPacked}}) {
        EXPECT_EQ(orvixConvertSamples(src, 1, srcFormat, dst, 2, dstFormat, 2, 2), -10001);
        EXPECT_EQ(src[0], left.data());
        EXPECT_EQ(dst[0], &interleaved[0]);
    }
    EXPECT_EQ(orvixConvertSamples(src, 1, kFloat, dst, 2, kPacked, 2, 2), 0);
    EXPECT_EQ(interleaved, (std::array<int16_t, 6>{16384, -16384, 8192, -8192, 0, 0}));
    EXPECT_EQ(src[1], right.data() + 2);
    EXPECT_EQ(dst[1], &interleaved[5]);
}

}  // namespace
