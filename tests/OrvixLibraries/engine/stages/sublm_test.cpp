#include "engine/stages/sublm/sublm.h"

#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>

#include "dynamics_support.h"
#include "engine/stages/sublm/sublm_state.h"
#include "engine/stages/sublm/sublm_tuning.h"
#include "support/AllocationCounter.h"

namespace test {
namespace {

constexpr double kLevel = 0.25 * kHeadroom;

class Bass {
public:
    explicit Bass(uint32_t size = 2, uint32_t mode = kOrvixSublmStereo) {
        EXPECT_EQ(orvixSublmCreate(&stage, block.Get(), nullptr, nullptr), kOrvixOk);
        orvixSublmSetClipFloor(stage, 4174);
        orvixSublmSetPostFilter(stage, 0);
        orvixSublmSetDynamics(stage, 0);  // Keeps the gain the same for every tone.
        orvixSublmSetSpeakerSize(stage, size);
        orvixSublmSetMode(stage, mode);
    }

    StereoSignal Run(const StereoSignal& in, int32_t frames = 256) {
        Signal scratch(4 * frames + 90);
        return RunInBlocks(in, frames, [&](float** pair) {
            const AllocationCounter allocations;
            ASSERT_EQ(orvixSublmProcess(stage, pair, frames, scratch.data()), kOrvixOk);
            ASSERT_EQ(allocations.Count(), 0U);
        });
    }

    Signal Run(const Signal& in) { return Run({in, in}).left; }

    /// The level at `hz` over that of a tone at 8000 Hz, when tones of one level at `toneHz` and 8000 Hz go in.
    double RelativeDb(double toneHz, double hz) {
        Signal in = Sine(toneHz, stage->sampleRate, 32768, kLevel);
        const Signal reference = Sine(8000, stage->sampleRate, in.size(), kLevel);
        std::transform(in.begin(), in.end(), reference.begin(), in.begin(), std::plus());
        const Signal out = Run(in);
        return ToDb(AmplitudeAt(SecondHalf(out), hz, stage->sampleRate) /
                    AmplitudeAt(SecondHalf(out), 8000, stage->sampleRate));
    }

    CallerBlock block{orvixSublmGetSize()};
    OrvixSublm* stage = nullptr;
};

OrvixSublmFilterBlob BlobOf(const OrvixSublmCoefficientSet& set) {
    return {
        .lowPassOdd = ToFixedGroup<3>(set.lowPass.odd.data()),
        .lowPass = ToFixedGroup<5>(set.lowPass.section.data()),
        .preFilter = ToFixedGroup<5>(set.preFilter.section.data()),
        .boost1 = ToFixedGroup<5>(set.boost1.data()),
        .boost2 = ToFixedGroup<5>(set.boost2.data()),
        .shelf = ToFixedGroup<3>(set.shelf.data()),
        .cutoffHz = static_cast<int32_t>(set.cutoffHz),
        .mixWeight = 0x66666680,
    };
}

void ExpectSixDigits(Samples values, const std::vector<double>& expected) {
    ASSERT_EQ(values.size(), expected.size());
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_NEAR(values[i], expected[i], 1e-5 * std::abs(expected[i])) << "of " << expected[0];
    }
}

TEST(Sublm, LiftsTheBandNearTheSpeakerSize) {
    for (const auto& [size, hz] : {std::pair{0, 40}, {2, 80}, {6, 200}, {11, 600}}) {
        for (const auto setRate : {orvixSublmSetRate32k, orvixSublmSetRate44k, orvixSublmSetRate48k}) {
            Bass bass(size, setRate == orvixSublmSetRate44k ? kOrvixSublmMono : kOrvixSublmStereo);
            setRate(bass.stage);
            const double atSize = bass.RelativeDb(hz, hz);
            EXPECT_GT(atSize, 3.0) << hz;
            EXPECT_GT(atSize, bass.RelativeDb(8 * hz, 8 * hz) + 2.0) << hz;
        }
    }
}

TEST(Sublm, AddsHarmonicsOfTheBassOnly) {
    std::vector<double> levels;
    for (uint32_t shape = 0; shape <= kOrvixSublmShapes; ++shape) {
        Bass bass(6);
        orvixSublmSetHrmShape(bass.stage, shape);
        levels.push_back(bass.RelativeDb(100, 200));
        EXPECT_GT(levels.back(), -25.0) << shape;
        EXPECT_LT(bass.RelativeDb(1500, 3000), -80.0) << shape;
    }
    std::sort(levels.begin(), levels.end());
    EXPECT_EQ(std::adjacent_find(levels.begin(), levels.end()), levels.end());
    EXPECT_GT(Bass(6, kOrvixSublmMono).RelativeDb(100, 200), -25.0);

    // The harmonics level weighs the stereo path's harmonics only.
    Bass without(6);
    orvixSublmSetHrmLevel(without.stage, 0);
    EXPECT_LT(without.RelativeDb(100, 200), -60.0);
    Bass monoWithout(6, kOrvixSublmMono);
    orvixSublmSetHrmLevel(monoWithout.stage, 0);
    EXPECT_GT(monoWithout.RelativeDb(100, 200), -25.0);
}

TEST(Sublm, ASettingChangedInMidStreamSoundsAsItDoesFromTheStart) {
    for (const auto& [id, value] :
         {std::pair{kOrvixParamSublmSpeakerSize, 9}, {kOrvixParamSublmHrmShape, 4}, {kOrvixParamSublmHrmLevel, 0}}) {
        Bass running;
        running.Run(Noise(256, kLevel));
        Bass fresh;
        orvixSublmSetParam(running.stage, id, &value);
        orvixSublmSetParam(fresh.stage, id, &value);
        EXPECT_NEAR(running.RelativeDb(80, 80), fresh.RelativeDb(80, 80), 0.02) << std::hex << id;
    }
}

TEST(Sublm, ARefusedHarmonicsLevelOrShapeChangesNothing) {
    const std::function<OrvixResult(OrvixSublm*)> kRefusals[] = {
        [](OrvixSublm* stage) { return orvixSublmSetHrmLevel(stage, UINT32_MAX); },  // 2.0
        [](OrvixSublm* stage) { return orvixSublmSetHrmShape(stage, kOrvixSublmShapes + 1); },
    };
    for (const auto& refuse : kRefusals) {
        Bass refused, untouched;
        for (Bass* bass : {&refused, &untouched}) {
            // A level this close to 1 fades the boost by 0.75 dB. The refused level after it is stored but, being
            // refused, must not reach the filters either; a stray update would lift the boost again.
            ASSERT_EQ(orvixSublmSetLevel(bass->stage, 107374182), kOrvixOk);  // 1.05
            bass->Run(Noise(512, kLevel, 1));
            ASSERT_EQ(orvixSublmSetLevel(bass->stage, UINT32_MAX), -1000);
        }
        const OrvixSublm before = *refused.stage;
        EXPECT_EQ(refuse(refused.stage), -1000);
        EXPECT_EQ(std::memcmp(&before, refused.stage, sizeof(before)), 0);
        const Signal next = Noise(2048, kLevel, 2);
        EXPECT_EQ(refused.Run(next), untouched.Run(next));
    }
}

TEST(Sublm, EveryPathDelaysBySixtySamplesAtAnyBlockLength) {
    for (const int32_t frames : {1, 20, 50, 300}) {
        const Signal in = Impulse(600, kLevel, 100);
        for (const uint32_t mode : {kOrvixSublmMono, kOrvixSublmStereo}) {
            Signal floor = in;
            std::replace(floor.begin(), floor.end(), 0.0F, 1e-9F);  // Silent blocks would come out silent.
            EXPECT_EQ(PeakIndex(Bass(2, mode).Run({floor, floor}, frames).right), 160U);
        }
        Bass disabled;
        orvixSublmSetEnable(disabled.stage, 0);
        ASSERT_EQ(orvixSublmSetBypassGain(disabled.stage, 16384), kOrvixOk);  // Not the input gain, as by default.
        EXPECT_EQ(disabled.Run({in, in}, frames).left, DelayedAndScaled(in, 60, 16384.0F / 32767));
    }
}

TEST(Sublm, StereoPathTreatsBothChannelsAlike) {
    // Exchanging the channels exchanges the outputs. One side carries bass and a dense loud pattern, the other quiet
    // noise, so that their generator peaks, clip ceilings, local maxima and look-ahead peaks all differ.
    // A dynamics range of 6 lets the first stage's target move with all of them.
    Signal loud = Sine(60, kDynamicsRate, 32768, 0.5);
    for (size_t i = 4096; i < 16384; ++i) {
        loud[i] += i % 2 == 0 ? 1.0F : -0.5F;
    }
    loud[20000] = 2.0F;
    const Signal quiet = Noise(loud.size(), kLevel);
    for (const uint32_t shape : {0, 2}) {
        Bass straight, crossed;
        for (Bass* bass : {&straight, &crossed}) {
            orvixSublmSetHrmShape(bass->stage, shape);
            orvixSublmSetDynamics(bass->stage, INT32_MAX);
        }
        const StereoSignal a = straight.Run({loud, quiet});
        const StereoSignal b = crossed.Run({quiet, loud});
        EXPECT_EQ(a.left, b.right) << shape;
        EXPECT_EQ(a.right, b.left) << shape;
    }
}

TEST(Sublm, MonoPathLeavesTheSideSignalAlone) {
    const StereoSignal in = {Noise(2048, kLevel, 1), Noise(2048, kLevel, 2)};
    const auto side = [](StereoSignal pair) {
        std::transform(pair.left.begin(), pair.left.end(), pair.right.begin(), pair.left.begin(), std::minus());
        return pair.left;
    };
    const Signal out = side(Bass(2, kOrvixSublmMono).Run(in));
    EXPECT_LT(MaxDifference(out, DelayedAndScaled(side(in), 60, 23167.0F / 32767)), 1e-5 * kLevel);
}

TEST(Sublm, MonoPathTakesTheMidAsTheStereoPathTakesEachChannel) {
    // A treble tone alike in both channels has no bass to make harmonics of: both paths then only give the dry part
    // its gains, the mono one to the mid signal (L + R) / 2.
    const Signal tone = Sine(8000, kDynamicsRate, 8192, kLevel);
    const auto level = [&](uint32_t mode) {
        return AmplitudeAt(SecondHalf(Bass(6, mode).Run(tone)), 8000, kDynamicsRate);
    };
    EXPECT_NEAR(ToDb(level(kOrvixSublmMono) / level(kOrvixSublmStereo)), 0.0, 0.01);
}

TEST(Sublm, MixerWeighsTheDrySignalBySineOfItsAngleAndRootTwo) {
    // Without the low-pass the mixer is left out; with it a treble tone, which has no harmonics, comes out
    // sin(0.75 pi / 2) sqrt(2) times the dry gain as loud. The quiet tone keeps both look-ahead stages' targets alike.
    const Signal tone = Sine(8000, kDynamicsRate, 8192, kLevel);
    const auto level = [&](uint32_t lowPass, float* dryGain) {
        Bass bass(2);
        bass.stage->lowPassEnable = lowPass;
        const double amplitude = AmplitudeAt(SecondHalf(bass.Run(tone)), 8000, kDynamicsRate);
        *dryGain = bass.stage->dryGain;
        return amplitude;
    };
    float dryGain = 0;
    const double without = level(0, &dryGain);
    const double with = level(1, &dryGain);
    EXPECT_NEAR(with / without, std::sin(0.75 * 3.14159 * 0.5) * std::sqrt(2.0) * dryGain, 2e-3);
}

TEST(Sublm, PostFilterFallsBySixDecibelsPerOctaveAndOrder) {
    const double unfiltered = Bass(11).RelativeDb(35, 35);
    for (const int32_t order : {1, 2, 3}) {
        Bass bass(11);
        orvixSublmSetPostFilter(bass.stage, 1);
        orvixSublmSetPostFilterOrder(bass.stage, order);
        EXPECT_NEAR(bass.RelativeDb(35, 35) - unfiltered, -18.1 * order, 0.2);  // Three octaves below 281 Hz.
    }
}

TEST(Sublm, DynamicsRaisesAQuietSignalByUpToSixTimes) {
    const auto settledLevel = [](uint32_t dynamics) {
        Bass bass;
        orvixSublmSetDynamics(bass.stage, dynamics);
        return Peak(Samples(bass.Run(Sine(1000, kDynamicsRate, 65536, kLevel))).last(256));
    };
    EXPECT_NEAR(settledLevel(INT32_MAX) / settledLevel(0), 6.0, 0.01);
}

TEST(Sublm, TheLookAheadHoldFadesByAFifthOfAPercentPerSample) {
    Bass bass;
    ASSERT_EQ(orvixSublmSetLevel(bass.stage, 0), kOrvixOk);  // No boost: the stages see the input as it comes.
    Signal burst(256);
    std::fill_n(burst.begin() + 100, 10, 1.0F);
    bass.Run(burst);
    bass.Run(Signal(256));
    const OrvixSublmState& state = *bass.stage->state;
    const float one = state.one.hold, two = state.two.hold;
    ASSERT_GT(std::min(one, two), 0.1F);
    bass.Run(Signal(4 * 256));  // Silence, which the stages see as the far quieter fill.

    // 0.9982 per sample over 1024 samples is 0.158; 0.998 or 0.9985 would be 0.129 or 0.215. Rounding the factor and
    // each of 1024 products to single precision moves the ratio by less than 1e-4 of it.
    const double expected = std::pow(0.9982, 4 * 256);
    EXPECT_NEAR(state.one.hold / one, expected, 1e-4 * expected);
    EXPECT_NEAR(state.two.hold / two, expected, 1e-4 * expected);
}

/// The mean of a block ring, read after the block has entered its own value.
template <class Ring>
double MeanOf(const Ring& ring) {
    return std::accumulate(ring.values.begin(), ring.values.end(), 0.0) / ring.values.size();
}

TEST(Sublm, TargetsAndTheClipLevelFollowTheirBlockMeasurements) {
    // Quiet noise, a loud pattern with a local maximum at every other sample, then silence long enough for the
    // second stage's average to empty and its exponent to rise again: each block's first-stage
    // target, the second stage's exponent and the generator's clip level, worked out from the rings that the block
    // has just filled, by the rules of each.
    Signal dense(256);
    for (size_t i = 0; i < dense.size(); ++i) {
        dense[i] = i % 2 == 0 ? 1.5F : -0.75F;
    }
    for (const uint32_t mode : {kOrvixSublmStereo, kOrvixSublmMono}) {
        Bass bass(2, mode);
        orvixSublmSetDynamics(bass.stage, INT32_MAX);  // A cap of 6.
        const OrvixSublm& sublm = *bass.stage;
        const OrvixSublmState& state = *sublm.state;
        double target = 0;
        double exponent = 1;
        double clipLevel = 0;
        for (int block = 0; block < 210; ++block) {
            const Signal in = block < 40 ? Noise(256, kLevel, block) : block < 110 ? dense : Signal(256);
            const float gainBefore = state.one.gain;
            // The stereo path's right channel at half the level, so that the two ceilings differ.
            Signal half = in;
            std::transform(half.begin(), half.end(), half.begin(), [](float x) { return 0.5F * x; });
            bass.Run({in, mode == kOrvixSublmStereo ? half : in});
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", block " << block);

            // First stage: from the bass make-up and the cap on first use, up by 0.5 % or down by 0.1 % a block.
            target = block == 0 ? std::max<double>(sublm.bassMakeup, 6.0) : target;
            const double averagePeak = MeanOf(state.blockPeaks);
            const int32_t maxima =
                std::accumulate(state.buffers->peakCounts.values.begin(), state.buffers->peakCounts.values.end(), 0);
            if (maxima >= 3501 || averagePeak <= 1e-8) {
                target = std::max(1.0, target * 0.999);
            } else {
                target = std::min({1 / averagePeak, 6.0, target * 1.005});
            }
            const float held = Peak(state.buffers->clipHistory);
            if (held != 0 && target > 1 / held) {
                target = 0.9999 / held;
            }
            ASSERT_NEAR(state.one.target, target, 2e-5 * target);
            target = state.one.target;
            if (block < 40 && block > 2) {
                // Quiet: no peak holds the gain back, so it moves by 0.00015 of the way a sample.
                ASSERT_NEAR(state.one.gain, gainBefore + 256 * 0.00015 * (state.one.target - gainBefore), 1e-4);
            }

            // Second stage: towards 1 - 1.1 times its average peak, by 0.1 % a block, not below 0.4.
            const double wanted = 1 - 1.1 * MeanOf(state.buffers->blockPeaksTwo);
            const double from = wanted < 0 ? 1 : exponent;
            exponent = std::max(0.4, std::clamp(wanted, from * 0.999, from * 1.001));
            ASSERT_NEAR(state.exponent, exponent, 1e-5);
            exponent = state.exponent;

            // The generator's ceiling, from the average of its last ten block peaks.
            double ceiling = 0;
            for (size_t c = 0; c < (mode == kOrvixSublmStereo ? 2U : 1U); ++c) {
                const double average = MeanOf(state.generatorPeaks[c]);
                const double own = mode == kOrvixSublmStereo
                                       ? std::max(average == 0 ? 1e-4 : average / 1.3, sublm.clipFloor / 10000.0)
                                       : 1 / (average == 0 ? 10000 : std::min(10000.0, 1.3 / average));
                ceiling = std::max(ceiling, own);
            }
            clipLevel = ceiling * 0.02 + clipLevel * 0.98;
            ASSERT_NEAR(state.clipLevel, clipLevel, 1e-5 * clipLevel);
            clipLevel = state.clipLevel;
        }
    }
}

TEST(Sublm, ALoudProgrammeTakesTheSecondStagesMakeUpDownToItsFloor) {
    // A treble tone whose peaks reach the second stage at 0.57 asks for an exponent of 1 - 1.1 * 0.57 = 0.37. From a
    // reset the exponent falls from 1 by 0.1 % a block and stops at 0.4, after 916 blocks; the stage's gain follows
    // the make-up of 1.840081 (level 0.3335, 80 Hz) raised to it, by 256 * 0.00015 of the way a block. The stage's
    // peak limit of 1 / (1.05 * 0.57) holds the gain back for the first 200 or so blocks, which the model has long
    // forgotten by the blocks compared. The first stage rests at a gain of 1, so the output follows the second's.
    Bass bass;
    const Signal tone = Sine(6000, kDynamicsRate, 256, 2.5);  // Whole periods in a block.
    for (int block = 0; block < 300; ++block) {
        bass.Run(tone);  // The first stage settles from its initial gain of 3.
    }
    ASSERT_EQ(orvixSublmReset(bass.stage), kOrvixOk);
    std::vector<double> peaks;
    std::vector<double> gains;
    double exponent = 1;
    double gain = 1;
    for (int block = 0; block < 1300; ++block) {
        peaks.push_back(Peak(bass.Run(tone)));
        exponent = std::max(0.4, exponent * 0.999);
        gain += 256 * 0.00015 * (std::pow(1.840081, exponent) - gain);
        gains.push_back(gain);
    }
    for (const int block : {600, 800, 1000}) {
        EXPECT_NEAR(peaks[block] / peaks.back(), gains[block] / gains.back(), 5e-4) << block;
    }
}

TEST(Sublm, APeakJustAboveFullScaleTakesAHundredthOfAPercentOffTheGain) {
    // Without boost both stages rest at a gain of 1, where the look-ahead's attack, which moves a gain towards 1,
    // lets a peak of 1.001 through. As the peak comes out the first stage backs its gain off by 0.01 %, while the
    // second, which keeps a block's peak below 1 / 1.05, ends that block at 1 / (1.05 * 1.001). Both gains then
    // return by 256 * 0.00015 of the way a block; the smoothed gain trails by about 50 samples. The gains rest within
    // 4e-4 of 1, where so small a step no longer moves them in single precision.
    Bass bass;
    ASSERT_EQ(orvixSublmSetLevel(bass.stage, 0), kOrvixOk);
    ASSERT_EQ(orvixSublmSetInputGain(bass.stage, 32767), kOrvixOk);
    const float before = bass.Run(Signal(400 * 256, 0.25F)).back();
    Signal in(40 * 256, 0.25F);
    in[100] = 1.001F;
    const Signal out = bass.Run(in);
    for (const int block : {1, 10, 39}) {
        const double left = std::pow(1 - 256 * 0.00015, block) * (1 + 50 * 0.00015);
        const double expected = (1 - 1e-4 * left) * (1 - (1 - 1 / (1.05 * 1.001)) * left);
        EXPECT_NEAR(out[256 * block + 255] / before, expected, 5e-4) << block;
    }
}

TEST(Sublm, GainStagesHoldAFullScaleSignalNearFullScale) {
    EXPECT_NEAR(Peak(SecondHalf(Bass().Run(Sine(80, kDynamicsRate, 32768, 1.0)))), 1.0, 0.1);
}

TEST(Sublm, SilenceStaysSilentAndOverflowDoesNotLast) {
    Bass bass;
    Signal burst = Noise(1024, kLevel);
    burst[100] = std::numeric_limits<float>::infinity();
    burst[600] = 3e38F;
    bass.Run(burst);
    orvixSublmReset(bass.stage);
    EXPECT_EQ(Peak(bass.Run(Signal(1024))), 0.0);
    const double level = Peak(bass.Run(Noise(1024, kLevel)));
    EXPECT_TRUE(level > 0 && level < 1) << level;
}

TEST(Sublm, CustomSizePlaysTheRecordAndNeverAnUnusableOne) {
    const Signal in = Noise(4096, kLevel);
    const auto runCustom = [&](const std::vector<std::pair<OrvixSublmFilterBlob, OrvixResult>>& loads) {
        Bass bass(kOrvixSublmCustomSize);
        for (const auto& [blob, result] : loads) {
            EXPECT_EQ(orvixSublmSetParam(bass.stage, 0x10016308, &blob), result);
        }
        return bass.Run(in);
    };
    const OrvixSublmFilterBlob good = BlobOf(orvixSublmBuiltInSets(48000)[9]);
    OrvixSublmFilterBlob badShift = BlobOf(orvixSublmBuiltInSets(48000)[3]);
    badShift.shelf.shift = 32;

    EXPECT_LT(MaxDifference(runCustom({{good, kOrvixOk}}), Bass(9).Run(in)), 1e-3 * kLevel);
    // The record's mix weight is taken as well; here it is not the default one.
    OrvixSublmFilterBlob halfWeight = good;
    halfWeight.mixWeight = 0x40000000;
    Bass halfWeighted(9);
    ASSERT_EQ(orvixSublmSetMixWeight(halfWeighted.stage, 0x40000000), kOrvixOk);
    const Signal expected = halfWeighted.Run(in);
    EXPECT_LT(MaxDifference(runCustom({{halfWeight, kOrvixOk}}), expected), 1e-3 * kLevel);
    EXPECT_GT(MaxDifference(Bass(9).Run(in), expected), 5e-3 * kLevel);
    EXPECT_EQ(runCustom({{good, kOrvixOk}, {badShift, -10006}}), runCustom({{good, kOrvixOk}}));
    EXPECT_EQ(runCustom({}), Bass().Run(in));
    EXPECT_EQ(runCustom({{OrvixSublmFilterBlob{}, kOrvixOk}}), Bass().Run(in));
}

TEST(Sublm, StartsFromItsDefaults) {
    EXPECT_EQ(orvixSublmGetSize(), 4024U);
    CallerBlock block{orvixSublmGetSize()};
    OrvixSublm* sublm = nullptr;
    ASSERT_EQ(orvixSublmCreate(&sublm, block.Get(), nullptr, nullptr), kOrvixOk);
    EXPECT_EQ(sublm->enable, 1U);
    EXPECT_EQ(sublm->mode, kOrvixSublmStereo);
    EXPECT_EQ(sublm->inputGainRaw, 23167);
    EXPECT_EQ(sublm->bypassGainRaw, 23167);
    EXPECT_EQ(sublm->clipFloorRaw, 1048576U);
    EXPECT_FLOAT_EQ(sublm->clipFloor, 1.0000010F);
    EXPECT_EQ(sublm->speakerSize, 2U);
    EXPECT_EQ(sublm->mixWeightRaw, 0x66666680U);
    EXPECT_EQ(sublm->levelRaw, 716231821U);
    EXPECT_FLOAT_EQ(sublm->level, 1.3335214F);
    EXPECT_NEAR(sublm->bassGain, 1.030414, 1e-6);
    EXPECT_EQ(sublm->dynamicsRaw, 644245094U);
    EXPECT_EQ(sublm->hrmLevelRaw, 0x7FFFFFFFU);
    EXPECT_EQ(sublm->hrmShape, 0U);
    const std::array<int32_t, 3> orders = {sublm->orderA, sublm->orderB, sublm->orderC};
    EXPECT_EQ(orders, (std::array{4, 4, 8}));
    const std::array<uint32_t, 4> switches = {sublm->shelfEnable, sublm->postFilterEnable, sublm->lowPassEnable,
                                              sublm->preFilterEnable};
    EXPECT_EQ(switches, (std::array{1U, 1U, 1U, 1U}));
    const std::array<float, 10> constants = {sublm->hpRatio,      sublm->extendedBass,  sublm->rectifierKnee,
                                             sublm->customCutoff, sublm->normalisePeak, sublm->peakCountThreshold,
                                             sublm->boostSpread,  sublm->mixAngle,      sublm->boostWeight,
                                             sublm->unityGain};
    EXPECT_EQ(constants, (std::array{0.5F, 5.56F, 0.0F, 500.0F, 1.3F, 0.125F, 0.35F, 0.75F, 1.5F, 1.0F}));
    EXPECT_EQ(sublm->coefficientsChanged, 1U);
    EXPECT_EQ(sublm->blobLoaded, 0U);
    EXPECT_EQ(sublm->state->one.target, 1.0F);
    EXPECT_EQ(sublm->state->one.gain, 3.0F);
}

TEST(Sublm, GainsOfEachBlockFollowTheLevelAndTheSpeakerSize) {
    // The dry and harmonic gains and the make-up from the level's bass gain and the speaker's cut-off: at every size
    // for a level of 0.3335, so that each class bound (60, 100, 200, 300, 400 and 500 Hz, each in the lower class) is
    // met from both sides, and at four sizes for a level of 0.7.
    const struct {
        uint32_t level;
        uint32_t size;
        float harmonicGain;
        float dryGain;
        float makeup;
    } cases[] = {
        {716231821, 0, -0.4191843F, 0.2045719F, 2.007759F},  {716231821, 1, -0.3969527F, 0.2268035F, 2.007759F},
        {716231821, 2, -0.375886F, 0.2478702F, 1.840081F},   {716231821, 3, -0.3559842F, 0.267772F, 1.840081F},
        {716231821, 4, -0.251759F, 0.2138823F, 1.730726F},   {716231821, 5, -0.2324085F, 0.2332329F, 1.730726F},
        {716231821, 6, -0.2045056F, 0.2611358F, 1.730726F},  {716231821, 7, -0.1820377F, 0.2836037F, 1.51639F},
        {716231821, 8, -0.1650047F, 0.3006366F, 1.51639F},   {716231821, 9, -0.1472438F, 0.3183976F, 1.417242F},
        {716231821, 10, -0.1512227F, 0.3144186F, 1.432697F}, {716231821, 11, -0.1769416F, 0.2886997F, 1.560132F},
        {1503238554, 0, -0.3717156F, 0.181406F, 2.364915F},  {1503238554, 2, -0.3333204F, 0.2198012F, 2.16741F},
        {1503238554, 5, -0.2060904F, 0.2068214F, 2.038602F}, {1503238554, 8, -0.1463195F, 0.2665923F, 1.786138F},
    };
    for (const auto& c : cases) {
        Bass bass(c.size);
        ASSERT_EQ(orvixSublmSetLevel(bass.stage, c.level), kOrvixOk);
        bass.Run(Noise(256, kLevel));
        EXPECT_NEAR(bass.stage->harmonicGain, c.harmonicGain, 2e-6) << c.level << ", size " << c.size;
        EXPECT_NEAR(bass.stage->dryGain, c.dryGain, 2e-6) << c.level << ", size " << c.size;
        EXPECT_NEAR(bass.stage->bassMakeup, c.makeup, 1e-5) << c.level << ", size " << c.size;
        EXPECT_FLOAT_EQ(bass.stage->bassMakeupInv, 1.0F / bass.stage->bassMakeup);
    }
}

/// The boost level A of the boost filters for a bass gain and a speaker cut-off: the bass gain as each class of
/// speaker can take it, with less weight below 1.33 and a rise above 300 Hz.
double BoostLevel(double bassGain, double hz) {
    double level = bassGain;
    if (hz > 100) {
        level *= 1.2624519;
        level = level > 1.818 ? (level - 1.818) * 0.04100001 / 0.14780009 + 1.818 : level;
    } else if (hz > 75) {
        level *= 1.2877009;
        level = level >= 1.5 ? level * 1.07 : level;
        level = level > 1.984 ? (level - 1.984) * 0.08700013 / 0.15199995 + 1.984 : level;
    } else {
        level *= 1.2877009;
        level *= level <= 1.32 ? 1.005 : level < 1.5 ? 1.04 : 1.09;
        level = level > 1.6 ? level * 1.04 : level;
    }
    double weight = 1.5;
    if (level < 1.33) {
        weight /= (weight + 1) * (1.33 - level) / 0.33 + 1;
    }
    return level * weight * (hz > 300 ? std::pow(10.0, (hz - 300) * 0.5 / 200 / 20) : 1.0);
}

TEST(Sublm, BothBoostFiltersTakeTheLevelOfTheirSpeakerClass) {
    // Each boost filter is a peaking filter {(G + 1) m, -2 m c, (1 - G) m, 2 m c, (k - 1) m} from the base of its
    // speaker size, with G = 10^(D / 20) A k; D is the tuned correction. Sizes on both sides of 75, 100 and 300 Hz.
    for (const uint32_t level : {716231821U, 0x80000000U}) {
        for (const uint32_t size : {1, 2, 3, 4, 8, 9}) {
            Bass bass(size);
            ASSERT_EQ(orvixSublmSetLevel(bass.stage, level), kOrvixOk);
            bass.Run(Noise(256, kLevel));
            const OrvixSublm& sublm = *bass.stage;
            const OrvixSublmCoefficientSet& set = orvixSublmBuiltInSets(48000)[size];
            const float correction =
                std::pow(10.0F, orvixSublmBoostCorrectionDb(0, sublm.bassGain, set.cutoffHz, sublm.hrmLevel) / 20);
            const double expected = BoostLevel(sublm.bassGain, set.cutoffHz);
            for (size_t j = 0; j < 2; ++j) {
                const OrvixSublmBiquad& base = j == 0 ? set.boost1 : set.boost2;
                const double m = (base[0] + base[2]) / 2.0;
                const double k = base[4] / m + 1;
                const double got = (sublm.coefBoost[j][0] / m - 1) / k / correction;
                EXPECT_NEAR(got, expected, 1e-4 * expected) << level << ", " << set.cutoffHz << " Hz, boost " << j;
            }
        }
    }
}

TEST(Sublm, ParameterRanges) {
    Bass bass;
    ExpectParamRanges(bass.stage, orvixSublmSetParam, orvixSublmGetParam,
                      {{0x10016300, 0, 1, -108999},
                       {0x10016301, 0, 32767, -108998, true},
                       {0x10016302, 0, 1, -108996},
                       {0x10016303, 21474836, INT32_MAX, -108995},
                       {0x10016304, 0, 12, -108993},
                       {0x10016305, 0, INT32_MAX, -108992},
                       {0x10016306, 0, INT32_MAX, -108991},
                       {0x10016307, 0, 4, -108990}});

    // Words of the whole record: enable, mode, level, speaker size, dynamics, harmonics level and shape, and the
    // input gain in the low half of the last. The input gain lies last but is applied second.
    std::array<uint32_t, 8> words = {0, 2, 0, 3, 0, 0, 0, 1234};
    EXPECT_EQ(orvixSublmSetParam(bass.stage, 0x10016309, words.data()), -108996);
    words = {7, 7, 7, 7, 7, 7, 7, 0x70000};
    EXPECT_EQ(orvixSublmGetParam(bass.stage, 0x10016309, words.data()), kOrvixOk);
    EXPECT_EQ(words, (std::array<uint32_t, 8>{0, 1, 0x7FFFFFFF, 12, 0x7FFFFFFF, 0x7FFFFFFF, 4, 0x70000 | 1234}));
    EXPECT_EQ(orvixSublmGetParam(bass.stage, 0x10016308, words.data()), 10005);
    EXPECT_EQ(orvixSublmProcess(bass.stage, nullptr, 0, nullptr), -1000);

    // The setter itself takes levels from 1 to 2, both ends included.
    EXPECT_EQ(orvixSublmSetLevel(bass.stage, 0), kOrvixOk);
    EXPECT_EQ(orvixSublmSetLevel(bass.stage, 0x80000000), kOrvixOk);
    EXPECT_EQ(orvixSublmSetLevel(bass.stage, 0x80000200), -1000);  // The next level above 2.
    EXPECT_EQ(orvixSublmGetBassLevel(bass.stage), 0x80000000U);
    EXPECT_EQ(bass.stage->bassGain, 1.4F);

    // The same level again changes nothing that would have to be worked out anew.
    bass.stage->levelChanged = bass.stage->filtersChanged = 0;
    EXPECT_EQ(orvixSublmSetLevel(bass.stage, 0x80000000), kOrvixOk);
    EXPECT_EQ(bass.stage->levelChanged + bass.stage->filtersChanged, 0U);
    EXPECT_EQ(orvixSublmSetMixWeight(bass.stage, 0x66666680), kOrvixOk);
    EXPECT_EQ(bass.stage->levelChanged + bass.stage->filtersChanged, 0U);
    EXPECT_EQ(orvixSublmSetMixWeight(bass.stage, 0x40000000), kOrvixOk);
    EXPECT_EQ(bass.stage->levelChanged + bass.stage->filtersChanged, 2U);

    // The setters' own ranges.
    const std::function<OrvixResult(OrvixSublm*, int32_t)> setters[] = {
        [](OrvixSublm* stage, int32_t v) { return orvixSublmSetPostFilterOrder(stage, v); },
        [](OrvixSublm* stage, int32_t v) { return orvixSublmSetSpeakerSize(stage, v - 1); },
        [](OrvixSublm* stage, int32_t v) { return orvixSublmSetMode(stage, v - 1); },
        [](OrvixSublm* stage, int32_t v) { return orvixSublmSetEnable(stage, v - 1); },
        [](OrvixSublm* stage, int32_t v) { return orvixSublmSetPostFilter(stage, v - 1); },
    };
    const std::pair<int32_t, int32_t> ends[] = {{1, 8}, {1, 13}, {1, 2}, {1, 2}, {1, 2}};
    for (size_t k = 0; k < std::size(setters); ++k) {
        const auto [low, high] = ends[k];
        EXPECT_EQ(setters[k](bass.stage, low - 1), -1000) << k;
        EXPECT_EQ(setters[k](bass.stage, high + 1), -1000) << k;
        EXPECT_EQ(setters[k](bass.stage, high), kOrvixOk) << k;
        EXPECT_EQ(setters[k](bass.stage, low), kOrvixOk) << k;
    }
    EXPECT_EQ(orvixSublmSetInputGain(bass.stage, -1), -1000);
    EXPECT_EQ(orvixSublmSetBypassGain(bass.stage, -1), -1000);

    // The clip floor takes 0.001 to 1601 times 1048575.
    for (const auto& [raw, result] :
         {std::pair{1049U, kOrvixOk}, {1048U, -1000}, {1678768575U, kOrvixOk}, {1678769000U, -1000}}) {
        EXPECT_EQ(orvixSublmSetClipFloor(bass.stage, raw), result) << raw;
    }
    EXPECT_EQ(bass.stage->clipFloorRaw, 1678768575U);
}

TEST(SublmTables, BuiltInSetsMeetTheirTunedValues) {
    const OrvixSublmCoefficientSet& set = orvixSublmBuiltInSets(48000)[0];
    ExpectSixDigits(set.lowPass.odd, {0.00383181, 0.00383181, 0.992336});
    ExpectSixDigits(set.lowPass.section, {1.47157e-05, 2.94314e-05, 1.47157e-05, 1.98912, -0.989179});
    ExpectSixDigits(set.highPass.odd, {0.999019, -0.999019, 0.998038});
    ExpectSixDigits(set.preFilter.odd, {0.0316989, 0.0316989, 0.936602});
    ExpectSixDigits(set.preFilter.section, {0.00102322, 0.00204644, 0.00102322, 1.9075, -0.911595});
    ExpectSixDigits(set.boost1, {1.00266, -1.99661, 0.993966, 1.99661, -0.996625});
    ExpectSixDigits(set.shelf, {2.88032, -2.87445, 0.994125});
    ExpectSixDigits(Samples(std::bit_cast<std::array<float, 52>>(set)).last(7),
                    {40, 1.33352, 0.5, 0.8, 5.55556, 500, -1});
}

TEST(SublmTables, EachRateTakesItsMixFloorShelfAndSizes) {
    const struct {
        OrvixResult (*select)(OrvixSublm*);
        uint32_t rate;
        float mixFloor;
        OrvixSublmFirstOrder shelf;
    } rates[] = {
        {orvixSublmSetRate32k, 32000, 0.33783785F, {1.0350206F, -0.81906003F, 0.85408068F}},
        {orvixSublmSetRate44k, 44100, 0.34413257F, {0.99994767F, -0.75422680F, 0.83087891F}},
        {orvixSublmSetRate48k, 48000, 0.36067238F, {1.0000215F, -0.79367340F, 0.85115188F}},
    };
    const float cutoffs[] = {40, 60, 80, 100, 120, 150, 200, 250, 300, 400, 500, 600};
    for (const auto& rate : rates) {
        Bass bass;
        bass.stage->coefficientsChanged = 0;
        ASSERT_EQ(rate.select(bass.stage), kOrvixOk);
        EXPECT_EQ(bass.stage->sampleRate, rate.rate);
        EXPECT_EQ(bass.stage->rateMixFloor, rate.mixFloor) << rate.rate;
        EXPECT_EQ(bass.stage->rateShelf, rate.shelf) << rate.rate;
        EXPECT_EQ(bass.stage->coefficientsChanged, 1U) << rate.rate;
        EXPECT_EQ(bass.stage->rateSets, &orvixSublmBuiltInSets(rate.rate));
        const OrvixSublmRateSets& sets = orvixSublmBuiltInSets(rate.rate);
        for (size_t size = 0; size < sets.size(); ++size) {
            EXPECT_EQ(sets[size].cutoffHz, cutoffs[size]) << rate.rate << " Hz, size " << size;
        }
    }
}

TEST(SublmTables, CurvesMeetTheirTunedValues) {
    const std::vector<double> shapePoints[] = {{-0.4964, -0.2686, 0, 0.4004, 2.0933},
                                               {-0.3998, -0.2599, 0, 0.5250, 1.8529},
                                               {-0.3460, -0.2736, 0, 0.6006, 1.7860},
                                               {-0.3170, -0.2897, 0, 0.6387, 1.7557}};
    for (uint32_t shape = 1; shape <= kOrvixSublmShapes; ++shape) {
        const OrvixSublmShapeTable& table = orvixSublmShapeTable(shape);
        ExpectSixDigits(std::array{table[0], table[50], table[100], table[150], table[200]}, shapePoints[shape - 1]);
    }

    const auto row = [](uint32_t shape, float bassGain, float hz) {
        const auto at = [&](float hrm) { return orvixSublmBoostCorrectionDb(shape, bassGain, hz, hrm); };
        return std::array{at(0), at(0.25F), at(0.5F), at(0.75F), at(1)};
    };
    ExpectSixDigits(row(0, 1.0F, 40), {-1.3320, -1.4648, -1.5977, -1.7227, -1.8477});
    ExpectSixDigits(row(0, 1.0F, 80), {-1.0508, -1.1680, -1.2852, -1.3945, -1.5117});
    ExpectSixDigits(row(0, 2.0F, 600), {-0.6914, -0.6367, -0.6055, -0.5977, -0.6289});
    ExpectSixDigits(row(1, 1.0F, 60), {-1.3320, -1.8711, -2.3633, -2.7852, -3.1602});

    // At each corner of the first map, and between corners of both.
    const float levels[] = {0, 0.05F, 0.1F, 0.2F, 0.3F, 0.33F, 0.3335214F, 0.4F, 0.7F, 1};
    std::vector<float> gains;
    std::transform(std::begin(levels), std::end(levels), std::back_inserter(gains), orvixSublmBassGain);
    ExpectSixDigits(gains, {1, 1.005, 1.0125, 1.0226087, 1.0297826, 1.03, 1.030414, 1.0382353, 1.162, 1.4});
    const auto [lowest, highest] = std::minmax_element(kOrvixSublmFill.begin(), kOrvixSublmFill.end());
    ExpectSixDigits(std::array{*lowest, *highest, kOrvixSublmFill[0]}, {-1.6804292e-07, 2.9113693e-07, 1.5876446e-07});
}

}  // namespace
}  // namespace test
