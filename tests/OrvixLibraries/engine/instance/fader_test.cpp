/*
 * Steps a fader through its cycle block by block and checks the order of its phases, the ramp's
 * shape in decibels and what a refused call leaves behind. A wrapper feeds blocks of ones, so the
 * samples that come back are the gains themselves. It notes the phase before a block is applied,
 * which makes a whole cycle comparable as a short string.
 */
#include "engine/instance/fader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/signals.h"

namespace {

constexpr int32_t kFrames = 256;

struct Fader {
    Fader(int32_t out, int32_t hold, int32_t in, OrvixFaderMode mode) {
        orvixFaderInit(&state);
        orvixFaderSetFadeOut(&state, out, kFrames);
        orvixFaderSetHold(&state, hold);
        orvixFaderSetFadeIn(&state, in, kFrames);
        // The mode goes last, so that the cycle starts with the lengths already in place.
        orvixFaderSetMode(&state, mode);
    }

    /// Runs blocks of ones. The trace has each block's phase, and a star where the mute point was taken.
    std::string Run(int blocks) {
        std::string trace;
        for (int k = 0; k < blocks; ++k) {
            uint32_t phase = 0;
            orvixFaderGetPhase(&state, &phase);
            trace += std::to_string(phase);
            trace += orvixFaderTakeMutePoint(&state) ? "*" : "";
            // A second take in the same block must get nothing.
            trace += orvixFaderTakeMutePoint(&state) ? "again" : "";
            gains.resize(gains.size() + kFrames, 1.0F);
            // Taken after the resize, which may move the samples.
            float* block = &gains[gains.size() - kFrames];
            EXPECT_EQ(orvixFaderApply(&state, &block, 1, kFrames), kOrvixOk);
        }
        return trace;
    }

    OrvixFader state;
    test::Signal gains;
};

TEST(Fader, WalksItsPhasesAndPassesTheMutePointOnce) {
    // In 65432*10 the fade-out gives 6 and 5, the hold 4 and 3, and the fade-in 2 and 1, with the
    // mute point at its first block. A full cycle with lengths of zero still spends one block in
    // phase 2, so the mute point is not lost. A fade-out alone rests in 3.
    const struct {
        int32_t out, hold, in;
        OrvixFaderMode mode;
        const char* trace;
    } cases[] = {
        {2, 2, 2, kOrvixFaderOutAndIn, "65432*10"}, {2, 0, 2, kOrvixFaderOutAndIn, "652*1000"},
        {2, 0, 0, kOrvixFaderOutAndIn, "652*0000"}, {0, 2, 1, kOrvixFaderOutAndIn, "432*0000"},
        {0, 0, 2, kOrvixFaderOutAndIn, "2*100000"}, {0, 0, 0, kOrvixFaderOutAndIn, "2*000000"},
        {2, 2, 3, kOrvixFaderInOnly, "2110000"},    {2, 2, 2, kOrvixFaderOutOnly, "6533333"},
        {0, 0, 0, kOrvixFaderOutOnly, "3333333"},   {2, 2, 2, kOrvixFaderOff, "0000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Fader(c.out, c.hold, c.in, c.mode).Run(7), c.trace);
    }
}

TEST(Fader, RampsStraightInDecibelsToTheFloorAndBack) {
    Fader fader(2, 1, 4, kOrvixFaderOutAndIn);
    // Blocks 0 and 1 fade out, 2 holds, 3 to 6 fade in and 7 passes untouched, so the halfway -60
    // dB falls at the start of blocks 1 and 5.
    fader.Run(8);
    const auto dbAfter = [&](int blocks) { return test::ToDb(fader.gains[blocks * kFrames]); };
    EXPECT_NEAR(dbAfter(0), 0, 0.5);  // One sample is 0.23 dB on the way down, and half that on the way up.
    EXPECT_NEAR(fader.gains[0], std::pow(10.0, -2 * 6.0 / (2 * kFrames)), 1e-6);  // The step, squared.
    EXPECT_NEAR(dbAfter(1), -60, 0.5);
    EXPECT_NEAR(dbAfter(2), -120, 0.001);
    EXPECT_NEAR(dbAfter(3), -120, 0.001);
    EXPECT_NEAR(dbAfter(5), -60, 0.01);
    EXPECT_NEAR(test::ToDb(fader.gains[7 * kFrames - 1]), 0, 0.13);
    EXPECT_EQ(dbAfter(7), 0);
}

TEST(Fader, KeepsItsPlaceWhenTheFadeInChangesWhileMuted) {
    for (const auto& [blocks, trace] : {std::pair{4, "332*1110"}, {0, "332*0000"}}) {
        Fader fader(1, 3, 2, kOrvixFaderOutAndIn);
        // The fade-out block and the first of three hold blocks have passed. The new length then
        // shows just in the fade-in, as 2*111 for four blocks and 2* for none.
        ASSERT_EQ(fader.Run(2), "64");
        orvixFaderSetFadeIn(&fader.state, blocks, kFrames);
        EXPECT_EQ(fader.Run(7), trace);
    }
}

TEST(Fader, RefusalsLeaveTheCycleAlone) {
    Fader fader(1, 0, 1, kOrvixFaderOutAndIn);
    float sample = 1.0F;
    float* channel = &sample;
    EXPECT_EQ(orvixFaderApply(&fader.state, &channel, 1, 1), kOrvixErrArgument);
    EXPECT_EQ(orvixFaderSetMode(&fader.state, 4), kOrvixErrArgument);
    EXPECT_EQ(orvixFaderSetFadeIn(&fader.state, -1, kFrames), kOrvixErrArgument);
    EXPECT_EQ(sample, 1.0F);
    // The cycle still starts at its first phase, so the refused calls used up no block.
    EXPECT_EQ(fader.Run(3), "62*0");

    // Each fade has its own block size, and a fade-in takes blocks of its own size only.
    Fader longerIn(1, 0, 1, kOrvixFaderOutAndIn);
    orvixFaderSetFadeIn(&longerIn.state, 1, 2 * kFrames);
    EXPECT_EQ(longerIn.Run(1), "6");
    test::Signal block(2 * kFrames, 1.0F);
    float* samples = block.data();
    EXPECT_EQ(orvixFaderApply(&longerIn.state, &samples, 1, kFrames), -10006);
    EXPECT_EQ(orvixFaderApply(&longerIn.state, &samples, 1, 2 * kFrames), 0);
    uint32_t phase = 9;
    orvixFaderGetPhase(&longerIn.state, &phase);
    EXPECT_EQ(phase, 0U);
}

}  // namespace
