/*
 * Checks a filter design that turns a speaker size, a level, two more fractions and a sample rate
 * into fixed-point sections. Some tests read the packed record back through Biquad and measure its
 * gain and stability. Others take the float sections, solve them for the gain and width they were
 * built from, and compare these with the voicing's curves worked again here in double precision.
 * Two more pin the words bit for bit, so a change to the curves has to be carried into both the
 * expected curves and the exact figures.
 */
#include "qor-orvix-util/filter_design/sublume.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>

#include "OrvixLibraries/qor-orvix-util/filter_design/fixed_response.h"
#include "qor-orvix-util/filter_design/records.h"
#include "qor-orvix-util/filter_design/sublume_sections.h"

namespace {

using test::Biquad;
using test::kCornerDb;
using Words = std::array<int32_t, kSublumeWords>;

// Sweeps 5085 designs: 3 rates, 113 sizes, 5 levels and 3 ratios. Six sections keep the same
// corner whatever the inputs, 1000, 500 or 175 Hz, so their gain there must be at half power; the
// other four are checked for stability alone. ASSERT ends the sweep at the first bad design
// instead of repeating one failure thousands of times.
TEST(Sublume, EveryFilterIsStableAndHasItsCornerOverTheRangeOfTheControls) {
    for (const uint32_t rate : {32000U, 44100U, 48000U}) {
        for (int32_t size = 40; size <= 600; size += 5) {
            for (const float level : {0.0F, 0.01F, 0.3F, 0.45F, 1.0F}) {
                for (const float ratio : {0.05F, 0.5F, 1.0F}) {
                    const OrvixSublmFilterBlob blob = DesignSublumeRecord(size, level, ratio, 1 - ratio, rate).value();
                    SCOPED_TRACE(testing::Message() << rate << " " << size << " " << level << " " << ratio);
                    for (const Biquad& section :
                         {Biquad(blob.highPass), Biquad(blob.boost1), Biquad(blob.boost2), Biquad(blob.shelf)}) {
                        ASSERT_TRUE(section.IsStable());
                    }
                    const std::pair<Biquad, double> corners[] = {
                        {Biquad(blob.lowPassOdd), 1000}, {Biquad(blob.lowPass), 1000},
                        {Biquad(blob.preFilter), 500},   {Biquad(blob.preFilterOdd), 500},
                        {Biquad(blob.highPassOdd), 175}, {Biquad(blob.spare), 175}};
                    for (const auto& corner : corners) {
                        ASSERT_TRUE(corner.first.IsStable());
                        ASSERT_NEAR(corner.first.GainDb(corner.second, rate), kCornerDb, 0.02);
                    }
                }
            }
        }
    }
}

// The poles of a high pass with a very low corner crowd towards z = 1, where c1 nears 2 and c2
// nears -1. The margin 1 - c2 - |c1| that IsStable() tests shrinks with the square of the corner,
// to about 4e-7 for 5 Hz at 48000 Hz, so small rounding errors in the words count here.
TEST(Sublume, TheHighPassIsStableEvenWithACornerOfAFewHz) {
    for (const uint32_t rate : {32000U, 44100U, 48000U}) {
        for (int32_t size = 40; size <= 200; ++size) {
            // Starts at 5 because a ratio of 0.04 already gives the flat section, which would pass
            // without testing anything.
            for (int percent = 5; percent <= 25; ++percent) {
                const OrvixSublmFilterBlob blob = DesignSublumeRecord(size, 0, percent / 100.0F, 0, rate).value();
                ASSERT_TRUE(Biquad(blob.highPass).IsStable()) << rate << " " << size << " " << percent;
            }
        }
    }
}

TEST(Sublume, TheBoostFollowsTheLevelAndLeavesTheRestAlone) {
    double previousDb = -1;
    for (const float level : {0.0F, 0.1F, 0.3F, 0.6F, 1.0F}) {
        const OrvixSublmFilterBlob blob = DesignSublumeRecord(120, level, 0.5F, 0.8F, 48000).value();
        const double db = Biquad(blob.boost1).GainDb(80, 48000);
        // The gain need not rise from level 0 to 0.1: the curve gives a factor of about 0.76 at
        // 0.1, a cut of 2.4 dB, while level 0 is flat. Those two levels just have to stay above -6
        // dB, and from 0.3 on each must beat the one before.
        EXPECT_GT(db, level > 0.1F ? previousDb : -6) << level;
        EXPECT_NEAR(Biquad(blob.boost1).GainDb(10000, 48000), 0, 0.02) << level;
        EXPECT_NEAR(Biquad(blob.shelf).GainDb(0, 48000), 0, 0.01) << level;
        previousDb = db;
    }
    // At level 1 the curve gives 2 × 1.2624519 × 1.5 = 3.79, or 11.6 dB at the centre of the
    // boost.
    EXPECT_GT(previousDb, 10);
}

/// The gain g of the first boost section {(t g + 1) h, -2c h, (1 - t g) h, 2c h, -(1 - t) h} with h = 1 / (t + 1).
double BoostGainOf(const FloatSection& section) {
    // The t g terms cancel in the sum of the first and third values, which leaves 2h. Widening to
    // double before adding keeps the sum from being rounded to a float.
    const double h = (double{section[0]} + section[2]) / 2;
    const double t = 1 / h - 1;
    // The difference is 2 t g h. With g = 3 and t = 0.1 the two values are 1.3h and 0.7h, and 0.6h
    // / 0.2h gives 3 back.
    return (double{section[0]} - section[2]) / (2 * t * h);
}

/// The boost gain by the voicing's curves, worked in double precision: the level lifted for small speakers, the
/// factor 1.5 eased below 1.33 and the extra lift above 300 Hz.
double ExpectedBoostGain(int32_t size, double level) {
    const double x = level + 1;
    double adjusted = x;
    // For size 70, level 0.31 lifts 1.31 to 1.317, level 0.4 lifts 1.4 to 1.456, and level 0.6 is
    // left at 1.6. The lifted value just steers the easing below; the gain itself is multiplied by
    // the plain x.
    if (size <= 75 && x < 1.5) {
        adjusted = x * (x <= 1.32 ? 1.005 : 1.04);
    }
    double y = 1.5;
    if (adjusted < 1.33) {
        // Meets the full 1.5 without a jump at 1.33 and falls to 1.5 / 3.5 = 0.43 where the
        // adjusted level is 1.
        y /= (y + 1) * (1.33 - adjusted) / 0.33 + 1;
    }
    double gain = x * (size > 100 ? 1.2624519 : 1.2877009) * y;
    if (size > 300) {
        // Half a dB for each 200 above 300, so size 450 gains 0.375 dB, a factor of 1.044.
        gain *= std::pow(10.0, (size - 300) * 0.5 / 200 / 20);
    }
    return gain;
}

TEST(Sublume, TheBoostGainFollowsTheVoicingCurves) {
    const std::pair<int32_t, float> cases[] = {{120, 0.1F}, {120, 0.335F}, {120, 0.8F}, {100, 0.3F}, {101, 0.3F},
                                               {70, 0.31F}, {70, 0.4F},    {70, 0.6F},  {75, 0.2F},  {76, 0.2F},
                                               {301, 0.5F}, {450, 0.5F},   {600, 1.0F}};
    for (const auto& [size, level] : cases) {
        SublumeFloatDesign design{};
        const SublumeInputs inputs = {size, level, 0.5F, 0.8F, 48000, 1000.0F / size, 500, 175, 1.5F};
        ASSERT_EQ(ComputeSublumeFilterParams(inputs, design), kDesignOk);
        // The ratio is compared with 1 so that small and large gains are held to the same relative
        // error.
        EXPECT_NEAR(BoostGainOf(design.boost1) / ExpectedBoostGain(size, level), 1, 2e-5) << size << " " << level;
    }
}

// Both sides of every step of the boost's width, which follows the effective size S × k, and of the shelf's factor,
// which follows S. Expected figures from the voicing's tables; the sections give them back in double precision.
TEST(Sublume, TheBoostWidthAndTheShelfGainStepWhereTheirTablesDo) {
    // The effective size passes 100 between 128 and 129 (99.76 and 100.59), 200 between 244 and
    // 245, 300 between 351 and 352, and 400 between 451 and 452, which is why those odd sizes are
    // in the list below.
    const auto effectiveSize = [](int32_t size) {
        const float s = static_cast<float>(size);
        return s * (s * 0.00033211955F + 0.7368902F);
    };
    const auto expectedWidth = [](double effective) {
        return effective < 100 ? 2.1 : effective < 200 ? 1.2 : effective < 300 ? 1.35 : effective < 400 ? 1.55 : 1.7;
    };
    const auto expectedShelfFactor = [](int32_t size) {
        return size <= 60    ? 1.377
               : size <= 100 ? 1.262
               : size <= 200 ? 1.187
               : size <= 300 ? 1.04
               : size <= 400 ? 0.972
               : size <= 500 ? 0.9826
                             : 1.07;
    };
    constexpr float kLevel = 0.5F;  // Far enough above 0.33 for the full boost factor, which widens the boost by 1.125.
    constexpr float kExtendedBass = 0.8F;
    const double x = kLevel + 1.0;
    const double poly = (x * 0.22138274) * x - x * 0.0067901528 + 1.1869731;
    for (const int32_t size :
         {60, 61, 100, 101, 128, 129, 200, 201, 244, 245, 300, 301, 351, 352, 400, 401, 451, 452, 500, 501}) {
        SublumeFloatDesign design{};
        const SublumeInputs inputs = {size, kLevel, 0.5F, kExtendedBass, 48000, 1000.0F / size, 500, 175, 1.5F};
        ASSERT_EQ(ComputeSublumeFilterParams(inputs, design), kDesignOk);

        const double h = (double{design.boost1[0]} + design.boost1[2]) / 2;
        // t is the tangent of half the width in radians, so the arctangent brings the width back.
        const double width = 2 * std::atan(1 / h - 1);
        const double effective = effectiveSize(size);
        const double scale = 2 * std::numbers::pi * effective / 48000 * (kExtendedBass * 0.5 + 0.5) * 1.125;
        EXPECT_NEAR(width / scale / expectedWidth(effective), 1, 1e-4) << size;

        const auto& shelf = design.shelf;
        // The shelf's gain at half the sample rate, where z is -1: b0 + b1 z becomes b0 - b1, and
        // 1 - c1 z becomes 1 + c1.
        const double shelfGain = (double{shelf[0]} - shelf[1]) / (1 + double{shelf[2]});
        EXPECT_NEAR(shelfGain / (poly * expectedShelfFactor(size) * x), 1, 1e-5) << size;
    }
}

TEST(Sublume, LevelZeroAndALowRatioGiveFlatSections) {
    const auto isFlat = [](const OrvixFixedSection& section) {
        // Flat means exactly shift 2 and b0 = 1 << 30, which is 1, with the four remaining words
        // 0.
        return std::bit_cast<std::array<int32_t, 6>>(section) == std::array<int32_t, 6>{2, 1 << 30};
    };
    const OrvixSublmFilterBlob blob = DesignSublumeRecord(80, 0, 0.04F, 0.8F, 48000).value();
    EXPECT_TRUE(isFlat(blob.highPass) && isFlat(blob.boost1) && isFlat(blob.boost2));
    // The shelf is not flat at level 0. With x = 1 the polynomial gives 1.4016, and the factor
    // 1.262 for size 80 makes it 1.769 at half the sample rate.
    EXPECT_NEAR(Biquad(blob.shelf).GainDb(24000, 48000), 20 * std::log10(1.769), 0.01);
    EXPECT_FALSE(isFlat(DesignSublumeRecord(80, 0, 0.05F, 0.8F, 48000)->highPass));
}

TEST(Sublume, RefusesInputsOutOfRange) {
    for (const int32_t size : {39, 601, 0, INT32_MIN}) {
        EXPECT_FALSE(DesignSublumeRecord(size, 0.3F, 0.5F, 0.8F, 48000)) << size;
    }
    // NAN is listed because a check written as x < 0 || x > 1 would let it through.
    for (const float level : {-0.01F, 1.01F, NAN}) {
        EXPECT_FALSE(DesignSublumeRecord(80, level, 0.5F, 0.8F, 48000)) << level;
        EXPECT_FALSE(DesignSublumeRecord(80, 0.3F, level, 0.8F, 48000)) << level;
        EXPECT_FALSE(DesignSublumeRecord(80, 0.3F, 0.5F, level, 48000)) << level;
    }
    Words words{};
    uint8_t scratch[215] = {};
    EXPECT_EQ(DesignSublumeFilters(80, 0.3F, 0.5F, 0.8F, 96000, words.data(), 12.5F, 500, 175, 1.5F, 1, scratch),
              -1000);
    EXPECT_EQ(words, Words{});
}

// Firmware gets these words, so no compiler, math library or tidying may move their last bit.
TEST(Sublume, TheWordsAreExact) {
    // The last seven words repeat the inputs: size 80, then 0.3, 0.5 and 0.8 times 2^31, then 1000
    // / 80 = 12.5 times 2^22, and the corners 500 and 175.
    EXPECT_EQ(
        std::bit_cast<Words>(DesignSublumeRecord(80, 0.3F, 0.5F, 0.8F, 48000).value()),
        (Words{1,           132095536,  132095536,   1883292672,  2,           4204911,     8409821,     4204911,
               1949207808,  -892285504, 1,           2123164416,  -2123164416, 2098845184,  2,           1070711040,
               -2141422080, 1070711040, 2141413504,  -1067688832, 1,           68072872,    68072872,    2011337984,
               2,           1098672,    2197344,     1098672,     2048164224,  -978817088,  0,           0,
               0,           0,          2,           1056489472,  -2112978944, 1056489472,  2112701696,  -1039514304,
               2,           1083207808, -2129333504, 1046176320,  2129333504,  -1055642432, 2,           1082686208,
               -2130258304, 1047695680, 2130258304,  -1056640128, 3,           1362286208,  -1355886080, 530470848,
               80,          644245120,  1073741824,  1717986944,  52428800,    500,         175}));
}

// The same for the whole voicing: sizes and levels on both sides of every step of its curves.
TEST(Sublume, TheWordsOfEveryVoicingStepAreExact) {
    uint32_t checksum = 0;
    for (int32_t size = 40; size <= 600; size += 5) {
        for (const float level : {0.01F, 0.32F, 0.33F, 0.49F, 0.5F, 1.0F}) {
            for (const int32_t word :
                 std::bit_cast<Words>(DesignSublumeRecord(size, level, 0.5F, 0.8F, 44100).value())) {
                // The word turns unsigned and the sum wraps at 2^32. The result depends on order,
                // since 1 then 2 gives 33 but 2 then 1 gives 63, so reordering the loops or their
                // levels changes the expected figure as well.
                checksum = checksum * 31 + word;
            }
        }
    }
    EXPECT_EQ(checksum, 1540833255U);
}

}  // namespace
