#include <algorithm>
#include <functional>
#include <utility>

#include "OrvixLibraries/engine/instance/test_engine.h"

namespace test {
namespace {

using Settings = std::vector<std::pair<OrvixParamId, uint32_t>>;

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
    for (const auto& layout : layouts) {
        engine.Set(kOrvixParamInputMask, layout.mask);
        engine.Set(kOrvixParamFraming, 0);
        for (const uint32_t early : {0, 1}) {
            engine.Set(kOrvixParamPreDownmixEnable, early);
            for (const Signal& side : engine.ProcessOnAll(tones)) {
                for (const double hz : {1000, 40000}) {
                    EXPECT_NEAR(AmplitudeAt(SecondHalf(side), hz, 96000) / 0.05, layout.gain, 0.005)
                        << std::hex << layout.mask << ", early " << early << ", " << hz << " Hz";
                }
            }
        }
    }
}

TEST(Chain, MeasuredDelayIsTheReportedLatency) {
    const struct {
        Settings settings;
        uint32_t at48k;
    } cases[] = {
        {{}, 210},
        {{{kOrvixParamSublmEnable, 0}, {kOrvixParamMbhlEnable, 0}, {kOrvixParamMbhlMode, 1}}, 150},
        {{{kOrvixParamLcEnable, 1}, {kOrvixParamMbhlMode, 1}, {kOrvixParamAeqLeftDelay, 50}, {kOrvixParamAeqEnable, 1}},
         676},
        {{{kOrvixParamAmbiEnable, 1}, {kOrvixParamAmbiDeviceEnable, 1}, {kOrvixParamAmbiStereoMode, 3}}, 210},
        {{{kOrvixParamBypassFlags, kOrvixBypassOn}}, 32},
        {{{kOrvixParamBypassFlags, kOrvixBypassNoLimiter}}, 0},
    };
    for (const auto& c : cases) {
        for (const uint32_t rate : {48000, 88200, 192000}) {
            Engine engine(rate);
            for (const auto& [id, value] : c.settings) {
                engine.Set(id, value);
            }
            engine.ProcessOnAll(Signal(kBlock));
            orvixSetParam(engine.instance, kOrvixParamReset, nullptr);
            const size_t delay = PeakIndex(engine.ProcessOnAll(Impulse(4 * kBlock, 0.05F))[0]);
            const uint32_t latency = engine.Get(kOrvixParamLatency);
            // The splitter's all-pass filters spread an impulse over a few samples of the low band.
            EXPECT_NEAR(delay, latency, rate <= 48000 ? 0 : 2 * rate / 44100) << c.at48k << " at " << rate;
            EXPECT_TRUE(rate != 48000 || latency == c.at48k) << latency;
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
    for (const auto& c : cases) {
        engine.Set(kOrvixParamBypassFlags, c.flags);
        EXPECT_NEAR(Peak(engine.ProcessOnAll(Signal(kBlock, 4.0F))[0]), c.peak, 0.01) << c.flags;
    }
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
        for (const auto& [id, value] : c.settings) {
            engine.Set(id, value);
        }
        EXPECT_NEAR(engine.GainDb(c.hz, 0), c.leftDb, 0.3) << std::hex << c.settings[0].first;
        EXPECT_NEAR(engine.GainDb(c.hz, 1), c.rightDb, 0.3) << std::hex << c.settings[0].first;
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
