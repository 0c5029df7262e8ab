#include "engine/stages/peak_limiter.h"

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
        EXPECT_EQ(setRate(nullptr), kOrvixErrNoMemory);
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
