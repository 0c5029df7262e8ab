#include "OrvixLibraries/engine/instance/test_engine.h"

namespace test {
namespace {

constexpr int16_t kHalfQ15 = 16384;

TEST(Gate, HoldDefersTuningChangesAndNothingElse) {
    Engine engine;
    engine.Set(kOrvixParamHoldState, 1);
    engine.Set(kOrvixParamMasterVolume, 1234);
    engine.Set(kOrvixParamBalance, -3);
    engine.Set(kOrvixParamGeqRightBand0, int16_t{5000});
    engine.Set(kOrvixParamSampleRate, 44100);
    EXPECT_EQ(engine.Get(kOrvixParamSampleRate), 44100U);
    EXPECT_EQ(engine.Get(kOrvixParamMasterVolume), kOrvixUnityQ23);
    EXPECT_EQ(engine.Get<OrvixTuning>(kOrvixParamStoredTuning).settings.masterVolume, 1234U);

    engine.Set(kOrvixParamHoldState, 0);
    EXPECT_EQ(engine.Get(kOrvixParamMasterVolume), 1234U);
    EXPECT_EQ(engine.Get<int32_t>(kOrvixParamBalance), -3);
    EXPECT_EQ(engine.Get<int16_t>(kOrvixParamGeqRightBand0), 5000);
    EXPECT_EQ(engine.Get<int16_t>(kOrvixParamGeqBand0), kOrvixGeqBandUnity);

    engine.Set(kOrvixParamHoldState, 1);
    engine.Set(kOrvixParamGeqBandType, 1);
    engine.Set(kOrvixParamGeq5RightBand0, int16_t{6000});
    engine.Set(kOrvixParamDefaults, 0);  // They end the hold, and so what is stored outranks them.
    EXPECT_EQ(engine.Get<int16_t>(kOrvixParamGeq5RightBand0), 6000);
}

// Neither id waits for a hold, and so a hold that ends must not take them back: it applies what is stored.
TEST(Gate, ValuesSetAtOnceOutlastAFadedChange) {
    constexpr uint32_t kVolume = 0x100000;
    OrvixStageBlocks blocks{};
    blocks.aeq = AeqGainRecord(0.5);
    Engine engine;
    engine.MakeLinear();
    engine.Set(kOrvixParamAeqEnable, 1);
    engine.Set(kOrvixParamFadeOnChange, 1);
    engine.Set(kOrvixParamMasterVolumeImmediate, kVolume);
    engine.Set(kOrvixParamStageBlocks, blocks);
    EXPECT_TRUE(SameBytes(engine.Get<OrvixStageBlocks>(kOrvixParamStageBlocks), blocks));

    engine.Set(kOrvixParamAeqRightDelay, 5);  // Fades out, holds, applies the stored tuning and fades in.
    engine.ProcessOnAll(Signal(8 * kBlock));
    EXPECT_EQ(engine.Get(kOrvixParamFader), kOrvixPhaseIdle);
    EXPECT_EQ(engine.Get(kOrvixParamAeqRightDelay), 5U);
    EXPECT_EQ(engine.Get(kOrvixParamMasterVolume), kVolume);
    EXPECT_TRUE(SameBytes(engine.Get<OrvixStageBlocks>(kOrvixParamStageBlocks), blocks));
    // The volume's 0x100000 / 0x7FFFFF and the active EQ's half, within what a 1000 Hz tone is measured to.
    EXPECT_NEAR(engine.GainDb(1000), ToDb(static_cast<double>(kVolume) / kOrvixUnityQ23) + ToDb(0.5), 0.01);
}

TEST(Gate, FadedChangeHasNoClick) {
    // 93.75 Hz fits a block exactly, and its crest leaves the limiter's delay line when a change takes effect.
    Signal tone = Sine(93.75, 48000, 13 * kBlock, 0.5);
    tone.erase(tone.begin(), tone.begin() + 128);
    tone.resize(12 * kBlock);
    const auto stepAcrossChange = [&](uint32_t fade) {
        Engine engine;
        engine.MakeLinear();
        engine.Set(kOrvixParamFadeOnChange, fade);
        Signal out = engine.ProcessOnAll(tone)[0];
        engine.Set(kOrvixParamAeqBypassGain, kHalfQ15);
        const Signal after = engine.ProcessOnAll(tone)[0];
        EXPECT_NEAR(Peak(Samples(after).last(kBlock)), 0.25, 0.001);
        out.insert(out.end(), after.begin(), after.end());
        return MaxStep(Samples(out).subspan(kBlock));
    };
    EXPECT_GT(stepAcrossChange(0), 0.2);
    EXPECT_LT(stepAcrossChange(1), MaxStep(tone) + 0.5 * 0.0034);  // The tone's own slope, and the fade's.
}

TEST(Gate, ChangesDuringTheFadeOutWaitForTheMutePoint) {
    Engine engine;
    engine.Set(kOrvixParamFadeOnChange, 1);
    engine.Set(kOrvixParamHpfEnable, 1);
    engine.ProcessOnAll(Signal(3 * kBlock));
    EXPECT_EQ(engine.TrySet(kOrvixParamDeEnable, 1), kOrvixWarnFaderBusy);
    for (const OrvixParamId id : {kOrvixParamHoldState, kOrvixParamFadeInBlocks, kOrvixParamHoldBlocks}) {
        EXPECT_EQ(engine.TrySet(id, 0), kOrvixWarnFaderBusy);
    }
    EXPECT_EQ(engine.Get(kOrvixParamHpfEnable), 0U);

    engine.ProcessOnAll(Signal(kBlock));
    EXPECT_EQ(engine.Get(kOrvixParamFader), kOrvixPhaseMutePoint);
    EXPECT_EQ(engine.Get(kOrvixParamHpfEnable), 1U);
    EXPECT_EQ(engine.Get(kOrvixParamDeEnable), 1U);
    EXPECT_EQ(engine.Get(kOrvixParamHoldState), 0U);
}

TEST(Gate, SecondChangeHasNoClickAtAnyPointOfTheCycle) {
    constexpr size_t kCycle = 7;
    for (size_t blocksBetween = 0; blocksBetween <= kCycle; ++blocksBetween) {
        SCOPED_TRACE(blocksBetween);
        Engine engine;
        engine.Set(kOrvixParamBypassFlags, kOrvixBypassNoLimiter);  // Ones come out as the gain itself.
        engine.Set(kOrvixParamFadeOutBlocks, 2);
        engine.Set(kOrvixParamHoldBlocks, 1);
        engine.Set(kOrvixParamFadeOnChange, 1);
        Signal out = {1.0F};
        const auto run = [&](size_t blocks) {
            const Signal part = engine.ProcessOnAll(Signal(blocks * kBlock, 1.0F))[0];
            out.insert(out.end(), part.begin(), part.end());
        };
        engine.Set(kOrvixParamBypassGain, -6021);
        if (blocksBetween > 0) {
            run(blocksBetween);
        }
        const uint32_t phase = engine.Get(kOrvixParamFader);
        const bool ramping = phase == kOrvixPhaseFadingOut || phase == kOrvixPhaseFadingIn;
        const size_t changedAt = out.size();
        EXPECT_EQ(engine.TrySet(kOrvixParamBypassGain, -12041), ramping ? kOrvixWarnFaderBusy : kOrvixOk);
        run(2 * kCycle);

        EXPECT_LT(MaxStep(out), 0.014);  // The fade-out starts with two steps of 0.67 %.
        EXPECT_LT(out[changedAt], 1.01 * out[changedAt - 1]);
        EXPECT_GT(out[changedAt], 0.98 * out[changedAt - 1] - 1e-6);
        EXPECT_NEAR(out.back(), 0.25, 1e-4);
        EXPECT_EQ(engine.Get(kOrvixParamFader), kOrvixPhaseIdle);
    }
}

TEST(Gate, ChangeDuringAFinalFadeOutArrivesOnceItIsMuted) {
    Engine engine;
    engine.Set(kOrvixParamFadeOnChange, 1);
    engine.Set(kOrvixParamFader, kOrvixFaderOutOnly);
    engine.Set(kOrvixParamHpfEnable, 1);
    engine.ProcessOnAll(Signal(3 * kBlock));
    EXPECT_EQ(engine.Get(kOrvixParamHpfEnable), 0U);
    engine.ProcessOnAll(Signal(kBlock));
    EXPECT_EQ(engine.Get(kOrvixParamHpfEnable), 1U);
    EXPECT_EQ(engine.Get(kOrvixParamFader), kOrvixPhaseMuted);
}

// While a ramp runs, the lengths and the start of a new cycle wait; once muted for good, the fade lengths may change,
// and the mode may go back to off.
TEST(Gate, FaderSettingsWaitForTheRampsToEnd) {
    Engine engine;
    engine.Set(kOrvixParamFader, kOrvixFaderOutOnly);
    engine.ProcessOnAll(Signal(kBlock));
    ASSERT_EQ(engine.Get(kOrvixParamFader), kOrvixPhaseFadingOut);
    for (const OrvixParamId id :
         {kOrvixParamFadeOutBlocks, kOrvixParamHoldBlocks, kOrvixParamFadeInBlocks, kOrvixParamFader}) {
        EXPECT_EQ(engine.TrySet(id, 1), kOrvixWarnFaderBusy) << std::hex << id;
    }
    engine.ProcessOnAll(Signal(3 * kBlock));
    ASSERT_EQ(engine.Get(kOrvixParamFader), kOrvixPhaseMuted);
    EXPECT_EQ(engine.TrySet(kOrvixParamFadeOutBlocks, 2), kOrvixOk);
    EXPECT_EQ(engine.TrySet(kOrvixParamFadeInBlocks, 3), kOrvixOk);
    EXPECT_EQ(engine.TrySet(kOrvixParamHoldBlocks, 1), kOrvixWarnFaderBusy);
    EXPECT_EQ(engine.TrySet(kOrvixParamFader, kOrvixFaderOutAndIn), kOrvixWarnFaderBusy);
    EXPECT_EQ(engine.Get(kOrvixParamFadeOutBlocks), 2U);
    EXPECT_EQ(engine.Get(kOrvixParamFadeInBlocks), 3U);
    engine.Set(kOrvixParamFader, kOrvixFaderOff);
    EXPECT_EQ(engine.Get(kOrvixParamFader), kOrvixPhaseIdle);
    EXPECT_EQ(engine.TrySet(kOrvixParamHoldBlocks, 1), kOrvixOk);
}

// Only a full cycle must wait for the fader to be idle: a fade-in alone brings back an output that a final fade-out has
// left silent, and a final fade-out may start while a fade-in runs.
TEST(Gate, FadeInAloneEndsTheSilenceOfAFinalFadeOut) {
    Engine engine;
    engine.Set(kOrvixParamBypassFlags, kOrvixBypassNoLimiter);  // Ones come out as the gain itself.
    engine.Set(kOrvixParamFader, 3);
    engine.ProcessOnAll(Signal(5 * kBlock, 1.0F));
    ASSERT_EQ(engine.Get(kOrvixParamFader), 3U);
    EXPECT_EQ(engine.TrySet(kOrvixParamFader, 1U), 101900);
    EXPECT_EQ(engine.TrySet(kOrvixParamFader, 2U), 0);
    engine.ProcessOnAll(Signal(kBlock, 1.0F));
    EXPECT_EQ(engine.Get(kOrvixParamFader), 1U);
    EXPECT_EQ(engine.TrySet(kOrvixParamFader, 1U), 101900);
    const Signal out = engine.ProcessOnAll(Signal(3 * kBlock, 1.0F))[0];
    EXPECT_NEAR(out.back(), 1.0, 0.01);
    EXPECT_EQ(engine.Get(kOrvixParamFader), 0U);

    engine.Set(kOrvixParamFader, 2U);
    engine.ProcessOnAll(Signal(2 * kBlock, 1.0F));
    EXPECT_EQ(engine.TrySet(kOrvixParamFader, 3U), 0);
    EXPECT_EQ(engine.Get(kOrvixParamFader), 6U);
}

TEST(Gate, ChangeArrivesWhateverTheFadeLengths) {
    for (uint32_t lengths = 0; lengths < 8; ++lengths) {
        Engine engine;
        engine.MakeLinear();
        engine.Set(kOrvixParamFadeOutBlocks, lengths & 1);
        engine.Set(kOrvixParamHoldBlocks, lengths >> 1 & 1);
        engine.Set(kOrvixParamFadeInBlocks, lengths >> 2);
        engine.Set(kOrvixParamFadeOnChange, 1);
        engine.Set(kOrvixParamAeqBypassGain, kHalfQ15);
        // A mute point that went on would reset the delay line in every block, and cost level.
        EXPECT_NEAR(engine.GainDb(1000), -6.02, 0.01) << lengths;
        EXPECT_EQ(engine.Get(kOrvixParamFader), kOrvixPhaseIdle);
    }
}

TEST(Gate, OutputLayoutThatChangesWithinACallUsesOnlyTheCallersBuffers) {
    Engine engine(48000, kOrvixMask51);
    engine.Set(kOrvixParamFadeOnChange, 1);
    engine.Set(kOrvixParamBypassFlags, kOrvixBypassNoDownmix | kOrvixBypassNoLimiter);
    EXPECT_EQ(engine.ProcessOnAll(Signal(9 * kBlock, 0.1F)).size(), 2U);
    EXPECT_EQ(engine.ProcessOnAll(Signal(kBlock, 0.1F)), Channels(6, Signal(kBlock, 0.1F)));
}

}  // namespace
}  // namespace test
