/*
 * Drives an equaliser stage through its C interface and checks it against results computed
 * independently. The fixture builds the stage in a memory block of its own, so no state passes
 * from one test to the next. Taps go in as integers and come back as the floats they stand for,
 * and a signal is then processed in blocks and compared with a direct convolution. The later cases
 * pin result codes, memory sizes and what a refused call leaves in place.
 */
#include "engine/stages/aeq.h"
#include "engine/stages/aeq/fir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/AllocationCounter.h"
#include "support/engine_memory.h"
#include "support/signals.h"

namespace {

using test::Signal;

// The largest biquad order, which counts two per section, and the largest FIR order: 1023 admits
// 1024 taps.
constexpr uint32_t kConfig[] = {24, 1023};

class Aeq : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(orvixAeqCreate(&aeq, block.Get(), nullptr, nullptr, kConfig), kOrvixOk); }

    // The signal's length must be a multiple of `blockFrames`, since the last call passes a full
    // block too. The output is allocated before the counter starts, so the count covers processing
    // alone.
    Signal Run(Signal signal, size_t blockFrames = 256) {
        Signal out(signal.size());
        const test::AllocationCounter allocations;
        for (size_t at = 0; at < signal.size(); at += blockFrames) {
            orvixAeqProcess(aeq, &signal[at], &out[at], blockFrames, scratch.Get());
        }
        EXPECT_EQ(allocations.Count(), 0U);
        return out;
    }

    /// Loads random taps and answers what they stand for.
    Signal LoadFir(size_t count) {
        const Signal random = test::Noise(count, 32767.0, 7);
        const std::vector<int16_t> words(random.begin(), random.end());
        EXPECT_EQ(orvixAeqLoadFir(aeq, static_cast<int32_t>(count), 48000, 18, words.data(), scratch.Get()), kOrvixOk);
        // Built from the truncated words rather than the noise, so the truncation cannot show up
        // as an error. A word of 16384 stands for 16384 / 2^18 = 0.0625.
        return test::Convolve(Signal(words.begin(), words.end()), Signal{1.0F / (1 << 18)});
    }

    test::CallerBlock block{orvixAeqGetSize(kConfig)};
    test::CallerBlock scratch{orvixAeqGetScratchSize()};
    OrvixAeq* aeq = nullptr;
    const Signal noise = test::Noise(2048);
};

TEST_F(Aeq, TheFirMatchesDirectConvolution) {
    for (const size_t count : {1024, 2, 128, 129, 700}) {
        const Signal taps = LoadFir(count);
        EXPECT_LT(test::MaxDifference(Run(noise), test::Convolve(noise, taps)), 1e-5) << count << " taps";
        // This is more silence than the 1023 past samples the longest filter needs, so the next
        // count starts from a zero history.
        Run(Signal(1280));
    }
    LoadFir(1);
    // One tap is at most 0.125 in size, so an output equal to the input shows that it is not
    // applied.
    EXPECT_EQ(Run(noise), noise);
}

TEST_F(Aeq, GainsFirBiquadsAndDelayAddUp) {
    const Signal taps = LoadFir(200);
    // One section without feedback, so its first three coefficients are its impulse response, then
    // a gain of 2 for the whole set.
    const float coeffs[] = {0.5F, 0.25F, -0.125F, 0.0F, 0.0F, 2.0F};
    const OrvixAeqBiquadSet biquads{2, 1023, coeffs};  // The FIR order is only checked, up to its largest.
    ASSERT_EQ(orvixAeqSetParam(aeq, 0x10015034, &biquads), kOrvixOk);
    const OrvixAeqSettings settings{1, 16384, 8192, 0};
    ASSERT_EQ(orvixAeqSetParam(aeq, 0x10015035, &settings), kOrvixOk);
    orvixAeqSetDelay(aeq, 50);

    // The gains multiply to 2 x 0.5 x 0.25, about 0.25; the zero in the fourth field plays no part
    // while the stage is enabled.
    const Signal gainAndDelay = test::Impulse(51, 2.0F * (16384 / 32767.0F) * (8192 / 32767.0F), 50);
    const Signal expected = test::Convolve(test::Convolve(test::Convolve(noise, taps), {coeffs, 3}), gainAndDelay);
    EXPECT_LT(test::MaxDifference(Run(noise), expected), 1e-6);
}

TEST_F(Aeq, DisabledItIsTheBypassGainAndADelayOfFiftyAtMost) {
    LoadFir(200);
    orvixAeqSetEnable(aeq, 0);
    EXPECT_EQ(Run(noise), noise);
    orvixAeqSetBypassGain(aeq, 16384);
    for (const int delay : {7, 50, 60000}) {
        orvixAeqSetDelay(aeq, delay);
        // Flushes what the delay line holds from the previous setting. The blocks of 32 that
        // follow make a delay of 50 reach across blocks.
        Run(Signal(256));
        const Signal expected = test::Convolve(noise, test::Impulse(51, 16384 / 32767.0F, std::min(delay, 50)));
        EXPECT_EQ(Run(noise, 32), expected) << delay;
    }
}

TEST_F(Aeq, AResetClearsTheFirstBiquadAndLetsTheRestRingOut) {
    const float twoUnitDelays[] = {0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1};
    const OrvixAeqBiquadSet biquads{4, 0, twoUnitDelays};
    ASSERT_EQ(orvixAeqSetBiquads(aeq, &biquads), kOrvixOk);
    orvixAeqSetDelay(aeq, 1);
    Run({1, 2, 3, 4}, 4);
    orvixAeqReset(aeq);
    EXPECT_EQ(Run(Signal(4), 4), (Signal{2, 3, 0, 0}));
}

TEST_F(Aeq, RefusalsChangeNothing) {
    const int32_t kRefused[][3] = {
        {0x10015030, 2, -109999},  {0x10015031, -1, -109998}, {0x10015032, -1, -109997},
        {0x10015033, -1, -109996}, {0x10015036, 0, 0},
    };
    for (const auto& [id, value, result] : kRefused) {
        EXPECT_EQ(orvixAeqSetParam(aeq, id, &value), result);
    }
    // An order above 24, an order of zero and a FIR order above 1023. The code returned depends on
    // the entry point, not on which limit was broken.
    for (const OrvixAeqBiquadSet biquads :
         {OrvixAeqBiquadSet{25, 0, noise.data()}, {0, 0, noise.data()}, {2, 1024, noise.data()}}) {
        EXPECT_EQ(orvixAeqSetParam(aeq, 0x10015034, &biquads), -109994);
        EXPECT_EQ(orvixAeqSetBiquads(aeq, &biquads), -1000);
    }
    EXPECT_EQ(orvixAeqLoadFir(aeq, 1025, 48000, 15, nullptr, scratch.Get()), -1000);
    EXPECT_EQ(Run(noise), noise);

    // The 77 is a marker: reading the settings must leave that field alone, and the unknown ids
    // further down must leave the whole record alone.
    OrvixAeqSettings read{.unused = 77};
    EXPECT_EQ(orvixAeqGetParam(aeq, 0x10015034, &read), 10005);
    EXPECT_EQ(orvixAeqGetParam(aeq, 0x10015035, &read), kOrvixOk);
    const OrvixAeqSettings expected{1, 32767, 32767, 32767, 77};
    EXPECT_EQ(memcmp(&read, &expected, sizeof(read)), 0);
    EXPECT_EQ(orvixAeqGetParam(aeq, 0x10015036, &read), kOrvixOk);
    EXPECT_EQ(orvixAeqGetParam(aeq, 0x1001502F, &read), kOrvixOk);
    EXPECT_EQ(memcmp(&read, &expected, sizeof(read)), 0);
    EXPECT_EQ(orvixAeqSetParam(nullptr, 0x10015030, &read), -20000);

    // Gains read back as trunc(32768 g), at most 32767.
    const OrvixAeqSettings gains{0, 16384, 8192, 100};
    ASSERT_EQ(orvixAeqSetParam(aeq, 0x10015035, &gains), kOrvixOk);
    EXPECT_EQ(orvixAeqGetParam(aeq, 0x10015035, &read), kOrvixOk);
    // Ten bytes stop short of the unused field, which is still 77 in one record and 0 in the
    // other.
    EXPECT_EQ(memcmp(&read, &gains, 10), 0);
}

TEST_F(Aeq, OnlyAnAllocatorHasRoomForALongerFir) {
    EXPECT_EQ(orvixAeqGetSize(kConfig), 23384U);
    EXPECT_EQ(orvixAeqGetScratchSize(), 16392U);
    EXPECT_EQ(orvixAeqFirGetSize(nullptr), 22968U);
    const uint32_t config[] = {24, 2047};
    EXPECT_EQ(orvixAeqCreate(&aeq, block.Get(), nullptr, nullptr, config), -10004);

    // Creation with an allocator fails for every limit from 0 to 6, and each failure must also
    // null the handle.
    for (size_t limit = 0; limit < 7; ++limit) {
        test::BlockSource source{.limit = limit};
        EXPECT_LT(orvixAeqCreate(&aeq, nullptr, source.Allocate, &source, config), 0);
        EXPECT_EQ(aeq, nullptr);
    }
    test::BlockSource source;
    ASSERT_EQ(orvixAeqCreate(&aeq, nullptr, source.Allocate, &source, config), kOrvixOk);
    const Signal taps = LoadFir(2048);
    EXPECT_LT(test::MaxDifference(Run(noise), test::Convolve(noise, taps)), 1e-5);
}

}  // namespace
