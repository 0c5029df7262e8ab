/*
 * Checks that the delay line shifts a signal by exactly the length set, block after block, and
 * that refused calls return their error codes without changing that length.
 */
#include "engine/ambi/dsp/delay_line.h"

#include "OrvixLibraries/engine/ambi/fixtures.h"

namespace test {
namespace {

TEST(DelayLine, DelaysAcrossBlocksAndKeepsItsLengthWhenRefusingAnother) {
    constexpr uint32_t kCapacity = 1000;
    constexpr uint32_t kBlock = 256;
    uint64_t size = 0;
    ASSERT_EQ(ambiDelayLineGetSize(kCapacity, &size), kAmbiOk);
    Words memory = Memory(size);
    AmbiDelayLine line;
    EXPECT_EQ(ambiDelayLineAttach(&line, 0, &As<float>(memory)), -26);
    EXPECT_EQ(ambiDelayLineAttach(&line, kCapacity, nullptr), -8);
    // Memory is aligned to 32 bytes, so an offset of 16 breaks the alignment.
    EXPECT_EQ(ambiDelayLineAttach(&line, kCapacity, &As<float>(memory, 16)), -16);
    ASSERT_EQ(ambiDelayLineAttach(ambiDelayLineConstruct(&line), kCapacity, &As<float>(memory)), kAmbiOk);

    const Signal input = Noise(8 * kBlock);
    // 300 exceeds a block of 256. Nothing clears the line between lengths, so setting one must
    // itself leave silence behind.
    for (const uint32_t length : {300U, 0U, 1U, 20U, kCapacity}) {
        ASSERT_EQ(ambiDelayLineSetLength(&line, length), kAmbiOk);
        EXPECT_EQ(ambiDelayLineSetLength(&line, kCapacity + 1), -31);
        Signal output = input;
        for (size_t start = 0; start < output.size(); start += kBlock) {
            ambiDelayLineProcess(&line, kBlock, &output[start]);
        }
        EXPECT_EQ(MaxDifference(output, Convolve(input, Impulse(length + 1, 1, length))), 0) << length;
    }
}

}  // namespace
}  // namespace test
