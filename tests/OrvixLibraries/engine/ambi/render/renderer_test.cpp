/*
 * Checks the renderer against a reference of plain convolution, to which the reverb, the stereo
 * upmix and the gain ramp are added by hand. Filter sets come from a generated chunk; the renderer
 * is initialised from it, a set is selected, and blocks of 64 frames are rendered to two ears.
 * Histories, pending upmix and gain live inside the renderer between calls, so the tests render in
 * sequence and look for tails that should or should not remain. The later tests cover refusals,
 * the order of init and deinit, latency, and calls that must neither allocate nor change the
 * floating-point control word.
 */
#include "engine/ambi/render/renderer.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>

#include "OrvixLibraries/engine/ambi/fixtures.h"
#include "engine/ambi/render/reverb.h"
#include "support/AllocationCounter.h"

namespace test {
namespace {

constexpr uint32_t kBlock = 64;
constexpr AmbiRenderConfig kConfig{48000, kBlock};

/// The direct path by plain convolution.
Stereo Expected(const AmbiFilterSetBlock& block, const std::vector<Signal>& inputs, size_t frames) {
    Stereo ears{Signal(frames), Signal(frames)};
    for (size_t c = 0; c < inputs.size(); ++c) {
        // An empty signal stands for a channel without input and adds nothing to either ear.
        for (size_t ear = 0; ear < 2 && !inputs[c].empty(); ++ear) {
            ears[ear] = Sum(ears[ear], Convolve(inputs[c], EarFilter(block, c, ear)));
        }
    }
    return ears;
}

// Takes the worse of the two ears, so one bound covers both.
double Difference(const Stereo& a, const Stereo& b) {
    return std::max(MaxDifference(a[0], b[0]), MaxDifference(a[1], b[1]));
}

TEST(Renderer, ConvolvesEveryChannelWithTheActiveSet) {
    constexpr size_t kFrames = 6 * kBlock;
    // With blocks of 64 frames, 37 taps fit within one block and 150 reach over three, so both the
    // short and the partitioned case are convolved.
    Words spac = MakeSpac(3, 3, {{.tapCount = 37}, {.tapCount = 150}});
    Renderer renderer(spac.data(), kConfig);
    ASSERT_EQ(renderer.result, kAmbiOk);
    renderer.chan.assign(renderer.chan.size(), 0);  // It has its own copy.
    const std::vector<Signal> inputs{Noise(kFrames, 1, 1), {}, Noise(kFrames, 1, 2)};

    EXPECT_LT(Difference(renderer.Render(inputs, kFrames), Expected(FilterSetOf(spac, 0), inputs, kFrames)), 2e-6);
    // Sets are numbered from 1 in the renderer but from 0 in FilterSetOf. The second set must
    // start with an empty history, since any tail from the first would show against the plain
    // convolution.
    ASSERT_EQ(ambiRenderSelectFilterSet(renderer.get(), 2), kAmbiOk);
    EXPECT_LT(Difference(renderer.Render(inputs, kFrames), Expected(FilterSetOf(spac, 1), inputs, kFrames)), 2e-6);

    // A reset clears the active set alone.
    ASSERT_EQ(ambiRenderReset(renderer.get()), kAmbiOk);
    EXPECT_EQ(Peak(renderer.Render({}, kFrames)[0]), 0);
    ambiRenderSelectFilterSet(renderer.get(), 1);
    // The first set still holds the end of its noise, so returning to it with no input gives sound
    // again; each set keeps its own history.
    EXPECT_GT(Peak(renderer.Render({}, kBlock)[0]), 0.1);
}

TEST(Renderer, AddsTheRoomThroughEachChannelsSendGains) {
    constexpr size_t kFrames = 32 * kBlock;
    Words spac = MakeSpac(2, 2, {{.room = true}});
    const AmbiFilterSetBlock& block = FilterSetOf(spac, 1);
    const std::vector<Signal> inputs{Noise(kFrames, 1, 1), Noise(kFrames, 1, 2)};

    // The gains lie in pairs, left then right for each channel, so entries 2 and 3 belong to the
    // second channel.
    const float* gains = ambiSendGains(block);
    Stereo room{Sum(Scaled(inputs[0], gains[0]), Scaled(inputs[1], gains[2])),
                Sum(Scaled(inputs[0], gains[1]), Scaled(inputs[1], gains[3]))};
    AmbiRoomReverb reverb;
    Words reverbMemory = Memory(1 << 15);
    ASSERT_EQ(ambiReverbInit(&reverb, &block.room, 48000, reverbMemory.data()), kAmbiOk);
    ambiReverbProcess(&reverb, kFrames, room[0].data(), room[1].data());
    // Without an audible room the comparison below would pass even if the renderer left the reverb
    // out.
    ASSERT_GT(Peak(room[0]), 0.01);

    const Stereo direct = Expected(block, inputs, kFrames);
    Renderer renderer(spac.data(), kConfig);
    // The 50 Hz shelf magnifies the last bit in which fused and separate sends differ.
    for (int round = 0; round < 2; ++round) {
        EXPECT_LT(Difference(renderer.Render(inputs, kFrames), {Sum(direct[0], room[0]), Sum(direct[1], room[1])}),
                  1e-5);
        // The second round is held to the same expectation, so the reset has to empty the reverb
        // as well as the convolution history.
        ambiRenderReset(renderer.get());
    }
}

TEST(Renderer, UpmixFeedsTheFirstThreeChannelsForOneBlock) {
    Words spac = MakeSpac(4, 1, {{.tapCount = 1, .upmix = true}});
    Renderer renderer(spac.data(), kConfig);
    const Signal mid = Noise(kBlock, 1, 1);
    const Signal side = Noise(kBlock, 1, 2);
    const Signal left = Sum(mid, side);
    const Signal right = Sum(mid, Scaled(side, -1));
    // The float copies die when the call returns, so the later Render gives the right result only
    // if the renderer has stored the samples itself.
    const auto upmix = [&] {
        return ambiRenderUpmixStereo(renderer.get(), Floats(left.begin(), left.end()).data(),
                                     Floats(right.begin(), right.end()).data());
    };
    // In terms of mid and side the three channels get 0.3 mid, 0.7 mid + side and 0.7 mid - side.
    // For left 1 and right 0 both mid and side are 0.5, which gives 0.15, 0.85 and -0.15.
    std::vector<Signal> spread{
        Scaled(mid, 0.3F), Sum(Scaled(mid, 0.7F), side), Sum(Scaled(mid, 0.7F), Scaled(side, -1)), {}};

    ASSERT_EQ(upmix(), kAmbiOk);
    EXPECT_LT(Difference(renderer.Render({}, kBlock), Expected(FilterSetOf(spac, 0), spread, kBlock)), 1e-6);
    // One tap leaves no tail, so anything heard in this block would be the same upmix used twice.
    EXPECT_LT(Peak(renderer.Render({}, kBlock)[0]), 1e-6);

    const std::vector<Signal> own{{}, Noise(kBlock, 1, 3), {}, Noise(kBlock, 1, 4)};
    // The caller's own input is added to the upmix in the second channel, while the fourth
    // receives only its own.
    spread[1] = Sum(spread[1], own[1]);
    spread[3] = own[3];
    ASSERT_EQ(upmix(), kAmbiOk);
    EXPECT_LT(Difference(renderer.Render(own, kBlock), Expected(FilterSetOf(spac, 0), spread, kBlock)), 1e-6);
}

TEST(Renderer, GainRampsOverOneBlockUnlessAResetSkipsIt) {
    Words spac = MakeSpac(1, 1, {{.tapCount = 1}});
    // A single tap of 1 for each ear makes the output equal to the gain when the input is all
    // ones.
    std::fill_n(ambiEarFilter(FilterSetOf(spac, 0), 0), 2, 1.0F);
    Renderer renderer(spac.data(), kConfig);
    const std::vector<Signal> ones{Signal(2 * kBlock, 1)};

    ASSERT_EQ(ambiRenderSetOutputGain(renderer.get(), 0.5F), kAmbiOk);
    // The refused value must not disturb the ramp already pending towards 0.5.
    EXPECT_EQ(ambiRenderSetOutputGain(renderer.get(), INFINITY), -43);
    Signal ramp(2 * kBlock, 0.5F);
    for (size_t n = 0; n < kBlock; ++n) {
        // The ramp starts at the old gain and reaches the new one only with the next block: 1 at n
        // = 0, 0.75 at n = 32, 0.5078125 at n = 63, then 0.5.
        ramp[n] = 1 - 0.5F * static_cast<float>(n) / kBlock;
    }
    EXPECT_LT(Difference(renderer.Render(ones, 2 * kBlock), {ramp, ramp}), 1e-6);

    ambiRenderSetOutputGain(renderer.get(), 2);
    // The reset puts the pending gain into force at once, so the first sample already has 2
    // instead of climbing from 0.5.
    ambiRenderReset(renderer.get());
    EXPECT_LT(MaxDifference(renderer.Render(ones, kBlock)[1], Signal(kBlock, 2)), 1e-6);
}

TEST(Renderer, RecoversFromABlockThatIsNotFinite) {
    const Words spac = MakeSpac(1, 1, {{.tapCount = 100, .room = true}});
    Renderer renderer(spac.data(), kConfig);
    EXPECT_EQ(Peak(renderer.Render({Impulse(kBlock, NAN)}, kBlock)[0]), 0);
    // A NaN left in the filter history or in the reverb's feedback would spoil later blocks, so
    // the output must equal that of a new renderer exactly.
    EXPECT_EQ(renderer.Render({Noise(2048)}, 2048), Renderer(spac.data(), kConfig).Render({Noise(2048)}, 2048));
}

TEST(Renderer, RefusesBadCallsAndFollowsItsLifeCycle) {
    Renderer renderer(MakeSpac(2, 2, {{}}).data(), kConfig);
    AmbiRenderer* object = renderer.get();
    const void* chan = renderer.chan.data();
    Floats samples(3 * kBlock);
    float* const outputs[] = {&samples[0], &samples[kBlock]};
    // Four floats are 16 bytes, so this pointer keeps 16-byte alignment and is still refused.
    float* const misaligned[] = {&samples[0], &samples[kBlock + 4]};
    // The first pointer is misaligned as well, so the expected -8 shows that a null output is
    // reported before a misaligned one.
    float* const missing[] = {&samples[4], nullptr};

    EXPECT_EQ(ambiRenderProcess(object, nullptr, 2, outputs), kAmbiOk);
    EXPECT_EQ(ambiRenderProcess(object, nullptr, 3, outputs), -34);
    // A channel count of zero goes only with a null input array; with an array present the count
    // has to match.
    EXPECT_EQ(ambiRenderProcess(object, misaligned, 0, outputs), -34);
    EXPECT_EQ(ambiRenderProcess(object, misaligned, 2, outputs), -16);
    EXPECT_EQ(ambiRenderProcess(object, nullptr, 0, misaligned), -16);
    EXPECT_EQ(ambiRenderProcess(object, nullptr, 0, missing), -8);
    EXPECT_EQ(ambiRenderUpmixStereo(object, outputs[0], outputs[1]), -17);
    EXPECT_EQ(ambiRenderSelectFilterSet(object, 1), -17);
    EXPECT_EQ(ambiRenderProcess(object, nullptr, 2, outputs), kAmbiOk);  // Set 2 still renders.
    // This chunk holds set 2 alone. Set 1 is a valid number for a missing set and gives -17, while
    // 0 and 3 are outside the range and give -37.
    EXPECT_EQ(ambiRenderSelectFilterSet(object, 3), -37);
    EXPECT_EQ(ambiRenderSelectFilterSet(object, 0), -37);
    EXPECT_EQ(ambiRenderSetOutputGain(object, NAN), -43);
    EXPECT_EQ(ambiRenderSetOutputGain(object, -INFINITY), -43);
    EXPECT_EQ(ambiRenderInit(object, &kConfig, chan), -24);

    ASSERT_EQ(ambiRenderDeinit(object), kAmbiOk);
    EXPECT_EQ(ambiRenderDeinit(object), -41);
    // The object is no longer initialised, yet the shared input and output arrays are reported
    // first: arguments are checked before the life cycle.
    EXPECT_EQ(ambiRenderProcess(object, outputs, 2, outputs), -15);
    EXPECT_EQ(ambiRenderProcess(object, nullptr, 0, outputs), -41);
    const std::pair<AmbiRenderConfig, QorAmbiResult> configs[] = {
        {{44100, kBlock}, -9}, {{23999, 48}, -9},     {{48000, 48}, -10},
        {{48000, 16}, -10},    {{48000, 65536}, -10}, {kConfig, kAmbiOk},
    };
    // A failed init must leave the object uninitialised, or the next one would return -24. The
    // valid configuration comes last because it brings the object back to life.
    for (const auto& [config, expected] : configs) {
        size_t size = 0;
        EXPECT_EQ(ambiRenderGetSize(&config, chan, &size), expected);
        EXPECT_EQ(ambiRenderInit(object, &config, chan), expected);
    }

    Renderer widest(MakeSpac(128, 1, {{}}).data(), kConfig);
    EXPECT_EQ(ambiRenderProcess(widest.get(), nullptr, 0, outputs), kAmbiOk);
    Renderer tooWide(MakeSpac(129, 1, {{}}).data(), kConfig);
    // The limit of 128 channels applies to the call without an input array; the next line passes
    // 129 empty signals and gets silence.
    EXPECT_EQ(ambiRenderProcess(tooWide.get(), nullptr, 0, outputs), -34);
    EXPECT_EQ(Peak(tooWide.Render(std::vector<Signal>(129), kBlock)[0]), 0);

    // A CHAN lists no speakers, so its validator cannot refuse an upmix into two channels.
    As<AmbiFilterSetBlock>(renderer.chan, sizeof(AmbiChannelChunk)).upmixEnable = 1;
    // The live renderer works from its own copy, so the patched flag takes effect only through a
    // new init.
    ambiRenderDeinit(object);
    ASSERT_EQ(ambiRenderInit(object, &kConfig, chan), kAmbiOk);
    ASSERT_EQ(ambiRenderUpmixStereo(object, outputs[0], outputs[1]), kAmbiOk);
    // The upmix call itself accepts the samples; the shortage of channels appears only in
    // processing, because the upmix needs three and there are two.
    EXPECT_EQ(ambiRenderProcess(object, nullptr, 0, outputs), -34);
}

TEST(Renderer, ReportsItsLatencyInWholeSamples) {
    for (const auto& [rate, expected] : {std::pair{48000U, 40U}, {44100U, 36U}}) {
        Renderer renderer(MakeSpac(1, 2, {{}}).data(), {rate, kBlock});
        uint64_t latency = 0;
        // The latency comes from the configuration and the chunk alone, so it is given even at
        // 44100, a rate that init refuses for such a chunk in the test above.
        EXPECT_EQ(ambiRenderGetLatency(&renderer.config, renderer.chan.data(), 2, &latency), kAmbiOk);
        EXPECT_EQ(latency, expected);
        for (const uint32_t set : {0, 1, 3}) {
            // Unlike the selection of a set, this query answers -17 for absent and out-of-range
            // numbers alike.
            EXPECT_EQ(ambiRenderGetLatency(&renderer.config, renderer.chan.data(), set, &latency), -17);
        }
        // Converting a negative or NaN float to an unsigned integer is undefined in C++, so such a
        // latency has to become zero first. The variable still holds the earlier result, which
        // proves that it is written.
        for (const float nonsense : {-1.0F, NAN}) {
            As<AmbiFilterSetBlock>(renderer.chan, sizeof(AmbiChannelChunk)).latencyMs = nonsense;
            ambiRenderGetLatency(&renderer.config, renderer.chan.data(), 2, &latency);
            EXPECT_EQ(latency, 0U);
        }
    }
}

TEST(Renderer, NeitherItNorTheOutputStageAllocatesOrDisturbsTheControlWord) {
    Renderer renderer(ambiBuiltinTunings()[0], kConfig);
    OutputStage stage(FullRdev().data(), {48000, kBlock, 0});
    const Signal noise = Noise(2 * kBlock);
    Floats samples(2 * kBlock);
    float* const pair[] = {&samples[0], &samples[kBlock]};
    const uint32_t usual = _mm_getcsr();

    // Rounding towards zero with a trap on inexact results; and the very word that the calls set themselves. Inside,
    // both are the same word, so the samples come out the same.
    std::vector<Floats> outputs;
    for (const uint32_t word : {0x6F80U, 0x9FC0U}) {
        // Rendering overwrites the samples that fed the upmix, and the output stage then works on
        // them in place, so the noise is restored for each control word.
        std::copy(noise.begin(), noise.end(), samples.begin());
        const AllocationCounter allocations;
        size_t size = 0;
        uint64_t latency = 0;
        _mm_setcsr(word);
        // A braced list is evaluated from left to right, so each deinit comes before its init. The
        // two calls meant to fail are raised by 34 and 8, so that success everywhere reads as
        // zero; they also show that early returns restore the control word.
        const std::array results = {
            ambiRenderGetSize(&kConfig, renderer.chan.data(), &size),
            ambiRenderDeinit(renderer.get()),
            ambiRenderInit(renderer.get(), &kConfig, renderer.chan.data()),
            ambiRenderGetLatency(&kConfig, renderer.chan.data(), 1, &latency),
            ambiRenderSetOutputGain(renderer.get(), 0.3F),
            ambiRenderUpmixStereo(renderer.get(), pair[0], pair[1]),
            ambiRenderProcess(renderer.get(), nullptr, 0, pair),
            ambiRenderProcess(renderer.get(), nullptr, 1, pair) + 34,
            ambiOutputDeinit(stage.get()),
            ambiOutputInit(stage.get(), &stage.config, stage.devp.data()),
            ambiOutputProcess(stage.get(), pair),
            ambiOutputProcess(stage.get(), nullptr) + 8,
        };
        const uint32_t afterwards = _mm_getcsr();
        // The usual word returns before the checks, since the test framework's own arithmetic
        // should not run with traps enabled.
        _mm_setcsr(usual);
        EXPECT_EQ(allocations.Count(), 0U);
        EXPECT_EQ(afterwards, word);
        EXPECT_EQ(results, decltype(results){});
        outputs.push_back(samples);
    }
    // Both rounds reinitialise the renderer and the stage, so any difference would come from the
    // caller's control word.
    EXPECT_EQ(outputs[0], outputs[1]);

    ambiOutputReset(stage.get());
    // The tail of so faint an impulse decays below the smallest normal float within the 8192
    // frames.
    const Stereo tail = stage.Process({Impulse(8192, 1e-30F), Signal(8192)});
    EXPECT_EQ(ambiCheckFloats(tail[0].data(), tail[0].size()), kAmbiOk) << "subnormal output";

    // A subnormal input counts as zero, even where a section would lift it into the normal range.
    OutputStage loud(MakeRdev({MakeRgpq({.sections = {{{{1e30F, 0, 0, 1, 0, 0}}, {}}}})}).data(), {48000, kBlock, 0});
    ASSERT_EQ(loud.result, kAmbiOk);
    // 1e-40 is below the smallest normal float of about 1.18e-38, and the gain of 1e30 would
    // otherwise make an ordinary 1e-10 of it.
    EXPECT_EQ(Peak(loud.Process({Impulse(kBlock, 1e-40F), Signal(kBlock)})[0]), 0);
}

}  // namespace
}  // namespace test
