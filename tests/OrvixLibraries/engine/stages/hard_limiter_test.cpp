#include "engine/stages/hard_limiter/hard_limiter.h"

#include <array>
#include <complex>
#include <numbers>

#include "dynamics_support.h"
#include "engine/dsp/vector_ops.h"
#include "engine/stages/hard_limiter/hard_limiter_state.h"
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

TEST(HardLimiter, TreatsBothChannelsAlike) {
    // Exchanging the channels exchanges the outputs: loud noise on one side and a quieter bass tone on the other
    // differ in level, loudness and band, each of which the limiter measures on both channels.
    const Signal noise = Noise(8192, 3 * kHeadroom);
    const Signal tone = Sine(200, kDynamicsRate, noise.size(), 0.5 * kHeadroom);
    for (const uint32_t anticlip : {0, 1}) {
        Limiter straight, crossed;
        orvixHardLimiterSetAnticlipEnable(straight.stage, anticlip);
        orvixHardLimiterSetAnticlipEnable(crossed.stage, anticlip);
        const StereoSignal a = straight.Run({noise, tone});
        const StereoSignal b = crossed.Run({tone, noise});
        EXPECT_EQ(a.left, b.right) << anticlip;
        EXPECT_EQ(a.right, b.left) << anticlip;
        EXPECT_GT(Peak(a.left), 0.9) << anticlip;  // The noise is turned down to full scale.
    }
}

TEST(HardLimiter, GainIsDownInTimeForASpikeInTheOtherChannel) {
    constexpr size_t kAt = 1000;
    const Signal gain = Limiter().Run({Signal(2048, kHeadroom / 8), Impulse(2048, 4 * kHeadroom, kAt)}).left;
    EXPECT_NEAR(gain[kAt] * 8, 1.0, 1e-4);
    EXPECT_LT(gain[kAt + 10] * 8, 0.995);
    EXPECT_NEAR(gain[kAt + 150] * 8, 0.25, 0.1);  // The smoother trails by about 30 samples.
}

/// The gain before smoothing, relative to 256, at each sample of a channel that holds `level` times full scale. The
/// applied gain follows it as s = 0.03 g + 0.97 s.
std::vector<double> GainBeforeSmoothing(const Signal& out, double level) {
    std::vector<double> gains(out.size());
    for (size_t k = 1; k < out.size(); ++k) {
        gains[k] = (out[k] - 0.97 * out[k - 1]) / (0.03 * level);
    }
    return gains;
}

TEST(HardLimiter, AttacksOnlyForAPeakAboveTheCeiling) {
    // At its maximum of 256 the gain's release line is flat, and takes a peak of x times full scale to exactly x. The
    // ceiling lies 1.003e-4 above full scale: a peak just under it passes with the gain untouched (the clip takes
    // it), one just over it takes one attack step of 1/150 of the way to the ceiling as it enters the look-ahead.
    constexpr size_t kAt = 2000;  // The peak reaches the output 150 samples later.
    for (const auto& [peak, step] : {std::pair{1.00009F, 0.0}, {1.00011F, (256 - 1.0001003) / 150 / 256}}) {
        const Signal quiet = Limiter().Run({Signal(2304, kHeadroom / 2), Impulse(2304, peak * kHeadroom, kAt)}).left;
        const std::vector<double> gains = GainBeforeSmoothing(quiet, 0.5);
        EXPECT_NEAR(gains[kAt], 1, 2e-5) << peak;
        EXPECT_NEAR(gains[kAt + 1], 1 - step, 2e-5) << peak;
    }
}

TEST(HardLimiter, AttackFallsAlongAStraightLineToTheCeilingAtThePeak) {
    // A peak far above full scale enters the look-ahead at the sample after its own; each sample the gain g falls by
    // |C - g| / (d + 1), d being the samples still left to the peak, so from 256 it falls on a straight line that meets
    // the ceiling C at the peak.
    constexpr size_t kAt = 2000;
    constexpr double kCeiling = 1.0001003;
    const Signal quiet = Limiter().Run({Signal(2304, kHeadroom / 2), Impulse(2304, 0.5F, kAt)}).left;
    const std::vector<double> gains = GainBeforeSmoothing(quiet, 0.5);
    for (size_t k = kAt; k <= kAt + 150; ++k) {
        const double line = std::min(256.0, kCeiling + (256 - kCeiling) * static_cast<double>(kAt + 150 - k) / 150);
        EXPECT_NEAR(gains[k], line / 256, 2e-5) << k - kAt;
    }
}

TEST(HardLimiter, OverloadIsTurnedDownRatherThanClipped) {
    const Signal out = Limiter().Run(Sine(1000, kDynamicsRate, 16384, 3 * kHeadroom));
    EXPECT_LE(Peak(out), 1.0);
    EXPECT_NEAR(AmplitudeAt(SecondHalf(out), 1000, kDynamicsRate), 1.0, 0.05);  // Attacks overshoot a little.
    EXPECT_LT(AmplitudeAt(SecondHalf(out), 3000, kDynamicsRate), 0.005);
    EXPECT_LE(Peak(Limiter().Run(Noise(16384, 100 * kHeadroom))), 1.0);
}

/// The gain regained, as a share of the way back, 8500 samples after a spike has turned a tone down to an eighth.
double RecoveryAfterSpike(void (*select)(OrvixHardLimiter*), double rate, double hz) {
    Signal in = Sine(hz, rate, 32768, 0.9 * kHeadroom);
    in[24000] = 8 * kHeadroom;
    Limiter limiter;
    select(limiter.stage);
    return Peak(Samples(limiter.Run(in)).last(1024)) / 0.9;
}

/// The line covers 0.000225 times the band's factor of the remaining way a sample.
double RecoveryAt(double releaseFactor) {
    return 1 - 0.875 * std::exp(-0.000225 * releaseFactor * 8500);
}

TEST(HardLimiter, ReleasesSlowestUnderBass) {
    EXPECT_NEAR(RecoveryAfterSpike(orvixHardLimiterSelect48k, kDynamicsRate, 60), RecoveryAt(0.05), 0.03);
    EXPECT_NEAR(RecoveryAfterSpike(orvixHardLimiterSelect48k, kDynamicsRate, 1000), RecoveryAt(0.35), 0.03);
    EXPECT_NEAR(RecoveryAfterSpike(orvixHardLimiterSelect48k, kDynamicsRate, 9000), RecoveryAt(1), 0.03);
}

using BandCoeffs = std::array<double, 5>;  ///< b0, b1, b2, a1, a2 of y = b0 x + b1 x1 + b2 x2 + a1 y1 + a2 y2.

/// The share of a tone's energy that a biquad passes.
double PowerResponse(const BandCoeffs& c, double hz, double rate) {
    const std::complex<double> delay = std::polar(1.0, -2 * std::numbers::pi * hz / rate);
    return std::norm((c[0] + delay * (c[1] + delay * c[2])) / (1.0 - delay * (c[3] + delay * c[4])));
}

constexpr int32_t kShareBlock = 1024;

/// Each band's share of a tone's energy as the limiter measures it, in its largest blocks once the filters have
/// settled.
std::array<float, kOrvixHardLimiterBands> BandShares(void (*select)(OrvixHardLimiter*), double rate, double hz) {
    const Signal tone = Sine(hz, rate, 6 * kShareBlock, 0.9 * kHeadroom);
    Limiter limiter;
    select(limiter.stage);
    limiter.Run({tone, tone}, kShareBlock);
    std::array<float, kOrvixHardLimiterBands> shares;
    for (size_t b = 0; b < shares.size(); ++b) {
        shares[b] = limiter.stage->state->bands[b].energyShares.back();
    }
    return shares;
}

TEST(HardLimiter, EachRatesBandFiltersSplitAt268And3000Hz) {
    // Low-pass, band-pass and high-pass of each rate, written out in double precision. Near both crossovers each
    // band's measured share is its filter's response at that rate. Each tone has whole periods in a block, so the
    // block's mean squares hold no ripple; single-precision filtering and sums leave errors of a few 1e-6, while any
    // other rate's set moves some band's share by 0.05 or more.
    const struct {
        void (*select)(OrvixHardLimiter*);
        double rate;
        std::array<BandCoeffs, kOrvixHardLimiterBands> bands;
    } sets[] = {
        {orvixHardLimiterSelect32k,
         32000,
         {{{0.0005820761, 0.001164152, 0.0005820761, 1.930606, -0.9329348},
           {0.2135024, 0, -0.2135024, 1.545129, -0.5729952},
           {0.6574552, -1.31491, 0.6574552, 1.193913, -0.4359074}}}},
        {orvixHardLimiterSelect44k,
         44100,
         {{{0.0003093542, 0.0006187085, 0.0003093542, 1.949637, -0.9508749},
           {0.1630048, 0, -0.1630048, 1.658531, -0.6739904},
           {0.7385387, -1.477077, 0.7385387, 1.407505, -0.5466495}}}},
        {orvixHardLimiterSelect48k,
         48000,
         {{{0.0002616527, 0.0005233054, 0.0002616527, 1.953728, -0.9547746},
           {0.1515194, 0, -0.1515194, 1.683756, -0.6969612},
           {0.7570764, -1.514153, 0.7570764, 1.454244, -0.5740619}}}},
    };
    for (const auto& set : sets) {
        for (const double crossover : {268.0, 3000.0}) {
            const double hz = std::round(crossover * kShareBlock / set.rate) * set.rate / kShareBlock;
            const auto shares = BandShares(set.select, set.rate, hz);
            for (size_t b = 0; b < shares.size(); ++b) {
                EXPECT_NEAR(shares[b], PowerResponse(set.bands[b], hz, set.rate), 1e-4)
                    << set.rate << " Hz, " << hz << " Hz, band " << b;
            }
        }
    }

    // The band that dominates sets the release. The tones sit 13 to 17 % inside a band.
    constexpr double kLow = 0.05;
    constexpr double kMid = 0.35;
    constexpr double kHigh = 1;
    const struct {
        void (*select)(OrvixHardLimiter*);
        double rate;
        double hz;
        double releaseFactor;
    } cases[] = {
        {orvixHardLimiterSelect32k, 32000, 230, kLow},
        {orvixHardLimiterSelect32k, 32000, 2600, kMid},
        {orvixHardLimiterSelect44k, 44100, 310, kMid},
        {orvixHardLimiterSelect44k, 44100, 3500, kHigh},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(RecoveryAfterSpike(c.select, c.rate, c.hz), RecoveryAt(c.releaseFactor), 0.03)
            << c.rate << " Hz, " << c.hz << " Hz";
    }
}

TEST(HardLimiter, BacksOffByOnePercentWhenABlockEndsAboveFullScale) {
    // A maximum gain that takes full scale 5e-5 above 1.0 but stays below the ceiling at which the look-ahead
    // attacks, so the gain only rises along release lines. The first block that ends above 1.0, when the signal
    // reaches the output at sample 150, makes the next block's line start 1 % lower.
    Limiter limiter;
    orvixHardLimiterSetMaxGain(limiter.stage, 256 * 1.00005F);
    const Signal out = limiter.Run(Signal(64 * 16, kHeadroom));
    // From there the line climbs back by at most 0.000225 of the 1 % gap a sample, under 3.5e-4 in the 150 samples
    // that the smoother takes to settle.
    const float lowest = *std::min_element(out.begin() + 192, out.end());
    EXPECT_GE(lowest, 0.99);
    EXPECT_LE(lowest, 0.99 + 5e-4);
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

TEST(HardLimiter, AnticlipDriveFallsWithTheAverageLevel) {
    // A tone whose peaks stay below the limiting gives its peak level as the average a, and a drive of
    // 1 + 3 * 0.2 * 0.01^(1 - a): 1.06 at a half, 1.019 at a quarter. The expected peaks are the clip's table read at
    // the driven peak; the tone's peak falls on a sample, and the drive's exponential leaves errors near 1e-7.
    for (const auto& [level, peak] : {std::pair{0.5, 0.47458069}, {0.25, 0.23720897}}) {
        Limiter limiter;
        orvixHardLimiterSetAnticlipEnable(limiter.stage, 1);
        const Signal out = limiter.Run(Sine(1500, kDynamicsRate, 32768, level * kHeadroom));
        EXPECT_NEAR(Peak(LastQuarter(out)), peak, 2e-5 * peak) << level;
    }
}

TEST(HardLimiter, AverageLevelFollowsTheBlockPeaksOf12800SamplesByAtMostOnePercent) {
    // Full scale for 400 blocks of 64, silence for 900, full scale for 200. The average is taken over the last 200
    // block peaks of the delayed signal, and moves by at most 0.99009 or 1.01 of itself a block, never below 0.001.
    // Expected values from a model of those rules; the float sums and powers stay within 1e-5 of them.
    Limiter limiter;
    const auto run = [&](size_t blocks, float level) { limiter.Run(Signal(blocks * 64, level * kHeadroom)); };
    const auto average = [&] { return limiter.stage->state->averagePeak; };
    run(400, 1);
    run(60, 0);
    EXPECT_NEAR(average(), 0.715, 1e-4);
    run(140, 0);
    EXPECT_NEAR(average(), 0.19028887, 1e-4 * 0.19);
    run(700, 0);
    EXPECT_EQ(average(), 0.001F);
    run(100, 1);
    EXPECT_NEAR(average(), 0.0026515183, 1e-4 * 0.0027);
    run(100, 1);
    EXPECT_NEAR(average(), 0.0071718634, 1e-4 * 0.0072);
}

TEST(HardLimiter, LoudnessTargetAveragesTheMeanSquareOf76800Samples) {
    // The release target is the inverse RMS of the last 1200 blocks of the delayed signal, each block taking the
    // louder channel. After 600 blocks of an RMS of 0.002 on the left and 600 of 0.004 on the right (on the chain's
    // scale) it is 1 / sqrt(1e-5).
    Limiter limiter;
    orvixHardLimiterSetMaxGain(limiter.stage, 2048.0F);
    // The delayed signal changes on a block edge; the last block is run on its own.
    const size_t change = 1300 * 64 - kOrvixHardLimiterLatency;
    Signal left(change, 0.002F);
    left.resize(1899 * 64, 0.0F);
    Signal right(change, 0.0F);
    right.resize(left.size(), 0.004F);
    limiter.Run({left, right});
    const OrvixGainCurve& curve = limiter.stage->state->curve;
    const float gain = curve.gain;
    limiter.Run({Signal(64), Signal(64, 0.004F)});
    EXPECT_NEAR(gain + curve.line.slope / curve.releaseRate, 316.22777, 0.05);
}

TEST(HardLimiter, ResetKeepsTheAppliedGain) {
    Limiter limiter;
    limiter.Run(Noise(4096, kHeadroom));
    OrvixGainCurve& curve = limiter.stage->state->curve;
    const float applied = curve.applied;
    ASSERT_GT(applied, 100.0F);
    curve.gain = 7.0F;
    ASSERT_EQ(orvixHardLimiterReset(limiter.stage), kOrvixOk);
    EXPECT_EQ(curve.applied, applied);
    EXPECT_EQ(curve.gain, 256.0F);
    EXPECT_EQ(curve.releaseRate, 0.000225F);
    EXPECT_EQ(limiter.stage->state->averagePeak, 1.0F);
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
    EXPECT_EQ(orvixHardLimiterGetSize(), 9768U);
    OrvixHardLimiter fresh{};
    orvixHardLimiterSetDefaults(&fresh);
    EXPECT_EQ(fresh.maxGain, 1.0F);
    for (const auto setRelease :
         {orvixHardLimiterSetLowRelease, orvixHardLimiterSetMidRelease, orvixHardLimiterSetHighRelease}) {
        EXPECT_EQ(setRelease(&fresh, 10.0F), kOrvixOk);
        EXPECT_EQ(setRelease(&fresh, 10.01F), -1000);
        EXPECT_EQ(setRelease(&fresh, 0.001F), kOrvixOk);
        EXPECT_EQ(setRelease(&fresh, 0.00099F), -1000);
    }
    EXPECT_EQ(fresh.highRelease, 0.001F);
    for (const int32_t n : {-1, 47, 63, 1025}) {
        EXPECT_EQ(orvixHardLimiterProcess(limiter.stage, nullptr, nullptr, n, nullptr), -1000);
    }
    EXPECT_EQ(orvixHardLimiterSetMaxGain(limiter.stage, 2048.01F), -1000);
    EXPECT_EQ(orvixHardLimiterSetMaxGain(limiter.stage, 0.00099F), -1000);
    EXPECT_EQ(orvixHardLimiterSetMaxGain(limiter.stage, NAN), -1000);
    EXPECT_EQ(orvixHardLimiterSetLowRelease(limiter.stage, 0.0F), -1000);
    EXPECT_EQ(orvixHardLimiterSetAnticlipLevel(limiter.stage, 1.1F), -1000);
    EXPECT_EQ(limiter.stage->maxGain, 256.0F);
    EXPECT_EQ(orvixHardLimiterSetMaxGain(limiter.stage, 2048.0F), kOrvixOk);
    EXPECT_EQ(orvixHardLimiterSetMaxGain(limiter.stage, 0.001F), kOrvixOk);
    EXPECT_EQ(limiter.stage->maxGain, 0.001F);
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
