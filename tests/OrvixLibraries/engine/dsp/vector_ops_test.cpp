/*
 * Checks small buffer routines, the Q15 gain conversion and a table-driven soft clipper against
 * worked values. The clipper is tested at single inputs, on a sine for level and smoothness, and
 * at the table's own points from 1 / 32 to 4.
 */
#include "engine/dsp/vector_ops.h"

#include <gtest/gtest.h>

#include <iterator>

#include "engine/dsp/fixed_point.h"
#include "engine/dsp/soft_clip.h"
#include "support/signals.h"

namespace {

using test::Signal;

TEST(VectorOps, ScaleClampOverlapAndFixedPoint) {
    Signal buf = {0.1F, -0.01F, -0.1F, 0.0F, 0.05F};
    // 0.1 x 16 = 1.6 is cut to 1, while -0.01 x 16 = -0.16 stays as it is.
    orvixVecScaleClamp(buf.data(), 16.0F, buf.size(), -1, 1);
    EXPECT_EQ(buf, (Signal{1.0F, -0.16F, -1.0F, 0.0F, 0.8F}));

    buf = {1, 2, 3, 4, 5};
    // Source and destination overlap by three values. A plain forward loop would spread the first
    // value and give five ones.
    orvixVecCopy(buf.data(), buf.data() + 1, 4);
    orvixFillBytes(buf.data(), -1, 0);
    EXPECT_EQ(buf, (Signal{1, 1, 2, 3, 4}));

    const int16_t words[] = {-32768, 3};
    // The third argument places the binary point: -32768 / 2^15 = -1, while -2 scales up, 3 x 2^2
    // = 12.
    orvixVecInt16ToFloat(words, &buf[0], 15, 1);
    orvixVecInt16ToFloat(words + 1, &buf[1], -2, 1);
    EXPECT_EQ(buf, (Signal{-1, 12, 2, 3, 4}));
}

TEST(FixedPoint, EveryQ15GainReadsBackAsItWasSet) {
    for (int32_t q15 = 0; q15 <= 32767; ++q15) {
        ASSERT_EQ(orvixGainToQ15(orvixGainFromQ15(q15)), q15);
    }
    EXPECT_EQ(orvixGainToQ15(0.5F), 16384);
}

TEST(SoftClip, IsLinearForSmallSignalsAndPeaksJustBelowOne) {
    Signal buf = {0.0005F, -0.984375F, 4.0F, 1e30F};
    // The drive of 2 comes before the table. The second value becomes -63 / 32, where the
    // reduction is 0.4920685, and 0.5079315 x 1.96875 = 0.99999. The third becomes 8, beyond the
    // table, and keeps 0.2487619 of itself.
    orvixSoftClip(buf.data(), buf.size(), 2.0F);
    EXPECT_NEAR(buf[0], 0.001 * 0.942272, 1e-8);
    EXPECT_NEAR(buf[1], -0.99999, 1e-5);
    EXPECT_FLOAT_EQ(buf[2], 1.9900952F);
    EXPECT_FLOAT_EQ(buf[3], 0.2487619F * 2e30F);

    Signal sine = test::Sine(10, 48000, 4800, 4.0);
    orvixSoftClip(sine.data(), sine.size(), 1.0F);
    EXPECT_LT(test::Peak(sine), 1.0001);
    // The input's steepest step is 4 x 2 pi x 10 / 48000 = 0.00524. At the zero crossing the clip
    // takes 5.8 % off, which leaves 0.00493.
    EXPECT_LT(test::MaxStep(sine), 0.005);
}

TEST(SoftClip, TakesAwayTheTablesShareAtEachOfItsPoints) {
    // At |v| = i / 32 the clip gives (1 - T[i]) v; between points it interpolates, and from 4 on it keeps T[128].
    constexpr double kReduction[] = {
        0.0577280, 0.0578960, 0.0583997, 0.0592385, 0.0604113, 0.0619165, 0.0637522, 0.0659160, 0.0684051, 0.0712162,
        0.0743456, 0.0777894, 0.0815429, 0.0856014, 0.0899595, 0.0946117, 0.0995518, 0.1047736, 0.1102703, 0.1160348,
        0.1220597, 0.1283373, 0.1348595, 0.1416182, 0.1486046, 0.1558100, 0.1632251, 0.1708407, 0.1786472, 0.1866350,
        0.1947939, 0.2031139, 0.2115848, 0.2201962, 0.2289375, 0.2377982, 0.2467675, 0.2558348, 0.2649891, 0.2742198,
        0.2835160, 0.2928670, 0.3022619, 0.3116900, 0.3211408, 0.3306037, 0.3400683, 0.3495242, 0.3589614, 0.3683700,
        0.3777401, 0.3870621, 0.3963269, 0.4055252, 0.4146482, 0.4236875, 0.4326348, 0.4414822, 0.4502221, 0.4588472,
        0.4673507, 0.4757261, 0.4839672, 0.4920685, 0.5000246, 0.5078305, 0.5154820, 0.5229751, 0.5303062, 0.5374722,
        0.5444707, 0.5512995, 0.5579569, 0.5644419, 0.5707537, 0.5768922, 0.5828577, 0.5886510, 0.5942733, 0.5997264,
        0.6050125, 0.6101342, 0.6150947, 0.6198973, 0.6245461, 0.6290454, 0.6333998, 0.6376146, 0.6416950, 0.6456468,
        0.6494759, 0.6531886, 0.6567914, 0.6602908, 0.6636938, 0.6670071, 0.6702378, 0.6733928, 0.6764790, 0.6795033,
        0.6824725, 0.6853929, 0.6882710, 0.6911126, 0.6939233, 0.6967082, 0.6994718, 0.7022180, 0.7049501, 0.7076706,
        0.7103810, 0.7130819, 0.7157729, 0.7184523, 0.7211174, 0.7237638, 0.7263857, 0.7289757, 0.7315248, 0.7340218,
        0.7364540, 0.7388061, 0.7410606, 0.7431977, 0.7451950, 0.7470274, 0.7486667, 0.7500817, 0.7512381,
    };
    Signal points;
    // Starts at 1 because an input of 0 gives 0 whatever the table holds. The signs alternate to
    // cover both halves of the curve.
    for (size_t i = 1; i < std::size(kReduction); ++i) {
        points.push_back((i % 2 == 0 ? 1.0F : -1.0F) * static_cast<float>(i) / 32);
    }
    Signal clipped = points;
    orvixSoftClip(clipped.data(), clipped.size(), 1.0F);
    for (size_t i = 1; i < std::size(kReduction); ++i) {
        EXPECT_NEAR(clipped[i - 1], (1 - kReduction[i]) * points[i - 1], 1e-6) << "point " << i;
    }
}

}  // namespace
