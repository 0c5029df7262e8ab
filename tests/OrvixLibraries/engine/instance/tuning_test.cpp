/*
 * Checks how the engine's settings are accepted, refused, exported and loaded again. The first
 * tests write the ends of each range and the numbers just outside, one against the engine's own
 * table and two against numbers written out here. The others move whole records between engines: a
 * tuning, the chain settings or a state blob, whose format version decides what it carries. Many
 * of them raise and drop the hold state afterwards, which shows whether the recorded settings and
 * the running chain agree.
 */
#include <algorithm>
#include <array>
#include <limits>

#include "OrvixLibraries/engine/instance/test_engine.h"
#include "engine/instance/params.h"

namespace test {
namespace {

using Numbers = std::array<int32_t, kOrvixHearingTestPoints>;

/// A value of any entry's width: little-endian, its first bytes are also the 16-bit number.
Numbers Filled(int32_t number) {
    // All elements get the number because some entries are arrays, such as the hearing tests,
    // whose elements must then be in or out of range together. A 16-bit entry finds the same
    // number in the first two bytes: -1 fills them with 0xFF and reads as -1 there too.
    Numbers numbers;
    numbers.fill(number);
    return numbers;
}

/// Settings of nearly every stage away from their defaults.
void Tune(Engine& engine) {
    for (const OrvixParamId id :
         {kOrvixParamHpfEnable, kOrvixParamDeEnable, kOrvixParamLcEnable, kOrvixParamAmbiEnable, kOrvixParamVaeqMode,
          kOrvixParamGeqEnable, kOrvixParamGeqRightEnable, kOrvixParamAeqEnable, kOrvixParamAmbiStereoMode}) {
        engine.Set(id, 1);
    }
    engine.Set(kOrvixParamPereqMode, 3);
    engine.Set(kOrvixParamMbhlMode, 2);
    engine.Set(kOrvixParamMasterVolume, 0x600000);
    engine.Set(kOrvixParamAeqRightDelay, 9);
    engine.Set(kOrvixParamAeqCoeffs, AeqGainRecord(0.7));
    // The left and right band 5 differ, so that a test can tell a right EQ that was loaded from
    // one that follows the left.
    engine.Set(kOrvixParamGeqBand0 + 5, int16_t{9000});
    engine.Set(kOrvixParamGeqRightBand0 + 5, int16_t{2000});
    engine.Set(kOrvixParamBalance, 4);
    engine.Set(kOrvixParamHoldBlocks, 2);
}

TEST(Tuning, TableAgreesWithTheStagesOnEveryRangeCodeAndPlace) {
    Engine engine;
    for (const OrvixTuningEntry& entry : orvixTuningEntries()) {
        if (entry.kind != OrvixTuningEntry::kValue) {
            continue;
        }
        SCOPED_TRACE(testing::Message() << std::hex << entry.id);
        // The tuning has one set of graphic EQ bands for both band types, so the type that the
        // entry belongs to must be chosen before its value can be looked up there.
        engine.Set(kOrvixParamGeqBandType, entry.geqBands == kOrvixGeq5Bands ? 1 : 0);
        for (const int32_t number : {entry.min, entry.max}) {
            // The mode word reads back with bit 0 set. Its minimum of 0 is therefore written as 1,
            // or the byte comparison below would fail.
            const Numbers value = Filled(entry.id == kOrvixParamModeWord ? number | 1 : number);
            engine.Set(entry.id, value);
            const auto blob = engine.Get<OrvixStateBlob>(kOrvixParamStateBlob);  // As the stages report it.
            const auto* reported = reinterpret_cast<const std::byte*>(&blob.tuning) + entry.place.offset;
            // Compares the entry's own bytes and no more, which needs place.size to be at most the
            // size of Numbers.
            EXPECT_EQ(std::memcmp(reported, &value, entry.place.size), 0) << number;
        }
        // One above INT32_MAX would overflow, so an entry without an upper bound is tried with -1
        // instead. That is out of range as long as its minimum is 0 or more.
        const bool bounded = entry.max != std::numeric_limits<int32_t>::max();
        for (const int32_t number : {entry.min - 1, bounded ? entry.max + 1 : -1}) {
            const Numbers value = Filled(number);
            EXPECT_EQ(engine.TrySet(entry.id, value), entry.refusal);
            // Both ways of writing a value must refuse it with the same code.
            EXPECT_EQ(orvixApplyParam(engine.instance, entry.id, &value), entry.refusal);
        }
    }
}

// The chain's own words, with the ranges and codes that hosts are written against. A 16-bit word is given in the
// low half of the value, so that 32768 reads as -32768.
TEST(Tuning, ChainWordsRefuseWhatLiesOutsideTheirRangesWithTheirOwnCodes) {
    // Ids, ranges and codes are written as plain numbers, not taken from the header or the
    // engine's table, so a constant that changes there makes this test fail.
    const struct {
        OrvixParamId id;
        const char* name;
        int32_t lowest, highest;
        OrvixResult refusal;
    } words[] = {
        {0x10015200, "Output Device", 0, 1, -101993},
        {0x10015201, "HPF Enable", 0, 1, -101992},
        {0x10015202, "DE Enable", 0, 1, -101963},
        {0x10015203, "DE level", 0, 32767, -101962},
        {0x10015204, "Dc Cut Enable", 0, 1, -101991},
        {0x10015205, "Pre DownMixer Enable", 0, 1, -101961},
        {0x1001520E, "mode word", 0, 31, -101966},
        {0x1001520F, "bypass flags", 0, 31, -101965},
        {0x10015210, "Master Volume", 0, 0x7FFFFF, -101973},
        {0x10015211, "master volume, immediate", 0, 0x7FFFFF, -101960},
        {0x10015212, "Bypass Gain", -18000, 18000, -101972},
        {0x10015213, "AEQ Left Delay", 0, 50, -101971},
        {0x10015214, "AEQ Right Delay", 0, 50, -101970},
        {0x10015215, "GEQ Band Type", 0, 1, -101969},
        {0x10015219, "balance", -10, 10, -101959},
    };
    Engine engine;
    for (const auto& word : words) {
        SCOPED_TRACE(word.name);
        for (const int32_t number : {word.lowest, word.highest}) {
            const Numbers value = Filled(number);
            // Any result from kOrvixOk upwards counts as accepted, since the refusals are all
            // negative.
            EXPECT_GE(engine.TrySet(word.id, value), kOrvixOk) << number;
            EXPECT_GE(orvixApplyParam(engine.instance, word.id, &value), kOrvixOk) << number;
        }
        const int32_t below = word.lowest - 1;
        // For the balance these are -11 and 11, for the master volume -1 and 0x800000.
        for (const int32_t number : {below, word.highest + 1}) {
            const Numbers value = Filled(number);
            EXPECT_EQ(engine.TrySet(word.id, value), word.refusal) << number;
            EXPECT_EQ(orvixApplyParam(engine.instance, word.id, &value), word.refusal) << number;
        }
    }
    engine.Set(kOrvixParamModeWord, 2);
    EXPECT_EQ(engine.Get(kOrvixParamModeWord), 3U);  // Bit 0 is always set.
}

// The stages' settings, with the ranges and codes that hosts are written against: runs of consecutive ids, each id's
// code one above the one before. A 16-bit value is given in the low half, so that 32768 reads as -32768.
TEST(Tuning, StageValuesRefuseWhatLiesOutsideTheirRangesWithTheirOwnCodes) {
    constexpr int32_t kUnbounded = std::numeric_limits<int32_t>::max();
    // A run is given by its first id and first code. The ten bands from 0x10015042 end at
    // 0x1001504B, whose code is -110997 + 9 = -110988.
    const struct {
        OrvixParamId first;
        int count;
        int32_t lowest, highest;
        OrvixResult refusal;  ///< Of the first id.
    } runs[] = {
        {0x10015030, 1, 0, 1, -109999},                   // AEQ Enable
        {0x10015031, 3, 0, 32767, -109998},               // AEQ Input, Output and Bypass Gain
        {0x10015040, 1, 0, 1, -110999},                   // left 10-band graphic EQ: enable
        {0x10015041, 1, 0, 32767, -110998},               // input gain
        {0x10015042, 10, 725, 23060, -110997},            // bands
        {0x1001504D, 1, 0, 1, -110999},                   // right 10-band graphic EQ
        {0x1001504E, 1, 0, 32767, -110998},               //
        {0x1001504F, 10, 725, 23060, -110997},            //
        {0x10015060, 1, 0, 1, -110899},                   // left 5-band graphic EQ
        {0x10015061, 1, 0, 32767, -110898},               //
        {0x10015062, 5, 725, 23060, -110897},             //
        {0x10015068, 1, 0, 1, -110899},                   // right 5-band graphic EQ
        {0x10015069, 1, 0, 32767, -110898},               //
        {0x1001506A, 5, 725, 23060, -110897},             //
        {0x100150E0, 1, 0, 1, -249000},                   // AMBI Enable
        {0x100150E1, 1, 0, 32767, -248999},               // AMBI Output Gain
        {0x100150E2, 1, 0, 4, -248998},                   // Room Index
        {0x100150E3, 1, 0, 3, -248997},                   // Stereo Mode
        {0x100150E4, 1, 0, 1, -248996},                   // AMBI Device Enable
        {0x100160C0, 1, 0, 3, -103599},                   // VAEQ Mode
        {0x100160C1, 1, 0, 1, -103598},                   // VAEQ MV DOWNSTREAM FLAG
        {0x100160C2, 1, -600, 0, -103597},                // VAEQ Volume
        {0x100160C3, 2, 40, 100, -103596},                // VAEQ Target and System SPL
        {0x100160C5, 1, -91, -31, -103594},               // VAEQ Calibration
        {0x100160C6, 2, 0, 10, -103593},                  // VAEQ HF and LF Compensation
        {0x100160C8, 1, -900, 0, -103591},                // VAEQ Hearing Test
        {0x100160C9, 1, -900000, 900000, -103590},        // VAEQ Ref Hearing Test
        {0x100160CA, 1, 0, 2, -103589},                   // VAEQ Content DR
        {0x100160CB, 1, 0, 18, -103588},                  // VAEQ Max LF Gain
        {0x100170C0, 1, 0, 3, -103799},                   // the same for PEREQ
        {0x100170C1, 1, 0, 1, -103798},                   //
        {0x100170C2, 1, -600, 0, -103797},                //
        {0x100170C3, 2, 40, 100, -103796},                //
        {0x100170C5, 1, -91, -31, -103794},               //
        {0x100170C6, 2, 0, 10, -103793},                  //
        {0x100170C8, 1, -900, 0, -103791},                //
        {0x100170C9, 1, -900000, 900000, -103790},        //
        {0x100170CA, 1, 0, 2, -103789},                   //
        {0x100170CB, 1, 0, 18, -103788},                  //
        {0x10016300, 1, 0, 1, -108999},                   // SUBLM Enable
        {0x10016301, 1, 0, 32767, -108998},               // SUBLM Input Gain
        {0x10016302, 1, 0, 1, -108996},                   // SUBLM Mode
        {0x10016303, 1, 21474836, kUnbounded, -108995},   // bass level
        {0x10016304, 1, 0, 12, -108993},                  // SUBLM Speaker Size
        {0x10016305, 2, 0, kUnbounded, -108992},          // SUBLM Dynamics, SUBLM HRM Level
        {0x10016307, 1, 0, 4, -108990},                   // SUBLM HRM Shape
        {0x10016330, 1, 0, 1, -111999},                   // MBHL Enable
        {0x10016331, 1, 0, 32767, -111998},               // MBL Output Gain
        {0x10016332, 1, 0, 1, -111997},                   // MBHL AC Enable
        {0x10016333, 1, 0, 32767, -111996},               // MBHL AC Level
        {0x10016334, 1, 0, 100, -111995},                 // MBHL Comp Attack
        {0x10016335, 3, 100, 2000, -111994},              // MBHL Comp Low, Mid and High decay
        {0x10016338, 3, 0x4000000, 0x50000000, -111991},  // MBHL Low, Mid and High Ratio
        {0x1001633B, 1, 0, 2, -111988},                   // MBHL Mode
        {0x1001633C, 1, 4089, 0x800000, -111987},         // MBHL Boost
        {0x1001633D, 1, 40, 1200, -111986},               // MBHL low cross
        {0x1001633E, 1, 800, 10000, -111985},             // MBHL Mid cross
        {0x1001633F, 3, 4294968, kUnbounded, -111984},    // MBHL low, Mid and High cross Thresh
        {0x10016342, 3, 33554, kUnbounded, -111981},      // MBHL low, Mid and High Makeup Gain
        {0x10016345, 1, 0, 1, -111978},                   // MBHL Distortion Preventable
        {0x10016350, 1, 0, 1, -239000},                   // loudness control enable
        {0x10016351, 1, -40, 0, -238998},                 // LC Loudness
        {0x10016352, 1, 0, 2, -238997},                   // LC Preset
        {0x10016370, 1, 0, 1, -229000},                   // band splitter enable
        {0x10016371, 1, 0, 1, -228999},                   // MR Filter Mode
        {0x10016372, 1, 0, 32767, -228998},               // MR Gain
    };
    // One engine serves all runs, so each value must be accepted on top of what the earlier runs
    // left. The low crossover, for example, still stands at 1200 when the mid one is set to 800:
    // the ranges are not checked against each other.
    Engine engine;
    for (const auto& run : runs) {
        for (int k = 0; k < run.count; ++k) {
            const OrvixParamId id = run.first + k;
            SCOPED_TRACE(testing::Message() << std::hex << id);
            for (const int32_t number : {run.lowest, run.highest}) {
                EXPECT_GE(engine.TrySet(id, Filled(number)), kOrvixOk) << number;
            }
            // Without an upper bound the number just below the range is simply tried twice.
            const int32_t above = run.highest == kUnbounded ? run.lowest - 1 : run.highest + 1;
            for (const int32_t number : {run.lowest - 1, above}) {
                EXPECT_EQ(engine.TrySet(id, Filled(number)), run.refusal + k) << number;
            }
        }
    }
}

TEST(Tuning, NewInstanceExportsItsDefaultsAndImportsThem) {
    Engine engine;
    const auto tuning = engine.Get<OrvixTuning>(kOrvixParamTuning);
    // Fields that are not named here are zero, so a default that becomes something else fails the
    // comparison. The pereq settings come from the export itself and so are only held to be equal
    // to vaeq, which is written out in full.
    const OrvixChainSettings expected = {
        .deLevel = 16384,
        .preDownmixEnable = 1,
        .dcCutEnable = 1,
        .modeWord = 1,
        .masterVolume = 0x7FFFFF,
        .lc = {0, -16, 0},
        .ambi = {0, 32767, 0, 0, 0},
        .vaeq = {0,
                 1,
                 -120,
                 85,
                 75,
                 -66,
                 5,
                 5,
                 {-628, -710, -710, -750, -770, -730, -604},
                 {172000, 90000, 90000, 50000, 10000, 10000, 86036},
                 1,
                 10},
        .sublm = {1, 1, 716231821, 2, 644245094, 0x7FFFFFFF, 0, 16384},
        .geq = {0, 32767, {4096, 4096, 4096, 4096, 4096, 4096, 4096, 4096, 4096, 4096}},
        .aeq = {0, 32767, 32767, 32767},
        .mr = {1, 1, 32767},
        .pereq = tuning.settings.vaeq,
        .mbhl = {1,
                 32767,
                 0,
                 0,
                 6554,
                 0,
                 5,
                 {1000, 500, 200},
                 {1 << 28, 1 << 28, 1 << 28},
                 0,
                 1 << 20,
                 300,
                 2000,
                 {1 << 28, 1 << 28, 1 << 28},
                 {1 << 23, 1 << 23, 1 << 23},
                 0},
    };
    // The empty braces stand for the stage blocks, which a new instance must report as all zeros.
    // The comparison is by bytes and so takes in any padding as well.
    EXPECT_TRUE(SameBytes(tuning, OrvixTuning{expected, {}}));
    EXPECT_TRUE(SameBytes(tuning, engine.Get<OrvixTuning>(kOrvixParamStoredTuning)));
    // An export must also be valid as an import, and Set fails the test on any result but
    // kOrvixOk.
    engine.Set(kOrvixParamTuning, tuning);
}

// The defaults put back every chain word and stage setting that a tuning holds, but the Ambi words.
TEST(Tuning, DefaultsPutBackWhatANewInstanceExports) {
    Engine engine;
    Tune(engine);
    // Tune leaves these words alone. Each gets a value other than its default, as the mode word
    // going from 1 to 5 and the DC cut from 1 to 0, because a word still at its default would
    // prove nothing.
    for (const auto& [id, value] : {std::pair{kOrvixParamGeqBandType, 1},
                                    {kOrvixParamBypassFlags, 1},
                                    {kOrvixParamModeWord, 5},
                                    {kOrvixParamOutputDevice, 1},
                                    {kOrvixParamDcCutEnable, 0},
                                    {kOrvixParamPreDownmixEnable, 0},
                                    {kOrvixParamBypassGain, 100},
                                    {kOrvixParamAeqLeftDelay, 3}}) {
        engine.Set(id, value);
    }
    ASSERT_EQ(orvixSetParam(engine.instance, kOrvixParamDefaults, nullptr), kOrvixOk);
    auto settings = engine.Get<OrvixChainSettings>(kOrvixParamChainSettings);
    // The reference comes from an engine that was never tuned, so this test holds no list of
    // defaults of its own.
    auto expected = Engine().Get<OrvixChainSettings>(kOrvixParamChainSettings);
    // Copies the Ambi words over, which takes them out of the comparison: the defaults leave them
    // as Tune set them.
    expected.ambi = settings.ambi;
    EXPECT_TRUE(SameBytes(settings, expected));
}

TEST(Tuning, StateBlobReadsBackAndSoundsTheSame) {
    Engine first(44100);
    Tune(first);
    // Taken before any sound has run, so both engines start on the noise with the same history.
    const auto blob = first.Get<OrvixStateBlob>(kOrvixParamStateBlob);
    Engine second(44100);
    second.Set(kOrvixParamStateBlob, blob);
    EXPECT_TRUE(SameBytes(second.Get<OrvixStateBlob>(kOrvixParamStateBlob), blob));

    const Signal noise = Noise(10 * kBlock, 0.2);
    const Channels sound = first.ProcessOnAll(noise);
    // Two silent outputs would be equal too, so the level is checked first. The comparison after
    // it is exact, sample by sample, with no tolerance.
    EXPECT_GT(Rms(sound[0]), 0.005);
    EXPECT_EQ(second.ProcessOnAll(noise), sound);
}

TEST(Tuning, RightEqAndBalanceFollowTheFormatAlsoThroughAHold) {
    Engine source;
    Tune(source);
    // Raising and dropping the hold makes the chain take up the recorded settings again. A value
    // that had reached only the running stages would be lost here.
    const auto expectAfterHold = [](Engine& engine, int16_t rightBand, int32_t balance) {
        engine.Set(kOrvixParamHoldState, 1);
        engine.Set(kOrvixParamHoldState, 0);
        EXPECT_EQ(engine.Get<int16_t>(kOrvixParamGeqRightBand0 + 5), rightBand);
        EXPECT_EQ(engine.Get<int32_t>(kOrvixParamBalance), balance);
    };
    // Version 0 carries neither setting, so the loading engine keeps its default band of 4096 and
    // its own balance of -2. Version 1 makes the right EQ follow the left at 9000 and sets the
    // balance to 0. Version 2 brings the right EQ's own 2000, and version 3 the balance as well.
    const struct {
        uint32_t version;
        int16_t rightBand;
        int32_t balance;
    } cases[] = {{0, 4096, -2}, {1, 9000, 0}, {2, 2000, 0}, {3, 2000, 4}};
    for (const auto& c : cases) {
        // The version is a setting of the source and decides the format of the blob that it
        // exports next.
        source.Set(kOrvixParamStateBlobVersion, c.version);
        Engine engine;
        engine.Set(kOrvixParamBalance, -2);
        engine.Set(kOrvixParamStateBlob, source.Get<OrvixStateBlob>(kOrvixParamStateBlob));
        // Holds for version 0 too, whose blob still carries the fader words.
        EXPECT_EQ(engine.Get(kOrvixParamHoldBlocks), 2U);
        expectAfterHold(engine, c.rightBand, c.balance);
    }
    // A plain tuning has no right EQ and no balance. Loading its own one moves the source's right
    // band from 2000 to the left's 9000, while the balance stays at 4.
    source.Set(kOrvixParamTuning, source.Get<OrvixTuning>(kOrvixParamTuning));
    expectAfterHold(source, 9000, 4);
}

// Saved files hold the blob as 2900 little-endian words: the magic's four bytes in the order of its text, the size, the
// version, the five fader words, the tuning from word 8, the right graphic EQ from word 2891 and the balance last.
TEST(Tuning, StateBlobIsTheWordsThatSavedFilesHold) {
    using Words = std::array<uint32_t, 2900>;
    constexpr uint32_t kUnwritten = 0xA5A5A5A5;
    const auto rightBand5 = [](const Words& words) {
        int16_t band = 0;
        // Band 5 starts at byte 16 of the record: the bands begin at byte 6, and the five before
        // it take two bytes each.
        std::memcpy(&band, reinterpret_cast<const std::byte*>(&words[2892]) + 16, sizeof(band));
        return band;
    };
    Engine source;
    source.Set(kOrvixParamFadeInBlocks, 1);
    source.Set(kOrvixParamHoldBlocks, 2);
    source.Set(kOrvixParamFadeOutBlocks, 3);
    source.Set(kOrvixParamGeqBand0 + 5, int16_t{9000});
    source.Set(kOrvixParamGeqRightBand0 + 5, int16_t{2000});
    source.Set(kOrvixParamBalance, 4);
    const auto tuning = source.Get<OrvixTuning>(kOrvixParamTuning);
    std::array<uint32_t, sizeof(OrvixTuning) / 4> tuningOverUnwritten;  // A read writes only what the chain has.
    // The blob below is filled with the same pattern, so the two also agree in the words that a
    // read leaves alone.
    tuningOverUnwritten.fill(kUnwritten);
    ASSERT_EQ(orvixGetParam(source.instance, kOrvixParamTuning, tuningOverUnwritten.data()), kOrvixOk);
    const struct {
        uint32_t version;
        int16_t rightBand5;
        int32_t balance;
    } cases[] = {{0, 0, 0}, {1, 9000, 0}, {2, 2000, 0}, {3, 2000, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        source.Set(kOrvixParamStateBlobVersion, c.version);
        Words words;
        words.fill(kUnwritten);
        ASSERT_EQ(orvixGetParam(source.instance, kOrvixParamStateBlob, words.data()), kOrvixOk);
        EXPECT_EQ(std::memcmp(words.data(), "ORVX", 4), 0);
        // Words 1 to 7. The size is 2900 * 4 = 11600 bytes, and the fade-in, hold and fade-out
        // blocks are in words 4 to 6.
        EXPECT_EQ(std::vector(words.begin() + 1, words.begin() + 8),
                  (std::vector<uint32_t>{11600, c.version, 0, 1, 2, 3, 0}));
        // A version 0 blob ends with its fader words, so a host may pass a buffer of eight words;
        // nothing from word 8 on may be touched.
        if (c.version == 0) {
            EXPECT_TRUE(std::all_of(words.begin() + 8, words.end(), [](uint32_t w) { return w == kUnwritten; }));
            continue;
        }
        EXPECT_TRUE(std::equal(tuningOverUnwritten.begin(), tuningOverUnwritten.end(), &words[8]));
        EXPECT_EQ(words[2891], 0U);
        EXPECT_EQ(rightBand5(words), c.rightBand5);
        EXPECT_EQ(static_cast<int32_t>(words[2899]), c.balance);
    }

    // Words 2891 to 2899 mean something from version 2 on, and the balance from version 3. Word 2891 says which right
    // graphic EQ the record is for, whatever band type the tuning has.
    const struct {
        // The first three rows load the same words under different versions. In the last row the
        // record is for the 5-band EQ, so the right 10-band EQ follows the left at 9000 and the
        // 3000 turns up in band 2 of the other.
        uint32_t version;
        uint32_t rightBandType;
        int16_t rightBand5;
        int32_t balance;
    } made[] = {{3, 0, 3000, -3}, {2, 0, 3000, 0}, {1, 0, 9000, 0}, {3, 1, 9000, -3}};
    for (const auto& m : made) {
        SCOPED_TRACE(testing::Message() << m.version << ", band type " << m.rightBandType);
        Words words{};
        std::memcpy(words.data(), "ORVX", 4);
        words[1] = 11600;
        words[2] = m.version;
        words[4] = 2;  // Fade-in, hold and fade-out blocks.
        words[5] = 1;
        words[6] = 4;
        std::memcpy(&words[8], &tuning, sizeof(tuning));
        OrvixGeqSettings right = {1, kOrvixUnityQ15, {}};
        std::fill(std::begin(right.bands), std::end(right.bands), kOrvixGeqBandUnity);
        // Band 5 is looked up when the record is for ten bands and band 2 when it is for five, so
        // both get the number that is looked for.
        right.bands[2] = 3000;
        right.bands[5] = 3000;
        words[2891] = m.rightBandType;
        std::memcpy(&words[2892], &right, sizeof(right));
        words[2899] = static_cast<uint32_t>(-3);
        Engine loaded;
        ASSERT_EQ(orvixSetParam(loaded.instance, kOrvixParamStateBlob, words.data()), kOrvixOk);
        EXPECT_EQ(loaded.Get(kOrvixParamStateBlobVersion), m.version);
        EXPECT_EQ(loaded.Get(kOrvixParamFadeInBlocks), 2U);
        EXPECT_EQ(loaded.Get(kOrvixParamHoldBlocks), 1U);
        EXPECT_EQ(loaded.Get(kOrvixParamFadeOutBlocks), 4U);
        EXPECT_EQ(loaded.Get<int16_t>(kOrvixParamGeqBand0 + 5), 9000);
        const auto expectRight = [&] {
            // The left EQ is off in the source, so a right EQ that follows it is off too. That is
            // the case for version 1 and for band type 1; otherwise the record's own enable of 1
            // counts.
            EXPECT_EQ(loaded.Get(kOrvixParamGeqRightEnable), m.version == 1 ? 0U : 1U - m.rightBandType);
            EXPECT_EQ(loaded.Get<int16_t>(kOrvixParamGeqRightBand0 + 5), m.rightBand5);
            // If the record is not for the 5-band EQ, its band stays at the unity value of 4096.
            EXPECT_EQ(loaded.Get<int16_t>(kOrvixParamGeq5RightBand0 + 2), m.rightBandType == 1 ? 3000 : 4096);
            EXPECT_EQ(loaded.Get<int32_t>(kOrvixParamBalance), m.balance);
        };
        expectRight();
        loaded.Set(kOrvixParamHoldState, 1);  // What was recorded is what the chain has.
        loaded.Set(kOrvixParamHoldState, 0);
        expectRight();
    }
}

TEST(Tuning, RefusedPartsAreNotKeptAndBlockNoLaterChange) {
    Engine engine;
    const auto good = engine.Get<OrvixStateBlob>(kOrvixParamStateBlob);
    // Each function spoils one field of a blob that is accepted otherwise. A 0 in bands[9] lies
    // below the minimum of 725, and as the tenth band it gives -110997 + 9 = -110988.
    const struct {
        void (*spoil)(OrvixStateBlob&);
        OrvixResult result;
    } cases[] = {
        {[](OrvixStateBlob& b) { b.magic = 0; }, -101957},
        {[](OrvixStateBlob& b) { b.version = 4; }, -101958},
        {[](OrvixStateBlob& b) { b.tuning.settings.lc.preset = 3; }, -238997},
        {[](OrvixStateBlob& b) { b.tuning.settings.ambi.stereoMode = 4; }, -248997},
        {[](OrvixStateBlob& b) { b.tuning.blocks.ambiDevice.size = 1057; }, -248995},
        {[](OrvixStateBlob& b) { b.tuning.blocks.aeq.right.order = 25; }, -101967},
        {[](OrvixStateBlob& b) { b.tuning.blocks.sublm.boost1.shift = 32; }, -10006},
        {[](OrvixStateBlob& b) { b.tuning.blocks.crossovers.lowPass2.shift = 32; }, -10006},
        {[](OrvixStateBlob& b) { b.geqRight.bands[9] = 0; }, -110988},
        {[](OrvixStateBlob& b) { b.balance = 11; }, -101959},
    };
    // Each blob is loaded once into the running chain and once under a hold. Under the hold, too,
    // the load itself must report the refusal and not leave it to the release.
    for (const uint32_t held : {0, 1}) {
        for (const auto& c : cases) {
            // The blob is copied afresh for each case, but one engine takes all twenty loads, so
            // anything left over from one case would upset those after it.
            OrvixStateBlob blob = good;
            c.spoil(blob);
            engine.Set(kOrvixParamHoldState, held);
            EXPECT_EQ(engine.TrySet(kOrvixParamStateBlob, blob), c.result);
            // Dropping the hold replays the record. Had a refused part been recorded, this Set
            // would fail or the blob read next would differ from the good one.
            engine.Set(kOrvixParamHoldState, 1);
            engine.Set(kOrvixParamHoldState, 0);
            EXPECT_TRUE(SameBytes(engine.Get<OrvixStateBlob>(kOrvixParamStateBlob), good)) << c.result;
        }
    }
}

// Saved tunings rely on both: the defaults touch neither the recorded tuning nor the Ambi words, and a blob's fader
// word, saved as a phase, is loaded as a mode.
TEST(Tuning, DefaultsAndFaderWordsKeepTheMeaningThatSavedTuningsHave) {
    Engine engine;
    engine.Set(kOrvixParamAmbiRoomIndex, 2);
    engine.Set(kOrvixParamAeqCoeffs, AeqGainRecord(0.5));
    // Read after both writes, so that only the defaults lie between this copy and the comparison.
    const auto stored = engine.Get<OrvixTuning>(kOrvixParamStoredTuning);
    orvixSetParam(engine.instance, kOrvixParamDefaults, nullptr);
    EXPECT_EQ(engine.Get(kOrvixParamAmbiRoomIndex), 2U);
    EXPECT_TRUE(SameBytes(engine.Get<OrvixTuning>(kOrvixParamStoredTuning), stored));

    auto blob = engine.Get<OrvixStateBlob>(kOrvixParamStateBlob);
    blob.size = 0;  // Not checked.
    blob.fader = {.fadeInBlocks = 2, .holdBlocks = 3, .fadeOutBlocks = 1, .fader = kOrvixPhaseFadedOut};
    Engine loaded;
    // The fader word is refused as a mode, yet the three block counts from the same blob are in
    // place afterwards.
    EXPECT_EQ(loaded.TrySet(kOrvixParamStateBlob, blob), kOrvixErrFader);
    EXPECT_EQ(loaded.Get(kOrvixParamFadeInBlocks), 2U);
    EXPECT_EQ(loaded.Get(kOrvixParamHoldBlocks), 3U);
    EXPECT_EQ(loaded.Get(kOrvixParamFadeOutBlocks), 1U);
    blob.fader.fader = kOrvixFaderOutOnly;
    loaded.Set(kOrvixParamStateBlob, blob);
    // The fade-out is one block long, so a single block is enough to reach the muted phase. The
    // same id takes a mode when written and gives the phase when read.
    loaded.ProcessOnAll(Signal(kBlock));
    EXPECT_EQ(loaded.Get(kOrvixParamFader), kOrvixPhaseMuted);
}

TEST(Tuning, RecordsMayLeaveUnusedFieldsEmpty) {
    Engine engine;
    engine.Set(kOrvixParamGeqBandType, 1);
    auto settings = engine.Get<OrvixChainSettings>(kOrvixParamChainSettings);
    // With five bands chosen, the export has a 0 behind the fifth band, which is below the 725
    // that a band's own id accepts. The record must still be taken back as it is.
    ASSERT_EQ(settings.geq.bands[kOrvixGeq5Bands], 0);
    settings.geq.bands[4] = 8000;
    // As single settings both would be refused, since their ranges are -91 to -31 and 40 to 100.
    // Within the record a 0 is accepted.
    settings.vaeq.calibration = settings.vaeq.systemSpl = 0;
    engine.Set(kOrvixParamChainSettings, settings);
    // The chain settings hold one set of bands, and the right EQ takes it over.
    EXPECT_EQ(engine.Get<int16_t>(kOrvixParamGeq5RightBand0 + 4), 8000);

    engine.Set(kOrvixParamHoldState, 1);
    // The change to ten bands is made under the hold, and the release must succeed although the
    // record loaded above has a 0 in bands[5].
    engine.Set(kOrvixParamGeqBandType, 0);
    engine.Set(kOrvixParamHoldState, 0);
}

TEST(Tuning, DeviceTuningIsStoredAsLongAsItSays) {
    Engine engine;
    const auto store = [&](uint32_t size) {
        // The size is in bytes and the chunk in words, so 1056 makes 264 words. A size of 0 still
        // needs one word to hold the size itself.
        std::vector<uint32_t> chunk(std::max<uint32_t>(size / 4, 1), 0xABABABAB);  // Nothing to read behind it.
        chunk[0] = size;
        return orvixSetParam(engine.instance, kOrvixParamAmbiDeviceTuning, chunk.data());
    };
    // The 16-byte record must replace the 1056-byte one completely. After that the refused 1060
    // and the accepted 0 must both leave it in place, which the comparison at the end shows.
    EXPECT_EQ(store(1056), kOrvixOk);
    EXPECT_EQ(store(16), kOrvixOk);
    EXPECT_EQ(store(1060), kOrvixErrAmbiDeviceTuning);
    EXPECT_EQ(store(0), kOrvixOk);

    // The 16 bytes are the size word and 12 bytes of data. The rest of the expected record is
    // zero, so remains of the longer record would be noticed.
    OrvixAmbiDeviceRecord expected{.size = 16};
    std::fill_n(expected.rest, 12, 0xAB);
    EXPECT_TRUE(SameBytes(engine.Get<OrvixStageBlocks>(kOrvixParamStageBlocks).ambiDevice, expected));
}

}  // namespace
}  // namespace test
