/*
 * Checks a stage that adds a high-passed copy of a signal to itself, and the mix object that does
 * the filtering for it. Impulses go in, so the output is the impulse response, and its level at
 * chosen frequencies is compared with the tuned gains. For two channels the filter acts on their
 * sum, while their difference is only scaled. The fixture sets the gains to 1 first, so that the
 * filter's own figures show.
 */
#include "engine/stages/de.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/engine_memory.h"
#include "support/signals.h"

namespace {

using test::Signal;

constexpr int kFrames = 1023;

class De : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(orvixHpMixCreate(&mix, block.Get(), nullptr, nullptr), kOrvixOk);
        orvixHpMixSetInputGain(mix, 1.0F);
        orvixHpMixSetWetGain(mix, 32767);
        orvixHpMixSelect48k(mix);
    }

    // Takes the channels by value because the stage works in place: the caller's impulses stay
    // intact for the next comparison.
    std::vector<Signal> Run(std::vector<Signal> channels, uint32_t enable = 1) {
        std::vector<float*> buffers;
        for (Signal& channel : channels) {
            buffers.push_back(channel.data());
        }
        Signal scratch(2 * kFrames + 2);
        orvixDeProcess(enable, mix, buffers.data(), static_cast<int32_t>(buffers.size()), kFrames, scratch.data());
        return channels;
    }

    test::CallerBlock block{orvixHpMixGetSize()};
    OrvixHpMix* mix = nullptr;
    const Signal impulse = test::Impulse(kFrames);
};

TEST_F(De, LiftsTheTrebleOfTheMidSignalAlikeAtEveryRate) {
    for (const auto& [select, rate] :
         {std::pair{&orvixHpMixSelect32k, 32000.0}, std::pair{&orvixHpMixSelect44k, 44100.0},
          std::pair{&orvixHpMixSelect48k, 48000.0}}) {
        select(mix);
        const auto out = Run({impulse, impulse});
        EXPECT_EQ(out[0], out[1]);
        // Two equal impulses add up to 2 x 0.5011872 = 1.0023744, and the high-pass contributes
        // nothing at 0 Hz. At half the rate it adds 1.9952623 times the signal, which makes the
        // factor 2.9952623.
        EXPECT_NEAR(test::ResponseDb(out[0], 0, rate), test::ToDb(1.0023744), 0.001);
        EXPECT_NEAR(test::ResponseDb(out[0], 723, rate), 7.0, 0.05);
        EXPECT_NEAR(test::ResponseDb(out[0], rate / 2, rate), test::ToDb(1.0023744 * 2.9952623), 0.001);
    }
}

// The mid signal is the sum at -6 dB (0.5011872): a level of 0 leaves it as it is.
TEST_F(De, TheLevelScalesOnlyTheLiftAndTheOtherGainsEverything) {
    orvixHpMixSetWetGain(mix, 0);
    EXPECT_EQ(Run({impulse})[0], impulse);
    for (const Signal& side : Run({impulse, impulse})) {
        EXPECT_EQ(side, test::Impulse(kFrames, 2 * 0.5011872F));
    }

    // 16384 halves the lift only, while the other two gains scale the whole signal by 0.5 x 0.25 =
    // 0.125.
    orvixHpMixSetWetGain(mix, 16384);
    orvixHpMixSetInputGain(mix, 0.5F);
    orvixHpMixSetMixGain(mix, 0.25F);
    const Signal response = Run({impulse})[0];
    EXPECT_NEAR(test::ResponseDb(response, 0, 48000), test::ToDb(0.125), 0.001);
    EXPECT_NEAR(test::ResponseDb(response, 24000, 48000), test::ToDb(0.125 * (1 + 1.9952623 / 2)), 0.001);
}

TEST_F(De, OnlyScalesTheSideSignalAndOnlyFiltersTheFirstOfOtherLayouts) {
    // Opposite impulses cancel in the sum, so there is nothing to lift. Their difference of 2 is
    // scaled by 0.7079458, about -3 dB, which gives 1.4158915.
    const auto side = Run({impulse, test::Impulse(kFrames, -1.0F)});
    EXPECT_EQ(side[0], test::Impulse(kFrames, 1.4158915F));
    EXPECT_EQ(side[1], test::Impulse(kFrames, -1.4158915F));

    const auto three = Run({impulse, impulse, impulse});
    // With three channels no sum is formed, so the first one is lifted without the -6 dB factor.
    EXPECT_NEAR(test::ResponseDb(three[0], 24000, 48000), test::ToDb(2.9952623), 0.001);
    EXPECT_EQ(three[1], impulse);

    EXPECT_EQ(Run({impulse, impulse}, 0)[0], impulse);
    EXPECT_EQ(Run({impulse, impulse}, 2)[0], impulse);  // It runs for exactly 1.
}

// Each family's first-order high-pass {c0, c1, c2}: y = c0 x + s, s = c1 x + c2 y. With the level at 1 the mix object's
// impulse response is 1 + c0, then c1 + c2 c0, then c2 (c1 + c2 c0).
TEST_F(De, EachFamilyHasItsHighPass) {
    const struct {
        OrvixResult (*select)(OrvixHpMix*);
        double c0, c1, c2;
    } families[] = {
        {orvixHpMixSelect32k, 1.8628165, -1.8628165, 0.86723965},
        {orvixHpMixSelect44k, 1.8974477, -1.8974477, 0.90195316},
        {orvixHpMixSelect48k, 1.9050477, -1.9050477, 0.90957111},
    };
    for (const auto& f : families) {
        f.select(mix);
        const Signal h = Run({impulse})[0];
        // At 48 kHz the three values are about 2.905, -0.172 and -0.157.
        EXPECT_NEAR(h[0], 1 + f.c0, 1e-6);
        EXPECT_NEAR(h[1], f.c1 + f.c2 * f.c0, 1e-6);
        EXPECT_NEAR(h[2], f.c2 * (f.c1 + f.c2 * f.c0), 1e-6);
    }
}

// A new mix object weighs its input by 0.5 and the high-passed copy by 0.4.
TEST(HpMix, StartsWithItsCreationWeights) {
    test::CallerBlock block{orvixHpMixGetSize()};
    OrvixHpMix* mix = nullptr;
    ASSERT_EQ(orvixHpMixCreate(&mix, block.Get(), nullptr, nullptr), kOrvixOk);
    orvixHpMixSelect48k(mix);
    Signal h = test::Impulse(4);
    Signal scratch(8);
    orvixHpMixProcess(mix, h.data(), h.size(), scratch.data());
    EXPECT_NEAR(h[0], 0.5 * (1 + 0.4 * 1.9050477), 1e-6);
    EXPECT_NEAR(h[1], 0.5 * 0.4 * (-1.9050477 + 0.90957111 * 1.9050477), 1e-6);
}

TEST_F(De, ADisabledMixIsItsBypassGainWhichRefusalsLeave) {
    mix->enable = 0;
    // An ordered comparison with NAN is false, so a check that only asks whether the gain is below
    // 0 or above 1 would accept it.
    for (const float gain : {-0.1F, 1.1F, NAN}) {
        EXPECT_EQ(orvixHpMixSetBypassGain(mix, gain), kOrvixErrCommonRange);
    }
    EXPECT_EQ(orvixHpMixSetWetGain(mix, -1), kOrvixErrCommonRange);
    // No bypass gain has been accepted, so 0.707 is the value from creation. The stage itself is
    // still enabled; only the mix object inside it is off.
    EXPECT_EQ(Run({impulse})[0], test::Impulse(kFrames, 0.707F));
}

}  // namespace
