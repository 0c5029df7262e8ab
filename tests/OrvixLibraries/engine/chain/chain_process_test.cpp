#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

#include "OrvixLibraries/engine/instance/test_engine.h"

namespace test {
namespace {

using Settings = std::vector<std::pair<OrvixParamId, uint32_t>>;

void Apply(Engine& engine, const Settings& settings) {
    for (const auto& [id, value] : settings) {
        engine.Set(id, value);
    }
}

TEST(Chain, PassesAudioAtEveryRate) {
    for (const uint32_t rate : kRates) {
        Engine engine(rate);
        engine.ProcessOnAll(Sine(2000, rate, rate / 2 / kBlock * kBlock, 0.02));  // The bass enhancement settles.
        EXPECT_NEAR(engine.GainDb(2000), -2.46, 0.5) << rate;                     // Half, and its make-up.

        Engine linear(rate);
        linear.MakeLinear();
        EXPECT_NEAR(linear.GainDb(2000), 0, 0.01) << rate;
        EXPECT_NEAR(linear.GainDb(0.4 * rate), 0, 0.01) << rate;
    }
}

TEST(Chain, MixesEveryChannelCountDownWhereverThatHappens) {
    const struct {
        OrvixSpeakerMask mask;
        double gain;  ///< Of all channels together, on each side.
    } layouts[] = {{0x1, 1},      {0x4, 1},      {0x6, 1},       {0x26, 1.207},  {0x1E, 1.207},  {0x1F, 1.707},
                   {0x3F, 2.207}, {0x7F, 2.290}, {0x787, 1.974}, {0x7A7, 2.421}, {0xA03F, 2.379}};
    Engine engine(96000);
    engine.MakeLinear();
    Signal tones = Sine(1000, 96000, 2 * kBlock, 0.05);
    const Signal high = Sine(40000, 96000, tones.size(), 0.05);
    std::transform(tones.begin(), tones.end(), high.begin(), tones.begin(), std::plus());
    // Stereo Mode 3 leaves out the Ambi step, and with it the late downmix, for two channels only.
    for (const auto& layout : layouts) {
        engine.Set(kOrvixParamInputMask, layout.mask);
        engine.Set(kOrvixParamFraming, 0);
        for (const uint32_t early : {0, 1}) {
            engine.Set(kOrvixParamPreDownmixEnable, early);
            for (const uint32_t stereoMode : {0, 3}) {
                engine.Set(kOrvixParamAmbiStereoMode, stereoMode);
                for (const Signal& side : engine.ProcessOnAll(tones)) {
                    for (const double hz : {1000, 40000}) {
                        EXPECT_NEAR(AmplitudeAt(SecondHalf(side), hz, 96000) / 0.05, layout.gain, 0.005)
                            << std::hex << layout.mask << ", early " << early << ", mode " << stereoMode << ", " << hz
                            << " Hz";
                    }
                }
            }
        }
    }
}

TEST(Chain, MeasuredDelayIsTheReportedLatency) {
    const struct {
        Settings settings;
        uint32_t latency;  ///< At 48000 Hz.
        bool onlyAt48k;
    } cases[] = {
        {{}, 210},
        {{{kOrvixParamSublmEnable, 0}, {kOrvixParamMbhlEnable, 0}, {kOrvixParamMbhlMode, 1}}, 150},
        {{{kOrvixParamLcEnable, 1}, {kOrvixParamMbhlMode, 1}, {kOrvixParamAeqLeftDelay, 50}, {kOrvixParamAeqEnable, 1}},
         676},
        {{{kOrvixParamAeqLeftDelay, 30}}, 240},  // The active EQ delays also while it is off.
        // The renderer gives its latency in milliseconds, and a rate where that is no whole number of samples (36.75
        // at 44100 Hz) reports it cut short.
        {{{kOrvixParamAmbiEnable, 1}, {kOrvixParamAmbiStereoMode, 1}}, 250, true},
        {{{kOrvixParamAmbiEnable, 1}, {kOrvixParamAmbiDeviceEnable, 1}, {kOrvixParamAmbiStereoMode, 3}}, 210},
        {{{kOrvixParamBypassFlags, kOrvixBypassOn}}, 32},
        {{{kOrvixParamBypassFlags, kOrvixBypassNoLimiter}}, 0},
    };
    // Where the stages run at the stream's own rate, each passes the impulse on at its delay, ahead of its tail.
    for (const auto& c : cases) {
        for (const uint32_t rate : {32000, 44100, 48000}) {
            if (c.onlyAt48k && rate != 48000) {
                continue;
            }
            Engine engine(rate);
            Apply(engine, c.settings);
            engine.ProcessOnAll(Signal(kBlock));
            orvixSetParam(engine.instance, kOrvixParamReset, nullptr);
            const size_t delay = PeakIndex(engine.ProcessOnAll(Impulse(4 * kBlock, 0.05F))[0]);
            EXPECT_EQ(delay, c.latency) << c.latency << " at " << rate;
            EXPECT_EQ(engine.Get(kOrvixParamLatency), c.latency) << rate;
        }
    }
}

/// A pulse of the band below `hz`: a sinc through a Hann window of eight periods of `hz`, centred on `at`.
Signal BandLimitedPulse(double hz, double rate, size_t at, size_t frames, float amplitude) {
    const auto half = static_cast<ptrdiff_t>(4 * rate / hz);
    Signal pulse(frames);
    for (ptrdiff_t k = -half; k <= half; ++k) {
        const double x = std::numbers::pi * 2 * hz / rate * static_cast<double>(k);
        const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * static_cast<double>(k) / (half + 1.0));
        pulse.at(at + k) = static_cast<float>(amplitude * (k == 0 ? 1.0 : std::sin(x) / x) * window);
    }
    return pulse;
}

/// The lag, in whole samples, at which `out` matches `probe` best. A pure delay gives itself.
size_t DelayOf(const Signal& probe, const Signal& out) {
    double best = -1;
    size_t bestLag = 0;
    for (size_t lag = 0; lag < out.size(); ++lag) {
        double match = 0;
        for (size_t k = 0; k + lag < out.size(); ++k) {
            match += static_cast<double>(probe[k]) * out[k + lag];
        }
        if (match > best) {
            best = match;
            bestLag = lag;
        }
    }
    return bestLag;
}

// Above 48000 Hz the band splitter's all-pass pairs lie in the path, and they are no pure delay: at 96000 Hz their
// impulse response has only odd taps, so its peak comes a sample after the delay. What holds in whole samples is their
// delay at low frequencies, 1 + 2 x sum((1 - c) / (1 + c)) over the coefficients of a pair: 6.32 samples for one pair,
// and 5.23 + 2 x 6.32 = 17.87 for two, which the latency rounds to 6 and 18. A probe of the band below 2000 Hz measures
// it. It is exact only where the stages are pure delays, so the cases are those of the stages that add latency.
TEST(Chain, MeasuredDelayAboveTheStageRateIsTheReportedLatency) {
    const Settings linear = {{kOrvixParamSublmEnable, 0}, {kOrvixParamMbhlEnable, 0}, {kOrvixParamDcCutEnable, 0}};
    const struct {
        Settings settings;
        uint32_t latencyAt48k;
    } cases[] = {
        {{}, 150},
        {{{kOrvixParamLcEnable, 1}}, 438},
        {{{kOrvixParamAeqEnable, 1}, {kOrvixParamAeqLeftDelay, 50}}, 200},
        {{{kOrvixParamMbhlEnable, 1}, {kOrvixParamMbhlMode, 1}}, 278},
        {{{kOrvixParamBypassFlags, kOrvixBypassOn}}, 32},
        {{{kOrvixParamBypassFlags, kOrvixBypassNoLimiter}}, 0},
    };
    for (const auto& c : cases) {
        for (const uint32_t rate : kRates) {
            Engine engine(rate);
            Apply(engine, linear);
            Apply(engine, c.settings);
            engine.ProcessOnAll(Signal(kBlock));
            orvixSetParam(engine.instance, kOrvixParamReset, nullptr);
            const Signal probe = BandLimitedPulse(2000, rate, 4 * rate / 2000, 4 * kBlock, 0.05F);
            const uint32_t latency = engine.Get(kOrvixParamLatency);
            EXPECT_EQ(DelayOf(probe, engine.ProcessOnAll(probe)[0]), latency) << c.latencyAt48k << " at " << rate;
            EXPECT_TRUE(rate != 48000 || latency == c.latencyAt48k) << latency;
        }
    }
}

TEST(Chain, BypassFlagsEachLeaveOneStepOut) {
    const struct {
        uint32_t flags;
        double peak;
    } cases[] = {{0x03, 4.0}, {0x07, 2.0}, {0x0B, 8.0}, {0x01, 1.0}};
    Engine engine;
    engine.Set(kOrvixParamBypassGain, 6021);
    engine.Set(kOrvixParamMasterVolumeImmediate, 0x400000);
    // The full chain has set the peak limiter up for its stages; the bypass path needs it set up for itself again, and
    // no reset follows a change of the flags to do that.
    engine.ProcessOnAll(Signal(kBlock));
    for (const auto& c : cases) {
        engine.Set(kOrvixParamBypassFlags, c.flags);
        EXPECT_NEAR(Peak(engine.ProcessOnAll(Signal(kBlock, 4.0F))[0]), c.peak, 0.01) << c.flags;
    }
}

// In 0.001 dB: the ends of the range are 10^(-0.9) and 10^(0.9).
TEST(Chain, BypassGainIsInThousandthsOfADecibel) {
    for (const int32_t milliDb : {-18000, 18000}) {
        Engine engine;
        engine.Set(kOrvixParamBypassFlags, kOrvixBypassOn | kOrvixBypassNoLimiter);
        engine.Set(kOrvixParamBypassGain, milliDb);
        const double expected = 0.1 * std::pow(10.0, milliDb / 20000.0);
        EXPECT_NEAR(engine.ProcessOnAll(Signal(kBlock, 0.1F))[0].back(), expected, expected * 2e-6) << milliDb;
    }
}

// The volume glides with a time constant of 20 ms at every rate: after 20 ms it has come 1 - 1/e of the way.
TEST(Chain, MasterVolumeGlidesInTwentyMilliseconds) {
    for (const uint32_t rate : {48000, 96000}) {
        Engine engine(rate);
        engine.Set(kOrvixParamBypassFlags, kOrvixBypassOn | kOrvixBypassNoLimiter);
        engine.Set(kOrvixParamMasterVolume, kOrvixUnityQ23 / 2);
        const Signal out = engine.ProcessOnAll(Signal(2 * kBlock, 1.0F))[0];
        const double half = static_cast<double>(kOrvixUnityQ23 / 2) / kOrvixUnityQ23;
        EXPECT_NEAR(out[rate / 50], half + (1 - half) / std::exp(1.0), 1e-4) << rate;
    }
}

TEST(Chain, LatencyCountsTheLongerActiveEqDelay) {
    Engine engine;
    for (const uint32_t mode : {1, 2}) {  // Either compressor mode adds 128 to the hard limiter's 150.
        engine.Set(kOrvixParamMbhlMode, mode);
        EXPECT_EQ(engine.Get(kOrvixParamLatency), 60 + 278U) << mode;
    }
    engine.Set(kOrvixParamMbhlMode, 0);
    engine.Set(kOrvixParamAeqRightDelay, 30);
    EXPECT_EQ(engine.Get(kOrvixParamLatency), 240U);
    engine.ProcessOnAll(Signal(kBlock));
    orvixSetParam(engine.instance, kOrvixParamReset, nullptr);
    EXPECT_EQ(PeakIndex(engine.ProcessOnAll(Impulse(4 * kBlock, 0.05F))[1]), 240U);
}

// After the defaults the balance stage starts from the centre, and goes to the balance that stays set over 10 ms.
TEST(Chain, BalanceReturnsOverTenMillisecondsAfterTheDefaults) {
    for (const uint32_t rate : {48000, 96000}) {
        Engine engine;
        engine.Set(kOrvixParamBalance, 10);
        ASSERT_EQ(orvixSetParam(engine.instance, kOrvixParamDefaults, nullptr), kOrvixOk);
        engine.Set(kOrvixParamSampleRate, rate);
        engine.MakeLinear();
        const Channels out = engine.ProcessOnAll(Signal(2 * kBlock, 0.5F));
        const double ramp = rate / 100.0;
        for (const double at : {0.42, 0.5, 0.84, 0.999, 1.25}) {
            const auto k = static_cast<size_t>(at * ramp);
            ASSERT_GT(out[1][k], 0.4) << k;
            EXPECT_NEAR(out[0][k] / out[1][k], std::max(0.0, 1 - (k + 1) / ramp), 1e-4) << k << " at " << rate;
        }
    }
}

// With more than two channels the DE stage filters the first alone, and the bypass path mixes down too.
TEST(Chain, FiveOneInputTakesTheDeStageAndTheBypassDownmix) {
    const Signal tone = Sine(1000, 48000, 8 * kBlock, 0.1);
    Channels in(6, Signal(tone.size()));
    in[1] = tone;  // Front left only.
    const auto gainsDb = [&](const Settings& settings) {
        Engine engine(48000, kOrvixMask51);
        engine.MakeLinear();
        engine.Set(kOrvixParamPreDownmixEnable, 0);
        Apply(engine, settings);
        const Channels out = engine.Process(in);
        return std::pair{ToDb(AmplitudeAt(SecondHalf(out[0]), 1000, 48000) / 0.1),
                         ToDb(AmplitudeAt(SecondHalf(out[1]), 1000, 48000) / 0.1)};
    };
    for (const Settings& settings : {Settings{{kOrvixParamDeEnable, 1}}, Settings{{kOrvixParamBypassFlags, 0x3}}}) {
        const auto [left, right] = gainsDb(settings);
        EXPECT_NEAR(left, ToDb(0.7071602), 0.01) << std::hex << settings[0].first;
        EXPECT_LT(right, -100) << std::hex << settings[0].first;
    }
}

// The renderer works on the low band, whose blocks are shorter above 48000 Hz.
TEST(Chain, RendersAlikeAboveTheStageRate) {
    const auto gainDb = [](uint32_t rate) {
        Engine engine(rate);
        engine.MakeLinear();
        Apply(engine, {{kOrvixParamAmbiEnable, 1}, {kOrvixParamAmbiStereoMode, 1}});
        return engine.GainDb(1000);
    };
    EXPECT_NEAR(gainDb(96000), gainDb(48000), 0.3);
}

TEST(Chain, EachSwitchReachesItsStageAndSide) {
    const struct {
        Settings settings;
        double hz, leftDb, rightDb;
    } cases[] = {
        {{{kOrvixParamHpfEnable, 1}}, 60, -3.0, -3.0},
        {{{kOrvixParamDeEnable, 1}}, 12000, 5.9, 5.9},
        {{{kOrvixParamMasterVolume, 0x400000}, {kOrvixParamBalance, 5}}, 1000, -9.0, -6.0},
        {{{kOrvixParamGeqEnable, 1}, {kOrvixParamGeqBand0 + 5, 8192}}, 1000, 6.0, 0.0},
        {{{kOrvixParamGeqBandType, 1}, {kOrvixParamGeq5RightEnable, 1}, {kOrvixParamGeq5RightBand0 + 2, 8192}},
         1000,
         0.0,
         6.0},
        {{{kOrvixParamVaeqVolumeDownstream, 0}}, 1000, -12.0, -12.0},
        {{{kOrvixParamPereqMode, 2}}, 18000, 5.0, 5.0},
    };
    for (const auto& c : cases) {
        Engine engine;
        engine.MakeLinear();
        Apply(engine, c.settings);
        EXPECT_NEAR(engine.GainDb(c.hz, 0), c.leftDb, 0.3) << std::hex << c.settings[0].first;
        EXPECT_NEAR(engine.GainDb(c.hz, 1), c.rightDb, 0.3) << std::hex << c.settings[0].first;
    }
}

TEST(Chain, FiltersKeepTheirFrequenciesAtAnotherRate) {
    const struct {
        Settings settings;
        double hz;
    } cases[] = {
        {{{kOrvixParamHpfEnable, 1}}, 60},  {{{kOrvixParamGeqEnable, 1}, {kOrvixParamGeqBand0 + 5, 16384}}, 1000},
        {{{kOrvixParamVaeqMode, 2}}, 8000}, {{{kOrvixParamPereqMode, 2}}, 8000},
        {{{kOrvixParamDeEnable, 1}}, 700},
    };
    for (const auto& c : cases) {
        const auto gainAt = [&c](uint32_t rate) {
            Engine engine(rate);
            engine.MakeLinear();
            Apply(engine, c.settings);
            return engine.GainDb(c.hz);
        };
        EXPECT_NEAR(gainAt(32000), gainAt(48000), 0.3) << std::hex << c.settings[0].first;
    }
}

TEST(Chain, ClipsAtFullScaleAndCutsDc) {
    Engine engine;
    engine.MakeLinear();
    EXPECT_EQ(engine.ProcessOnAll(Signal(kBlock, -4.0F))[0].back(), -1.0F);
    EXPECT_EQ(engine.ProcessOnAll(Signal(kBlock, 4.0F))[0].back(), 1.0F);
    // Each side has a filter of its own: one side's offset goes, and the silent side stays silent.
    for (const size_t side : {0, 1}) {
        Engine cutting;
        cutting.MakeLinear();
        cutting.Set(kOrvixParamDcCutEnable, 1);
        Channels in(2, Signal(16 * kBlock));
        in[side] = Signal(16 * kBlock, 0.5F);
        const Channels out = cutting.Process(in);
        EXPECT_NEAR(out[side].back(), 0, 0.005) << side;
        EXPECT_LT(Peak(Samples(out[1 - side]).last(kBlock)), 1e-6) << side;
    }
}

TEST(Chain, LoudnessControlAndItsLimiterAllowForTheHeadroom) {
    Engine engine;
    engine.MakeLinear();
    Apply(engine, {{kOrvixParamLcEnable, 1}, {kOrvixParamMasterVolumeImmediate, kOrvixUnityQ23 / 4}});
    // A 1000 Hz tone on both sides is as loud as its peak level says: -20 dB, for a target of -16 dB.
    const Signal levelled = engine.ProcessOnAll(Sine(1000, 48000, 150 * kBlock, 0.1))[0];
    EXPECT_NEAR(ToDb(4 * Peak(Samples(levelled).last(kBlock))), -16, 1.5);
    // A lone spike has too little energy to duck the gain, and is left to the limiter.
    EXPECT_NEAR(ToDb(4 * Peak(engine.ProcessOnAll(Impulse(kBlock, 3.0F))[0])), 4, 0.5);
}

TEST(Chain, HighBandsFollowTheLowBandsLevelAndDelay) {
    constexpr uint32_t kRate = 192000;
    const auto levelsDb = [](double hz) {
        Engine engine(kRate);
        engine.MakeLinear();
        engine.Set(kOrvixParamMasterVolume, kOrvixUnityQ23 / 8);
        const double gliding = engine.GainDb(hz);
        engine.GainDb(hz);
        return std::pair{gliding, engine.GainDb(hz)};
    };
    const auto low = levelsDb(3000);
    EXPECT_NEAR(low.second, -18.06, 0.1);
    for (const double hz : {30000, 75000}) {
        const auto high = levelsDb(hz);
        EXPECT_NEAR(high.first, low.first, 0.5) << hz;  // The high bands get their gain 3 ms ahead of the low one.
        EXPECT_NEAR(high.second, low.second, 0.1) << hz;
    }

    // An immediate volume reaches every band at once.
    for (const double hz : {3000, 30000, 75000}) {
        Engine engine(kRate);
        engine.MakeLinear();
        engine.Set(kOrvixParamMasterVolumeImmediate, kOrvixUnityQ23 / 4);
        const Signal out = engine.ProcessOnAll(Sine(hz, kRate, 4 * kBlock, 0.2))[0];
        EXPECT_NEAR(ToDb(AmplitudeAt(Samples(out).subspan(kBlock, 2 * kBlock), hz, kRate) / 0.2), -12.04, 0.1) << hz;
    }

    const auto response = [](size_t side, uint32_t delay) {
        Engine engine(kRate);
        engine.MakeLinear();
        Apply(engine,
              {{kOrvixParamAeqEnable, 1}, {side == 0 ? kOrvixParamAeqLeftDelay : kOrvixParamAeqRightDelay, delay}});
        engine.ProcessOnAll(Signal(kBlock));  // A new delay fades in over one block.
        const Signal out = engine.ProcessOnAll(Impulse(2 * kBlock, 0.5F))[side];
        return Signal(out.begin() + 4 * delay, out.begin() + 4 * delay + kBlock);
    };
    for (const size_t side : {0, 1}) {
        EXPECT_LT(MaxDifference(response(side, 10), response(side, 0)), 1e-5) << side;
    }
}

TEST(Chain, DisabledSplitterLosesNoAudio) {
    for (const uint32_t rate : {88200, 192000}) {
        Engine engine(rate);
        engine.Set(kOrvixParamMrEnable, 0);
        EXPECT_EQ(engine.Get(kOrvixParamMrEnable), 0U);
        const Signal noise = Noise(3 * kBlock, 0.1);
        EXPECT_EQ(engine.ProcessOnAll(noise), Engine(rate).ProcessOnAll(noise));
    }
}

}  // namespace
}  // namespace test
