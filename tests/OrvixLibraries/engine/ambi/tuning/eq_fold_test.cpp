/*
 * Checks the filter that undoes a crosstalk canceller's effect on the centre channel, and how it
 * is folded into a compiled tuning. The tests build a response from a canceller's chunk into the
 * fixture's `response`, then compare it with a known inverse or hand it to the replace or convolve
 * call, which edits the centre's ear filters in place. Cancellers cut down to three taps keep the
 * right answers computable by hand.
 */
#include "engine/ambi/tuning/eq_fold.h"

#include <algorithm>

#include "OrvixLibraries/engine/ambi/fixtures.h"

namespace test {
namespace {

struct EqFold : testing::Test {
    // The workspace is a temporary that ends with the return statement, so `response` has to hold
    // the whole result by itself.
    QorAmbiResult Build(const void* rctc) {
        size_t bytes = 0;
        ambiEqFoldGetWorkspaceSize(&bytes);
        EXPECT_EQ(bytes, 16384U);
        return ambiEqFoldBuildResponse(response.data(), rctc, Memory(bytes).data());
    }

    /// A canceller whose response is gain + z^-crossDelay - gain * z^-cancelDelay.
    static AmbiDefaultDeviceTuning PlainCanceller(uint32_t crossDelay, uint32_t cancelDelay, float gain = 1) {
        AmbiDefaultDeviceTuning tuning = ambiDefaultDeviceTuning;
        tuning.canceller.crossDelay = crossDelay;
        tuning.canceller.cancelDelay = cancelDelay;
        std::fill(std::begin(tuning.sections), std::end(tuning.sections), kIdentitySection);
        tuning.sections[7].b0 = gain;
        return tuning;
    }

    QorAmbiResult Build(const AmbiDefaultDeviceTuning& tuning) { return Build(ambiRdevFindRctc(&tuning)); }

    Floats response = Floats(kAmbiEqFoldLength);
};

TEST_F(EqFold, CentreChannelComesOutOfTheCancellerFlat) {
    const uint32_t* rctc = nullptr;
    ASSERT_EQ(ambiTuningFindCrosstalkChunk(&ambiDefaultDeviceTuning, &rctc), kAmbiOk);
    ASSERT_EQ(Build(rctc), kAmbiOk);
    Words spac = CopyOfChunk(ambiBuiltinTunings()[7]);
    ASSERT_EQ(ambiEqFoldReplace(spac.data(), kAmbiEqFoldLength, response.data(), response.data()), kAmbiOk);

    Renderer renderer(spac.data(), {48000, 1024});
    OutputStage stage(&ambiDefaultDeviceTuning, {48000, 1024, 0});
    ASSERT_EQ(renderer.result, kAmbiOk);
    std::vector<Signal> inputs(10);
    inputs[0] = Impulse(4096);
    const Stereo corrected = stage.Process(renderer.Render(inputs, 4096));
    // The same impulse on both speakers without the correction shows what the canceller does to a
    // centred sound. An error of more than 6 dB here proves that the flat result above is the
    // correction's work.
    const Stereo plain = stage.Process({inputs[0], inputs[0]});
    double worstPlain = 0;
    for (double hz = 30; hz < 20000; hz *= 1.2) {
        EXPECT_NEAR(ResponseDb(corrected[0], hz, 48000), 0, 0.1) << hz;
        worstPlain = std::max(worstPlain, std::abs(ResponseDb(plain[0], hz, 48000)));
    }
    EXPECT_GT(worstPlain, 6);
}

TEST_F(EqFold, InverseHasMinimumPhaseAndLimitedGain) {
    // With both delays at 0 the canceller is 1 + 1 - 1 = 1, whose inverse is a lone impulse.
    ASSERT_EQ(Build(PlainCanceller(0, 0)), kAmbiOk);
    EXPECT_LT(MaxDifference(response, Impulse(1024)), 1e-6);

    // 0.5 + 1/z has its zero outside the circle; 1 + 0.5/z has the same magnitude and can be inverted.
    ASSERT_EQ(Build(PlainCanceller(1, 1024, 0.5F)), kAmbiOk);
    // The cancel delay of 1024 lies just past the last tap and drops out. Wrapped round to tap 0
    // it would take away the 0.5.
    EXPECT_LT(MaxDifference(Convolve(response, Signal{1, 0.5F}), Impulse(1024)), 1e-6);

    // 1 + 1/z has a peak of 2 and nothing at the Nyquist frequency.
    ASSERT_EQ(Build(PlainCanceller(1, 0xFFFFFFFF)), kAmbiOk);
    // The inverse is limited to 100 dB above that of the peak. A peak of 2 is 6.02 dB, so the gain
    // stops at 93.98 dB where the canceller lets nothing through.
    EXPECT_NEAR(ResponseDb(response, 24000, 48000), 100 - 6.02, 0.1);

    // An echo half the length away, 2 + 1/z^512: the inverse spectrum is 1/3 at even bins and 1 at odd ones.
    ASSERT_EQ(Build(PlainCanceller(512, 1024, 2)), kAmbiOk);
    // Tap 0 is the mean of the two bin values, (1/3 + 1) / 2 = 2/3, and tap 512 is half their
    // difference, (1/3 - 1) / 2 = -1/3.
    Signal echo(1024);
    echo[0] = 2.0F / 3;
    echo[512] = -1.0F / 3;
    EXPECT_LT(MaxDifference(response, echo), 1e-5);

    // The direct tap and the cancel tap remove each other and the cross tap falls outside the
    // length, which leaves nothing to invert. The build still succeeds, with a silent filter.
    ASSERT_EQ(Build(PlainCanceller(1024, 0)), kAmbiOk);
    EXPECT_EQ(Peak(response), 0);
}

TEST_F(EqFold, TinyTapsDoNotBecomeSubnormal) {
    AmbiDefaultDeviceTuning loud = PlainCanceller(1024, 1024, 1e33F);
    loud.sections[2] = kResonantSection;
    EXPECT_EQ(Build(loud), kAmbiOk);

    Words spac = CopyOfChunk(ambiBuiltinTunings()[7]);
    // A tap of 1e-35 takes products with filter taps below about 1.2e-3 under 1.18e-38, the
    // smallest normal float.
    ASSERT_EQ(ambiEqFoldConvolve(spac.data(), 1, Signal{1e-35F}.data(), nullptr), kAmbiOk);
    EXPECT_EQ(ambiTuningValidateSpac(spac.data()), kAmbiOk);
}

TEST_F(EqFold, RefusesACancellerThatHasNoInverse) {
    // The faults pile up on one tuning, so each new code shows which check comes first: the extra
    // count before the sections' poles, and those before the response. The poles' product is a2,
    // so 1.01 puts at least one outside the unit circle.
    AmbiDefaultDeviceTuning tuning = PlainCanceller(1, 2, 3e38F);
    EXPECT_EQ(Build(tuning), -43);
    tuning.sections[0].a2 = 1.01F;
    EXPECT_EQ(Build(tuning), -13);
    tuning.canceller.extraCount = 4;
    EXPECT_EQ(Build(tuning), -25);

    // Starts out non-null, so the lookup has to overwrite it even though it succeeds without
    // finding a canceller.
    const uint32_t* rctc = &tuning.device.size;
    EXPECT_EQ(ambiTuningFindCrosstalkChunk(MakeRdev({MakeRgpq({})}).data(), &rctc), kAmbiOk);
    EXPECT_EQ(Build(rctc), -8);
}

TEST_F(EqFold, ChangesOnlyTheGivenEarsOfTheCentreChannelInSetTwo) {
    // 100 taps are fewer than the correction's 512, and 1500 are more than the 1024 that a
    // convolution takes from the old filter.
    for (const uint32_t tapCount : {100U, 1500U}) {
        Words before = MakeSpac(3, 3, {{}, {tapCount}});
        std::swap(before[before.size() - 3], before[before.size() - 2]);  // The centre is channel 1.
        before.back() = 1;  // Channel 2 is a centre too, but only the first one counts.
        const Signal correction = Noise(512, 0.1, 9);

        Words expected = before;
        // Index 3 is channel 1, right ear: two filters per channel, left before right.
        float* rightEar = ambiEarFilter(FilterSetOf(expected, 1), 3);
        // The correction is cut to 100 taps in the first round and followed by 988 zeros in the
        // second.
        std::fill(std::copy_n(correction.begin(), std::min(tapCount, 512U), rightEar), rightEar + tapCount, 0.0F);
        Words spac = before;
        ASSERT_EQ(ambiEqFoldReplace(spac.data(), 512, nullptr, correction.data()), kAmbiOk);
        EXPECT_EQ(spac, expected);

        const Samples leftEar = EarFilter(FilterSetOf(before, 1), 1, 0);
        Signal counted(tapCount);
        std::copy_n(leftEar.begin(), std::min(tapCount, 1024U), counted.begin());
        ASSERT_EQ(ambiEqFoldConvolve(spac.data(), 512, correction.data(), nullptr), kAmbiOk);
        EXPECT_LT(MaxDifference(EarFilter(FilterSetOf(spac, 1), 1, 0), Convolve(counted, correction)), 1e-6);
        // A null correction leaves its ear alone, so the right one still holds what the
        // replacement wrote.
        EXPECT_EQ(MaxDifference(EarFilter(FilterSetOf(spac, 1), 1, 1), {rightEar, tapCount}), 0);
    }

    Words noSetTwo = MakeSpac(3, 1, {{}});
    Words noCentre = MakeSpac(1, 2, {{}});
    noCentre.back() = 2;
    EXPECT_EQ(ambiEqFoldReplace(noSetTwo.data(), 1, response.data(), nullptr), -8);
    EXPECT_EQ(ambiEqFoldConvolve(noCentre.data(), 1, response.data(), nullptr), -8);
    Words countsDisagree = MakeSpac(3, 2, {{}});
    // Set two now claims two channels while the chunk has three.
    FilterSetOf(countsDisagree, 1).channelCount = 2;
    EXPECT_EQ(ambiEqFoldReplace(countsDisagree.data(), 1, response.data(), nullptr), -31);
}

}  // namespace
}  // namespace test
