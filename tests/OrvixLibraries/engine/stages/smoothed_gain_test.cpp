/*
 * Runs a smoothed gain over constant signals, so the output samples trace the gain's own path
 * towards its target.
 */
#include "engine/stages/smoothed_gain.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/signals.h"

namespace {

TEST(SmoothedGain, GlidesWithItsTimeConstantAndLandsExactly) {
    OrvixSmoothedGain gain;
    orvixSmoothedGainInit(&gain, 1.0F, 20, 48000, 32);
    test::Signal left(10240, 1.0F);
    test::Signal right = left;
    for (size_t at = 0; at < left.size(); at += 1024) {
        float* channels[] = {&left[at], &right[at]};
        orvixChainSmoothGain(&gain, channels, 0.5F, 2, 1024);
    }
    EXPECT_EQ(left, right);
    EXPECT_EQ(left.front(), 1.0F);
    // 960 samples are 20 ms at 48000 Hz, one time constant: 1/e of the 0.5 distance remains, about
    // 0.684.
    EXPECT_NEAR(left[960], 0.5 + 0.5 / std::exp(1.0), 1e-5);
    EXPECT_LT(test::MaxStep(left), 0.0006);
    EXPECT_EQ(left.back(), 0.5F);

    orvixSmoothedGainJump(&gain, 2.0F);
    // These samples already hold 0.5, so an immediate gain of 2 gives 1.0.
    float* channel = &left[left.size() - 32];
    orvixChainSmoothGain(&gain, &channel, 2.0F, 1, 32);
    EXPECT_EQ(channel[0], 1.0F);
}

}  // namespace
