/*
 * Exercises the band-splitting stage through its C interface: audio is split into a low band and
 * high bands, then merged back in place. Splitter owns one stage and pushes a signal through it
 * block by block, and can scale the low band between split and merge so that a test sees the high
 * bands alone. Filter, delay and gain state carries over from one Run to the next on the same
 * Splitter, so tests that need a fresh stage build a new one. The later tests read the stage's
 * fields directly to check defaults, filter coefficients and the applied gain, and probe the
 * accepted parameter ranges and error codes.
 */
#include "engine/stages/mr/mr.h"

#include <tuple>
#include <vector>

#include "dynamics_support.h"
#include "engine/stages/mr/half_band.h"

namespace test {
namespace {

constexpr int32_t kFrames = 1024;

class Splitter {
public:
    // The gain is raised to its maximum, which is 1.0, because the default of about 0.708 would
    // make the high bands quieter than the low band and spoil the flatness checks.
    explicit Splitter(int32_t rate, uint32_t filterMode = 1) {
        EXPECT_EQ(orvixMrCreate(&stage, block.Get(), nullptr), kOrvixOk);
        orvixMrSetRate(stage, rate);
        orvixMrSetFilterMode(stage, filterMode);
        orvixMrSetHighGain(stage, kOrvixMrMaxHighGain);
    }

    /// Splits and merges, with the low band scaled in between.
    Signal Run(Signal signal, float lowGain = 1.0F) {
        Signal low(kFrames);
        Signal high1(kFrames / 2);
        Signal high2(kFrames / 2);
        Signal scratch(orvixMrGetScratchSize() / sizeof(float));
        float* bands[] = {low.data(), high1.data(), high2.data()};
        // The signal length must be a multiple of kFrames, as each pass reads and writes a full
        // block from start on. 2048 samples make two passes.
        for (size_t start = 0; start < signal.size(); start += kFrames) {
            EXPECT_EQ(orvixMrSplit(stage, &signal[start], bands, kFrames, scratch.data()), kOrvixOk);
            std::transform(low.begin(), low.end(), low.begin(), [&](float x) { return x * lowGain; });
            EXPECT_EQ(orvixMrMerge(stage, bands, &signal[start], kFrames, scratch.data()), kOrvixOk);
        }
        return signal;
    }

    CallerBlock block{orvixMrGetSize()};
    OrvixMr* stage = nullptr;
};

TEST(Mr, SplitAndMergeAreFlat) {
    for (const uint32_t mode : {0, 1}) {
        const Signal half = Splitter(96000, mode).Run(Impulse(2048));
        const Signal quarter = Splitter(192000, mode).Run(Impulse(2048));
        for (const double hz : {0, 1000, 20000, 24000, 30000, 40000}) {
            EXPECT_NEAR(ResponseDb(half, hz, 96000), 0, 0.001) << hz;
        }
        // 24000 Hz, a quarter of 96000, is where the inner split divides the lower half again, and
        // it has to meet the tight tolerance too.
        for (const double hz : {0, 1000, 20000, 24000, 30000, 66000, 90000}) {
            EXPECT_NEAR(ResponseDb(quarter, hz, 192000), 0, 0.01) << hz;
        }
        // Around 48000 Hz the two halves meet with slightly different phases.
        for (const double hz : {44000, 48000, 52000}) {
            EXPECT_NEAR(ResponseDb(quarter, hz, 192000), 0, 0.3) << hz;
        }
    }
}

TEST(Mr, TheLowBandHoldsTheAudibleRangeAndNothingElse) {
    // With the low band muted, 18000 Hz must vanish while the high tones keep their level. At
    // 192000 Hz the first split divides at 48000 Hz, so 30000 and 70000 Hz test different high
    // bands. The reference sqrt(0.125) is the RMS of a sine of amplitude 0.5.
    for (const auto& [rate, highHz] : {std::pair{96000, 30000}, {192000, 30000}, {192000, 70000}}) {
        const auto levelWithoutLowBand = [rate = rate](double hz) {
            return ToDb(Rms(SecondHalf(Splitter(rate).Run(Sine(hz, rate, 4096, 0.5), 0.0F))) / std::sqrt(0.125));
        };
        EXPECT_LT(levelWithoutLowBand(18000), -70);
        EXPECT_NEAR(levelWithoutLowBand(highHz), 0, 0.1);
    }
}

TEST(Mr, HighBandsTakeEveryAcceptedDelay) {
    const Signal in = Noise(20 * kFrames, 0.1);
    // The delay counts samples at 48000 Hz for both rates, hence the factors: 210 becomes 420
    // output samples at 96000 Hz and 840 at 192000 Hz. The longest, 2048 * 4 = 8192, ends well
    // before the last quarter begins at sample 15360.
    for (const auto& [rate, factor] : {std::pair{96000, 2}, {192000, 4}}) {
        const Signal undelayed = Splitter(rate).Run(in, 0.0F);
        for (const uint32_t delay : {1, 210, 2048}) {
            Splitter mr(rate);
            ASSERT_EQ(orvixMrSetHighDelay(mr.stage, delay), kOrvixOk);
            EXPECT_LT(
                MaxDifference(LastQuarter(mr.Run(in, 0.0F)), LastQuarter(DelayedAndScaled(undelayed, delay * factor))),
                1e-6);
        }
    }
}

TEST(Mr, ANewDelayFadesInOverOneBlock) {
    // The tone comes out inverted with two more samples of delay, so the fade passes through silence.
    const Signal in = Sine(24000 * 1.5, 96000, 2 * kFrames, 0.5);
    Splitter mr(96000);
    orvixMrSetHighDelay(mr.stage, 100);
    mr.Run(in);
    orvixMrSetHighDelay(mr.stage, 102);
    const Signal out = mr.Run(in);
    EXPECT_GT(Peak(Samples(out).first(16)), 0.4);
    EXPECT_LT(Peak(Samples(out).subspan(kFrames / 2, 16)), 0.03);
    EXPECT_GT(Peak(Samples(out).subspan(kFrames, 16)), 0.4);
}

TEST(Mr, HighGainGlidesToItsValue) {
    Splitter mr(96000);
    orvixMrSetHighGain(mr.stage, kOrvixMrMaxHighGain / 4);
    const Signal out = mr.Run(Sine(35000, 96000, 80 * kFrames, 0.5));
    EXPECT_GT(Peak(Samples(out).subspan(256, 256)), 0.45);
    // The glide stops up to about 1.16 percent, or 0.1 dB, away from the wanted 0.25, so the
    // tolerance has to be slightly wider than that.
    EXPECT_NEAR(ToDb(AmplitudeAt(Samples(out).last(kFrames), 35000, 96000)), ToDb(0.125), 0.11);
}

TEST(Mr, HighGainGlidesUntilItIsWithinATenthOfADecibel) {
    // Each merge of 512 high-band samples moves the applied gain 512 steps towards the wanted one, unless the wanted
    // gain lies within 0.9886 to 1.0116 times the applied one. The glide therefore stops short of the wanted gain.
    Splitter mr(96000);
    float model = 1.0F;
    for (const int32_t wanted : {kOrvixMrMaxHighGain / 2, kOrvixMrMaxHighGain}) {
        ASSERT_EQ(orvixMrSetHighGain(mr.stage, wanted), kOrvixOk);
        const float gain = static_cast<float>(wanted) * 0x1p-30F;
        for (int block = 0; block < 60; ++block) {
            // The range is tested once per block, not per step. From 1.0 towards 0.5, each block
            // shrinks the distance by 0.9998^512, about 0.903, so the glide halts after some 44 of
            // the 60 blocks, near 0.5055.
            if (gain < 0.9886 * model || gain > 1.0116 * model) {
                for (int step = 0; step < kFrames / 2; ++step) {
                    model = model * 0.9998F + gain * 0.00019997358F;
                }
            }
            mr.Run(Signal(kFrames));
            ASSERT_FLOAT_EQ(mr.stage->appliedGain, model) << gain << ", block " << block;
        }
        EXPECT_GT(std::abs(model - gain), 0.005F * gain);
    }
}

TEST(Mr, ClampsAtFullScaleAndComesToRest) {
    Splitter mr(192000);
    // 0.6 doubled in the low band would give 1.2, so the merge has to limit it to exactly 1.0.
    EXPECT_EQ(Peak(mr.Run(Signal(kFrames, 0.6F), 2.0F)), 1.0);
    const Signal negative = Splitter(96000).Run(Signal(kFrames, -0.6F), 2.0F);  // The half-rate merge as well.
    EXPECT_EQ(*std::min_element(negative.begin(), negative.end()), -1.0F);
    // The same stage is reused so that its filters still hold the loud signal. Exact zero, not
    // merely a small value, is required after the silence.
    EXPECT_EQ(Peak(LastQuarter(mr.Run(Signal(8 * kFrames)))), 0.0);
}

TEST(Mr, PassesThroughWhenDisabledOrAtLowRates) {
    // Noise at 2.0 goes beyond full scale, so even the clamping of the merge would show up as a
    // difference.
    const Signal in = Noise(kFrames, 2.0);
    EXPECT_EQ(Splitter(48000).Run(in), in);
    Splitter disabled(96000);
    orvixMrSetEnable(disabled.stage, 0);
    EXPECT_EQ(disabled.Run(in), in);
}

TEST(Mr, StartsFromItsDefaultsWithTheRecordsOfEachMode) {
    EXPECT_EQ(orvixMrGetSize(), 76608U);
    EXPECT_EQ(orvixMrGetScratchSize(), 8248U);
    Splitter mr(96000);
    // Init has to undo the maximum gain set by the Splitter constructor. The default 760150997
    // times 2^-30 is 0.70794576, about -3 dB.
    ASSERT_EQ(orvixMrInit(mr.stage), kOrvixOk);
    EXPECT_EQ(mr.stage->highGainRaw, 760150997);
    EXPECT_FLOAT_EQ(mr.stage->highGain, 0.70794576F);
    EXPECT_EQ(mr.stage->filterMode, 1U);
    EXPECT_EQ(mr.stage->gainRaw, 32767);
    // Two split stages from 176400 Hz on.
    for (const auto& [rate, quarter] : {std::pair{96000, 0U}, {176400, 1U}, {192000, 1U}}) {
        ASSERT_EQ(orvixMrSetRate(mr.stage, rate), kOrvixOk);
        EXPECT_EQ(mr.stage->quarterRate, quarter) << rate;
    }

    using Record = std::vector<float>;
    const auto record = [](const OrvixAllPassRecord& r) { return Record(r.c.begin(), r.c.begin() + r.sections); };
    const Record r1 = {0.0626976341F, 0.879616141F, 0.43760702F};
    const Record r2 = {0.225991592F, 0.657543957F};
    const Record r3 = {0.0453621633F, 0.708064139F, 0.33714968F};
    const Record r4 = {0.168087482F, 0.897445619F, 0.522377849F};
    const Record r5 = {0.0495510362F, 0.426736683F};
    const Record r6 = {0.193570331F, 0.767070055F};
    // The filter mode selects the coefficients of the low pair only; the high pair keeps r5 and r6
    // in both modes. Split and merge of a pair must share the same coefficients.
    for (const auto& [mode, a, b] : {std::tuple{0U, r1, r2}, {1U, r3, r4}}) {
        ASSERT_EQ(orvixMrSetFilterMode(mr.stage, mode), kOrvixOk);
        for (const OrvixHalfBand* stage : {&mr.stage->splitLow, &mr.stage->mergeLow}) {
            EXPECT_EQ(record(stage->design->a), a) << mode;
            EXPECT_EQ(record(stage->design->b), b) << mode;
        }
        for (const OrvixHalfBand* stage : {&mr.stage->splitHigh, &mr.stage->mergeHigh}) {
            EXPECT_EQ(record(stage->design->a), r5) << mode;
            EXPECT_EQ(record(stage->design->b), r6) << mode;
        }
    }
}

TEST(Mr, RefusesWhatIsOutOfRange) {
    Splitter mr(96000);
    ExpectParamRanges(
        mr.stage, orvixMrSetParam, orvixMrGetParam,
        {{0x10016370, 0, 1, -229000}, {0x10016371, 0, 1, -228999}, {0x10016372, 0, 32767, -228998, true}});
    EXPECT_EQ(orvixMrSetHighDelay(mr.stage, 2049), -10012);
    EXPECT_EQ(orvixMrSetHighGain(mr.stage, 33953), -10012);
    EXPECT_EQ(orvixMrSetHighGain(mr.stage, 33954), kOrvixOk);
    EXPECT_EQ(orvixMrSetHighGain(mr.stage, 0x40000001), -10012);
    EXPECT_EQ(orvixMrSetHighGain(mr.stage, 0x40000000), kOrvixOk);
    EXPECT_EQ(mr.stage->highGain, 1.0F);
    EXPECT_EQ(orvixMrSetHighDelay(mr.stage, 2048), kOrvixOk);
    EXPECT_EQ(orvixMrSetHighGain(nullptr, 33954), -10004);
    EXPECT_EQ(orvixMrMerge(mr.stage, nullptr, nullptr, kFrames, nullptr), -10004);
    // The whole record: u32 enable, u32 filter mode, u16 gain, applied in that order.
    std::array<uint32_t, 3> words = {0, 2, 5};
    EXPECT_EQ(orvixMrSetParam(mr.stage, 0x10016373, words.data()), -228999);
    // The gain is written as 16 bits, so the upper half of the third word, 0x70000, must survive
    // the read.
    words = {7, 7, 0x70000};
    EXPECT_EQ(orvixMrGetParam(mr.stage, 0x10016373, words.data()), kOrvixOk);
    EXPECT_EQ(words, (std::array<uint32_t, 3>{0, 1, 0x70000 | 32767}));
    for (const OrvixParamId foreign : {0x1001636FU, 0x10016374U}) {
        EXPECT_EQ(orvixMrSetParam(mr.stage, foreign, words.data()), 10003);
        EXPECT_EQ(orvixMrGetParam(mr.stage, foreign, words.data()), 10003);
    }
    // The parameter calls and Reset answer null with -10006, whereas Init, Create, Merge and the
    // gain setter use -10004.
    EXPECT_EQ(orvixMrSetParam(nullptr, 0x10016370, words.data()), -10006);
    EXPECT_EQ(orvixMrSetParam(mr.stage, 0x10016370, nullptr), -10006);
    EXPECT_EQ(orvixMrReset(nullptr), -10006);
    EXPECT_EQ(orvixMrInit(nullptr), -10004);

    OrvixMr* other = nullptr;
    EXPECT_EQ(orvixMrCreate(&other, nullptr, nullptr), -10004);
}

}  // namespace
}  // namespace test
