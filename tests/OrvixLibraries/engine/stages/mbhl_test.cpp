#include "engine/stages/mbhl/mbhl.h"

#include <array>
#include <cstring>
#include <functional>
#include <numbers>

#include "dynamics_support.h"
#include "engine/dsp/butterworth.h"
#include "engine/stages/hard_limiter/hard_limiter.h"
#include "engine/stages/mbhl/distortion_prevention.h"
#include "engine/stages/mbhl/mbhl_state.h"
#include "support/AllocationCounter.h"

namespace test {
namespace {

constexpr int32_t kUnityRatio = 1 << 26;

/// Set up as the chain does it: unity gain from its headroom to full scale.
class Compressor {
public:
    explicit Compressor(int32_t mode = kOrvixMbhlHlOnly) {
        EXPECT_EQ(orvixMbhlCreate(&stage, block.Get(), nullptr, nullptr), kOrvixOk);
        orvixMbhlSelect48k(stage);
        orvixMbhlSetMode(stage, mode);
        orvixMbhlSetBoost(stage, 0x100000);
        orvixMbhlSetReferenceLevel(stage, kHeadroom);
    }

    template <class T>
    OrvixResult Set(OrvixParamId id, const T& value) {
        return orvixMbhlSetParam(stage, id, &value);
    }

    void SetAllBands(OrvixParamId lowBandId, int32_t value) {
        for (int band = 0; band < kOrvixMbhlBands; ++band) {
            ASSERT_EQ(Set(lowBandId + band, value), kOrvixOk);
        }
    }

    Signal Run(const Signal& in) {
        Signal scratch(6 * 256 + 344);
        const auto process = [&](float** pair) {
            const AllocationCounter allocations;
            orvixMbhlProcess(stage, pair[0], pair[1], scratch.data(), 256);
            ASSERT_EQ(allocations.Count(), 0U);
        };
        const StereoSignal out = RunInBlocks({in, in}, 256, process);
        EXPECT_EQ(out.left, out.right);
        return out.left;
    }

    /// The settled level of a tone; both in dB below full scale.
    double OutputDb(double hz, double inputDb, size_t frames = 8192) {
        const Signal out = Run(Sine(hz, kDynamicsRate, frames, FromDb(inputDb) * kHeadroom));
        return ToDb(AmplitudeAt(Samples(out).last(4096), hz, kDynamicsRate));
    }

    CallerBlock block{orvixMbhlGetSize()};
    OrvixMbhl* stage = nullptr;
};

OrvixCrossoverRecord Crossovers(double lowHz, double midHz) {
    const auto section = [](OrvixPassBand band, double hz) {
        return ToFixedGroup<5>(orvixButterworthSection(band, hz, kDynamicsRate).data());
    };
    return {section(OrvixPassBand::kLow, lowHz), section(OrvixPassBand::kHigh, lowHz),
            section(OrvixPassBand::kLow, midHz), section(OrvixPassBand::kHigh, midHz)};
}

/// One cut at 1000 Hz, of at most 12 dB; in the dynamic mode it follows the level below 2000 Hz.
std::array<OrvixDpRecord, 2> DpRecords(uint32_t mode) {
    const float k = std::tan(std::numbers::pi * 500 / kDynamicsRate);
    const float a2 = (1 - k) / (1 + k);
    const float a1 = -std::cos(2 * std::numbers::pi * 1000 / kDynamicsRate) * (1 + a2);
    OrvixDpRecord record{.analysisBands = 1, .analysisPasses = {2}, .mode = mode, .threshold = -10, .cutBands = 1};
    std::copy_n(orvixButterworthSection(OrvixPassBand::kLow, 2000, kDynamicsRate).begin(), 5,
                record.analysisSections[0][0].coeffs);
    record.floors[0] = 1 << 29;
    record.weights[0] = kOrvixUnityQ15;
    record.smoothers[0] = {0x7FFFFFFF, 1 << 28, 1 << 28};
    record.cutSections[0][0] = {{a2, a1, 1, -a1, -a2}};
    return {record, record};
}

TEST(Mbhl, DelayAndGainOfEachPath) {
    const Signal in = Noise(4096, 0.1 * kHeadroom);
    for (const auto& [mode, delay] : {std::pair{kOrvixMbhlHlOnly, 150}, {kOrvixMbhlCompressorLimiter, 278}}) {
        Compressor mbhl(mode);
        mbhl.Set(kOrvixParamMbhlOutputGain, 16384);
        EXPECT_LT(MaxDifference(SecondHalf(mbhl.Run(in)), SecondHalf(DelayedAndScaled(in, delay, 128))), 1e-5);
    }

    Compressor disabled(kOrvixMbhlImprovedEnvelope);
    disabled.Set(kOrvixParamMbhlEnable, 0);
    disabled.Set(kOrvixParamMbhlOutputGain, 16384);
    EXPECT_EQ(disabled.Run(in), DelayedAndScaled(in, 150, 16384.0F / 32767));
    disabled.Set(kOrvixParamMbhlEnable, 1);
    EXPECT_NEAR(disabled.OutputDb(1000, -30), -36, 0.3);
}

TEST(Mbhl, TreatsBothChannelsAlike) {
    // Exchanging the channels exchanges the outputs, in each mode: the compressors and the limiter take the peaks of
    // both, and each channel has filters of its own.
    const Signal loud = Noise(8192, 2 * kHeadroom);
    const Signal tone = Sine(150, kDynamicsRate, loud.size(), 0.1 * kHeadroom);
    for (const int32_t mode : {kOrvixMbhlHlOnly, kOrvixMbhlCompressorLimiter, kOrvixMbhlImprovedEnvelope}) {
        const auto run = [&](const Signal& left, const Signal& right) {
            Compressor mbhl(mode);
            Signal scratch(6 * 256 + 344);
            return RunInBlocks({left, right}, 256, [&](float** pair) {
                orvixMbhlProcess(mbhl.stage, pair[0], pair[1], scratch.data(), 256);
            });
        };
        const StereoSignal a = run(loud, tone);
        const StereoSignal b = run(tone, loud);
        EXPECT_EQ(a.left, b.right) << mode;
        EXPECT_EQ(a.right, b.left) << mode;
    }
}

TEST(Mbhl, FollowsTheStaticCurve) {
    // A threshold of -18.06 dB and a ratio of 4, with 6.02 dB of make-up gain; half a decibel either side of the
    // threshold as well.
    for (const auto& [mode, hz] : {std::pair{kOrvixMbhlCompressorLimiter, 1000},
                                   {kOrvixMbhlImprovedEnvelope, 70},
                                   {kOrvixMbhlImprovedEnvelope, 775},
                                   {kOrvixMbhlImprovedEnvelope, 10100}}) {
        for (const auto& [inputDb, outputDb] :
             {std::pair{-30.0, -23.98}, {-18.56, -12.54}, {-17.56, -11.92}, {-10.0, -10.03}, {0.0, -7.53}}) {
            Compressor mbhl(mode);
            mbhl.SetAllBands(kOrvixParamMbhlLowMakeup, 0x1000000);
            mbhl.SetAllBands(kOrvixParamMbhlLowDecay, 100);
            // In the middle of the mid band, its neighbours add what leaks into them uncompressed.
            EXPECT_NEAR(mbhl.OutputDb(hz, inputDb, 32768), outputDb, hz == 775 ? 1.5 : 0.2) << mode << ", " << hz;
        }
    }
}

TEST(Mbhl, AttackAndDecayTakeTheTimesThatWereSet) {
    // Steady levels, so that each output sample shows the gain. The loud one settles at a gain of 0.354.
    const Signal loud(24576, 0.5F * kHeadroom);
    const Signal quiet(24576, 0.05F * kHeadroom);
    const auto atMs = [](const Signal& out, size_t ms) { return out[150 + ms * 48]; };
    for (const auto& [attack, decay] : {std::pair{10, 100}, {40, 300}}) {
        Compressor mbhl(kOrvixMbhlCompressorLimiter);
        mbhl.Set(kOrvixParamMbhlAttack, attack);
        mbhl.Set(kOrvixParamMbhlLowDecay, decay);
        const Signal falling = mbhl.Run(loud);
        const Signal rising = mbhl.Run(quiet);
        // One time constant leaves 37 % of the way. The decay waits for the 25 ms hold and for the quicker smoother.
        EXPECT_NEAR(atMs(falling, attack) / 0.5, 0.354 + 0.368 * 0.646, 0.01) << attack;
        EXPECT_NEAR(atMs(rising, 25 + decay / 10 + decay) / 0.05, 1 - 0.368 * 0.646, 0.02) << decay;
    }
}

TEST(Mbhl, AGainFallOfLessThan1Point5DbTakesTheRelease) {
    // Settled 12 dB above the threshold, then 1 dB louder: the gain is to fall by 0.75 dB, less than the 1.5 dB that
    // count as an attack, so the quick smoother takes it with its release of a tenth of the low decay, 100 ms. After
    // 30 ms it has gone 26 % of the way; the attack of 5 ms would have gone all of it.
    Signal in(24576, 0.5F * kHeadroom);
    const float louder = 0.5F * kHeadroom * std::pow(10.0F, 1.0F / 20);
    in.resize(24576 + 4800, louder);
    Compressor mbhl(kOrvixMbhlCompressorLimiter);
    const Signal out = mbhl.Run(in);
    const size_t step = 24576 + 278;
    const double before = out[step - 1] / 0.5;
    const double after = out[step + 30 * 48] / (louder / kHeadroom);
    EXPECT_NEAR(ToDb(before / after), 0.75 * (1 - std::exp(-0.3)), 0.05);
}

TEST(Mbhl, BandsSumFlatAndSplitWhereTheRecordSays) {
    // Until a record comes, and after an empty one, the crossovers lie at the default 300 and 2000 Hz: filters of
    // zeros would silence the three-band mode.
    Compressor mbhl(kOrvixMbhlImprovedEnvelope);
    mbhl.SetAllBands(kOrvixParamMbhlLowRatio, kUnityRatio);
    for (const double hz : {100, 300, 800, 2000, 9000}) {
        EXPECT_NEAR(mbhl.OutputDb(hz, -20), -20, 0.4) << hz;
    }

    // With the low band muted, a tone at the crossover loses 6 dB.
    mbhl.Set(kOrvixParamMbhlLowMakeup, 33554);
    EXPECT_NEAR(mbhl.OutputDb(300, -20, 16384), -26, 0.2);
    OrvixCrossoverRecord record = Crossovers(600, 8000);
    ASSERT_EQ(mbhl.Set(0x10016347, record), kOrvixOk);
    EXPECT_NEAR(mbhl.OutputDb(600, -20), -26, 0.2);
    orvixMbhlSelect44k(mbhl.stage);  // A record's filters stay as they came, at any rate.
    EXPECT_NEAR(mbhl.OutputDb(600, -20), -26, 0.2);
    orvixMbhlSelect48k(mbhl.stage);

    record = Crossovers(100, 8000);
    record.highPass2.shift = 32;
    EXPECT_EQ(mbhl.Set(0x10016347, record), -10006);
    EXPECT_NEAR(mbhl.OutputDb(600, -20), -26, 0.2);

    ASSERT_EQ(mbhl.Set(0x10016347, OrvixCrossoverRecord{}), kOrvixOk);
    EXPECT_NEAR(mbhl.OutputDb(300, -20), -26, 0.2);
}

TEST(Mbhl, EachBandTakesItsOwnSettings) {
    // Muting one band's make-up silences a tone in its middle and leaves one in another band alone. The crossovers'
    // slopes of 48 dB per octave leave some -30 dB of a tone at 775 Hz in the low and the high band.
    for (const size_t muted : {kOrvixMbhlMid, kOrvixMbhlHigh}) {
        Compressor mbhl(kOrvixMbhlImprovedEnvelope);
        mbhl.SetAllBands(kOrvixParamMbhlLowRatio, kUnityRatio);
        ASSERT_EQ(mbhl.Set(0x10016342 + muted, 33554), kOrvixOk);
        for (const auto& [hz, band] : {std::pair{775.0, kOrvixMbhlMid}, {9000.0, kOrvixMbhlHigh}}) {
            if (band == muted) {
                EXPECT_LT(mbhl.OutputDb(hz, -20), -40) << muted << ", " << hz;
            } else {
                EXPECT_NEAR(mbhl.OutputDb(hz, -20), -20, 0.4) << muted << ", " << hz;
            }
        }
    }
}

TEST(Mbhl, OtherRatesGetTheirOwnCrossoversAndCuts) {
    for (const auto& [select, index] : {std::pair{&orvixMbhlSelect44k, 1}, {&orvixMbhlSelect32k, 2}}) {
        Compressor mbhl(kOrvixMbhlImprovedEnvelope);
        select(mbhl.stage);
        mbhl.SetAllBands(kOrvixParamMbhlLowRatio, kUnityRatio);
        mbhl.Set(kOrvixParamMbhlLowMakeup, 33554);
        const double crossoverHz = 300 * kDynamicsRate / mbhl.stage->sampleRate;  // On the fixture's time scale.
        EXPECT_NEAR(mbhl.OutputDb(crossoverHz, -20, 16384), -26, 0.2) << index;

        auto records = DpRecords(0);
        for (OrvixDpRecord& record : records) {
            std::swap(record.cutSections[0][0], record.cutSections[index][0]);
        }
        mbhl.Set(kOrvixParamMbhlMode, kOrvixMbhlHlOnly);
        mbhl.Set(0x10016346, records);
        mbhl.Set(kOrvixParamMbhlDistortionPrevention, 1);
        EXPECT_NEAR(mbhl.OutputDb(1000, -20), -32.04, 0.05) << index;
    }
}

TEST(Mbhl, GivesTheLimiterTheBandFiltersOfItsRate) {
    for (const auto& [select, selectLimiter] : {std::pair{&orvixMbhlSelect32k, &orvixHardLimiterSelect32k},
                                                {&orvixMbhlSelect44k, &orvixHardLimiterSelect44k},
                                                {&orvixMbhlSelect48k, &orvixHardLimiterSelect48k}}) {
        Compressor mbhl;
        select(mbhl.stage);
        OrvixHardLimiter expected{};
        selectLimiter(&expected);
        EXPECT_EQ(mbhl.stage->limiter->bandFilters, expected.bandFilters) << mbhl.stage->sampleRate;
    }
}

TEST(Mbhl, StartsFromItsDefaults) {
    CallerBlock block{orvixMbhlGetSize()};
    EXPECT_EQ(orvixMbhlGetSize(), 18544U);
    OrvixMbhl* mbhl = nullptr;
    ASSERT_EQ(orvixMbhlCreate(&mbhl, block.Get(), nullptr, nullptr), kOrvixOk);
    // Word k of the whole record is the value of id 0x10016330 + k.
    std::array<uint32_t, 22> words{};
    ASSERT_EQ(orvixMbhlGetParam(mbhl, 0x10016348, words.data()), kOrvixOk);
    const std::array<uint32_t, 22> expected = {
        1, 32767,    0,   0,    5,          1000,       500,        200,      0x10000000, 0x10000000, 0x10000000,
        0, 0x800000, 300, 2000, 0x10000000, 0x10000000, 0x10000000, 0x800000, 0x800000,   0x800000,   0,
    };
    EXPECT_EQ(words, expected);
    EXPECT_EQ(mbhl->sampleRate, 0U);
    EXPECT_EQ(mbhl->preGain, 0.5F);
    EXPECT_EQ(mbhl->referenceLevel, 1.0F);
    // The limiter's own defaults come last; a rate set-up then sends it the boost, at a reference level of 1.
    EXPECT_EQ(mbhl->limiter->maxGain, 1.0F);
    EXPECT_EQ(mbhl->limiter->anticlipLevel, 0.2F);
    orvixMbhlSelect48k(mbhl);
    EXPECT_EQ(mbhl->preGain, 1.0F);
    EXPECT_NEAR(mbhl->limiter->maxGain, 8.0000076, 1e-6);
}

TEST(Mbhl, SettersAnswerWhatTheyClamped) {
    Compressor mbhl;
    EXPECT_EQ(orvixMbhlSetBoost(mbhl.stage, 4089), -999);
    EXPECT_EQ(mbhl.stage->boost, 0.0039F);
    EXPECT_NEAR(mbhl.stage->limiter->maxGain, 0.0039 * 256, 1e-4);
    EXPECT_EQ(orvixMbhlSetBoost(mbhl.stage, 0x100000), kOrvixOk);
    for (const auto& [mode, stored] : {std::pair{-1, 0U}, {3, 2U}}) {
        EXPECT_EQ(orvixMbhlSetMode(mbhl.stage, mode), -1000);
        EXPECT_EQ(mbhl.stage->mode, stored);
    }
    EXPECT_EQ(orvixMbhlSetReferenceLevel(mbhl.stage, 0.001F), -999);
    EXPECT_EQ(mbhl.stage->referenceLevel, 0.0017F);
}

TEST(Mbhl, StaticCurveOfEachSetting) {
    // On the chain's reference level of 1/256; threshold, ratio and make-up as raw words.
    const struct {
        int32_t threshold;
        int32_t ratio;
        int32_t makeup;
        std::array<float, 4> points;  ///< In and out of both points, dB.
    } cases[] = {
        {0x10000000, 0x10000000, 0x800000, {-66.226599F, -66.226598F, 100, -24.669948F}},
        {0x10000000, 0x10000000, INT32_MAX, {-66.226599F, -18.061800F, 6.0205999F, 0}},   // Make-up clamped to 256.
        {0x10000000, 0x10000000, 0x10000000, {-66.226599F, -36.123598F, 78.267795F, 0}},  // Ends 5.4 dB above 0.
        {0x10000000, 0x10000000, 33554, {-66.226599F, -114.185399F, 100, -72.628749F}},   // Clamped to 0.004.
        {4294968, 0x10000000, 0x800000, {-102.144198F, -102.144197F, 100, -51.608147F}},
        {0x10000000, 0x50000000, 0x800000, {-66.226599F, -66.226598F, 100, -57.915268F}},
    };
    for (const auto& c : cases) {
        Compressor mbhl;
        ASSERT_EQ(mbhl.Set(kOrvixParamMbhlLowThreshold, c.threshold), kOrvixOk);
        ASSERT_EQ(mbhl.Set(kOrvixParamMbhlLowRatio, c.ratio), kOrvixOk);
        ASSERT_EQ(mbhl.Set(kOrvixParamMbhlLowMakeup, c.makeup), kOrvixOk);
        const auto& [first, last] = mbhl.stage->bands[kOrvixMbhlLow].params.curve;
        const float got[] = {first.inDb, first.outDb, last.inDb, last.outDb};
        for (size_t k = 0; k < c.points.size(); ++k) {
            EXPECT_NEAR(got[k], c.points[k], 1e-3) << c.threshold << ", " << c.ratio << ", " << c.makeup << ": " << k;
        }
    }
}

TEST(Mbhl, DetectorsHoldHalfAPeriodOf20Or400Hz) {
    for (const auto& [select, windows] : {std::pair{&orvixMbhlSelect32k, std::array{25U, 25U, 4U}},
                                          {&orvixMbhlSelect44k, std::array{34U, 34U, 4U}},
                                          {&orvixMbhlSelect48k, std::array{37U, 37U, 4U}}}) {
        Compressor mbhl;
        select(mbhl.stage);
        for (size_t band = 0; band < kOrvixMbhlBands; ++band) {
            EXPECT_EQ(mbhl.stage->state->bands[band].window, windows[band]) << mbhl.stage->sampleRate << ", " << band;
        }
    }

    // A crossover frequency starts the detector of the band above it afresh.
    Compressor mbhl(kOrvixMbhlImprovedEnvelope);
    mbhl.Run(Noise(1024, kHeadroom));
    const auto held = [&](size_t band) { return Peak(mbhl.stage->state->bands[band].peaks); };
    ASSERT_GT(std::min(held(kOrvixMbhlMid), held(kOrvixMbhlHigh)), 0.0);
    ASSERT_EQ(mbhl.Set(kOrvixParamMbhlLowCross, 500), kOrvixOk);
    EXPECT_EQ(held(kOrvixMbhlMid), 0.0);
    EXPECT_GT(held(kOrvixMbhlHigh), 0.0);
    ASSERT_EQ(mbhl.Set(kOrvixParamMbhlMidCross, 3000), kOrvixOk);
    EXPECT_EQ(held(kOrvixMbhlHigh), 0.0);
    EXPECT_GT(held(kOrvixMbhlLow), 0.0);
}

TEST(Mbhl, ModeSetsTheLimitersReleaseFactors) {
    Compressor mbhl;
    for (const auto& [mode, highRelease] :
         {std::pair{kOrvixMbhlImprovedEnvelope, 0.5F}, {kOrvixMbhlCompressorLimiter, 1.0F}, {kOrvixMbhlHlOnly, 1.0F}}) {
        ASSERT_EQ(mbhl.Set(kOrvixParamMbhlMode, mode), kOrvixOk);
        EXPECT_EQ(mbhl.stage->limiter->lowRelease, 0.05F) << mode;
        EXPECT_EQ(mbhl.stage->limiter->midRelease, 0.35F) << mode;
        EXPECT_EQ(mbhl.stage->limiter->highRelease, highRelease) << mode;
    }
    // A rate set-up applies the stored mode again.
    mbhl.Set(kOrvixParamMbhlMode, kOrvixMbhlImprovedEnvelope);
    mbhl.stage->limiter->highRelease = 1.0F;
    orvixMbhlSelect44k(mbhl.stage);
    EXPECT_EQ(mbhl.stage->limiter->highRelease, 0.5F);
}

TEST(Mbhl, SmoothersTakeTheirCoefficientsFromWholeSegmentsPerSecond) {
    // At 44100 Hz a band updates 1378 times a second; the default attack of 5 ms and the decays of 1000, 500 and
    // 200 ms, each also taken at a tenth, give these one-pole coefficients. 1378.125 updates would move each by 1e-4
    // of itself. Each coefficient is one less a single-precision exponential near 1, which errs by up to 6e-8.
    const std::array<std::array<float, 4>, kOrvixMbhlBands> expected = {{
        {0.13509697F, 0.0072306264F, 0.0072306264F, 0.00072542616F},
        {0.13509697F, 0.014408971F, 0.014408971F, 0.0014503261F},
        {0.13509697F, 0.035634079F, 0.035634079F, 0.0036218722F},
    }};
    Compressor mbhl;
    orvixMbhlSelect44k(mbhl.stage);
    for (size_t band = 0; band < kOrvixMbhlBands; ++band) {
        const auto& [quick, slow] = mbhl.stage->bands[band].params.smoothers;
        const float got[] = {quick.attack, quick.release, slow.attack, slow.release};
        for (size_t k = 0; k < expected[band].size(); ++k) {
            EXPECT_NEAR(got[k], expected[band][k], 6e-8) << "band " << band << ", value " << k;
        }
        // Both count a gain more than 1.5 dB below the last one as an attack.
        EXPECT_NEAR(quick.hysteresis, 0.8413951, 1e-7) << band;
        EXPECT_NEAR(slow.hysteresis, 0.8413951, 1e-7) << band;
    }
}

TEST(Mbhl, LargestBoostReachesTheLimiter) {
    Compressor mbhl;
    ASSERT_EQ(mbhl.Set(kOrvixParamMbhlBoost, 0x800000), kOrvixOk);
    EXPECT_NEAR(mbhl.OutputDb(1000, -40, 49152), -40 + ToDb(2000.0 / 256), 0.05);
}

TEST(Mbhl, ResetClearsTheSignalAndKeepsWindowsAndRecords) {
    Compressor mbhl(kOrvixMbhlImprovedEnvelope);
    mbhl.Set(0x10016346, DpRecords(1));
    mbhl.Set(kOrvixParamMbhlDistortionPrevention, 1);
    const Signal in = Noise(8192, kHeadroom);
    const Signal first = mbhl.Run(in);
    orvixMbhlReset(mbhl.stage);
    const Signal second = mbhl.Run(in);
    EXPECT_EQ(Peak(Samples(second).first(278)), 0.0);
    EXPECT_LT(MaxDifference(SecondHalf(first), SecondHalf(second)), 1e-3);  // Only the first run fades in.
}

TEST(Mbhl, ParameterRanges) {
    Compressor mbhl;
    std::vector<ParamRange> ranges = {
        {0x10016330, 0, 1, -111999},           {0x10016331, 0, 32767, -111998, true}, {0x10016332, 0, 1, -111997},
        {0x10016333, 0, 32767, -111996, true}, {0x10016334, 0, 100, -111995},         {0x1001633B, 0, 2, -111988},
        {0x1001633D, 40, 1200, -111986},       {0x1001633C, 4089, 0x800000, -111987}, {0x10016345, 0, 1, -111978},
        {0x1001633E, 800, 10000, -111985},
    };
    for (int band = 0; band < kOrvixMbhlBands; ++band) {
        ranges.push_back({0x10016335U + band, 100, 2000, -111994 + band});
        ranges.push_back({0x10016338U + band, 0x4000000, 0x50000000, -111991 + band});
        ranges.push_back({0x1001633FU + band, 4294968, INT32_MAX, -111984 + band});
        ranges.push_back({0x10016342U + band, 33554, INT32_MAX, -111981 + band});
    }
    ExpectParamRanges(mbhl.stage, orvixMbhlSetParam, orvixMbhlGetParam, ranges);
    EXPECT_LE(Peak(mbhl.Run(Noise(2048, kHeadroom))), 4.0);

    uint32_t word = 0;
    EXPECT_EQ(orvixMbhlGetParam(mbhl.stage, 0x10016347, &word), 10005);
    EXPECT_EQ(mbhl.Set(0x10016349, word), -10006);
    EXPECT_EQ(orvixMbhlSetParam(nullptr, kOrvixParamMbhlEnable, &word), -20000);

    // The attack is every band's; it reads back from the low band.
    ASSERT_EQ(mbhl.Set(kOrvixParamMbhlAttack, 7), kOrvixOk);
    mbhl.stage->bands[kOrvixMbhlLow].attack = 9.0F;
    EXPECT_EQ(orvixMbhlGetParam(mbhl.stage, kOrvixParamMbhlAttack, &word), kOrvixOk);
    EXPECT_EQ(word, 9U);
    EXPECT_EQ(mbhl.stage->bands[kOrvixMbhlMid].attack, 7.0F);
    EXPECT_EQ(mbhl.stage->bands[kOrvixMbhlHigh].attack, 7.0F);
}

TEST(Mbhl, WholeRecordStopsAtTheFirstRefusal) {
    Compressor mbhl;
    std::array<uint32_t, 22> words{};
    ASSERT_EQ(orvixMbhlGetParam(mbhl.stage, 0x10016348, words.data()), kOrvixOk);
    words[7] = 333;   // High decay.
    words[11] = 3;    // Mode.
    words[13] = 500;  // Low cross.
    EXPECT_EQ(mbhl.Set(0x10016348, words), -111988);
    orvixMbhlGetParam(mbhl.stage, 0x10016348, words.data());
    EXPECT_EQ(words[7], 333U);
    EXPECT_EQ(words[11], 0U);
    EXPECT_EQ(words[13], 300U);
}

TEST(Mbhl, CreateReportsEachFailedAllocation) {
    constexpr size_t kPieces = 6;
    for (size_t granted = 0; granted <= kPieces; ++granted) {
        BlockSource heap{.limit = granted};
        OrvixMbhl* stage = nullptr;
        EXPECT_EQ(orvixMbhlCreate(&stage, nullptr, BlockSource::Allocate, &heap), granted < kPieces ? -997 : kOrvixOk);
        EXPECT_EQ(stage != nullptr, granted == kPieces);
    }
}

TEST(DistortionPrevention, CutsOnlyWhileEnabledAndUntilTheRateChanges) {
    Compressor mbhl;
    mbhl.Set(0x10016346, DpRecords(0));
    EXPECT_NEAR(mbhl.OutputDb(1000, -20), -20, 0.01);
    mbhl.Set(kOrvixParamMbhlDistortionPrevention, 1);
    EXPECT_NEAR(mbhl.OutputDb(1000, -20), -32.04, 0.05);
    EXPECT_NEAR(mbhl.OutputDb(9000, -20), -20, 0.05);

    orvixMbhlSelect48k(mbhl.stage);
    EXPECT_EQ(mbhl.stage->dpEnable, 0U);
    mbhl.Set(kOrvixParamMbhlDistortionPrevention, 1);
    EXPECT_NEAR(mbhl.OutputDb(1000, -20), -20, 0.01);
}

TEST(DistortionPrevention, EachChannelTakesItsOwnRecord) {
    // A cut on the right only: a static one, then a dynamic one that the right's level calls for and the left's, far
    // quieter, would not.
    for (const uint32_t mode : {0, 1}) {
        auto records = DpRecords(mode);
        records[0].cutBands = 0;
        Compressor mbhl;
        mbhl.Set(0x10016346, records);
        mbhl.Set(0x10016345, 1);
        const double leftDb = mode == 0 ? -20 : -30;
        const double rightDb = mode == 0 ? -20 : -14;
        const auto tone = [](double db) { return Sine(1000, kDynamicsRate, 8192, FromDb(db) * kHeadroom); };
        Signal scratch(6 * 256 + 344);
        const StereoSignal out = RunInBlocks({tone(leftDb), tone(rightDb)}, 256, [&](float** pair) {
            orvixMbhlProcess(mbhl.stage, pair[0], pair[1], scratch.data(), 256);
        });
        const auto level = [](const Signal& signal) {
            return ToDb(AmplitudeAt(Samples(signal).last(4096), 1000, kDynamicsRate));
        };
        EXPECT_NEAR(level(out.left), leftDb, 0.01) << mode;
        EXPECT_NEAR(level(out.right), mode == 0 ? -32.04 : -18.9, mode == 0 ? 0.05 : 0.3) << mode;
    }
}

TEST(DistortionPrevention, DynamicCutFollowsTheLevelDownToItsFloor) {
    Compressor mbhl;
    mbhl.Set(0x10016346, DpRecords(1));
    mbhl.Set(kOrvixParamMbhlDistortionPrevention, 1);
    // The band's energy per block meets the threshold at -24.5 dB. The loop about halves the excess.
    EXPECT_NEAR(mbhl.OutputDb(1000, -30), -30, 0.01);
    EXPECT_NEAR(mbhl.OutputDb(1000, -14), -18.9, 0.3);
    auto records = DpRecords(1);
    records[0].threshold = records[1].threshold = -60;
    mbhl.Set(0x10016346, records);
    EXPECT_NEAR(mbhl.OutputDb(1000, -14), -26.04, 0.05);
}

TEST(DistortionPrevention, CutsOfLessThanAHundredthOfADbAreLeftOut) {
    // 5.5 dB below the threshold the broadband gain stays 1, so the cut's target is its weight. 0.9988494 (-0.01 dB)
    // lies between the weights 32729 / 32767 and 32730 / 32767.
    const Signal in = Sine(1000, kDynamicsRate, 8192, FromDb(-30) * kHeadroom);
    const Signal uncut = Compressor().Run(in);
    for (const int32_t weight : {32730, 32729}) {
        Compressor mbhl;
        auto records = DpRecords(1);
        for (OrvixDpRecord& record : records) {
            record.floors[0] = 0;
            record.weights[0] = weight;
        }
        mbhl.Set(0x10016346, records);
        mbhl.Set(kOrvixParamMbhlDistortionPrevention, 1);
        const Signal out = mbhl.Run(in);
        if (weight == 32730) {
            EXPECT_EQ(out, uncut);  // The all-pass does not even run.
        } else {
            // At the all-pass's centre the response is the target. A weight one step either side differs by 3e-5.
            const auto level = [](const Signal& signal) {
                return AmplitudeAt(LastQuarter(signal), 1000, kDynamicsRate);
            };
            EXPECT_NEAR(level(out) / level(uncut), weight / 32767.0, 1e-5);
        }
    }
}

TEST(DistortionPrevention, UnusableRecordCountsAsNone) {
    const std::function<void(OrvixDpRecord&)> damages[] = {
        [](OrvixDpRecord& record) { record.analysisBands = 7; },
        [](OrvixDpRecord& record) { record.cutBands = 0xFFFFFFFF; },
        [](OrvixDpRecord& record) { record.analysisPasses[0] = 3; },
        [](OrvixDpRecord& record) { record.cutSections[0][0].coeffs[2] = NAN; },
    };
    for (const auto& damage : damages) {
        Compressor mbhl;
        mbhl.Set(kOrvixParamMbhlDistortionPrevention, 1);
        auto records = DpRecords(0);
        mbhl.Set(0x10016346, records);
        damage(records[1]);
        EXPECT_EQ(mbhl.Set(0x10016346, records), kOrvixOk);
        EXPECT_NEAR(mbhl.OutputDb(1000, -20), -20, 0.01);
    }
}

TEST(DistortionPrevention, DynamicCutFromTheAverageBandLevelAndItsShare) {
    // Two analysis bands that pass the signal as it is, so each measures the block's energy E and their average level
    // L is 10 log10(E). The cut's target is then 10^(q min(T - L, 0) / 20), with q = 10^((L + O) / 10) / E, at most
    // 10. The smoother's attack takes a falling gain at once, its release holds a rising one where it is.
    OrvixDpRecord record{.analysisBands = 2, .analysisPasses = {1, 1}, .mode = 1, .threshold = -4, .cutBands = 1};
    record.analysisSections[0][0] = record.analysisSections[0][1] = {{1, 0, 0, 0, 0}};
    record.cutSections[0][0] = {{1, 0, 0, 0, 0}};
    record.weights[0] = kOrvixUnityQ15;
    record.smoothers[0] = {INT32_MAX, INT32_MAX, 0};
    const uint32_t enable = 1;
    for (const auto& [offset, target] : {std::pair{3, 0.6227424}, {20, 0.0931323}}) {
        record.offset = offset;
        OrvixDpState state;
        ASSERT_EQ(orvixDpInit(&state, &record, 48000, 64, 1), kOrvixOk);
        Signal signal(64, 0.1F);
        Signal scratch(64);
        float* channel = signal.data();
        ASSERT_EQ(orvixDpAnalyse(&state, &enable, &channel, 48000, 64, 1, scratch.data()), kOrvixOk);
        EXPECT_NEAR(state.signals[0].bandLevel, -1.9382003, 1e-5);
        ASSERT_EQ(orvixDpPrepare(&state, &enable, &channel, &channel, 48000, 64, 1, scratch.data()), kOrvixOk);
        EXPECT_NEAR(state.signals[0].cuts[0].target, target, 1e-5 * target) << offset;
        std::fill(signal.begin(), signal.end(), 0.0F);
        ASSERT_EQ(orvixDpAnalyse(&state, &enable, &channel, 48000, 64, 1, scratch.data()), kOrvixOk);
        ASSERT_EQ(orvixDpPrepare(&state, &enable, &channel, &channel, 48000, 64, 1, scratch.data()), kOrvixOk);
        EXPECT_NEAR(state.signals[0].cuts[0].target, target, 1e-5 * target) << offset;
    }

    record.mode = 2;
    OrvixDpState state;
    ASSERT_EQ(orvixDpInit(&state, &record, 48000, 64, 1), kOrvixOk);
    Signal signal(64);
    float* channel = signal.data();
    EXPECT_EQ(orvixDpPrepare(&state, &enable, &channel, &channel, 48000, 64, 1, signal.data()), -10001);
}

TEST(DistortionPrevention, CutRampsOverOneBlock) {
    OrvixDpRecord record{.cutBands = 1, .floors = {1 << 30}};
    record.cutSections[0][0] = {{-1.0F}};  // Every frequency is the centre, where the response is the negated gain.
    OrvixDpState state;
    ASSERT_EQ(orvixDpInit(&state, &record, 48000, 64, 1), kOrvixOk);
    Signal signal(128, -1.0F);
    Signal scratch(64);
    float* channel = signal.data();
    const uint32_t enable = 1;
    ASSERT_EQ(orvixDpPrepare(&state, &enable, &channel, &channel, 48000, 128, 1, scratch.data()), kOrvixOk);
    EXPECT_FLOAT_EQ(signal[31], 0.75F);
    EXPECT_FLOAT_EQ(signal[63], 0.5F);
    EXPECT_FLOAT_EQ(signal[127], 0.5F);
    // Back to no cut: the all-pass keeps running while the gain ramps up again.
    state.setups[0].floors[0] = 1.0F;
    std::fill(signal.begin(), signal.end(), -1.0F);
    ASSERT_EQ(orvixDpPrepare(&state, &enable, &channel, &channel, 48000, 128, 1, scratch.data()), kOrvixOk);
    EXPECT_FLOAT_EQ(signal[31], 0.75F);
    EXPECT_FLOAT_EQ(signal[63], 1.0F);
    EXPECT_FLOAT_EQ(signal[127], -1.0F);
    EXPECT_EQ(orvixDpPrepare(&state, &enable, &channel, &channel, 96000, 128, 1, scratch.data()), -10006);
}

}  // namespace
}  // namespace test
