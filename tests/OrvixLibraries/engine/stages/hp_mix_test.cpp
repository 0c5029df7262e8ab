#include "engine/stages/hp_mix.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/engine_memory.h"
#include "support/signals.h"

namespace {

using test::Signal;

TEST(HpMix, StartsFromItsDefaultsAndFromRestAtEachRate) {
    test::CallerBlock block{orvixHpMixGetSize()};
    OrvixHpMix* mix = nullptr;
    ASSERT_EQ(orvixHpMixCreate(&mix, block.Get(), nullptr, nullptr), kOrvixOk);
    EXPECT_EQ(mix->enable, 1U);
    EXPECT_EQ(mix->inputGain, 0.5F);
    EXPECT_EQ(mix->mixGain, 1.0F);
    EXPECT_EQ(mix->bypassGain, 0.707F);
    EXPECT_EQ(mix->wetGain, 0.4F);

    // The filter's state holds what the last sample left; a new rate's table starts without it, enabled or not.
    for (const auto select : {orvixHpMixSelect48k, orvixHpMixSelect44k, orvixHpMixSelect32k}) {
        ASSERT_EQ(orvixHpMixSelect48k(mix), kOrvixOk);
        mix->enable = 1;
        Signal in(8, 1.0F);
        Signal scratch(in.size() + 2);
        orvixHpMixProcess(mix, in.data(), in.size(), scratch.data());
        ASSERT_NE(mix->state, 0.0F);
        mix->enable = 0;
        EXPECT_EQ(select(mix), kOrvixOk);
        EXPECT_EQ(mix->state, 0.0F);
    }
}

TEST(HpMix, GainsStayWithinZeroAndOne) {
    test::CallerBlock block{orvixHpMixGetSize()};
    OrvixHpMix* mix = nullptr;
    ASSERT_EQ(orvixHpMixCreate(&mix, block.Get(), nullptr, nullptr), kOrvixOk);
    for (const float gain : {-0.01F, 1.01F, NAN}) {
        EXPECT_EQ(orvixHpMixSetInputGain(mix, gain), -1000);
        EXPECT_EQ(orvixHpMixSetMixGain(mix, gain), -1000);
    }
    EXPECT_EQ(mix->inputGain, 0.5F);
    EXPECT_EQ(mix->mixGain, 1.0F);
    EXPECT_EQ(orvixHpMixSetMixGain(mix, 0.0F), kOrvixOk);
    EXPECT_EQ(orvixHpMixSetInputGain(mix, 1.0F), kOrvixOk);
    EXPECT_EQ(orvixHpMixSetWetGain(mix, 32767), kOrvixOk);
    EXPECT_EQ(mix->wetGain, 1.0F);
    EXPECT_EQ(orvixHpMixSetWetGain(mix, 16384), kOrvixOk);
    EXPECT_FLOAT_EQ(mix->wetGain, 0.50001526F);
}

}  // namespace
