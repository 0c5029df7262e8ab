/*
 * Holds several biquad forms and a DC blocker against each other and against the response they
 * were designed for. The plain in-place biquad is the reference: the cascade kernel and the lanes
 * must match it bit for bit, the two object forms within 1e-6. Filter states persist between
 * calls, so several tests split a signal or leave a state dirty on purpose. The last tests drive a
 * cascade object that lives in memory owned by their fixture.
 */
#include "engine/dsp/filters.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/dsp/biquad_cascade.h"
#include "engine/dsp/biquad_design.h"
#include "engine/dsp/biquad_df1.h"
#include "engine/dsp/iir.h"
#include "support/engine_memory.h"
#include "support/signals.h"

namespace {

using test::Signal;

/// Peaks that all differ, and a final gain.
Signal CascadeCoeffs(int sections, float gain) {
    // Five values per section, then the gain: three sections make 16 floats. Peaks of +6 and -4 dB
    // alternate at angles 0.2 rad apart, so a mix-up of sections changes the result.
    Signal coeffs;
    for (int k = 0; k < sections; ++k) {
        const auto peak = orvixRoundDesign(orvixDesignPeak(std::cos(0.05 + 0.2 * k), 0.05, k % 2 == 0 ? 6.0 : -4.0));
        coeffs.insert(coeffs.end(), peak.begin(), peak.end());
    }
    coeffs.push_back(gain);
    return coeffs;
}

TEST(Filters, CascadeKernelGivesTheBitsOfOneBiquadAfterTheOther) {
    for (int sections = 0; sections <= 14; ++sections) {
        const Signal coeffs = CascadeCoeffs(sections, 0.5F);
        Signal states(2 * sections);
        Signal plainStates = states;
        // The states run on from one length to the next, so an error left by a short block shows
        // up in the following ones.
        for (const int n : {0, 1, 3, 11, 12, 13, 257}) {
            Signal fast = test::Noise(n, 1.0, n);
            Signal plain = fast;
            orvixBiquadCascadeKernel(fast.data(), n, coeffs.data(), states.data(), sections);
            for (int k = 0; k < sections; ++k) {
                orvixBiquad(plain.data(), n, &coeffs[5 * k], &plainStates[2 * k]);
            }
            for (float& sample : plain) {
                sample *= 0.5F;
            }
            ASSERT_EQ(fast, plain) << sections << " sections, " << n << " samples";
            ASSERT_EQ(states, plainStates);
        }
    }
}

TEST(Filters, LanesGiveTheBitsOfSingleFilters) {
    constexpr int kFrames = 37;
    const Signal input = test::Noise(kFrames);
    const Signal coeffs = CascadeCoeffs(6, 1.0F);
    for (const bool firstOrder : {false, true}) {
        for (size_t count = 1; count <= 6; ++count) {
            std::vector<Signal> outputs(count, Signal(kFrames));
            // States that start away from zero show that a lane reads its history. The lanes share
            // one input, which has to stay intact.
            std::vector<Signal> states(count, Signal{0.25F, -0.5F});
            std::vector<OrvixFilterLane> lanes;
            for (size_t k = 0; k < count; ++k) {
                lanes.push_back({input.data(), outputs[k].data(), &coeffs[5 * k], states[k].data()});
            }
            (firstOrder ? orvixFirstOrderIirLanes : orvixBiquadLanes)(lanes, kFrames);
            for (size_t k = 0; k < count; ++k) {
                Signal plain = input;
                Signal state = {0.25F, -0.5F};
                (firstOrder ? orvixFirstOrderIir : orvixBiquad)(plain.data(), kFrames, &coeffs[5 * k], state.data());
                EXPECT_EQ(outputs[k], plain);
                EXPECT_EQ(states[k], state);
            }
        }
    }
}

TEST(Filters, EveryBiquadFormHasTheDesignedResponse) {
    const auto c = orvixRoundDesign(orvixDesignPeak(0.5, 0.1, 9.0));  // At a sixth of the rate.
    // These forms take the feedback terms first and with the opposite sign. Their states hold a
    // pointer to the array, so it must outlive them.
    const float denominatorFirst[] = {-c[3], -c[4], c[0], c[1], c[2]};
    const Signal impulse = test::Impulse(1024);

    Signal expected = impulse;
    float state[2] = {};
    orvixBiquad(expected.data(), 1024, c.data(), state);
    EXPECT_NEAR(test::ResponseDb(expected, 8000, 48000), 9.0, 0.001);
    EXPECT_NEAR(test::ResponseDb(expected, 10, 48000), 0.0, 0.001);
    EXPECT_EQ(Signal(state, state + 2), Signal(2)) << "a decayed state is flushed";

    // A few samples alone, the rest in a pair: the state must carry over.
    Signal out(1024);
    Signal idle(1016);
    // The idle signal fills the pair's first place; the second continues the impulse at sample 8,
    // with the state that the single call left in slot 1.
    const float* pairIn[] = {idle.data(), &impulse[8]};
    float* pairOut[] = {idle.data(), &out[8]};

    OrvixIirState iir[2];
    OrvixBiquadDf1 df1[2];
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(orvixIirInit(&iir[k], denominatorFirst), kOrvixOk);
        ASSERT_EQ(orvixBiquadDf1Init(&df1[k], denominatorFirst), kOrvixOk);
    }
    orvixBiquadProcess(&iir[1], impulse.data(), out.data(), 8);
    orvixBiquadProcessPair(&iir[0], &iir[1], pairIn, pairOut, 1016);
    EXPECT_LT(test::MaxDifference(out, expected), 1e-6);

    out.assign(1024, 0.0F);
    orvixBiquadDf1Process(&df1[1], impulse.data(), out.data(), 8);
    orvixBiquadDf1ProcessPair(&df1[0], &df1[1], pairIn, pairOut, 1016);
    EXPECT_LT(test::MaxDifference(out, expected), 1e-6);
}

TEST(Filters, DcCutBlocksDcAndPassesAudio) {
    OrvixIirState states[2];
    orvixIirInit(&states[0], OrvixDcCutCoeffs);
    orvixIirInit(&states[1], OrvixDcCutCoeffs);
    Signal response = test::Impulse(48000);
    Signal step(48000, 1.0F);
    float* buffers[] = {response.data(), step.data()};
    orvixDcCutProcessPair(&states[0], &states[1], buffers, buffers, 48000);
    EXPECT_NEAR(test::ResponseDb(response, 2.544, 48000), -3.0, 0.05);
    EXPECT_NEAR(test::ResponseDb(response, 1000, 48000), 0.0, 0.001);
    // A corner of 2.544 Hz leaves about e^-16 of a step after one second.
    EXPECT_LT(step.back(), 1e-3);
    // The blocker keeps the sign: its impulse response starts at +b0, and a signal at the Nyquist frequency comes out
    // as it went in.
    EXPECT_EQ(response[0], 0.99983352F);
    EXPECT_LT(response[1], 0.0F);
    Signal nyquist(64);
    for (size_t k = 0; k < nyquist.size(); ++k) {
        nyquist[k] = k % 2 == 0 ? 1.0F : -1.0F;
    }
    Signal passed(nyquist.size());
    // Clears the tail of the impulse, which would otherwise add to the alternating signal.
    orvixIirReset(&states[0]);
    orvixDcCutProcess(&states[0], nyquist.data(), passed.data(), static_cast<uint32_t>(nyquist.size()));
    for (size_t k = 1; k < nyquist.size(); ++k) {
        EXPECT_NEAR(passed[k], nyquist[k], 2e-3) << k;
    }

    for (const auto& [before, after] : {std::pair{1e-16F, 0.0F}, std::pair{2e-15F, 2e-15F}}) {
        states[0] = {1e-16F, before, OrvixDcCutCoeffs};
        // A run of zero samples still ends with the flush: s1 goes from 1e-16 to 0 but keeps
        // 2e-15, and s0 is not flushed even at 1e-16.
        orvixDcCutProcess(&states[0], step.data(), step.data(), 0);
        EXPECT_EQ(states[0].s0, 1e-16F);
        EXPECT_EQ(states[0].s1, after);
    }
}

TEST(Filters, DirectFormOneFlushesOnlyItsLastOutput) {
    const float coeffs[] = {0, 0, 1, 0, 0};
    OrvixBiquadDf1 biquad{};
    ASSERT_EQ(orvixBiquadDf1Init(&biquad, coeffs), kOrvixOk);
    // Zero samples are processed, so the change comes from the flush alone: x1, x2 and y2 keep the
    // tiny value that y1 loses.
    biquad = {1e-16F, 1e-16F, 1e-16F, 1e-16F, coeffs};
    float sample = 0;
    ASSERT_EQ(orvixBiquadDf1Process(&biquad, &sample, &sample, 0), kOrvixOk);
    EXPECT_EQ(biquad.x1, 1e-16F);
    EXPECT_EQ(biquad.x2, 1e-16F);
    EXPECT_EQ(biquad.y1, 0.0F);
    EXPECT_EQ(biquad.y2, 1e-16F);
}

TEST(Filters, ObjectsRefuseNullAndMisalignedMemory) {
    test::CallerBlock odd(32);
    // The object's alignment is reported although the coefficients are null as well. A null object
    // gives kOrvixErrNoMemory at init but kOrvixErrArgument at reset.
    EXPECT_EQ(orvixIirInit(static_cast<OrvixIirState*>(odd.Get()), nullptr), kOrvixErrAlignment);
    EXPECT_EQ(orvixBiquadDf1Init(static_cast<OrvixBiquadDf1*>(odd.Get()), nullptr), kOrvixErrAlignment);
    EXPECT_EQ(orvixIirInit(nullptr, nullptr), kOrvixErrNoMemory);
    EXPECT_EQ(orvixIirReset(nullptr), kOrvixErrArgument);
    EXPECT_EQ(orvixBiquadDf1Init(nullptr, nullptr), kOrvixErrNoMemory);
    EXPECT_EQ(orvixBiquadDf1Reset(nullptr), kOrvixErrArgument);
    OrvixIirState state{};
    EXPECT_EQ(orvixBiquadProcess(&state, nullptr, &state.s0, 1), kOrvixErrArgument);
}

class BiquadCascade : public testing::Test {
protected:
    // An order of 6 means three sections, which matches the three peaks in coeffs. The cascade
    // lives inside block, so block must outlast it.
    void SetUp() override { ASSERT_EQ(orvixBiquadCascadeCreate(&cascade, block.Get(), nullptr, nullptr, 6), kOrvixOk); }

    Signal Run(Signal signal) {
        // Works on a copy, so noise can be fed again, while the cascade's states carry over to the
        // next run.
        orvixBiquadCascadeProcess(cascade, signal.data(), signal.size());
        return signal;
    }

    test::CallerBlock block{orvixBiquadCascadeGetSize(6)};
    OrvixBiquadCascade* cascade = nullptr;
    const Signal coeffs = CascadeCoeffs(3, 1.0F);
    const Signal noise = test::Noise(512);
};

TEST_F(BiquadCascade, PassesTheSignalUntilLoadedAndWhileDisabled) {
    EXPECT_EQ(orvixBiquadCascadeGetSize(6), 64U);
    OrvixBiquadCascade* other = nullptr;
    // This block already holds the fixture's cascade, which the runs below still use, so the
    // refusal must not write to it.
    EXPECT_EQ(orvixBiquadCascadeCreate(&other, block.Get(), nullptr, nullptr, 0), kOrvixErrCommonRange);
    EXPECT_EQ(other, nullptr);
    test::CallerBlock smallest{orvixBiquadCascadeGetSize(1)};
    EXPECT_EQ(orvixBiquadCascadeCreate(&other, smallest.Get(), nullptr, nullptr, 1), kOrvixOk);
    EXPECT_EQ(orvixBiquadCascadeSetSections(cascade, 7, coeffs.data()), kOrvixErrCommonRange);
    EXPECT_EQ(orvixBiquadCascadeSetSections(cascade, 0, coeffs.data()), kOrvixErrCommonRange);
    EXPECT_EQ(Run(noise), noise);
    ASSERT_EQ(orvixBiquadCascadeSetSections(cascade, 5, coeffs.data()), kOrvixOk);
    EXPECT_GT(test::MaxDifference(Run(noise), noise), 0.1);
    cascade->enable = 0;
    EXPECT_EQ(Run(noise), noise);
}

TEST_F(BiquadCascade, KeepsTheStatesInUseAndStartsAddedSectionsFromRest) {
    orvixBiquadCascadeSetSections(cascade, 6, coeffs.data());
    Run(noise);
    // Order 2 keeps the first section's two states. The four of the sections dropped and added
    // again start from zero.
    const Signal expected = {cascade->states[0], cascade->states[1], 0, 0, 0, 0};
    orvixBiquadCascadeSetSections(cascade, 2, coeffs.data());
    orvixBiquadCascadeSetSections(cascade, 6, coeffs.data());
    EXPECT_EQ(Signal(cascade->states, cascade->states + 6), expected);

    Run(noise);
    orvixBiquadCascadeReset(cascade, 6);
    EXPECT_EQ(test::Peak(Run(Signal(16))), 0.0);
}

TEST_F(BiquadCascade, RecoversFromUnstableCoefficients) {
    // The section computes y = x + 3 y1 - y2, with a pole at (3 + sqrt 5) / 2, about 2.618, so 512
    // samples overflow a float. Loading normally keeps the states in use, and infinite ones would
    // spoil the output of the good coefficients.
    const Signal unstable = {1.0F, 0.0F, 0.0F, 3.0F, -1.0F, 1.0F};
    orvixBiquadCascadeSetSections(cascade, 2, unstable.data());
    ASSERT_TRUE(std::isinf(test::Peak(Run(noise))));
    orvixBiquadCascadeSetSections(cascade, 6, coeffs.data());
    EXPECT_LT(test::Peak(Run(noise)), 4.0);
}

}  // namespace
