/*
 * Checks the windowed-sinc resampler for filter taps and the transform that moves a biquad section
 * to another sample rate. The resampling tests share a table built once per test in the fixture's
 * memory, and a helper that asks for the output length before it fills an output of that length.
 * The biquad tests need no shared state: they compare frequency responses or coefficients before
 * and after the move.
 */
#include "engine/ambi/tuning/resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "OrvixLibraries/engine/ambi/fixtures.h"
#include "engine/ambi/tuning/biquad_remap.h"

namespace test {
namespace {

struct Resample : testing::Test {
    Resample() {
        const AmbiSincParams params{10, 512, 5.0};
        uint64_t size = 0;
        EXPECT_EQ(ambiSincTableGetSize(&params, &size), kAmbiOk);
        EXPECT_EQ(size, 122976U);
        // The table is built in this memory, so the fixture has to keep both for as long as
        // lookups are made.
        memory = Memory(size);
        EXPECT_EQ(ambiSincTableBuild(&table, &params, memory.data()), kAmbiOk);
    }

    Signal Moved(const Signal& input, double rate) {
        const auto count = static_cast<uint32_t>(input.size());
        uint32_t length = 0;
        // The length has to come from this call, because the resampler refuses a different one:
        // 1024 taps from 48000 to 44100 Hz give 940.8, hence 941, and 942 is an error.
        EXPECT_EQ(ambiResampleLength(48000, count, rate, &length), kAmbiOk);
        Signal output(length);
        EXPECT_EQ(ambiResampleFir(&table, 48000, count, input.data(), rate, length, output.data()), kAmbiOk);
        return output;
    }

    Words memory;
    AmbiSincTable table{};
};

TEST_F(Resample, TableHoldsAKaiserWindowedSinc) {
    // The values cover both signs, a zero of the sinc at 1.0 and a point close to the window's end
    // at 10.
    for (const double x : {0.3, -0.3, 1.0, 2.71, 7.5, 9.9}) {
        const double window = std::cyl_bessel_i(0, 5 * std::sqrt(1 - x * x / 100)) / std::cyl_bessel_i(0, 5.0);
        EXPECT_NEAR(ambiSincLookup(&table, x), window * std::sin(std::numbers::pi * x) / (std::numbers::pi * x), 2e-6)
            << x;
    }
    // The formula above would divide zero by zero here, so the middle is checked by itself.
    EXPECT_EQ(ambiSincLookup(&table, 0), 1);
    EXPECT_EQ(ambiSincLookup(&table, 10.002), 0);

    // The polynomial fits are within 1.6e-7 of I0 below 3.75 and within 1.9e-7 of its scaled form above.
    for (double x = 0; x < 12; x += 0.25) {
        EXPECT_NEAR(ambiBesselI0(x) / std::cyl_bessel_i(0, x), 1, 5e-7) << x;
        EXPECT_EQ(ambiBesselI0(-x), ambiBesselI0(x));
    }

    double full[8];
    double half[4];
    // Eight points have no sample on the middle, so the half window starts just beside it: half[0]
    // equals full[4] and its mirror image full[3].
    ambiKaiserWindow(5, full, 8, false);
    ambiKaiserWindow(5, half, 4, true);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(half[i], full[4 + i], 1e-12);
        EXPECT_NEAR(half[i], full[3 - i], 1e-12);
    }
}

TEST_F(Resample, TonesKeepTheirPitchHeightAndTimeAndDoNotAlias) {
    for (const double rate : {32000, 44100, 48000, 96000}) {
        const Signal moved = Moved(Sine(3000, 48000, 1024), rate);
        const Signal ideal = Sine(3000, rate, moved.size());
        // Fifty samples at each end are left out, where the filter reaches past the input and the
        // tone is incomplete.
        const size_t inner = moved.size() - 100;
        EXPECT_LT(MaxDifference(Samples(moved).subspan(50, inner), Samples(ideal).subspan(50, inner)), 2e-3) << rate;
    }
    // 22000 Hz lies above the new Nyquist frequency of 16000 Hz and would fold down to 10000 Hz if
    // the filter let it pass.
    const Signal aliased = Moved(Sine(22000, 48000, 1024), 32000);
    EXPECT_LT(ToDb(Peak(Samples(aliased).subspan(50, 500))), -50);
}

TEST_F(Resample, TinyTapsDoNotBecomeSubnormal) {
    // The impulse itself is barely above 1.18e-38, the smallest normal float, so the sinc's side
    // lobes around it would be subnormal.
    const Signal moved = Moved(Impulse(64, 2e-38F, 30), 44100);
    EXPECT_EQ(ambiCheckFloats(moved.data(), moved.size()), kAmbiOk);
}

TEST_F(Resample, RefusesBadArgumentsBeforeWriting) {
    Signal in(1024, 1);
    Signal out(1024, 7);
    EXPECT_EQ(ambiResampleFir(&table, NAN, 1024, in.data(), 44100, 941, out.data()), -9);
    EXPECT_EQ(ambiResampleFir(&table, 48000, 0, nullptr, 44100, 941, out.data()), -10);
    EXPECT_EQ(ambiResampleFir(&table, 48000, 1024, nullptr, 0, 941, out.data()), -8);
    EXPECT_EQ(ambiResampleFir(&table, 48000, 1024, in.data(), 44100, 942, out.data()), -10);
    // Input and output must not be the same buffer, since later outputs still need the inputs that
    // earlier ones would overwrite.
    EXPECT_EQ(ambiResampleFir(&table, 48000, 1024, out.data(), 44100, 941, out.data()), -15);
    EXPECT_EQ(out, Signal(1024, 7));
    uint32_t length = 0;
    // The length would be 4.8e10, which does not fit into 32 bits.
    EXPECT_EQ(ambiResampleLength(1, 1000000, 48000, &length), -10);
}

TEST(BiquadRemap, KeepsTheAnaloguePrototype) {
    const AmbiSection sections[] = {
        kResonantSection,                      // Complex zeros and poles.
        {0.25F, 0.5F, 0.25F, 1, -1.2F, 0.6F},  // Both zeros at the Nyquist frequency,
        {1, 0, -1, 1, -0.5F, 0.06F},           // one of them, with real poles,
        {2, -1, 0, 1, -0.9F, 0},               // and a first-order section.
    };
    for (const AmbiSection& s : sections) {
        for (const double rate : {32000, 96000}) {
            double in[] = {s.b0, s.b1, s.b2, s.a0, s.a1, s.a2};
            double out[6];
            ASSERT_TRUE(ambiBiquadRemap(in, 48000, rate, out));
            EXPECT_EQ(out[3], 1);
            const AmbiSection moved{float(out[0]), float(out[1]), float(out[2]), 1, float(out[4]), float(out[5])};
            for (const double hz : {0, 300, 4000, 20000}) {
                using std::numbers::pi;
                // The bilinear transform keeps tan(pi * f / rate) * rate, so the old response at
                // `hz` turns up at another frequency. For 20000 Hz moved to a rate of 32000, the
                // tangent 3.732 becomes 5.598 and the frequency about 14199 Hz.
                const double warped = std::atan(std::tan(pi * hz / 48000) * 48000 / rate) * rate / pi;
                EXPECT_LT(std::abs(Response(moved, warped, rate) - Response(s, hz, 48000)), 1e-4) << s.b0 << ' ' << hz;
            }
        }
    }
}

TEST(BiquadRemap, PolesJustOffTheRealAxisStayAPair) {
    // 0.5 +- 0.001i: taken as two real poles, the section would lose the 1e-6 that their imaginary parts add to a2.
    double section[] = {1, 0, 0, 1, -1, 0.250001};
    double out[6];
    ASSERT_TRUE(ambiBiquadRemap(section, 48000, 48000, out));
    // With equal rates the move has to give back the section it was given.
    EXPECT_NEAR(out[4], -1, 1e-12);
    EXPECT_NEAR(out[5], 0.250001, 1e-12);
}

TEST(BiquadRemap, RefusesWhatCannotBeMoved) {
    double sections[][6] = {
        {1, 0, 0, 1, 1, 0}, {1, 0, 0, 1, -1, 0}, {1, 0, 0, 1, 0, 1.1},  // Poles at -1, at 1, and outside.
        {0, 1, 0, 1, 0, 0}, {1, 0, 0, 0, 1, 0},
    };
    for (auto& section : sections) {
        // The output is null, so the refusal has to come before a coefficient is written. The last
        // two sections fail for a leading coefficient of 0, in the numerator and in the
        // denominator.
        EXPECT_FALSE(ambiBiquadRemap(section, 48000, 44100, nullptr)) << &section - sections;
    }
    double onTheCircle[] = {1, 0, 0, 1, 0, 1};  // Poles at +-i, which the transforms keep exactly.
    EXPECT_FALSE(ambiBiquadRemap(onTheCircle, 48000, 48000, nullptr));
}

}  // namespace
}  // namespace test
