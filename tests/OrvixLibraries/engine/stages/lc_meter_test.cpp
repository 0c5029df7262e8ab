// The loudness control against an independent meter, libebur128.
#include <ebur128.h>

#include "lc_fixture.h"

namespace test {
namespace {

// Interleaves the two channels, as libebur128 expects; the second must be at least as long as the
// first, whose size sets the count.
double IntegratedLoudness(const std::vector<Signal>& pair, uint32_t rate) {
    Signal frames;
    for (size_t i = 0; i < pair[0].size(); ++i) {
        frames.insert(frames.end(), {pair[0][i], pair[1][i]});
    }
    ebur128_state* meter = ebur128_init(2, rate, EBUR128_MODE_I);
    ebur128_add_frames_float(meter, frames.data(), pair[0].size());
    // Stays NAN if the meter writes no result, which fails the caller's EXPECT_NEAR.
    double loudness = NAN;
    ebur128_loudness_global(meter, &loudness);
    ebur128_destroy(&meter);
    return loudness;
}

TEST(LcMeter, SteadyNoiseEndsAtTheTarget) {
    struct Case {
        uint32_t rate;
        uint32_t preset;
        double amplitude;
        int32_t target;
    };
    for (const Case& c : {Case{48000, 0, 0.8, -16}, Case{44100, 1, 0.3, -30}, Case{32000, 2, 0.01, -16}}) {
        Leveller lc;
        orvixLcSetRate(lc.stage, c.rate);
        orvixLcSetPreset(lc.stage, c.preset);
        orvixLcSetTarget(lc.stage, c.target);
        // Only the last turn is measured, after the gain has settled: at 48000 Hz, 15 s are 720000
        // frames, so 22 turns of 32768 come before it.
        const auto out = lc.Settle({Noise(32768, c.amplitude, 1), Noise(32768, c.amplitude, 2)}, 15);
        EXPECT_NEAR(IntegratedLoudness(out, c.rate), c.target, 1.5) << c.rate;
    }
}

}  // namespace
}  // namespace test
