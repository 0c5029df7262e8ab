#include "engine/stages/hp_mix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "support/engine_memory.h"
#include "support/signals.h"

namespace {

using test::Signal;

TEST(HpMix, StartsFromItsDefaultsAndFromRestAtEachRate) {
    EXPECT_EQ(orvixHpMixGetSize(), 48U);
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

/// Runs a block through the mix with the given gains; the rest as the chain sets them.
Signal Mixed(OrvixResult (*select)(OrvixHpMix*), Signal in, float input, int16_t wet, uint32_t enable = 1) {
    test::CallerBlock block{orvixHpMixGetSize()};
    OrvixHpMix* mix = nullptr;
    EXPECT_EQ(orvixHpMixCreate(&mix, block.Get(), nullptr, nullptr), kOrvixOk);
    EXPECT_EQ(select(mix), kOrvixOk);
    EXPECT_EQ(orvixHpMixSetInputGain(mix, input), kOrvixOk);
    EXPECT_EQ(orvixHpMixSetWetGain(mix, wet), kOrvixOk);
    mix->enable = enable;
    Signal scratch(in.size() + 2);
    orvixHpMixProcess(mix, in.data(), static_cast<uint32_t>(in.size()), scratch.data());
    return in;
}

TEST(HpMix, EachRatesHighPassLiftsTheTopOctavesBySixDecibels) {
    // The wet path alone is what a full wet gain adds to none. Each rate's first-order high-pass has its corner at
    // 723 Hz and +6 dB (1.9952623) at half its rate; the tables' digits hold both to within 1e-6 dB.
    const Signal impulse = test::Impulse(8192);
    for (const auto& [select, rate] :
         {std::pair{&orvixHpMixSelect32k, 32000.0}, {&orvixHpMixSelect44k, 44100.0}, {&orvixHpMixSelect48k, 48000.0}}) {
        const Signal dry = Mixed(select, impulse, 1.0F, 0);
        EXPECT_EQ(dry, impulse) << rate;
        Signal wet = Mixed(select, impulse, 1.0F, 32767);
        std::transform(wet.begin(), wet.end(), dry.begin(), wet.begin(), std::minus());
        EXPECT_NEAR(test::ResponseDb(wet, rate / 2, rate), test::ToDb(1.9952623), 1e-4) << rate;
        EXPECT_NEAR(test::ResponseDb(wet, 723, rate), test::ToDb(1.9952623 / std::sqrt(2.0)), 1e-3) << rate;
        EXPECT_LT(test::ResponseDb(wet, 0, rate), -80) << rate;
    }
}

TEST(HpMix, DcKeepsOnlyTheInputGainAndADisabledMixOnlyTheBypassGain) {
    // With the defaults the input gain is 0.5 and the bypass gain 0.707.
    const Signal dc(4096, 1.0F);
    EXPECT_NEAR(Mixed(orvixHpMixSelect48k, dc, 0.5F, 32767).back(), 0.5, 1e-6);
    EXPECT_EQ(Mixed(orvixHpMixSelect48k, dc, 0.5F, 32767, 0).back(), 0.707F);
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
