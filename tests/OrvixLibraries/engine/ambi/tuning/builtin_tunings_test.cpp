/*
 * Checks the built-in tunings in two ways: as raw words and as filters that must behave like a
 * listener's head in a room. The word tests compare sizes, tags, gains, directions and speaker
 * codes exactly, at offsets worked out from the channel count. The acoustic tests take ear filters
 * through BlockOf and measure them with BandDb, or push an impulse through a Renderer and compare
 * the two ears. The layout rules they share are that tunings 0 and 1 hold filter set 0 and the
 * later ones set 1, and that odd channels up to 7 lie on the left.
 */
#include "engine/ambi/tuning/builtin_tunings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "OrvixLibraries/engine/ambi/fixtures.h"
#include "engine/ambi/tuning/compiler.h"
#include "support/AllocationCounter.h"

namespace test {
namespace {

// The set number must agree with the mask in the tuning: mask 1 goes with set 0 and mask 2 with
// set 1. Both lookups are dereferenced unchecked, so a tuning added with another set needs a
// change here first.
const AmbiFilterSetBlock& BlockOf(size_t tuning) {
    return *ambiFindFilterSet(*ambiSpacChannels(ambiBuiltinTunings()[tuning]), tuning < 2 ? 0 : 1);
}

/// Mean power gain over a band, in dB.
double BandDb(Samples response, double lowHz, double highHz, double rate = 48000) {
    // The points start at lowHz and stop one step short of highHz: 20 to 120 Hz is sampled every
    // 2.5 Hz, up to 117.5 Hz. Squared magnitudes are averaged, and the root turns the mean back
    // into an amplitude for ToDb.
    constexpr int kPoints = 40;
    double power = 0;
    for (int i = 0; i < kPoints; ++i) {
        power += std::norm(Response(response, lowHz + (highHz - lowHz) * i / kPoints, rate));
    }
    return ToDb(std::sqrt(power / kPoints));
}

TEST(BuiltinTunings, AreValidAndHaveTheirLayouts) {
    // The count is read right after the one call, before the test makes vectors and messages of
    // its own.
    const AllocationCounter allocations;
    ambiBuiltinTunings();
    EXPECT_EQ(allocations.Count(), 0U);

    // The stereo tunings use the first three codes of the same list, so one vector serves both
    // layouts. The asserted channel count keeps the comparison from running past its ten entries.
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

// Every word of the tunings that is not a measured response, read by its offset.
TEST(BuiltinTunings, CarryTheirDocumentedWords) {
    constexpr float kCos30 = 0.8660254F;
    using Directions = std::vector<AmbiDirection>;
    const Directions front{{0, 0, -1}, {-0.5F, 0, -kCos30}, {0.5F, 0, -kCos30}};
    const Directions wide{{0, 0, -1}, {-kCos30, 0, -0.5F}, {kCos30, 0, -0.5F}};
    const std::vector<float> stereoSends{0.17782794F, 0.17782794F, 0.31622776F, 0, 0, 0.31622776F};
    const std::vector<float> stereoFolds{0.70710677F, 0.70710677F, 1, 0, 0, 1};
    // Speakers of the ten-channel tunings, by speaker code: 1, 2, 3, 4, 5, 7, 8, 9, 10 and the low-frequency channel.
    const Directions surround{
        {0, 0, -1},
        {-0.5F, 0, -kCos30},
        {0.5F, 0, -kCos30},
        {-kCos30, 0, 0.50000006F},
        {kCos30, 0, 0.50000006F},
        {-0.50000006F, 0, kCos30},
        {0.50000006F, 0, kCos30},
        {-1, 0, -0.0F},
        {1, 0, -0.0F},
        {0, 0, -0.0F},
    };
    // Each row is one speaker's pair of gains, left then right, in the order of the directions
    // above. The comparison is bit for bit, so 0.31622776 and 0.315853 are different values here
    // and must not be rounded to each other.
    const std::vector<float> surroundSends{
        0.22387211F, 0.22387211F,  //
        0.31622776F, 0,            //
        0,           0.31622776F,  //
        0.31622776F, 0,            //
        0,           0.315853F,    //
        0.315853F,   0,            //
        0,           0.315853F,    //
        0.315853F,   0,            //
        0,           0.315853F,    //
        0,           0,            //
    };
    const std::vector<float> surroundFolds{
        0.70710677F, 0.70710677F,  //
        1,           0,            //
        0,           1,            //
        0.70710677F, 0,            //
        0,           0.70710677F,  //
        0.70710677F, 0,            //
        0,           0.70710677F,  //
        0.70710677F, 0,            //
        0,           0.70710677F,  //
        0,           0,            //
    };
    // The byte counts follow from the channels. For three: a block is 24 words, 2 * 3 * 1024 taps
    // and 12 gains, so 6180 words or 24720 bytes; 24 bytes of header make 24744. The speaker
    // layout has 6 words, 9 coordinates and 3 codes, so 72 bytes. With the 12 bytes in front that
    // gives 24828.
    const struct Layout {
        uint32_t spacBytes, rchnBytes, rpanBytes, channels;
        std::vector<uint32_t> groups, codes;
    } three{24828, 24744, 72, 3, {3, 0, 0, 0}, {1, 2, 3}},
        ten{82396, 82200, 184, 10, {9, 0, 1, 0}, {1, 2, 3, 4, 5, 7, 8, 9, 10, 0x2000001}};
    // Rows stand in tuning order, since the loop below uses one index for both. The members are
    // references, so the vectors above must outlive the table.
    const struct {
        const Layout& layout;
        uint32_t mask, room, upmix;
        float centreGain, mix, word19, word23;
        const Directions& directions;
        const std::vector<float>& sends;
        const std::vector<float>& folds;
    } tunings[] = {
        {three, 1, 1, 1, 0.3F, 0.7F, 0.81649655F, 7.9543896F, front, stereoSends, stereoFolds},
        {three, 1, 1, 1, 0.3F, 0.7F, 0.81649655F, 7.9543896F, wide, stereoSends, stereoFolds},
        {three, 2, 1, 1, 0.3F, 0.7F, 0.81649655F, 7.9434404F, front, stereoSends, stereoFolds},
        {three, 2, 1, 1, 0.3F, 0.7F, 0.81649655F, 7.9434404F, wide, stereoSends, stereoFolds},
        {ten, 2, 1, 0, 0, 1, 0.57735026F, 8.157155F, surround, surroundSends, surroundFolds},
        {ten, 2, 1, 0, 0, 1, 0.57735026F, 8.157155F, surround, surroundSends, surroundFolds},
        {ten, 2, 1, 0, 0, 1, 0.57735026F, 8.157155F, surround, surroundSends, surroundFolds},
        {ten, 2, 0, 0, 0, 1, 0.57735026F, 8.6125F, surround, surroundFolds, surroundFolds},  // Sends are the folds.
    };
    // Comparing bit patterns tells -0.0F from 0, which float equality would not; the surround
    // directions contain both.
    const auto bits = [](const std::vector<float>& values) {
        std::vector<uint32_t> words(values.size());
        std::transform(values.begin(), values.end(), words.begin(), [](float v) { return std::bit_cast<uint32_t>(v); });
        return words;
    };
    // The line count is not a float. Its bits travel through the float list unchanged and come out
    // of the conversion as the same word.
    const std::vector<uint32_t> roomBits =
        bits({kBuiltinRoom.lowLevel, kBuiltinRoom.crossoverA, kBuiltinRoom.midLevel, kBuiltinRoom.crossoverB,
              kBuiltinRoom.highLevel, kBuiltinRoom.lowDecay, kBuiltinRoom.lowCorner, kBuiltinRoom.midDecay,
              kBuiltinRoom.highCorner, kBuiltinRoom.highDecay, std::bit_cast<float>(kBuiltinRoom.lineCount),
              kBuiltinRoom.preDelay, kBuiltinRoom.delayScale, kBuiltinRoom.sideCutoff});
    for (size_t i = 0; i < kAmbiBuiltinTuningCount; ++i) {
        SCOPED_TRACE(i);
        const auto& t = tunings[i];
        const Layout& l = t.layout;
        const auto* w = reinterpret_cast<const uint32_t*>(ambiBuiltinTunings()[i]);
        const auto words = [&](size_t start, size_t count) {
            return std::vector<uint32_t>(w + start, w + start + count);
        };
        const auto f = [](float value) { return std::bit_cast<uint32_t>(value); };
        constexpr size_t kRchn = 3, kBlock = 9, kTaps = 1024;
        // For three channels the sends start at word 9 + 24 + 6144 = 6177 and the speaker layout
        // at 3 + 24744 / 4 = 6189, which leaves twelve words for the sends and fold-down gains.
        const size_t sends = kBlock + 24 + 2 * l.channels * kTaps, rpan = kRchn + l.rchnBytes / 4;
        EXPECT_EQ(words(0, 3), (std::vector<uint32_t>{l.spacBytes, ambiTag("SPAC"), 2}));
        EXPECT_EQ(words(kRchn, 6), (std::vector<uint32_t>{l.rchnBytes, ambiTag("RCHN"), 2, 48000, l.channels, t.mask}));
        EXPECT_EQ(words(kBlock, 5), (std::vector<uint32_t>{l.rchnBytes - 24, 1024, l.channels, f(0.8333333F), t.room}));
        // The room words are the same in each tuning, even in the last, whose room switch is 0.
        EXPECT_EQ(words(kBlock + 5, 14), roomBits);
        EXPECT_EQ(words(kBlock + 19, 5),
                  (std::vector<uint32_t>{f(t.word19), f(t.centreGain), f(t.mix), t.upmix, f(t.word23)}));
        EXPECT_EQ(words(sends, 2 * l.channels), bits(t.sends));
        EXPECT_EQ(words(sends + 2 * l.channels, 2 * l.channels), bits(t.folds));
        // The gains must end exactly where the speaker layout begins. If they don't, the offsets
        // used from here on mean nothing, so the test stops.
        ASSERT_EQ(sends + 4 * l.channels, rpan);
        EXPECT_EQ(words(rpan, 2), (std::vector<uint32_t>{l.rpanBytes, ambiTag("RPAN")}));
        EXPECT_EQ(words(rpan + 2, 4), l.groups);
        std::vector<float> directions;
        for (const AmbiDirection& d : t.directions) {
            directions.insert(directions.end(), {d.x, d.y, d.z});
        }
        EXPECT_EQ(words(rpan + 6, 3 * l.channels), bits(directions));
        EXPECT_EQ(words(rpan + 6 + 3 * l.channels, l.channels), l.codes);
        EXPECT_EQ(rpan + l.rpanBytes / 4, l.spacBytes / 4);
    }
    EXPECT_EQ(CopyOfChunk(&ambiDefaultDeviceTuning), DefaultRdev());
}

TEST(BuiltinTunings, AreSymmetricStartOnTimeAndHaveAboutUnityGain) {
    for (size_t i = 0; i < kAmbiBuiltinTuningCount; ++i) {
        const AmbiFilterSetBlock& block = BlockOf(i);
        for (size_t c = 0; c < block.channelCount; ++c) {
            SCOPED_TRACE(testing::Message() << "tuning " << i << " channel " << c);
            // Channels 1 and 2, 3 and 4 and so on are left and right partners, while 0 and 9
            // mirror themselves. Channel 3 at the left ear must equal channel 4 at the right ear
            // to the last bit.
            const size_t mirror = c == 0 || c == 9 ? c : c % 2 == 1 ? c + 1 : c - 1;
            EXPECT_EQ(MaxDifference(EarFilter(block, c, 0), EarFilter(block, mirror, 1)), 0);

            // Odd channels have a negative x and so are nearer to ear 0. For channels 0 and 9
            // either ear will do, because the check above has just shown them equal.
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
        // The lead is radius / speed of sound * (angle + sin angle). Channel 1 stands at 30
        // degrees in the front layout, giving about 0.255 ms * (0.524 + 0.5) = 0.26 ms; at 60
        // degrees in the wide layout it is 0.49 ms, and channel 7 at 90 degrees gives 0.66 ms.
        for (const Case& c : {Case{0, 1, 0.26}, Case{3, 1, 0.49}, Case{4, 1, 0.26}, Case{5, 1, 0.26}, Case{6, 1, 0.26},
                              Case{7, 1, 0.26}, Case{7, 7, 0.66}}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, tuning " << c.tuning << " channel " << c.channel);
            Renderer renderer(ambiBuiltinTunings()[c.tuning], {rate, 1024});
            ASSERT_EQ(renderer.result, kAmbiOk);
            EXPECT_LE(renderer.memory.size() * 4, 0x10F240U);
            std::vector<Signal> inputs(BlockOf(c.tuning).channelCount);
            inputs[c.channel] = Impulse(1024);
            const auto [left, right] = renderer.Render(inputs, 1024);
            // Subtracting as double lets a right ear that peaks first show as a negative lead. The
            // tolerance of 0.04 ms is just under two samples at either rate, as peaks fall on
            // whole samples.
            EXPECT_NEAR((static_cast<double>(PeakIndex(right)) - PeakIndex(left)) * 1000 / rate, c.leadMs, 0.04);
            // The head shadows high frequencies more than low ones, so the upper band must show
            // the larger difference.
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

    // Skipping 120 taps, 2.5 ms at 48000 Hz, leaves out the direct sound that peaks near tap 40
    // and keeps what follows. Tuning 7 has its room off, hence the gap of 60 dB below even the
    // quietest room.
    const auto reflectionsDb = [](size_t tuning) { return ToDb(Rms(EarFilter(BlockOf(tuning), 0, 0).subspan(120))); };
    EXPECT_GT(reflectionsDb(6), reflectionsDb(4) + 1);
    EXPECT_GT(reflectionsDb(4), reflectionsDb(5) + 3);
    EXPECT_GT(reflectionsDb(5), reflectionsDb(7) + 60);
}

}  // namespace
}  // namespace test
