#include "engine/ambi/tuning/builtin_tunings.h"

#include <cmath>

#include "OrvixLibraries/engine/ambi/fixtures.h"
#include "engine/ambi/tuning/compiler.h"
#include "support/AllocationCounter.h"

namespace test {
namespace {

const AmbiFilterSetBlock& BlockOf(size_t tuning) {
    return *ambiFindFilterSet(*ambiSpacChannels(ambiBuiltinTunings()[tuning]), tuning < 2 ? 0 : 1);
}

/// Mean power gain over a band, in dB.
double BandDb(Samples response, double lowHz, double highHz, double rate = 48000) {
    constexpr int kPoints = 40;
    double power = 0;
    for (int i = 0; i < kPoints; ++i) {
        power += std::norm(Response(response, lowHz + (highHz - lowHz) * i / kPoints, rate));
    }
    return ToDb(std::sqrt(power / kPoints));
}

TEST(BuiltinTunings, AreValidAndHaveTheirLayouts) {
    const AllocationCounter allocations;
    ambiBuiltinTunings();
    EXPECT_EQ(allocations.Count(), 0U);

    const std::vector<uint32_t> surroundCodes{1, 2, 3, 4, 5, 7, 8, 9, 10, 0x2000001};
    for (size_t i = 0; i < kAmbiBuiltinTuningCount; ++i) {
        SCOPED_TRACE(i);
        const bool stereo = i < 4;
        ASSERT_EQ(ambiTuningValidateSpac(ambiBuiltinTunings()[i]), kAmbiOk);
        AmbiSpatialInfo info{};
        ambiTuningGetSpatialInfo(ambiBuiltinTunings()[i], &info);
        EXPECT_EQ(info.totalSize, stereo ? 24828U : 82396U);
        EXPECT_EQ(info.filterSetMask, i < 2 ? 1U : 2U);
        ASSERT_EQ(info.channelCount, stereo ? 3U : 10U);
        EXPECT_TRUE(std::equal(info.speakerCodes, info.speakerCodes + info.channelCount, surroundCodes.begin()));
        EXPECT_EQ(BlockOf(i).upmixEnable != 0, stereo);
        EXPECT_EQ(BlockOf(i).roomEnable != 0, i != 7);
    }
}

TEST(BuiltinTunings, AreSymmetricStartOnTimeAndHaveAboutUnityGain) {
    for (size_t i = 0; i < kAmbiBuiltinTuningCount; ++i) {
        const AmbiFilterSetBlock& block = BlockOf(i);
        for (size_t c = 0; c < block.channelCount; ++c) {
            SCOPED_TRACE(testing::Message() << "tuning " << i << " channel " << c);
            const size_t mirror = c == 0 || c == 9 ? c : c % 2 == 1 ? c + 1 : c - 1;
            EXPECT_EQ(MaxDifference(EarFilter(block, c, 0), EarFilter(block, mirror, 1)), 0);

            const Samples nearEar = EarFilter(block, c, c % 2 == 1 ? 0 : 1);
            EXPECT_NEAR(PeakIndex(nearEar), 40, 1);
            EXPECT_LT(Peak(nearEar.first(32)), 1e-6);
            EXPECT_NEAR(BandDb(EarFilter(block, c, 0), 20, 120), 0, 2.5);
            EXPECT_NEAR(BandDb(EarFilter(block, c, 0), 100, 1000), 0, 3);
        }
    }
}

TEST(BuiltinTunings, ASourceOnTheLeftReachesTheLeftEarFirstAndLouder) {
    struct Case {
        size_t tuning, channel;
        double leadMs;  // Woodworth's formula for a head of 8.75 cm radius.
    };
    for (const uint32_t rate : {48000, 44100}) {
        for (const Case& c : {Case{0, 1, 0.26}, Case{3, 1, 0.49}, Case{4, 1, 0.26}, Case{5, 1, 0.26}, Case{6, 1, 0.26},
                              Case{7, 1, 0.26}, Case{7, 7, 0.66}}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, tuning " << c.tuning << " channel " << c.channel);
            Renderer renderer(ambiBuiltinTunings()[c.tuning], {rate, 1024});
            ASSERT_EQ(renderer.result, kAmbiOk);
            EXPECT_LE(renderer.memory.size() * 4, 0x10F240U);
            std::vector<Signal> inputs(BlockOf(c.tuning).channelCount);
            inputs[c.channel] = Impulse(1024);
            const auto [left, right] = renderer.Render(inputs, 1024);
            EXPECT_NEAR((static_cast<double>(PeakIndex(right)) - PeakIndex(left)) * 1000 / rate, c.leadMs, 0.04);
            EXPECT_GT(BandDb(left, 2000, 4000, rate), BandDb(right, 2000, 4000, rate) + 4);
            EXPECT_GT(BandDb(left, 4000, 16000, rate), BandDb(right, 4000, 16000, rate) + 8);
        }
    }
}

TEST(BuiltinTunings, FrontDiffersFromBackAndRoomFromRoom) {
    // 30 and 150 degrees have the same interaural delay and head shadow: only the pinna tells them apart.
    const Samples front = EarFilter(BlockOf(7), 1, 0);
    const Samples back = EarFilter(BlockOf(7), 5, 0);
    EXPECT_GT(BandDb(front, 7500, 16000), BandDb(back, 7500, 16000) + 4);
    EXPECT_LT(BandDb(front, 5700, 6400), BandDb(back, 5700, 6400) - 4);

    const auto reflectionsDb = [](size_t tuning) { return ToDb(Rms(EarFilter(BlockOf(tuning), 0, 0).subspan(120))); };
    EXPECT_GT(reflectionsDb(6), reflectionsDb(4) + 1);
    EXPECT_GT(reflectionsDb(4), reflectionsDb(5) + 3);
    EXPECT_GT(reflectionsDb(5), reflectionsDb(7) + 60);
}

}  // namespace
}  // namespace test
