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
        EXPECT_NEAR(test::ResponseDb(out[0], 0, rate), test::ToDb(1.0023744), 0.001);
        EXPECT_NEAR(test::ResponseDb(out[0], 723, rate), 7.0, 0.05);
        EXPECT_NEAR(test::ResponseDb(out[0], rate / 2, rate), test::ToDb(1.0023744 * 2.9952623), 0.001);
    }
}

TEST_F(De, TheLevelScalesOnlyTheLiftAndTheOtherGainsEverything) {
    orvixHpMixSetWetGain(mix, 0);
    EXPECT_EQ(Run({impulse})[0], impulse);

    orvixHpMixSetWetGain(mix, 16384);
    orvixHpMixSetInputGain(mix, 0.5F);
    orvixHpMixSetMixGain(mix, 0.25F);
    const Signal response = Run({impulse})[0];
    EXPECT_NEAR(test::ResponseDb(response, 0, 48000), test::ToDb(0.125), 0.001);
    EXPECT_NEAR(test::ResponseDb(response, 24000, 48000), test::ToDb(0.125 * (1 + 1.9952623 / 2)), 0.001);
}

TEST_F(De, OnlyScalesTheSideSignalAndOnlyFiltersTheFirstOfOtherLayouts) {
    const auto side = Run({impulse, test::Impulse(kFrames, -1.0F)});
    EXPECT_EQ(side[0], test::Impulse(kFrames, 1.4158915F));
    EXPECT_EQ(side[1], test::Impulse(kFrames, -1.4158915F));

    const auto three = Run({impulse, impulse, impulse});
    EXPECT_NEAR(test::ResponseDb(three[0], 24000, 48000), test::ToDb(2.9952623), 0.001);
    EXPECT_EQ(three[1], impulse);

    EXPECT_EQ(Run({impulse, impulse}, 0)[0], impulse);
}

TEST_F(De, ADisabledMixIsItsBypassGainWhichRefusalsLeave) {
    mix->enable = 0;
    for (const float gain : {-0.1F, 1.1F, NAN}) {
        EXPECT_EQ(orvixHpMixSetBypassGain(mix, gain), kOrvixErrCommonRange);
    }
    EXPECT_EQ(orvixHpMixSetWetGain(mix, -1), kOrvixErrCommonRange);
    EXPECT_EQ(Run({impulse})[0], test::Impulse(kFrames, 0.707F));
}

}  // namespace
