#include <algorithm>
#include <cmath>
#include <limits>

#include "lc_fixture.h"

namespace test {
namespace {

/// Whole periods in whole blocks, so it can be looped.
Signal Tone(double db, double hz = 937.5) {
    return Sine(hz, kDynamicsRate, 6144, FromDb(db));
}

TEST(Lc, DisabledItOnlyDelaysByItsLatency) {
    const std::vector<Signal> in = {Noise(4096, 0.5, 1), Noise(4096, 0.5, 2), Noise(4096, 0.5, 3)};
    for (const auto& [lookAhead, delay] : {std::pair{0U, 256U}, {1U, 2304U}}) {
        Leveller lc(8);
        orvixLcSetEnable(lc.stage, 0);
        orvixLcSetLookAhead(lc.stage, lookAhead);
        uint32_t latency = 0;
        orvixLcGetLatency(lc.stage, &latency);
        EXPECT_EQ(latency, delay);
        EXPECT_EQ(lc.Run(in)[2], DelayedAndScaled(in[2], delay));
        orvixLcReset(lc.stage);
        EXPECT_EQ(lc.Run(in)[0], DelayedAndScaled(in[0], delay));
    }
}

TEST(Lc, BringsAToneToTheTargetBelowTheCalibratedFullScale) {
    Leveller lc;
    orvixLcSetCalibration(lc.stage, -48164);
    orvixLcSetTarget(lc.stage, -16);
    const Signal in = Tone(-5 - 48.164);
    const Signal out = lc.Settle({in, in}, 12)[0];
    EXPECT_NEAR(ToDb(Peak(out)) + 48.164, -16, 0.3);  // The loudness of a stereo tone near 1 kHz is its peak level.
    EXPECT_LT(MaxStep(out), 1.01 * MaxStep(in) * Peak(out) / Peak(in));
}

TEST(Lc, WeighsEachChannelByItsLayout) {
    const auto estimateWith = [](uint32_t layout, size_t channel) {
        Leveller lc(8);
        orvixLcSetLayout(lc.stage, layout);
        std::vector<Signal> in(std::min(layout, 8U), Signal(6144));
        in[channel] = Tone(0);
        lc.Run(in);
        return lc.stage->loudnessHistory[0];
    };
    const float front = estimateWith(2, 1);
    EXPECT_NEAR(front, -3.1, 0.1);
    EXPECT_NEAR(estimateWith(6, 4) - front, 1.5, 0.01);
    EXPECT_NEAR(estimateWith(8, 5) - front, 0.0, 0.01);
    EXPECT_NEAR(estimateWith(8, 7) - front, 1.5, 0.01);
    EXPECT_NEAR(estimateWith(9, 5) - front, 1.5, 0.01);
    EXPECT_EQ(estimateWith(6, 5), kOrvixLcSilence);
    EXPECT_EQ(estimateWith(8, 3), kOrvixLcSilence);
}

TEST(Lc, NeitherSilenceNorOverflowMovesTheGain) {
    Leveller lc(1);
    const Signal in = Tone(-21);
    const double before = Peak(lc.Settle({in}, 1)[0]);
    lc.Settle({Signal(6144)}, 4);
    lc.Run({Signal(512, std::numeric_limits<float>::infinity())});
    lc.Run({in});
    EXPECT_NEAR(ToDb(Peak(lc.Run({in})[0]) / before), 0, 0.1);
}

TEST(Lc, ASuddenLoudPassageIsCaughtWithinBlocks) {
    Leveller lc(1);
    lc.Settle({Tone(-21)}, 1);
    const Signal out = lc.Run({Tone(0)})[0];
    EXPECT_LT(ToDb(Peak(Samples(out).subspan(512))), -7);
    EXPECT_LT(ToDb(Peak(LastQuarter(out))), -14);
}

TEST(Lc, ProtectionHalvesWhatABlockExceedsTheMarginBy) {
    Leveller lc(1);
    lc.Settle({Tone(-21)}, 1);
    Signal jump = Tone(-9);
    jump.resize(2 * kOrvixLcBlock);  // The gain for the first loud block is reached at the end of the second.
    const Signal out = lc.Run({jump})[0];
    const double excessDb = -9 + lc.stage->lastGainDb - (-21 + 5);
    ASSERT_GT(excessDb, 2.0);
    EXPECT_NEAR(ToDb(out.back() / jump[kOrvixLcBlock - 1]), lc.stage->lastGainDb - excessDb / 2, 0.15);
}

TEST(Lc, SwitchingTheLookAheadKeepsTheNewestLoudness) {
    Leveller lc(1);
    for (const auto& [lookAhead, db] : {std::pair{1U, -10.0}, {0U, -30.0}, {1U, -20.0}}) {
        lc.Run({Tone(db)});
        orvixLcSetLookAhead(lc.stage, lookAhead);
        for (const float loudness : lc.stage->loudnessHistory) {
            EXPECT_NEAR(loudness, db - 3.1, 0.1);
        }
    }
}

TEST(Lc, LimiterKeepsItsThreshold) {
    Leveller lc(1);
    orvixLcSetTarget(lc.stage, 0);
    orvixLcSetLimiterEnable(lc.stage, 1);
    orvixLcSetLimiterThreshold(lc.stage, -12);
    EXPECT_NEAR(ToDb(Peak(lc.Run({Tone(-20)})[0])), -12, 0.001);
}

TEST(Lc, AJumpOfMoreThan4DbSpeedsTheAttackUp) {
    // Settled on a tone, then one block louder by `jump`. The estimate takes the attack's step, whose time of
    // (70 - 10) * 33 ms in the fastest preset is divided by 1 + (jump - 4)^2 for a jump above 4 dB.
    const Signal quiet = Tone(-20.9);
    for (const double jump : {3.5, 7.0}) {
        Leveller lc(1);
        lc.Settle({quiet}, 30);
        Signal loud = Tone(-20.9 + jump);
        loud.resize(kOrvixLcBlock);
        const float before = lc.stage->lastGainDb;
        lc.Run({loud});

        const double attackMs = (70 - 10) * 33 / (1 + std::pow(std::max(jump - 4, 0.0), 2));
        const double expected = -jump * (1 - std::exp(-kOrvixLcBlock / (48 * attackMs)));
        // The K-weighting still rings with the quieter tone and takes up to 0.015 dB off the loud block, which moves
        // the step by up to 1 %. A margin of 3 dB or 5 dB would move it by 25 % or more.
        EXPECT_NEAR((lc.stage->lastGainDb - before) / expected, 1, 0.02) << jump;
    }
}

TEST(Lc, EachPresetSetsItsAttackAndReleaseTimes) {
    // Settled on a tone, then one block 3.5 dB louder or 6 dB quieter: within the 4 dB margin, so neither follower is
    // sped up. The attack follower takes (attack - 10) * 33 ms, the release follower twice the release parameter.
    const struct {
        uint32_t preset;
        double attackMs;
        double releaseMs;
    } presets[] = {{0, (110 - 10) * 33, 2 * 6000}, {1, (90 - 10) * 33, 2 * 4000}, {2, (70 - 10) * 33, 2 * 2000}};
    const Signal quiet = Tone(-20.9);
    for (const auto& preset : presets) {
        for (const double jump : {3.5, -6.0}) {
            Leveller lc(1);
            ASSERT_EQ(orvixLcSetPreset(lc.stage, preset.preset), kOrvixOk);
            lc.Settle({quiet}, 5);
            Signal next = Tone(-20.9 + jump);
            next.resize(kOrvixLcBlock);
            float& follower = jump > 0 ? lc.stage->attackEstimate : lc.stage->releaseEstimate;
            const float before = follower;
            lc.Run({next});
            const double ms = jump > 0 ? preset.attackMs : preset.releaseMs;
            const double expected = jump * (1 - std::exp(-kOrvixLcBlock / (48 * ms)));
            // As in the test above, the K-weighting's ringing moves the step by up to 1 %.
            EXPECT_NEAR((follower - before) / expected, 1, 0.02) << preset.preset << ", " << jump;
        }
    }
}

TEST(Lc, AJumpCountsFromTheEstimateNotFromTheFollowers) {
    // With the target at -10 the estimate may not fall below -40, while the attack follower settles on a tone near -46.
    // A block 7 dB louder is then 3 dB beyond the margin of the follower, and below the estimate: the attack keeps its
    // time of (70 - 10) * 33 ms, where counting from the follower would divide it by 10.
    constexpr double kJump = 7;
    Leveller lc(1);
    orvixLcSetTarget(lc.stage, -10);
    lc.Settle({Tone(-43)}, 30);
    ASSERT_EQ(lc.stage->estimate, -40);
    Signal loud = Tone(-43 + kJump);
    loud.resize(kOrvixLcBlock);
    const float before = lc.stage->attackEstimate;
    lc.Run({loud});
    const double expected = kJump * (1 - std::exp(-kOrvixLcBlock / (48 * (70 - 10) * 33.0)));
    EXPECT_NEAR((lc.stage->attackEstimate - before) / expected, 1, 0.02);  // As in the test above.
}

TEST(Lc, FloorFallsSlowlyFor3SecondsThenFaster) {
    // Silence measures -70. For (fs * 3) / 256 blocks after the loudness falls below the floor, the floor approaches
    // it with a time constant of 40 s, and with one of 4 s from then on.
    for (const uint32_t rate : {32000, 44100, 48000}) {
        Leveller lc(1);
        orvixLcSetRate(lc.stage, rate);
        lc.Settle({Tone(-20)}, 5);
        Signal louder = Tone(-14);  // Above the floor, which starts the hold afresh.
        louder.resize(kOrvixLcBlock);
        lc.Run({louder});
        const double start = lc.stage->adaptiveFloor + 70;
        const uint32_t heldBlocks = rate * 3 / kOrvixLcBlock;
        const double blockSeconds = kOrvixLcBlock / static_cast<double>(rate);

        const Signal silence(kOrvixLcBlock);
        const auto remaining = [&] { return (lc.stage->adaptiveFloor + 70) / start; };
        for (uint32_t block = 0; block < heldBlocks; ++block) {
            lc.Run({silence});
        }
        // Single-precision steps on a floor near -20 add up to about 1e-4 of the way; one block held too long or too
        // short changes the second figure by 1.2e-3 or more.
        const double held = std::exp(-1.0 * heldBlocks * blockSeconds / 40);
        EXPECT_NEAR(remaining(), held, 5e-4) << rate;
        for (int block = 0; block < 200; ++block) {
            lc.Run({silence});
        }
        EXPECT_NEAR(remaining(), held * std::exp(-200 * blockSeconds / 4), 5e-4) << rate;
    }
}

TEST(Lc, OutputLimiterRecoversHalfItsRangeInASecond) {
    // A block at 0.4 takes the limiter's gain to 0.1 / 0.4; the quiet signal after it is below the threshold, and the
    // gain climbs by 500 / (fs * 1000 ms) a sample. The loudness gain is held at 1 to show the limiter alone.
    for (const uint32_t rate : {32000, 44100, 48000}) {
        Leveller lc(1);
        orvixLcSetRate(lc.stage, rate);
        orvixLcSetLimiterEnable(lc.stage, 1);
        orvixLcSetLimiterThreshold(lc.stage, -20);
        lc.stage->strength = 0.0F;
        Signal in(kOrvixLcBlock);
        in.resize(2 * kOrvixLcBlock, 0.4F);
        in.resize(3 * kOrvixLcBlock + 80000, 0.02F);
        const Signal out = lc.Run({in})[0];

        const double step = 500.0 / (rate * 1000.0);
        for (const size_t after : {12000, 24000, 36000, 79000}) {
            // Each of the float additions rounds by at most half a step of 6e-8, under 1e-3 in all; a release time
            // 1 % off moves the gain by more at the first three points.
            EXPECT_NEAR(out[3 * kOrvixLcBlock + after - 1] / 0.02, std::min(1.0, 0.25 + after * step), 1e-3)
                << rate << ", " << after;
        }
    }
}

TEST(Lc, CompensationTiltsBothEndsAgainstTheGain) {
    // At the full amount the shelves give back 0.3 dB per dB of gain, up to 6 dB.
    for (const auto& [target, shelfDb] : {std::pair{-40, 4.8}, {0, -6.0}}) {
        for (const double hz : {93.75, 18000.0}) {
            Leveller lc(1);
            orvixLcSetTarget(lc.stage, target);
            orvixLcSetEqAmount(lc.stage, 32767);
            const Signal out = lc.Run({Tone(-70, hz)})[0];  // Below the gate, so the estimate stays at -24.
            EXPECT_NEAR(ToDb(AmplitudeAt(Samples(out).last(4096), hz, kDynamicsRate)), -70 + target + 24 + shelfDb,
                        0.1);
        }
    }
}

TEST(Lc, RefusesWhatIsOutOfRange) {
    Leveller lc;
    ExpectParamRanges(lc.stage, orvixLcSetParam, orvixLcGetParam,
                      {{0x10016350, 0, 1, -239000}, {0x10016351, -40, 0, -238998}, {0x10016352, 0, 2, -238997}});
    const OrvixLcSettings settings = {0, -30, 3};
    EXPECT_EQ(orvixLcSetParam(lc.stage, kOrvixParamLcAll, &settings), kOrvixErrLcPreset);
    EXPECT_EQ(lc.stage->targetLoudness, -30);
    EXPECT_EQ(orvixLcSetParam(lc.stage, kOrvixParamLcAll + 1, &settings), kOrvixWarnUnknownParam);
    EXPECT_EQ(orvixLcSetLayout(lc.stage, 5), kOrvixErrRange);
    EXPECT_EQ(orvixLcSetRate(lc.stage, 96000), kOrvixErrRange);
    EXPECT_EQ(orvixLcSetRate(nullptr, 48000), kOrvixErrNoMemory);
    float scratch = 0;
    EXPECT_EQ(orvixLcProcess(lc.stage, nullptr, nullptr, 3, 256, &scratch), kOrvixErrRange);
    EXPECT_EQ(orvixLcProcess(lc.stage, nullptr, nullptr, 2, 512, &scratch), kOrvixErrRange);

    const uint32_t channels = 2;
    OrvixLc* other = nullptr;
    BlockSource heap{.limit = 2};
    const OrvixAllocator allocator = {BlockSource::Allocate, nullptr, &heap};
    EXPECT_EQ(orvixLcCreate(&other, nullptr, &allocator, &channels), kOrvixErrNoMemory);
    EXPECT_EQ(orvixLcCreate(&other, nullptr, nullptr, &channels), kOrvixErrNoMemory);
    EXPECT_EQ(other, nullptr);
}

}  // namespace
}  // namespace test
