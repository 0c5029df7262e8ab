#include <xmmintrin.h>

#include <algorithm>
#include <cmath>

#include "OrvixLibraries/engine/instance/test_engine.h"

namespace test {
namespace {

/// Sends an interleaved stereo tone through in place and gives back its left channel, scaled to +-1.
template <typename Sample>
Signal RoundTrip(const Signal& tone, OrvixSampleFormat format, double fullScale) {
    std::vector<Sample> frames;
    for (const float x : tone) {
        frames.insert(frames.end(), {static_cast<Sample>(x * fullScale), Sample{}});
    }
    Engine engine;
    engine.Set(kOrvixParamBypassFlags, kOrvixBypassNoLimiter);
    void* const channels[] = {&frames[0], &frames[1]};
    EXPECT_EQ(orvixProcess(engine.instance, channels, 2, format, channels, 2, format, tone.size()), kOrvixOk);
    Signal left;
    for (size_t k = 0; k < frames.size(); k += 2) {
        left.push_back(static_cast<float>(frames[k] / fullScale));
        EXPECT_EQ(frames[k + 1], Sample{});
    }
    return left;
}

TEST(Process, PassesEverySampleFormat) {
    const Signal tone = Sine(1000, 48000, 2 * kBlock, 0.9);
    EXPECT_EQ(RoundTrip<float>(tone, kOrvixFormatFloat, 1), tone);
    EXPECT_LT(MaxDifference(RoundTrip<int32_t>(tone, kOrvixFormatInt32, 0x1p31), tone), 0x1p-23);
    EXPECT_LT(MaxDifference(RoundTrip<int32_t>(tone, kOrvixFormatInt24In32, 0x1p23), tone), 0x1p-23);
    EXPECT_LT(MaxDifference(RoundTrip<int32_t>(tone, kOrvixFormatInt16In32, 0x1p15), tone), 0x1p-15);
    EXPECT_LT(MaxDifference(RoundTrip<int16_t>(tone, kOrvixFormatInt16, 0x1p15), tone), 0x1p-15);
}

TEST(Process, OutputDoesNotDependOnHowTheFramesAreCut) {
    const Signal noise = Noise(6 * kBlock, 0.2);
    Signal expected = Engine().ProcessOnAll(noise)[0];
    expected.insert(expected.begin(), kBlock, 0.0F);
    expected.resize(noise.size());

    for (const size_t cut : {7, 441, 1024, 2500}) {
        Engine engine(48000, kOrvixMaskStereo, true);
        Signal out;
        for (size_t start = 0; start < noise.size(); start += cut) {
            const size_t end = std::min(start + cut, noise.size());
            const Signal part = engine.ProcessOnAll({noise.begin() + start, noise.begin() + end})[0];
            out.insert(out.end(), part.begin(), part.end());
            engine.Set(kOrvixParamFraming, 1);  // Sets that change nothing must not move the stream either.
            engine.Set(kOrvixParamOutputDevice, 0);
            engine.Set(kOrvixParamInputMask, kOrvixMaskStereo);
        }
        EXPECT_EQ(out, expected) << cut;
    }
}

TEST(Process, RefusedCallsLeaveTheStreamWhereItWas) {
    Signal in = Noise(kBlock, 0.2);
    Signal out(kBlock);
    void* const inputs[] = {in.data(), in.data()};
    void* const outputs[] = {out.data(), out.data()};
    void* const broken[] = {out.data(), nullptr};
    Engine engine(48000, kOrvixMaskStereo, true);
    for (int repeat = 0; repeat < 3; ++repeat) {
        EXPECT_EQ(orvixProcess(engine.instance, broken, 1, 0, outputs, 1, 0, 1000), kOrvixErrArgument);
        EXPECT_EQ(orvixProcess(engine.instance, inputs, 1, 0, broken, 1, 0, 1000), kOrvixErrArgument);
        EXPECT_EQ(orvixProcess(engine.instance, inputs, 1, 0, outputs, 1, 5, 1000), kOrvixErrSampleFormat);
        EXPECT_EQ(orvixProcess(engine.instance, inputs, 1, 0, outputs, 1, 0, -1), kOrvixErrArgument);
        EXPECT_EQ(orvixProcess(engine.instance, inputs, 1, 0, outputs, 1, 0, 0), kOrvixOk);
    }
    const Signal noise = Noise(3 * kBlock, 0.2);
    EXPECT_EQ(engine.ProcessOnAll(noise), Engine(48000, kOrvixMaskStereo, true).ProcessOnAll(noise));
}

TEST(Process, FramingMayChangeInMidBlock) {
    Engine engine(48000, kOrvixMaskStereo, true);
    engine.Set(kOrvixParamBypassFlags, kOrvixBypassNoLimiter);
    const Signal noise = Noise(kBlock, 0.2);
    engine.ProcessOnAll(Signal(100, 0.5F));
    engine.Set(kOrvixParamFraming, 0);
    EXPECT_EQ(engine.ProcessOnAll(noise)[0], noise);

    Channels out;
    EXPECT_EQ(engine.TryProcess(Channels(2, Signal(1500, 0.5F)), &out), kOrvixErrArgument);
    EXPECT_EQ(std::count(out[0].begin(), out[0].end(), 0.5F), 1024);

    engine.Set(kOrvixParamFraming, 1);
    EXPECT_EQ(engine.ProcessOnAll(noise)[0], Signal(kBlock));
    EXPECT_EQ(engine.ProcessOnAll(Signal(kBlock))[0], noise);
}

// Output channels that a new layout adds start from silence, not from what they held when an earlier layout had them.
// With framing on, the rest of the block that was computed before the change comes out first.
TEST(Process, ChannelsThatALayoutAddsStartSilent) {
    Engine engine(48000, kOrvixMask51, true);
    const uint32_t wide = kOrvixBypassNoDownmix | kOrvixBypassNoLimiter;
    engine.Set(kOrvixParamBypassFlags, wide);
    engine.ProcessOnAll(Signal(3 * kBlock, 0.1F));
    engine.Set(kOrvixParamBypassFlags, kOrvixBypassNoLimiter);
    engine.ProcessOnAll(Signal(kBlock / 2, 0.1F));
    engine.Set(kOrvixParamBypassFlags, wide);
    const Channels out = engine.ProcessOnAll(Signal(kBlock, 0.1F));
    ASSERT_EQ(out.size(), 6U);
    // Half a block of what the stereo block left, then the first block of the new layout.
    for (size_t channel = 2; channel < out.size(); ++channel) {
        EXPECT_EQ(Peak(Samples(out[channel]).first(kBlock / 2)), 0) << channel;
        EXPECT_EQ(out[channel].back(), 0.1F) << channel;
    }
}

TEST(Process, NoTailOutlivesAResetARateOrAMutePoint) {
    const auto peakAfter = [](OrvixParamId id, uint32_t value) {
        Engine engine(48000, kOrvixMaskStereo, true);
        engine.Set(kOrvixParamFadeOutBlocks, 0);
        engine.Set(kOrvixParamFadeInBlocks, 0);
        engine.ProcessOnAll(Noise(2 * kBlock, 0.5));
        engine.Set(kOrvixParamClearBuffers, 0);  // Drops the block that the framer has yet to hand out.
        engine.Set(id, value);
        return Peak(engine.ProcessOnAll(Signal(2 * kBlock))[0]);
    };
    EXPECT_GT(peakAfter(kOrvixParamFader, kOrvixFaderOff), 0.1);
    EXPECT_EQ(peakAfter(kOrvixParamReset, 0), 0);
    EXPECT_EQ(peakAfter(kOrvixParamSampleRate, 44100), 0);
    EXPECT_EQ(peakAfter(kOrvixParamFader, kOrvixFaderOutAndIn), 0);
}

// Every stage with a memory of its own, switched on, is cleared by a reset; and so is the chain when the output
// layout changes.
TEST(Process, NoTailOutlivesAResetOfEveryStageOrANewLayout) {
    const auto peakAfter = [](OrvixSpeakerMask mask, OrvixParamId id, uint32_t value) {
        Engine engine(48000, mask, true);
        for (const OrvixParamId on : {kOrvixParamLcEnable, kOrvixParamVaeqMode, kOrvixParamHpfEnable,
                                      kOrvixParamDeEnable, kOrvixParamGeqEnable, kOrvixParamGeqRightEnable}) {
            engine.Set(on, 1);
        }
        engine.Set(kOrvixParamPereqMode, 2);
        engine.Set(kOrvixParamGeqBand0, int16_t{16384});
        engine.Set(kOrvixParamGeqRightBand0, int16_t{16384});
        engine.ProcessOnAll(Noise(4 * kBlock, 0.5));
        engine.Set(kOrvixParamClearBuffers, 0);
        engine.Set(id, value);
        double peak = 0;
        for (const Signal& channel : engine.ProcessOnAll(Signal(2 * kBlock))) {
            peak = std::max<double>(peak, Peak(channel));
        }
        return peak;
    };
    EXPECT_EQ(peakAfter(kOrvixMaskStereo, kOrvixParamReset, 0), 0);
    EXPECT_EQ(peakAfter(kOrvixMask51, kOrvixParamBypassFlags, kOrvixBypassNoDownmix), 0);
}

// Were the gain to end on a subnormal number, the output would hold the noise that replaces subnormal samples.
TEST(Process, MuteEndsInZerosAndTheCallerKeepsItsFloatingPointModes) {
    constexpr uint32_t kModeBits = 0xFFC0;
    const uint32_t modes = _mm_getcsr() & kModeBits;
    Engine engine;
    engine.Set(kOrvixParamBypassFlags, kOrvixBypassNoLimiter);
    engine.Set(kOrvixParamMasterVolume, 0);
    const Signal out = engine.ProcessOnAll(Noise(128 * kBlock))[0];
    EXPECT_EQ(Peak(Samples(out).last(kBlock)), 0);
    EXPECT_EQ(_mm_getcsr() & kModeBits, modes);
}

TEST(Process, GoodAudioFollowsNanInput) {
    Signal bad(kBlock, NAN);
    bad[1] = INFINITY;
    bad[2] = 1e-40F;
    Engine bypassed;
    bypassed.Set(kOrvixParamBypassFlags, kOrvixBypassNoLimiter);
    EXPECT_LT(Peak(bypassed.ProcessOnAll(bad)[0]), 3.3e-17);
    bypassed.Set(kOrvixParamBypassGain, -18000);  // Makes a subnormal of the next input; none may come out.
    EXPECT_NE(std::fpclassify(bypassed.ProcessOnAll(Signal(kBlock, 2e-38F))[0].back()), FP_SUBNORMAL);

    Engine engine;
    Engine reference;
    EXPECT_LT(Peak(engine.ProcessOnAll(bad)[0]), 1e-9);
    reference.ProcessOnAll(Signal(kBlock));
    EXPECT_NEAR(engine.GainDb(1000), reference.GainDb(1000), 0.01);
}

TEST(Process, GoodAudioFollowsInputOfAbsurdSize) {
    const auto gainAfter = [](float sample) {
        Engine engine;
        engine.Set(kOrvixParamLcEnable, 1);  // It has the longest memory of all stages.
        engine.ProcessOnAll(Signal(kBlock, sample));
        return engine.GainDb(1000);
    };
    for (const float sample : {257.0F, -1e10F, 3e38F}) {
        EXPECT_NEAR(gainAfter(sample), gainAfter(0), 0.01) << sample;
    }
}

// An active-EQ section whose pole lies at -1.05 grows by 5e21 a block. Behind the limiters and distortion prevention it
// comes out as noise at up to 256 times full scale, and as NaN. Such a block is dropped whole, and the stages start
// from rest, so that the sound comes back as soon as the filter is sound again.
TEST(Process, BlownUpOutputIsSilencedAndTheStagesStartFromRest) {
    constexpr double kUnity = (1 << 30) - 1;  // Of a coefficient word with 2 integer bits.
    OrvixStageBlocks blocks{.aeq = AeqGainRecord(1.0),
                            .dp = {PlainDistortionPrevention(), PlainDistortionPrevention()}};
    Engine engine;
    Engine reference;
    for (Engine* each : {&engine, &reference}) {
        each->Set(kOrvixParamAeqEnable, 1);
        each->Set(kOrvixParamMbhlAnticlipEnable, 1);
        each->Set(kOrvixParamMbhlDistortionPrevention, 1);
        each->Set(kOrvixParamStageBlocks, blocks);
    }
    OrvixAeqRecord unstable = blocks.aeq;
    for (OrvixAeqChannelRecord* side : {&unstable.left, &unstable.right}) {
        side->cascade[4] = static_cast<int32_t>(1.05 * kUnity);  // a1: the pole is at -1.05.
    }
    engine.Set(kOrvixParamAeqCoeffs, unstable);
    for (const Signal& side : engine.ProcessOnAll(Noise(4 * kBlock, 0.1))) {
        EXPECT_EQ(Peak(side), 0);
    }
    engine.Set(kOrvixParamAeqCoeffs, blocks.aeq);
    // The reset clears filters, not the limiters' gains, which still remember the blown-up level: the sound is there
    // at once, if quieter for a while.
    const Signal noise = Noise(40 * kBlock, 0.1, 2);
    const Signal out = engine.ProcessOnAll(noise)[0];
    const Signal expected = reference.ProcessOnAll(noise)[0];
    const auto first = [](const Signal& signal) { return Samples(signal).first(kBlock); };
    const auto last = [](const Signal& signal) { return Samples(signal).last(kBlock); };
    EXPECT_GT(Rms(first(out)), 0.5 * Rms(first(expected)));
    EXPECT_NEAR(ToDb(Rms(last(out)) / Rms(last(expected))), 0, 0.1);
}

// No stage can make such output once it is limited; without the limiter, the bypass gain can. It doubles to within
// 0.01 %, so one sample on one channel comes out at 255.8 or 256.4 times full scale: the bound is 256, and it covers
// every channel of the block.
TEST(Process, OutputBeyondTheHeadroomIsSilenced) {
    for (const auto& [sample, kept] : {std::pair{-127.9F, true}, {-128.2F, false}}) {
        Engine bypassed;
        bypassed.Set(kOrvixParamBypassFlags, kOrvixBypassNoLimiter);
        bypassed.Set(kOrvixParamBypassGain, 6021);
        Channels in(2, Signal(kBlock, 0.5F));
        in[1][kBlock / 2] = sample;
        const Channels out = bypassed.Process(in);
        EXPECT_NEAR(out[0].back(), kept ? 1.0 : 0.0, 1e-3) << sample;
        EXPECT_NEAR(out[1][kBlock / 2], kept ? 2.0 * sample : 0.0, 0.1) << sample;
    }
}

}  // namespace
}  // namespace test
