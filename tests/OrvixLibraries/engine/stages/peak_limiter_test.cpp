#include "engine/stages/peak_limiter.h"

#include <bit>
#include <cmath>
#include <limits>
#include <memory>

#include "dynamics_support.h"

namespace test {
namespace {

class PeakLimiter : public testing::Test {
protected:
    PeakLimiter() { orvixPeakLimiterReset(limiter.get()); }

    StereoSignal Run(const StereoSignal& in, int32_t frames = 256) {
        return RunInBlocks(in, frames, [&](float** pair) { orvixPeakLimiterProcess(pair, 2, frames, limiter.get()); });
    }

    std::unique_ptr<OrvixPeakLimiter> limiter = std::make_unique<OrvixPeakLimiter>();
};

TEST_F(PeakLimiter, QuietSignalIsOnlyDelayedByTheRatesLookAhead) {
    const StereoSignal in = {Noise(4096, 0.9, 1), Noise(4096, 0.9, 2)};
    for (const auto& [setRate, delay] : {std::pair{&orvixPeakLimiterSetRate48k, 32},
                                         {&orvixPeakLimiterSetRate96k, 64},
                                         {&orvixPeakLimiterSetRate192k, 128}}) {
        EXPECT_EQ(setRate(nullptr), -10004);
        ASSERT_EQ(setRate(limiter.get()), kOrvixOk);
        const StereoSignal out = Run(in, 1024);
        EXPECT_EQ(out.left, DelayedAndScaled(in.left, delay));
        EXPECT_EQ(out.right, DelayedAndScaled(in.right, delay));
    }
}

TEST_F(PeakLimiter, TurnsAllChannelsDownToTheCeilingWithoutClipping) {
    for (const float divisor : {1.0F, 161.52508F, 161.52508F}) {
        limiter->headroomDivisor = 0.0F;  // As after the chain's defaults; the reset must not hide the next divisor.
        orvixPeakLimiterReset(limiter.get());
        limiter->headroomDivisor = divisor;
        const double ceiling = 1.0F / divisor;
        const StereoSignal out =
            Run({Sine(1000, kDynamicsRate, 8192, 4 * ceiling), Sine(1000, kDynamicsRate, 8192, 0.4 * ceiling)});

        EXPECT_LE(Peak(out.left), ceiling);
        EXPECT_NEAR(AmplitudeAt(SecondHalf(out.left), 1000, kDynamicsRate) / ceiling, 1.0, 0.01);
        EXPECT_LT(AmplitudeAt(SecondHalf(out.left), 3000, kDynamicsRate) / ceiling, 0.001);
        EXPECT_NEAR(Peak(SecondHalf(out.right)) / ceiling, 0.1, 0.002);
    }
}

TEST_F(PeakLimiter, ASteadyLevelSettlesHalfWayBetweenItAndTheThreshold) {
    // The knee lies half way from the threshold, 0.99 of the ceiling, to the average envelope; a level between the
    // threshold and the ceiling comes out there, one below the threshold unchanged, one far above at the ceiling.
    // The envelope settles less than 2^-23 / attack (6.3e-7) under the level, which lifts the output by about half of
    // that: 5e-5 of the chain's ceiling of 1 / 161.5. A knee from the ceiling instead would be 0.005 higher.
    const struct {
        float divisor;
        float level;  ///< And what comes out, both relative to the ceiling.
        float out;
    } cases[] = {
        {1.0F, 0.995F, 0.9925F}, {161.52508F, 0.995F, 0.9925F}, {1.0F, 0.985F, 0.985F}, {1.0F, 0.9999F, 0.99495F},
        {1.0F, 1.5F, 1.0F},
    };
    for (const auto& c : cases) {
        limiter->headroomDivisor = c.divisor;
        orvixPeakLimiterReset(limiter.get());
        const Signal in(8192, c.level / c.divisor);
        const StereoSignal out = Run({in, in});
        EXPECT_NEAR(out.left.back() * c.divisor, c.out, 1e-4) << c.divisor << ", " << c.level;
        EXPECT_EQ(out.right.back(), out.left.back());
    }
}

TEST_F(PeakLimiter, AShorterLookAheadDoesNotKeepAttenuating) {
    orvixPeakLimiterSetRate192k(limiter.get());
    Run({Signal(4096, 0.9F), Signal(4096, 0.9F)});
    orvixPeakLimiterSetRate48k(limiter.get());
    const Signal quiet = Noise(2048, 0.1);
    EXPECT_EQ(Run({quiet, quiet}).left, DelayedAndScaled(quiet, 32));
}

TEST_F(PeakLimiter, GainDoesNotDriftOnASteadyTone) {
    orvixPeakLimiterSetRate192k(limiter.get());
    const Signal tone = Sine(50, 192000, 76800, 1.5);
    Run({tone, tone});
    const Signal early = Run({tone, tone}).left;
    for (int turn = 0; turn < 4; ++turn) {
        Run({tone, tone});
    }
    EXPECT_LT(MaxDifference(Run({tone, tone}).left, early), 1e-5);
}

TEST_F(PeakLimiter, ReleasesWithATimeConstantOf100Ms) {
    // Charged by a long burst at 4, the envelope falls towards the quieter level by 0.000208318233 of the way a
    // sample: a time constant of 4800 samples. Its average over a segment is above the knee, where the gain is
    // 1 / average.
    constexpr size_t kBurst = 2048;
    constexpr float kQuiet = 0.5F;
    Signal in(kBurst, 4.0F);
    in.resize(kBurst + 12288, kQuiet);
    const Signal out = Run({in, in}, 1024).left;

    const double kept = 1 - 0.000208318233;
    const auto average = [&](size_t after) {
        double sum = 0;
        for (size_t j = after - 31; j <= after; ++j) {
            sum += kQuiet + (4.0 - kQuiet) * std::pow(kept, j + 1);
        }
        return sum / 32;
    };
    for (const size_t after : {1000, 4800, 7000}) {
        // Each step truncates the envelope by less than 2^-23; since older errors decay with the same time constant,
        // that adds at most 4800 * 2^-23 = 5.7e-4 to an average of at least 1.3. A time constant 0.1 % off moves
        // the gain by more than the tolerance.
        EXPECT_NEAR(out[kBurst + after + 32] * average(after) / kQuiet, 1.0, 5e-4) << after;
    }
}

TEST_F(PeakLimiter, EnvelopeRisesFastThenSlowThenAtTheReleaseSpeed) {
    // Below the threshold no gain moves, so the envelope is read where the limiter keeps it. From silence it takes
    // 0.1 ms steps while the peak is more than twice the envelope, 50 ms ones while it is more than 1.414 times the
    // envelope, and 100 ms ones from there on.
    constexpr double kLevel = 0.95;
    const auto coef = [](double seconds) { return 1 - std::exp(-1 / (seconds * kDynamicsRate)); };
    int fastSteps = 0;
    double envelope = 0;
    while (kLevel > 2 * envelope) {
        envelope = kLevel * (1 - std::pow(1 - coef(0.0001), ++fastSteps));
    }
    const double slowSteps = std::log((kLevel - envelope) / (kLevel - kLevel / 1.414)) / -std::log(1 - coef(0.05));
    const auto expected = [&](double samples) {
        const double slow = samples - fastSteps;
        return slow < slowSteps ? kLevel - (kLevel - envelope) * std::pow(1 - coef(0.05), slow)
                                : kLevel - (kLevel - kLevel / 1.414) * std::pow(1 - coef(0.1), slow - slowSteps);
    };

    const Signal in(32, static_cast<float>(kLevel));
    size_t played = 0;
    for (const size_t samples : {640, 1600, 4800}) {
        for (; played < samples; played += in.size()) {
            Run({in, in}, 32);
        }
        // Truncation lowers the envelope by less than 2^-23 a step, at most 5.7e-4 in all; the switch from the
        // slow step to the release falls between two samples, which moves the envelope by less than 6e-5.
        EXPECT_NEAR(limiter->envelopeRing[31], expected(samples), 6.5e-4) << samples;
    }
}

TEST_F(PeakLimiter, EachRateTakesItsStoredCoefficients) {
    const struct {
        OrvixResult (*setRate)(OrvixPeakLimiter*);
        int32_t length;
        std::array<uint32_t, 3> coefficients;  ///< Attack, slow attack, release.
    } rates[] = {
        {orvixPeakLimiterSetRate192k, 128, {0x3D4FDF80, 0x38DA8000, 0x385A8000}},
        {orvixPeakLimiterSetRate96k, 64, {0x3DCA9920, 0x395A7000, 0x38DA8000}},
        {orvixPeakLimiterSetRate48k, 32, {0x3E4093C4, 0x39DA6800, 0x395A7000}},
    };
    for (const auto& rate : rates) {
        ASSERT_EQ(rate.setRate(limiter.get()), kOrvixOk);
        EXPECT_EQ(limiter->segmentLength, rate.length);
        EXPECT_EQ(limiter->averageLength, rate.length);
        const std::array<uint32_t, 3> got = {std::bit_cast<uint32_t>(limiter->attackCoef),
                                             std::bit_cast<uint32_t>(limiter->slowAttackCoef),
                                             std::bit_cast<uint32_t>(limiter->releaseCoef)};
        EXPECT_EQ(got, rate.coefficients) << rate.length;
    }
    EXPECT_EQ(limiter->ceiling, 1.0F);
    EXPECT_EQ(limiter->kneeCeiling, 1.0F);
    EXPECT_EQ(limiter->threshold, 0.99F);
}

TEST_F(PeakLimiter, EnvelopeIsKeptInWholeStepsOf2ToTheMinus23) {
    // From rest the first sample's envelope is the attack's share of the peak, truncated to a whole step.
    const Signal in(32, 0.1F);
    Run({in, in}, 32);
    const float share = std::bit_cast<float>(0x3E4093C4U) * 0.1F;
    EXPECT_EQ(limiter->envelopeRing[0], std::trunc(share * 8388608.0F) / 8388608.0F);
    EXPECT_NE(limiter->envelopeRing[0], share);

    float clamped[2];
    const float nan[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN()};
    orvixPeakLimiterClampCopy(nan, clamped, 2, 0.5F);
    EXPECT_EQ(clamped[0], -0.5F);
    EXPECT_EQ(clamped[1], -0.5F);
}

TEST_F(PeakLimiter, RecoversFromAbsurdInput) {
    Signal in = Sine(1000, kDynamicsRate, 65536, 0.5);
    in[10] = std::numeric_limits<float>::infinity();
    in[20] = std::numeric_limits<float>::quiet_NaN();
    in[30] = 1e30F;
    const Signal out = Run({in, in}).left;
    EXPECT_LE(Peak(out), 1.0);
    EXPECT_NEAR(Peak(LastQuarter(out)), 0.5, 1e-6);
}

}  // namespace
}  // namespace test
