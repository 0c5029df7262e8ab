/*
 * Damages well-formed tuning chunks word by word and checks how the library answers. The first two
 * tests run tables of Damage through ExpectVerdicts and fix the exact result code of each fault,
 * which also fixes the order in which a validator makes its checks. The last two use
 * ForEachMutation, which knows no expected code: each damaged chunk must either be refused or
 * render finite samples. All of them index words directly, so the offsets depend on the channel,
 * tap and section counts of the chunks the fixtures build.
 */
#include <bit>
#include <cmath>

#include "OrvixLibraries/engine/ambi/fixtures.h"
#include "engine/ambi/tuning/compiler.h"
#include "engine/ambi/tuning/eq_fold.h"

namespace test {
namespace {

constexpr uint32_t Bits(float value) {
    return std::bit_cast<uint32_t>(value);
}
constexpr uint32_t kSubnormal = 1;
constexpr uint32_t kNan = 0x7FC00000;
constexpr float kAbove20k = 20000.002F;  ///< The next float above 20000.
constexpr float kAbove10k = 10000.001F;  ///< The next float above 10000.
constexpr float kAbove50 = 50.000004F;   ///< The next float above 50.
// Far above the subnormal range, so a refusal is about the sign and not about the size of the
// number.
constexpr float kBelowZero = -1e-30F;

// One table row: the words to overwrite, as index and new value, and the verdict that must follow.
// Some rows change several words, either to keep the rest of the chunk consistent or to let two
// faults compete.
struct Damage {
    const char* what;
    std::vector<std::pair<size_t, uint32_t>> words;
    QorAmbiResult expected;
};

// The undamaged chunk has to pass first, or a refusal below would prove nothing. Each row starts
// from a fresh copy, so damage does not add up. Changing a size word does not resize the buffer,
// and an index beyond the chunk throws instead of writing outside it.
void ExpectVerdicts(const Words& sound, QorAmbiResult (*validate)(const void*), const std::vector<Damage>& cases) {
    ASSERT_EQ(validate(sound.data()), kAmbiOk);
    for (const Damage& damage : cases) {
        Words chunk = sound;
        for (const auto& [index, value] : damage.words) {
            chunk.at(index) = value;
        }
        EXPECT_EQ(validate(chunk.data()), damage.expected) << damage.what;
    }
}

TEST(Chunks, SpatialValidatorNamesTheFirstFault) {
    // Three channels of five taps: a block is 24 + 30 + 6 + 6 words.
    constexpr size_t kRchn = 3, kSet1 = 9, kSet2 = kSet1 + 66, kRpan = kSet2 + 66, kCodes = kRpan + 15;
    // The sets start at words 9 and 75, the speaker layout at 141 and its codes at 156, after 6
    // header words and 9 coordinates. Set 1 uses the room and set 2 the upmix, so the words each
    // one ignores can be damaged without a refusal.
    const Words spac = MakeSpac(3, 3, {{.room = true}, {.upmix = true}});
    // Neighbouring rows mark where one check hands over to the next. 1000000 taps are out of
    // range, -31, while 999999 are allowed but do not fit the block, -25. A block is 66 words or
    // 264 bytes, so 268 reaches one word too far. A bad line count together with a bad side
    // cut-off gives -11, so the line count is looked at first. Limits are tested on the bound
    // itself, which passes, and on the next float beyond it.
    ExpectVerdicts(spac, ambiTuningValidateSpac,
                   {
                       {"short", {{0, 11}}, -25},
                       {"tag", {{1, 0}}, -37},
                       {"version", {{2, 1}}, -38},
                       {"compiled channels", {{kRchn + 1, ambiTag("CHAN")}}, -37},
                       {"channel version", {{kRchn + 2, 1}}, -38},
                       {"low rate", {{kRchn + 3, 23999}}, -9},
                       {"high rate", {{kRchn + 3, 192001}}, -9},
                       {"lowest rate", {{kRchn + 3, 24000}}, 0},
                       {"highest rate", {{kRchn + 3, 192000}}, 0},
                       {"1000 channels", {{kRchn + 4, 1000}}, -31},
                       {"no known set", {{kRchn + 5, 4}}, -37},
                       {"no taps", {{kSet1 + 1, 0}}, -31},
                       {"too many taps", {{kSet2 + 1, 1000000}}, -31},
                       {"999999 taps are in range, not in this block", {{kSet2 + 1, 999999}}, -25},
                       {"more taps than the block holds", {{kSet2 + 1, 6}}, -25},
                       {"block leaves its chunk", {{kSet2, 268}}, -25},
                       {"channel counts disagree", {{kSet2 + 2, 2}}, -31},
                       {"level", {{kSet1 + 5, Bits(51)}}, -1},
                       {"NaN decay", {{kSet1 + 12, kNan}}, -1},
                       {"scale", {{kSet1 + 17, Bits(1.5F)}}, -1},
                       {"side cut-off", {{kSet1 + 18, Bits(19)}}, -1},
                       {"every frequency at 20000 Hz",
                        {{kSet1 + 6, Bits(20000)},
                         {kSet1 + 8, Bits(20000)},
                         {kSet1 + 11, Bits(20000)},
                         {kSet1 + 13, Bits(20000)},
                         {kSet1 + 18, Bits(20000)}},
                        0},
                       {"every level, time and fraction at its top",
                        {{kSet1 + 5, Bits(50)},
                         {kSet1 + 7, Bits(50)},
                         {kSet1 + 9, Bits(50)},
                         {kSet1 + 10, Bits(10000)},
                         {kSet1 + 12, Bits(10000)},
                         {kSet1 + 14, Bits(10000)},
                         {kSet1 + 16, Bits(10000)},
                         {kSet1 + 17, Bits(1)}},
                        0},
                       {"every level, time and fraction at its bottom",
                        {{kSet1 + 5, Bits(-50)},
                         {kSet1 + 7, Bits(-50)},
                         {kSet1 + 9, Bits(-50)},
                         {kSet1 + 10, 0},
                         {kSet1 + 12, 0},
                         {kSet1 + 14, 0},
                         {kSet1 + 16, 0},
                         {kSet1 + 17, 0}},
                        0},
                       {"every frequency at 20 Hz",
                        {{kSet1 + 6, Bits(20)},
                         {kSet1 + 8, Bits(20)},
                         {kSet1 + 11, Bits(20)},
                         {kSet1 + 13, Bits(20)},
                         {kSet1 + 18, Bits(20)}},
                        0},
                       {"low level above 50 dB", {{kSet1 + 5, Bits(kAbove50)}}, -1},
                       {"mid level below -50 dB", {{kSet1 + 7, Bits(-kAbove50)}}, -1},
                       {"high level above 50 dB", {{kSet1 + 9, Bits(kAbove50)}}, -1},
                       {"low decay above 10000 ms", {{kSet1 + 10, Bits(kAbove10k)}}, -1},
                       {"mid decay above 10000 ms", {{kSet1 + 12, Bits(kAbove10k)}}, -1},
                       {"high decay above 10000 ms", {{kSet1 + 14, Bits(kAbove10k)}}, -1},
                       {"pre-delay above 10000 ms", {{kSet1 + 16, Bits(kAbove10k)}}, -1},
                       {"negative low decay", {{kSet1 + 10, Bits(kBelowZero)}}, -1},
                       {"negative pre-delay", {{kSet1 + 16, Bits(kBelowZero)}}, -1},
                       {"negative scale", {{kSet1 + 17, Bits(kBelowZero)}}, -1},
                       {"crossover A below 20 Hz", {{kSet1 + 6, Bits(19.999998F)}}, -1},
                       {"crossover A above 20000 Hz", {{kSet1 + 6, Bits(kAbove20k)}}, -1},
                       {"crossover B above 20000 Hz", {{kSet1 + 8, Bits(kAbove20k)}}, -1},
                       {"low corner above 20000 Hz", {{kSet1 + 11, Bits(kAbove20k)}}, -1},
                       {"high corner above 20000 Hz", {{kSet1 + 13, Bits(kAbove20k)}}, -1},
                       {"side cut-off above 20000 Hz", {{kSet1 + 18, Bits(kAbove20k)}}, -1},
                       {"lines before side cut-off", {{kSet1 + 15, 5}, {kSet1 + 18, Bits(19)}}, -11},
                       {"unused room words", {{kSet2 + 15, 5}}, 0},
                       {"mix", {{kSet2 + 21, kNan}}, -31},
                       {"upmix words at their ends", {{kSet2 + 20, 0}, {kSet2 + 21, Bits(1)}}, 0},
                       {"centre gain above 1", {{kSet2 + 20, Bits(1.0000001F)}}, -31},
                       {"negative mix", {{kSet2 + 21, Bits(kBelowZero)}}, -31},
                       {"unused upmix words", {{kSet1 + 21, kNan}}, 0},
                       {"subnormal last tap", {{kSet2 + 53, kSubnormal}}, -43},
                       {"negative zero", {{kSet2 + 53, Bits(-0.0F)}}, 0},
                       {"infinite last send", {{kSet2 + 59, Bits(INFINITY)}}, -43},
                       {"fold-down gains are not checked", {{kSet2 + 60, kNan}}, 0},
                       {"short layout", {{kRpan, 23}}, -25},
                       {"layout tag", {{kRpan + 1, 0}}, -37},
                       {"large group", {{kRpan + 5, 101}}, -26},
                       {"no speakers", {{kRpan + 2, 0}, {kRpan + 4, 0}}, -26},
                       {"more speakers than the layout holds", {{kRpan + 3, 1}}, -25},
                       {"fewer speakers than channels", {{kRpan + 2, 0}, {kSet2 + 22, 0}}, -31},
                       {"direction", {{kCodes - 1, kNan}}, -43},
                       {"upmix order", {{kCodes, 2}, {kCodes + 1, 1}}, -35},
                       {"any order without upmix", {{kCodes, 2}, {kCodes + 1, 1}, {kSet2 + 22, 0}}, 0},
                   });
    // The flag selects the form: true accepts the raw chunk, false the compiled one. A raw chunk
    // passed as compiled fails by its tag.
    EXPECT_EQ(ambiTuningValidateChannels(&spac[kRchn], false), -37);

    // The largest counts: groups of 100 speakers, and 999 channels (more than the four groups can place).
    const Words widest = MakeSpac(200, 1, {{.tapCount = 1}});
    EXPECT_EQ(ambiTuningValidateSpac(widest.data()), 0);
    const Words mostChannels = MakeSpac(999, 1, {{.tapCount = 1}});
    // Only the channel chunk is validated here. Four groups of at most 100 speakers place 400, so
    // no layout could match 999 channels.
    EXPECT_EQ(ambiTuningValidateChannels(&mostChannels[kRchn], true), 0);
}

TEST(Chunks, DeviceValidatorNamesTheFirstFault) {
    // Three sections and two FIRs of five taps.
    constexpr size_t kRgpq = 4, kRctc = kRgpq + 10 + 18 + 10;
    // The equaliser starts at word 4 and has 10 header words, 18 for its three sections and 10 for
    // the taps, which puts the canceller at word 42. Any change to the fixture's counts moves
    // these offsets.
    const Words rdev = FullRdev();
    // Cutting the size to 4 * 42 = 168 bytes ends the tuning right after the equaliser, which is
    // valid without a canceller. The two section counts of 0x80000000 add up to 0 in 32 bits, so a
    // plain sum would look harmless; the verdict must still be -25. The canceller is 9 + 8 * 6 =
    // 57 words or 228 bytes, so 232 leaves the tuning. Either chunk may run at 44100 Hz, but only
    // if both do.
    ExpectVerdicts(rdev, ambiTuningValidateRdev,
                   {
                       {"short", {{0, 15}}, -25},
                       {"empty", {{0, 16}}, -39},
                       {"tag", {{1, ambiTag("DEVP")}}, -37},
                       {"version", {{2, 3}}, -38},
                       {"word 3", {{3, 3}}, -37},
                       {"equaliser alone", {{0, 4 * kRctc}}, 0},
                       {"equaliser leaves the tuning", {{0, 4 * kRctc - 4}}, -25},
                       {"equaliser version", {{kRgpq + 2, 1}}, -38},
                       {"section counts that wrap around", {{kRgpq + 7, 0x80000000}, {kRgpq + 8, 0x80000000}}, -25},
                       {"more taps than it holds", {{kRgpq + 9, 6}}, -25},
                       {"last tap", {{kRctc - 1, kSubnormal}}, -43},
                       {"short canceller", {{kRctc, 35}}, -25},
                       {"equaliser before canceller", {{kRgpq + 2, 1}, {kRctc, 35}}, -38},
                       {"canceller leaves the tuning", {{kRctc, 232}}, -25},
                       {"canceller version", {{kRctc + 2, 7}}, -38},
                       {"canceller at 44100 Hz, equaliser at 48000 Hz", {{kRctc + 3, 44100}}, -9},
                       {"equaliser at 44100 Hz, canceller at 48000 Hz", {{kRgpq + 3, 44100}}, -9},
                       {"both at 44100 Hz", {{kRgpq + 3, 44100}, {kRctc + 3, 44100}}, 0},
                       {"extra count that wraps around", {{kRctc + 6, 0xFFFFFFFB}}, -25},
                       {"last section", {{rdev.size() - 1, kNan}}, -43},
                   });
    // These two validators take the compiled forms and refuse the raw chunks by their tags.
    EXPECT_EQ(ambiTuningValidateCtc2(&rdev[kRctc]), -37);
    EXPECT_EQ(ambiTuningValidateGpeq(&rdev[kRgpq]), -37);

    const auto at = [&](size_t word) { return static_cast<const void*>(&rdev[word]); };
    EXPECT_EQ(ambiRdevFindRctc(rdev.data()), at(kRctc));
    // Section 7 is the last of eight: 9 header words and 7 * 6 = 42 words of earlier sections.
    // Index 8 therefore gives null.
    EXPECT_EQ(ambiCtcSection(at(kRctc), 7), at(kRctc + 9 + 42));
    EXPECT_EQ(ambiCtcSection(at(kRctc), 8), nullptr);
    // The channel comes first, then the section. Channel 0 has one section and channel 1 has two,
    // stored one after the other, so section 1 of channel 1 lies 12 words after the header, and
    // section 1 of channel 0 does not exist.
    EXPECT_EQ(ambiGpeqSection(at(kRgpq), 1, 1), at(kRgpq + 10 + 12));
    EXPECT_EQ(ambiGpeqSection(at(kRgpq), 0, 1), nullptr);
    EXPECT_EQ(ambiGpeqSection(at(kRgpq), 2, 0), nullptr);
}

/// Every word in turn gets each of a few hostile values; a shortened chunk also loses the memory behind its end.
template <typename Use>
void ForEachMutation(const Words& sound, Use use) {
    // The copy is cut to the very size it declares, so a read past that size also leaves the
    // vector's elements instead of finding the old words there.
    for (uint32_t size = 4; size < sound[0]; size += 4) {
        Words chunk(sound.begin(), sound.begin() + size / 4);
        chunk[0] = size;
        use(chunk);
    }
    // Starts at word 1, as the loop above has already varied the size word.
    for (size_t index = 1; index < sound.size(); ++index) {
        // The values serve words of any kind. As counts they are nothing, one more, one word's
        // bytes less and the maximum; subtracting 4 from a value below 4 wraps to a huge one. As
        // floats, 3e38 is near the largest, 2e-38 is just above the subnormals and so is not
        // refused as one, and all ones is a NaN.
        for (const uint32_t value : {0U, sound[index] + 1, sound[index] - 4, Bits(3e38F), Bits(2e-38F), 0xFFFFFFFFU}) {
            SCOPED_TRACE(testing::Message() << "word " << index << " = " << value);
            Words chunk = sound;
            chunk[index] = value;
            use(chunk);
        }
    }
}

TEST(Chunks, DamagedDeviceTuningsAreRefusedOrPlayFiniteSamples) {
    // Both rates are needed: at its own 48000 Hz the tuning is copied, at 44100 Hz its delays,
    // sections and taps are recomputed from the damaged words.
    for (const uint32_t rate : {48000, 44100}) {
        ForEachMutation(FullRdev(), [&](const Words& rdev) {
            const uint32_t* rctc = nullptr;
            ambiTuningFindCrosstalkChunk(rdev.data(), &rctc);
            // A chunk that is found must lie wholly inside the buffer, by its own size word. The
            // pointer starts as null, so a call that finds nothing may leave it alone.
            EXPECT_TRUE(rctc == nullptr || rctc + *rctc / 4 <= rdev.data() + rdev.size());
            OutputStage stage(rdev.data(), {rate, 32, 0});
            if (stage.result == kAmbiOk) {
                const Stereo output = stage.Process({Noise(64), Noise(64)});
                // An infinite or NaN peak in either channel spoils the sum, so one test covers
                // both.
                EXPECT_TRUE(std::isfinite(Peak(output[0]) + Peak(output[1])));
            }
        });
    }
}

TEST(Chunks, DamagedSpatialTuningsAreRefusedOrPlayFiniteSamples) {
    // A small chunk keeps this affordable: it has 75 words, which gives 74 shortened copies and 74
    // * 6 = 444 changed ones, each going through the whole chain. Room and upmix are both on, so
    // their words are in use.
    ForEachMutation(MakeSpac(3, 2, {{.tapCount = 2, .room = true, .upmix = true}}), [](Words& spac) {
        AmbiSpatialInfo info;
        ambiTuningGetSpatialInfo(spac.data(), &info);
        const Signal response = Noise(8);
        // The results of these two calls are not looked at. They only have to get through a
        // damaged chunk, which no validator has seen before them here.
        ambiEqFoldConvolve(spac.data(), 8, response.data(), response.data());
        // 44100 Hz differs from the chunk's 48000 Hz, so the responses are resampled as well.
        Renderer renderer(spac.data(), {44100, 32});
        if (renderer.result == kAmbiOk) {
            const Stereo output = renderer.Render({Noise(64), Noise(64), Noise(64)}, 64);
            EXPECT_TRUE(std::isfinite(Peak(output[0]) + Peak(output[1])));
        }
    });
}

}  // namespace
}  // namespace test
