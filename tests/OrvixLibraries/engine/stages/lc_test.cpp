#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <tuple>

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
    // Without a layout of its own, the stage takes that of its channel count.
    const auto estimateWith = [](uint32_t layout, size_t channel, bool setLayout = true) {
        Leveller lc(8);
        if (setLayout) {
            orvixLcSetLayout(lc.stage, layout);
        }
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
    EXPECT_NEAR(estimateWith(6, 4, false) - front, 1.5, 0.01);
    EXPECT_EQ(estimateWith(6, 5, false), kOrvixLcSilence);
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
    // Jumps that take the block well beyond the margin, and less than 1 dB beyond it.
    for (const auto& [db, atLeast, atMost] : {std::tuple{-9.0, 2.0, 20.0}, {-15.2, 0.5, 1.0}}) {
        Leveller lc(1);
        lc.Settle({Tone(-21)}, 1);
        Signal jump = Tone(db);
        jump.resize(2 * kOrvixLcBlock);  // The gain for the first loud block is reached at the end of the second.
        const Signal out = lc.Run({jump})[0];
        const double excessDb = db + lc.stage->lastGainDb - (-21 + 5);
        ASSERT_GT(excessDb, atLeast);
        ASSERT_LT(excessDb, atMost);
        EXPECT_NEAR(ToDb(out.back() / jump[kOrvixLcBlock - 1]), lc.stage->lastGainDb - excessDb / 2, 0.15) << db;
    }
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

    // With look-ahead a jump of more than 2 dB beyond the margin divides by 1 + 2 d instead, and the attack and the
    // release take 10 ms more. The release is divided by 1 + d^2 or 1 + 2 d too.
    for (const uint32_t lookAhead : {0U, 1U}) {
        Leveller lc(1);
        orvixLcSetLookAhead(lc.stage, lookAhead);
        lc.Settle({quiet}, 30);
        Signal loud = Tone(-20.9 + 7);
        loud.resize(kOrvixLcBlock);
        const float attackBefore = lc.stage->attackEstimate;
        const float releaseBefore = lc.stage->releaseEstimate;
        lc.Run({loud});
        const double speedUp = lookAhead != 0 ? 1 + 2 * 3 : 1 + 3 * 3;
        const double extraMs = lookAhead != 0 ? 10 : 0;
        const auto step = [](double ms) { return 7 * (1 - std::exp(-kOrvixLcBlock / (48 * ms))); };
        EXPECT_NEAR((lc.stage->attackEstimate - attackBefore) / step((70 - 10) * 33 / speedUp + extraMs), 1, 0.02)
            << lookAhead;
        EXPECT_NEAR((lc.stage->releaseEstimate - releaseBefore) / step(2 * 2000 / speedUp + extraMs), 1, 0.02)
            << lookAhead;
    }
}

TEST(Lc, ABlockFarAboveTheFloorSpeedsTheAttackToo) {
    // Below the gate the estimate stays at -24 while the floor rises to the block's loudness, near -60. A block at
    // -45 is below the estimate, so only its 15 dB above the floor count: 7 dB beyond the margin of 8 divide the
    // attack's time by 1 + 7^2.
    Leveller lc(1);
    lc.Settle({Tone(-56.9)}, 2);
    ASSERT_NEAR(lc.stage->adaptiveFloor, -60, 0.1);
    ASSERT_EQ(lc.stage->estimate, -24);
    Signal block = Tone(-41.9);
    block.resize(kOrvixLcBlock);
    const float before = lc.stage->attackEstimate;
    lc.Run({block});
    const double expected = -21 * (1 - std::exp(-kOrvixLcBlock / (48 * (70 - 10) * 33 / 50.0)));
    EXPECT_NEAR((lc.stage->attackEstimate - before) / expected, 1, 0.03);
}

TEST(Lc, StartsFromItsInitialValues) {
    for (const auto& [count, size, scratch] :
         {std::tuple{1U, 10280U, 2048U}, {2U, 19616U, 3072U}, {8U, 75632U, 9216U}}) {
        EXPECT_EQ(orvixLcGetSize(&count), size) << count;
        EXPECT_EQ(orvixLcGetScratchSize(&count), scratch) << count;
    }
    EXPECT_EQ(orvixLcGetSize(nullptr), 0U);
    const uint32_t channels = 1;
    CallerBlock block(orvixLcGetSize(&channels));
    OrvixLc* lc = nullptr;
    ASSERT_EQ(orvixLcCreate(&lc, block.Get(), nullptr, &channels), kOrvixOk);
    EXPECT_EQ(lc->sampleRate, 44100U);
    const std::array<int32_t, 14> words = {lc->enable,      lc->targetLoudness,  lc->maxLevel,      lc->maxBoost,
                                           lc->cutDeadBand, lc->boostDeadBand,   lc->presetRank,    lc->gateLevel,
                                           lc->attackParam, lc->releaseParam,    lc->protectMargin, lc->protectRaw,
                                           lc->eqAmountRaw, lc->limiterThreshold};
    EXPECT_EQ(words, (std::array{1, -24, 32767, 30, 0, 0, 5, -50, 70, 1500, 4, 16384, 0, -2}));
    const std::array<uint32_t, 4> switches = {lc->limiterEnable, lc->meterEnable, lc->lookAhead, lc->lookAheadMirror};
    EXPECT_EQ(switches, (std::array{1U, 1U, 1U, 1U}));
    const std::array<float, 9> values = {lc->strength,      lc->protectRatio,    lc->hysteresis,
                                         lc->adaptiveFloor, lc->releaseEstimate, lc->attackEstimate,
                                         lc->estimate,      lc->currentGain,     lc->calibration};
    EXPECT_EQ(values, (std::array{1.0F, 16384 / 32767.0F, 0.5F, -70.0F, -24.0F, -24.0F, -24.0F, 0.0F, 0.0F}));
    EXPECT_EQ(lc->loudnessHistory, (std::array<float, 9>{-24, -24, -24, -24, -24, -24, -24, -24, -24}));
    // Every channel's limiter at the calibration less 2 dB, releasing half its range in a second.
    EXPECT_FLOAT_EQ(lc->limiterState[0].threshold, std::pow(10.0F, -2.0F / 20));
    EXPECT_FLOAT_EQ(lc->limiterState[0].releaseStep, 500.0F / (44100 * 1000.0F));
    EXPECT_EQ(lc->limiterState[0].gain, 1.0F);
}

TEST(Lc, EachPresetSetsItsWholeRow) {
    const struct {
        int32_t rank;
        float hysteresis;
        int32_t attack;
        int32_t release;
        int32_t protectRaw;
        float protectRatio;
    } rows[] = {{10, 1.0F, 110, 6000, 8192, 0.25000763F},
                {5, 0.5F, 90, 4000, 12451, 0.37998596F},
                {0, 0.0F, 70, 2000, 16384, 0.50001526F}};
    Leveller lc(1);
    for (uint32_t preset = 0; preset < std::size(rows); ++preset) {
        lc.stage->cutDeadBand = lc.stage->boostDeadBand = 3;
        lc.stage->maxBoost = lc.stage->gateLevel = lc.stage->maxLevel = 0;
        lc.stage->strength = 0.5F;
        ASSERT_EQ(orvixLcSetPreset(lc.stage, preset), kOrvixOk);
        const auto& row = rows[preset];
        EXPECT_EQ(lc.stage->preset, preset);
        EXPECT_EQ(lc.stage->presetRank, row.rank);
        EXPECT_EQ(lc.stage->hysteresis, row.hysteresis);
        EXPECT_EQ(lc.stage->attackParam, row.attack);
        EXPECT_EQ(lc.stage->releaseParam, row.release);
        EXPECT_EQ(lc.stage->protectRaw, row.protectRaw);
        EXPECT_FLOAT_EQ(lc.stage->protectRatio, row.protectRatio);
        const std::array<int32_t, 6> common = {lc.stage->protectMargin, lc.stage->cutDeadBand, lc.stage->boostDeadBand,
                                               lc.stage->maxBoost,      lc.stage->gateLevel,   lc.stage->maxLevel};
        EXPECT_EQ(common, (std::array{5, 0, 0, 30, -50, 32767})) << preset;
        EXPECT_EQ(lc.stage->strength, 1.0F);
    }
}

TEST(Lc, EachRateTakesItsWeightingFiltersAndShelfCorners) {
    using Coeffs = std::array<float, 5>;  // a1, a2, b0, b1, b2.
    const struct {
        uint32_t rate;
        float tanLow;
        float tanHigh;
        std::array<Coeffs, 3> sets;  ///< Both weighting stages, then the third.
    } rates[] = {
        {32000,
         0.049126852F,
         0.41421357F,
         {{{-1.53887641F, 0.626846135F, 1.51121187F, -2.46468115F, 1.04143906F},
           {-1.98508F, 0.985135674F, 0.997511744F, -1.99502349F, 0.997511744F},
           {-1.67605412F, 0.679643035F, 1.47993135F, -2.64919734F, 1.1692661F}}}},
        {44100,
         0.035634037F,
         0.29292318F,
         {{{-1.6635282F, 0.712496161F, 1.53087449F, -2.65083504F, 1.16892862F},
           {-1.98916268F, 0.989192009F, 0.999556661F, -1.99911332F, 0.999556661F},
           {-1.75362551F, 0.755612433F, 1.50828695F, -2.77954054F, 1.27125359F}}}},
        {48000,
         0.03273661F,
         0.2679492F,
         {{{-1.69065928F, 0.732480764F, 1.5351249F, -2.69169617F, 1.19839287F},
           {-1.99004745F, 0.99007225F, 1.0F, -2.0F, 1.0F},
           {-1.77131832F, 0.77301389F, 1.51455545F, -2.80894923F, 1.29439366F}}}},
    };
    Leveller lc(2);
    for (const auto& rate : rates) {
        ASSERT_EQ(orvixLcSetRate(lc.stage, rate.rate), kOrvixOk);
        EXPECT_EQ(lc.stage->tanLow, rate.tanLow);
        EXPECT_EQ(lc.stage->tanHigh, rate.tanHigh);
        for (uint32_t c = 0; c < 2; ++c) {
            const OrvixLcChannel& channel = *lc.stage->channel[c];
            const OrvixBiquadDf1* filters[] = {&channel.kWeighting[0], &channel.kWeighting[1], &channel.spare};
            for (size_t k = 0; k < std::size(filters); ++k) {
                Coeffs bound;
                std::copy_n(filters[k]->coeffs, bound.size(), bound.begin());
                EXPECT_EQ(bound, rate.sets[k]) << rate.rate << ", channel " << c << ", set " << k;
            }
        }
    }
}

TEST(Lc, SilenceAndTheQuietestBlocksMeasureFromTheirCalibration) {
    // A tone near 1 kHz measures its mean square; from 1e-10 down a block counts as -100.691 before calibration.
    Leveller lc(1);
    orvixLcSetCalibration(lc.stage, -48164);
    const auto measure = [&](const Signal& in) {
        lc.Run({in});
        return lc.stage->loudnessHistory[0];
    };
    EXPECT_NEAR(measure(Tone(-87)), -90 + 48.164, 0.15);  // A mean square of 1e-9.
    EXPECT_FLOAT_EQ(measure(Signal(6144)), -100.691F + 48.164F);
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
        const double below = lc.stage->adaptiveFloor;
        lc.Run({louder});
        // Rising, it takes a time constant of 48 ms.
        const double rise = 1 - std::exp(-1.0 * kOrvixLcBlock / (rate * 0.048));
        EXPECT_NEAR(lc.stage->adaptiveFloor, below + (lc.stage->loudnessHistory[0] - below) * rise, 1e-3) << rate;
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
    // gain climbs by 500 / (fs * 1000 ms) a sample. The loudness gain is held at 1 to show the limiter alone. Each
    // channel has a limiter of its own: the other one, which stays quiet, is left as it is.
    for (const uint32_t rate : {32000, 44100, 48000}) {
        Leveller lc(2);
        orvixLcSetRate(lc.stage, rate);
        orvixLcSetLimiterEnable(lc.stage, 1);
        orvixLcSetLimiterThreshold(lc.stage, -20);
        lc.stage->strength = 0.0F;
        Signal in(kOrvixLcBlock);
        in.resize(2 * kOrvixLcBlock, 0.4F);
        in.resize(3 * kOrvixLcBlock + 80000, 0.02F);
        const Signal steady(in.size(), 0.02F);
        const std::vector<Signal> outs = lc.Run({steady, in});
        const Signal& out = outs[1];
        EXPECT_EQ(Peak(outs[0]), 0.02F) << rate;
        EXPECT_EQ(*std::min_element(outs[0].begin() + kOrvixLcBlock, outs[0].end()), 0.02F) << rate;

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
    // At the full amount the shelves give back 0.3 dB per dB of gain, up to 6 dB: to a bass tone on the left and to
    // a treble tone on the right, each channel through shelves of its own.
    const std::array<double, 2> tones = {93.75, 18000.0};
    for (const auto& [target, shelfDb] : {std::pair{-40, 4.8}, {0, -6.0}}) {
        Leveller lc(2);
        orvixLcSetTarget(lc.stage, target);
        orvixLcSetEqAmount(lc.stage, 32767);
        // Below the gate, so the estimate stays at -24.
        const std::vector<Signal> outs = lc.Run({Tone(-70, tones[0]), Tone(-70, tones[1])});
        for (size_t c = 0; c < tones.size(); ++c) {
            EXPECT_NEAR(ToDb(AmplitudeAt(Samples(outs[c]).last(4096), tones[c], kDynamicsRate)),
                        -70 + target + 24 + shelfDb, 0.1)
                << target << ", " << tones[c];
        }
        Leveller same(2);
        orvixLcSetTarget(same.stage, target);
        orvixLcSetEqAmount(same.stage, 32767);
        const std::vector<Signal> alike = same.Run({Tone(-70, tones[0]), Tone(-70, tones[0])});
        EXPECT_EQ(alike[0], alike[1]) << target;
    }
}

TEST(Lc, RefusesWhatIsOutOfRange) {
    Leveller lc;
    ExpectParamRanges(lc.stage, orvixLcSetParam, orvixLcGetParam,
                      {{0x10016350, 0, 1, -239000}, {0x10016351, -40, 0, -238998}, {0x10016352, 0, 2, -238997}});
    // The whole record holds enable, loudness and preset, and applies them in that order.
    const std::array<int32_t, 3> settings = {0, -30, 3};
    EXPECT_EQ(orvixLcSetParam(lc.stage, 0x10016353, settings.data()), -238997);
    std::array<int32_t, 3> read{};
    EXPECT_EQ(orvixLcGetParam(lc.stage, 0x10016353, read.data()), kOrvixOk);
    EXPECT_EQ(read, (std::array{0, -30, 2}));
    for (const OrvixParamId foreign : {0x1001634FU, 0x10016354U}) {
        EXPECT_EQ(orvixLcSetParam(lc.stage, foreign, settings.data()), 10003);
    }
    EXPECT_EQ(orvixLcSetParam(nullptr, 0x10016350, settings.data()), -10006);
    EXPECT_EQ(orvixLcGetParam(lc.stage, 0x10016350, nullptr), -10006);
    EXPECT_EQ(orvixLcSetLayout(lc.stage, 5), -10012);
    EXPECT_EQ(orvixLcSetLimiterThreshold(lc.stage, -21), -10012);
    EXPECT_EQ(orvixLcSetLimiterThreshold(lc.stage, 1), -10012);
    EXPECT_EQ(orvixLcSetLimiterThreshold(lc.stage, -20), kOrvixOk);
    EXPECT_EQ(lc.stage->limiterThreshold, -20);
    EXPECT_EQ(orvixLcSetRate(lc.stage, 96000), -10012);
    EXPECT_EQ(orvixLcSetRate(nullptr, 48000), -10004);
    float scratch = 0;
    EXPECT_EQ(orvixLcProcess(lc.stage, nullptr, nullptr, 3, 256, &scratch), -10012);
    EXPECT_EQ(orvixLcProcess(lc.stage, nullptr, nullptr, 2, 512, &scratch), -10012);

    const uint32_t channels = 2;
    OrvixLc* other = nullptr;
    BlockSource heap{.limit = 2};
    const OrvixAllocator allocator = {BlockSource::Allocate, nullptr, &heap};
    EXPECT_EQ(orvixLcCreate(&other, nullptr, &allocator, &channels), -10004);
    EXPECT_EQ(orvixLcCreate(&other, nullptr, nullptr, &channels), -10004);
    EXPECT_EQ(other, nullptr);
}

}  // namespace
}  // namespace test
