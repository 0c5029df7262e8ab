#include "engine/stages/hard_limiter/hard_limiter.h"

#include "dynamics_support.h"
#include "engine/dsp/vector_ops.h"
#include "engine/stages/hard_limiter/peak_staircase.h"
#include "engine/stages/hp_mix.h"

namespace test {
namespace {

class Limiter {
public:
    Limiter() {
        EXPECT_EQ(orvixHardLimiterCreate(&stage, block.Get(), nullptr, nullptr), kOrvixOk);
        orvixHardLimiterSetMaxGain(stage, 256.0F);
    }

    StereoSignal Run(const StereoSignal& in, int32_t n = 64) {
        Signal scratch(kOrvixHardLimiterLatency + 3 * n);
        return RunInBlocks(in, n, [&](float** pair) {
            ASSERT_EQ(orvixHardLimiterProcess(stage, pair, pair, n, scratch.data()), kOrvixOk);
        });
    }

    Signal Run(const Signal& in) { return Run({in, in}).left; }

    CallerBlock block{orvixHardLimiterGetSize()};
    OrvixHardLimiter* stage = nullptr;
};

TEST(HardLimiter, BothPathsDelayByTheLatencyAtEveryBlockLength) {
    const StereoSignal in = {Noise(6144, 0.4 * kHeadroom, 1), Noise(6144, 0.4 * kHeadroom, 2)};
    for (const int32_t n : {64, 192, 1024}) {
        Limiter limiting;
        EXPECT_LT(
            MaxDifference(SecondHalf(limiting.Run(in, n).right), SecondHalf(DelayedAndScaled(in.right, 150, 256))),
            1e-5);

        Limiter bypassed;
        orvixSetEnableWord(bypassed.stage, 0);
        ASSERT_EQ(orvixHpMixSetBypassGain(bypassed.stage, 0.5F), kOrvixOk);
        EXPECT_EQ(bypassed.Run(in, n).left, DelayedAndScaled(in.left, 150, 0.5F));
    }
}

TEST(HardLimiter, GainIsDownInTimeForASpikeInTheOtherChannel) {
    constexpr size_t kAt = 1000;
    const Signal gain = Limiter().Run({Signal(2048, kHeadroom / 8), Impulse(2048, 4 * kHeadroom, kAt)}).left;
    EXPECT_NEAR(gain[kAt] * 8, 1.0, 1e-4);
    EXPECT_LT(gain[kAt + 10] * 8, 0.995);
    EXPECT_NEAR(gain[kAt + 150] * 8, 0.25, 0.1);  // The smoother trails by about 30 samples.
}

TEST(HardLimiter, OverloadIsTurnedDownRatherThanClipped) {
    const Signal out = Limiter().Run(Sine(1000, kDynamicsRate, 16384, 3 * kHeadroom));
    EXPECT_LE(Peak(out), 1.0);
    EXPECT_NEAR(AmplitudeAt(SecondHalf(out), 1000, kDynamicsRate), 1.0, 0.05);  // Attacks overshoot a little.
    EXPECT_LT(AmplitudeAt(SecondHalf(out), 3000, kDynamicsRate), 0.005);
    EXPECT_LE(Peak(Limiter().Run(Noise(16384, 100 * kHeadroom))), 1.0);
}

TEST(HardLimiter, ReleasesSlowestUnderBass) {
    const auto gainAfterSpike = [](double hz) {
        Signal in = Sine(hz, kDynamicsRate, 32768, 0.9 * kHeadroom);
        in[24000] = 8 * kHeadroom;
        return Peak(Samples(Limiter().Run(in)).last(1024)) / 0.9;
    };
    // From an eighth, over 8500 samples, at 0.05, 0.35 and 1 times the base rate.
    EXPECT_NEAR(gainAfterSpike(60), 0.21, 0.03);
    EXPECT_NEAR(gainAfterSpike(1000), 0.55, 0.03);
    EXPECT_NEAR(gainAfterSpike(9000), 0.87, 0.03);
}

TEST(HardLimiter, GainRisesToItsMaximumInQuietPassages) {
    Limiter limiter;
    orvixHardLimiterSetMaxGain(limiter.stage, 1024.0F);
    EXPECT_NEAR(limiter.Run(Signal(48000 / 64 * 64, 1e-4F)).back(), 0.1024, 1e-4);
}

TEST(HardLimiter, AnticlipDrivesALoudProgrammeIntoTheSoftClip) {
    Limiter limiter;
    orvixHardLimiterSetAnticlipEnable(limiter.stage, 1);
    const Signal out = limiter.Run(Sine(1500, kDynamicsRate, 32768, 0.999 * kHeadroom));
    EXPECT_NEAR(Peak(LastQuarter(out)), 1.6 * (1 - 0.389), 0.01);  // A drive of 1.6 into the clip's curve.
}

TEST(HardLimiter, NeitherClipLetsANonFiniteSampleThrough) {
    Signal in = Noise(1024, kHeadroom);
    in[100] = NAN;
    in[200] = -INFINITY;
    for (const uint32_t anticlip : {0, 1}) {
        Limiter limiter;
        orvixHardLimiterSetAnticlipEnable(limiter.stage, anticlip);
        const Signal out = limiter.Run(in);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float x) { return std::isfinite(x); })) << anticlip;
    }
}

TEST(HardLimiter, RefusesWhatIsOutOfRange) {
    Limiter limiter;
    for (const int32_t n : {-1, 47, 63, 1025}) {
        EXPECT_EQ(orvixHardLimiterProcess(limiter.stage, nullptr, nullptr, n, nullptr), kOrvixErrCommonRange);
    }
    EXPECT_EQ(orvixHardLimiterSetMaxGain(limiter.stage, 2048.01F), kOrvixErrCommonRange);
    EXPECT_EQ(orvixHardLimiterSetMaxGain(limiter.stage, NAN), kOrvixErrCommonRange);
    EXPECT_EQ(orvixHardLimiterSetLowRelease(limiter.stage, 0.0F), kOrvixErrCommonRange);
    EXPECT_EQ(orvixHardLimiterSetAnticlipLevel(limiter.stage, 1.1F), kOrvixErrCommonRange);
    EXPECT_EQ(limiter.stage->maxGain, 256.0F);
}

TEST(PeakStaircase, AgreesWithAScanOfTheWindow) {
    constexpr int32_t kWindow = kOrvixHardLimiterLatency;
    Signal peaks = Noise(100000);
    const Signal swell = Sine(7, kDynamicsRate, peaks.size());
    std::transform(peaks.begin(), peaks.end(), swell.begin(), peaks.begin(),
                   [](float noise, float tone) { return std::abs(0.2F * noise + tone); });
    const OrvixGainLine line{.origin = 1.0F};

    OrvixPeakStaircase staircase{};
    int found = 0;
    // Steps both shorter and longer than the window, and past the wrap of the 16-bit time stamps.
    for (size_t now = 0, turn = 0; now + kWindow <= peaks.size(); now += ++turn % 50 == 0 ? turn % 170 : 1) {
        const float* window = &peaks[now];
        const auto overloaded = [](float peak) { return peak > OrvixGainLine::kCeiling; };
        const auto earliest = std::find_if(window, window + kWindow, overloaded) - window;
        const int32_t position = orvixPeakStaircaseFindOverload(&staircase, window, now, line);
        ASSERT_EQ(position == kWindow, earliest == kWindow) << now;
        ASSERT_TRUE(position == kWindow || overloaded(window[position])) << now;
        // Peaks that an earlier and larger one has hidden are lost with it; a fresh staircase misses none.
        if (turn % 100 == 0) {
            OrvixPeakStaircase fresh{};
            ASSERT_EQ(orvixPeakStaircaseFindOverload(&fresh, window, now, line), earliest) << now;
        }
        found += position < kWindow ? 1 : 0;
    }
    EXPECT_GT(found, 1000);
}

}  // namespace
}  // namespace test
