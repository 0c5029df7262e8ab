#include "engine/dsp/vector_ops.h"

#include <gtest/gtest.h>

#include "engine/dsp/fixed_point.h"
#include "engine/dsp/soft_clip.h"
#include "support/signals.h"

namespace {

using test::Signal;

TEST(VectorOps, ScaleClampOverlapAndFixedPoint) {
    Signal buf = {0.1F, -0.01F, -0.1F, 0.0F, 0.05F};
    orvixVecScaleClamp(buf.data(), 16.0F, buf.size(), -1, 1);
    EXPECT_EQ(buf, (Signal{1.0F, -0.16F, -1.0F, 0.0F, 0.8F}));

    buf = {1, 2, 3, 4, 5};
    orvixVecCopy(buf.data(), buf.data() + 1, 4);
    orvixFillBytes(buf.data(), -1, 0);
    EXPECT_EQ(buf, (Signal{1, 1, 2, 3, 4}));

    const int16_t words[] = {-32768, 3};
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
    orvixSoftClip(buf.data(), buf.size(), 2.0F);
    EXPECT_NEAR(buf[0], 0.001 * 0.942272, 1e-8);
    EXPECT_NEAR(buf[1], -0.99999, 1e-5);
    EXPECT_FLOAT_EQ(buf[2], 1.9900952F);
    EXPECT_FLOAT_EQ(buf[3], 0.2487619F * 2e30F);

    Signal sine = test::Sine(10, 48000, 4800, 4.0);
    orvixSoftClip(sine.data(), sine.size(), 1.0F);
    EXPECT_LT(test::Peak(sine), 1.0001);
    EXPECT_LT(test::MaxStep(sine), 0.005);
}

}  // namespace
