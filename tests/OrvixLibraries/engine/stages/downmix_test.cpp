/*
 * Checks the mixing of many channel layouts down to two channels. An impulse at a different frame
 * in each input channel lets one run reveal all the gains of a layout, which are then compared
 * with a table. Further cases check that the channel mapper keeps the buffer pointers distinct,
 * and that a mask that cannot be mixed is refused with its arguments unchanged.
 */
#include "engine/stages/downmix.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>

#include "support/signals.h"

namespace {

using test::Signal;

/// Channel k carries an impulse at frame kFirstFrame + k, so an output lists the gain of every channel. The frames
/// straddle the mixer's blocks, and the spare buffers hold garbage.
class Downmix : public testing::Test {
protected:
    static constexpr uint32_t kFirstFrame = 61;
    static constexpr uint32_t kFrames = kFirstFrame + 8;

    void Fill(uint32_t channels) {
        for (uint32_t k = 0; k < 8; ++k) {
            // The 99s make it obvious when a spare buffer leaks into the mix, since even a small
            // gain on them breaks the comparison.
            buffers[k] = k < channels ? test::Impulse(kFrames, 1.0F, kFirstFrame + k) : Signal(kFrames, 99.0F);
            table[k] = buffers[k].data();
        }
    }

    // Builds the output expected for a list of gains: the gain of channel k at frame 61 + k and
    // zero elsewhere, so unlisted channels must be silent.
    static Signal Listing(const Signal& gains) {
        Signal signal(kFrames);
        std::copy(gains.begin(), gains.end(), signal.begin() + kFirstFrame);
        return signal;
    }

    Signal buffers[8];
    float* table[8] = {};
    Signal scratch = Signal(kFrames, 99.0F);
};

TEST_F(Downmix, EveryLayoutLandsInTheFirstTwoBuffers) {
    constexpr float a1 = 0.49996227F, m1 = 0.7071602F, r1 = 0.707F * a1;
    constexpr float a2 = 0.44718662F, m2 = 0.63251287F, r2 = 0.707F * a2;
    constexpr float a3 = 0.4082072F, m3 = 0.57737935F;
    // Gains follow the channels in buffer order. A channel with zero on both sides is dropped, as
    // are channels 2 and 3 of 0x5E.
    const struct {
        uint32_t mask;
        Signal left;
        Signal right;
    } kLayouts[] = {
        {0x1, {1}, {1}},
        {0x6, {1, 0}, {0, 1}},
        {0x26, {m1, 0, a1}, {0, m1, a1}},
        {0x1E, {m1, 0, a1, 0}, {0, m1, 0, a1}},
        {0x47, {a1, m1, 0, r1}, {a1, 0, m1, r1}},
        {0x5E, {m1, 0, 0, 0, r1}, {0, m1, 0, 0, r1}},
        {0x3F, {a1, m1, 0, a1, 0, a1}, {a1, 0, m1, 0, a1, a1}},
        {0x5F, {a2, m2, 0, a2, 0, r2}, {a2, 0, m2, 0, a2, r2}},
        {0x7E, {m2, 0, a2, 0, a2, r2}, {0, m2, 0, a2, a2, r2}},
        {0x7F, {a2, m2, 0, a2, 0, a2, r2}, {a2, 0, m2, 0, a2, a2, r2}},
        {0x7A7, {a2, m2, 0, a2, a2, 0, a2, 0}, {a2, 0, m2, a2, 0, a2, 0, a2}},
        {0xA03F, {a3, m3, 0, a3, 0, a3, m3, 0}, {a3, 0, m3, 0, a3, a3, 0, m3}},
        {0xA02F, {a3, m3, 0, a3, a3, m3, 0}, {a3, 0, m3, 0, a3, 0, m3}},  // Seven channels are enough for set 3.
        {0xA00F, {a1, m1, 0, a1, a1, 0}, {a1, 0, m1, 0, 0, a1}},          // Heights, but too few channels for set 3.
    };
    for (const auto& layout : kLayouts) {
        SCOPED_TRACE(testing::Message() << std::hex << layout.mask);
        uint32_t mask = layout.mask;
        uint32_t channels = std::popcount(mask);
        Fill(channels);
        // Channel count and mask are both input and output, so they are fresh copies for each
        // layout.
        ASSERT_EQ(orvixChainDownmix(table, kFrames, &channels, &mask, scratch.data()), kOrvixOk);
        EXPECT_EQ(channels, 2U);
        EXPECT_EQ(mask, 0x6U);
        // Compares the buffers themselves rather than what the table points to, because the result
        // has to end up in the first two whatever order the pointers are in.
        EXPECT_LT(test::MaxDifference(buffers[0], Listing(layout.left)), 1e-7);
        EXPECT_LT(test::MaxDifference(buffers[1], Listing(layout.right)), 1e-7);
    }
}

TEST_F(Downmix, TheMapperNeverUsesABufferTwice) {
    for (uint32_t mask = 1; mask < 256; ++mask) {
        Fill(std::popcount(mask));
        ASSERT_EQ(orvixDownmixMapChannels(table, std::popcount(mask), mask, kFrames, scratch.data()), kOrvixOk);
        // A set drops duplicates, so eight entries mean that the mapper has only reordered the
        // pointers, the spare ones included.
        EXPECT_EQ(std::set(table, table + 8).size(), 8U) << std::hex << mask;
    }
}

TEST_F(Downmix, AMaskThatDoesNotFitIsRefused) {
    // The first mask has five bits for six channels. The second has four bits for four channels,
    // so the count fits and the layout itself is what is refused.
    for (const auto& [givenChannels, givenMask] : {std::pair{6U, 0x3EU}, std::pair{4U, 0x606U}}) {
        uint32_t channels = givenChannels;
        uint32_t mask = givenMask;
        Fill(channels);
        EXPECT_EQ(orvixChainDownmix(table, kFrames, &channels, &mask, scratch.data()), kOrvixErrRange);
        EXPECT_EQ(channels, givenChannels);
        EXPECT_EQ(mask, givenMask);
        EXPECT_EQ(buffers[0], Listing({1}));
    }
}

}  // namespace
