/*
 * Feeds ones through the balance stage so that its output is the gain itself, then checks the ramp
 * towards a new value, the settled gain of each value, and that an explicit set skips the ramp.
 */
#include "engine/stages/balance.h"

#include <gtest/gtest.h>

#include "support/signals.h"

namespace {

using test::Signal;

/// The gain of both channels over one block.
std::pair<Signal, Signal> Gains(OrvixBalance& balance, int32_t value, int32_t frames) {
    Signal ones(frames, 1.0F);
    Signal left(frames);
    Signal right(frames);
    float* src[] = {ones.data(), ones.data()};
    float* dst[] = {left.data(), right.data()};
    orvixChainBalance(&balance, src, dst, frames, 2, value);
    return {left, right};
}

TEST(Balance, AValueThatDiffersIsReachedOverOneRamp) {
    OrvixBalance balance;
    orvixBalanceInit(&balance, 0, 480);
    const auto first = Gains(balance, 10, 240);
    const auto second = Gains(balance, 10, 300);
    // Halfway through the 480-frame ramp the left gain has fallen from 1 to 0.5. The second call
    // carries on from there, so its frame 240 is the first one past the ramp and must be exactly
    // 0.
    EXPECT_NEAR(first.first.back(), 0.5, 1e-4);
    EXPECT_NEAR(second.first.front(), 0.5, 0.003);
    EXPECT_LT(test::MaxStep(second.first), 0.003);
    EXPECT_EQ(second.first[240], 0.0F);
    EXPECT_EQ(second.second, Signal(300, 1.0F));
}

// cos(9 degrees x |value|) to four decimals on the side the balance turns from, 1 on the other.
TEST(Balance, EachValueHasItsGain) {
    constexpr float kTable[] = {1.0F,    0.9877F, 0.9511F, 0.8910F, 0.8090F, 0.7071F,
                                0.5878F, 0.4540F, 0.3090F, 0.1564F, 0.0F};
    OrvixBalance balance;
    orvixBalanceInit(&balance, 0, 480);
    for (int32_t value = -10; value <= 10; ++value) {
        // Without this set, the four frames would only show the start of a ramp from the previous
        // value.
        orvixBalanceSet(&balance, value);
        const auto [left, right] = Gains(balance, value, 4);
        EXPECT_EQ(left, Signal(4, value > 0 ? kTable[value] : 1.0F)) << value;
        EXPECT_EQ(right, Signal(4, value < 0 ? kTable[-value] : 1.0F)) << value;
    }
}

TEST(Balance, ASetTakesEffectAtOnceEvenDuringARamp) {
    OrvixBalance balance;
    orvixBalanceInit(&balance, 0, 480);
    Gains(balance, 10, 100);
    orvixBalanceSet(&balance, -5);
    EXPECT_EQ(Gains(balance, -5, 100), std::pair(Signal(100, 1.0F), Signal(100, 0.7071F)));
}

}  // namespace
