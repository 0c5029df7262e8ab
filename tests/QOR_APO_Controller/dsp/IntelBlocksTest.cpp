/*
 * Checks how named controls become the fixed-point blocks of the Intel DSP, field by field at byte
 * offsets. `ExpectFills` runs a filler on a starting block with a set of controls and compares the
 * result with the listed changes, so a field that is not listed must stay as it was. The starting
 * block is either a default one or one patched through `AsRead`, which stands for what the DSP
 * answered. Controls outside their range are mostly ignored, while read fields outside theirs are
 * replaced by a fixed value. Filter blocks are compared with the output of the design functions,
 * called directly with the expected frequencies and rates.
 */
#include "QOR_APO_Controller/dsp/BlockChecks.h"
#include "QOR_APO_Controller/dsp/intel/IntelMainBlock.h"
#include "qor-orvix-util/filter_design/butterworth.h"
#include "qor-orvix-util/filter_design/sublume.h"

namespace test {
namespace {

// Puts the common prefix before the name, so "HPF Enable" becomes "EFX:Orvix-HPF Enable". Controls
// without that prefix, such as "Orvix-Output Device", are written out in the tests.
template <typename Value>
QORVEKValue Efx(const std::string& name, const Value& value) {
    return {"EFX:Orvix-" + name, value};
}

// Both block types hold the same graphic EQ and compressor layouts at different places. The
// offsets in here count from `geq` and `mbhl`, which are 32 and 64 in the TGL block and 200 and
// 360 in the CML block.
DspBytes WithDefaultGeqAndMbhl(DspBytes image, size_t geq, size_t mbhl) {
    // The ten band gains are half words from offset 10 to 28. 4096 stands for a gain of 1, so the
    // default EQ is flat.
    image = Patched(Patched(image, {Half(8, 32767)}, geq), Repeated(Half(10, 4096), 10), geq);
    for (const Fields& fields : {Fields{Half(4, 32767), Half(12, 6554), {16, 5}, {20, 1000}, {24, 500}, {28, 200}},
                                 Repeated({32, 0x10000000}, 3), Fields{{48, 0x100000}, {52, 300}, {56, 2000}},
                                 Repeated({60, 0x10000000}, 3), Repeated({72, 8388607}, 3)}) {
        image = Patched(image, fields, mbhl);
    }
    return image;
}

TEST(IntelBlocks, DefaultImages) {
    // The block starts as 0xAA bytes and is compared with an image built on zeros. A byte that the
    // filler forgets, padding included, would therefore show up.
    auto tgl = ReadRecord<IntelControlBlockTGL>(DspBytes(152, 0xAA));
    FillConfigControlsTGLV1(tgl);
    ExpectChanges(WithDefaultGeqAndMbhl(DspBytes(152), 32, 64), BytesOf(tgl), {{24, 8388607}});

    DspBytes image = WithDefaultGeqAndMbhl(DspBytes(448), 200, 360);
    // The volume-aware EQ at 72 and the personal EQ at 264 share one layout and the same defaults.
    // Offset 12, for example, lands at 84 and at 276.
    for (const size_t eq : {72, 264}) {
        for (const Fields& fields : {Fields{{12, 85}, {16, 75}, {20, -66}, {24, 5}, {28, 5}, {88, 1}, {92, 10}},
                                     Repeated({32, -628}, 7), Repeated({60, 172000}, 7)}) {
            image = Patched(image, fields, eq);
        }
    }
    image = Patched(image, {{172, 1}, {176, 0x2AB0D48E}, {184, 0x2AAAAA6F}, {188, 0x7FFFFFFF}, Half(196, 16384)});
    image = Patched(image, Repeated(Half(236, 32767), 3));
    auto cml = ReadRecord<IntelControlBlockCML>(DspBytes(448, 0xAA));
    FillConfigControlsCML(cml);
    ExpectChanges(image, BytesOf(cml),
                  {Half(12, 10000), {32, 8388607}, {44, -16}, {56, 32767}, {256, 1}, Half(260, 32767)});
}

TEST(IntelBlocks, OutputAndRoomFields) {
    const Controls all = {{"Orvix-Output Device", 1}, Efx("HPF Enable", "Enabled"), Efx("PreDownMixer Enable", 1),
                          Efx("Dc Cut Enable", 1),    Efx("Master Volume", -60),    Efx("Bypass Gain", -3000)};
    // Gains are given in tenths of a decibel, so -60 means -6 dB and is stored as a fraction of
    // 2^23. The bypass gain is stored as it was given. The text "Enabled" and the number 1 both
    // turn a switch on.
    const Fields allInTgl = {{0, 1}, {4, 1}, {8, 1}, {12, 1}, {24, kMinus6DbQ23}, {28, -3000}};
    ExpectFills(IntelControlBlockTGL{}, FillOutputControlsTGLV1, {{all, allInTgl}});
    ExpectFills(IntelControlBlockCML{}, FillOutputControlsCML,
                {
                    {all, {{0, 1}, {4, 1}, {16, 1}, {20, 1}, {32, kMinus6DbQ23}, {36, -3000}}},
                    {{Efx("Dc Cut Enable", 1)}, {{20, 1}}},
                    {{Efx("Master Volume", 60), Efx("Bypass Gain", 18001), {"Orvix-Output Device", 2}}, {}},
                });
    // A mode that lacks them resets all but the output device.
    ExpectFills(ReadRecord<IntelControlBlockTGL>(Patched(DspBytes(152), allInTgl)), FillOutputControlsTGLV1,
                {{{}, {{4, 0}, {8, 0}, {12, 0}, {24, 8388607}, {28, 0}}}});

    // Starting in room 1 makes the reset visible: a mode without a room index must put the field
    // back to 0. Index 5 is stored as 2 and -1 as it is, whereas a stereo mode of 4 or a gain
    // above 0 dB changes nothing.
    IntelControlBlockCML inRoom1;
    inRoom1.ambi.roomIndex = 1;
    ExpectFills(inRoom1, FillAmbiControls,
                {
                    {{Efx("AMBI Enable", 1), Efx("AMBI Output Gain", -60), {"Orvix-Stereo Mode", 3}},
                     {{52, 1}, {56, kMinus6DbQ15}, {60, 0}, {64, 3}}},
                    {{Efx("AMBI Room Index", 5), Efx("AMBI Device Enable", 1)}, {{60, 2}, {68, 1}}},
                    {{Efx("AMBI Room Index", -1), Efx("AMBI Output Gain", 60), {"Orvix-Stereo Mode", 4}}, {{60, -1}}},
                });
}

/// A block as the DSP answered it, with `fields` where the firmware put them.
template <typename Block>
Block AsRead(const Fields& fields) {
    // Patches raw bytes instead of going through a filler, because a filler would not let values
    // outside the range into the block.
    return ReadRecord<Block>(Patched(BytesOf(Block{}), fields));
}

TEST(IntelBlocks, SwitchesAndTheSpeakerSizeOutsideTheirRangeAreReplaced) {
    // A missing control leaves its field as the DSP answered, so only the DSP can put these out of range. A switch is
    // unsigned: -1 lies above 1 as well.
    const auto update = [](const auto& map, auto& block) { UpdateOutputControls(map, block); };
    // The replacement is a fixed value for each switch and not the nearest limit: 2 becomes 0 in
    // the first two fields but 1 in the last two.
    ExpectFills(AsRead<IntelControlBlockCML>({{0, 2}, {4, 2}, {16, 2}, {20, -1}}), update,
                {{{}, {{0, 0}, {4, 0}, {16, 1}, {20, 1}}}});
    ExpectFills(AsRead<IntelControlBlockTGL>({{4, -1}, {8, -1}, {12, 2}}), update, {{{}, {{4, 0}, {8, 1}, {12, 1}}}});
    ExpectFills(AsRead<IntelControlBlockCML>({{232, 2}}), FillActiveEQControls, {{{}, {{232, 1}}}});
    ExpectFills(AsRead<IntelControlBlockCML>({{232, -1}}), FillActiveEQControls, {{{}, {{232, 1}}}});

    // Without its controls the bass level is 0, which is below the lowest level.
    const Field safeBassLevel{8, 0x2AB0D48D};
    // 12 is the highest speaker size. 13 and -1 both become 2, while 12 itself is kept, so only
    // the bass level changes in the last case.
    ExpectFills(AsRead<IntelSUBLMFields>({{12, 13}}), FillSUBLMControls, {{{}, {safeBassLevel, {12, 2}}}});
    ExpectFills(AsRead<IntelSUBLMFields>({{12, -1}}), FillSUBLMControls, {{{}, {safeBassLevel, {12, 2}}}});
    ExpectFills(AsRead<IntelSUBLMFields>({{12, 12}}), FillSUBLMControls, {{{}, {safeBassLevel}}});
}

/// A field that the firmware answered is kept from `lowest` to `highest` and replaced outside.
struct Limit {
    size_t offset;
    int32_t lowest;
    int32_t highest;
    // This is what the filler puts in place of a bad word, and it need not be one of the limits. A
    // low decay of 99, for instance, becomes 1000 and not 100.
    int32_t replacement;
    // Gains that take a half word need 2 here, so that the two bytes after them are neither
    // patched nor expected to change.
    size_t width = 4;
};

/// `always` are the fields that the filler writes whatever it read.
template <typename Block, typename Fill>
void ExpectLimits(const Fill& fill, const std::vector<Limit>& limits, const Fields& always = {}) {
    // Tests both ends of each range and the words just beyond them. A switch from 0 to 1 is tried
    // with 0 and 1, which stay, and with -1 and 2, which are replaced.
    for (const Limit& limit : limits) {
        const int32_t widest = limit.width == 2 ? INT16_MAX : INT32_MAX;
        std::vector<std::pair<int32_t, bool>> words = {{limit.lowest, true}, {limit.lowest - 1, false}};
        // A range that reaches the largest value of its field has no word above it, and adding 1
        // to INT32_MAX would overflow. `lowest - 1` has no such guard, so a limit must not begin
        // at INT32_MIN.
        if (limit.highest < widest) {
            words.insert(words.end(), {{limit.highest, true}, {limit.highest + 1, false}});
        }
        for (const auto& [word, kept] : words) {
            SCOPED_TRACE(testing::Message() << "offset " << limit.offset << ", word " << word);
            Fields changes = always;
            if (!kept) {
                changes.push_back({limit.offset, limit.replacement, limit.width});
            }
            // The control map is empty, so whatever changes comes from the filler's judgement of
            // the word that was read.
            ExpectFills(AsRead<Block>({{limit.offset, word, limit.width}}), fill, {{{}, changes}});
        }
    }
}

TEST(IntelBlocks, FieldsAsTheDspAnsweredThemAreKeptWithinTheirLimits) {
    std::vector<Limit> mbhl = {
        {0, 0, 1, 0},    {4, 0, INT16_MAX, 32767, 2},    {8, 0, 1, 0},        {12, 0, INT16_MAX, 6553, 2},
        {16, 0, 100, 5}, {48, 4089, 0x800000, 0x100000}, {52, 40, 1200, 300}, {56, 800, 10000, 2000},
        {84, 0, 1, 0},
    };
    // Each setting is stored for the low, mid and high band in consecutive words, hence the step
    // of 4. Only the decay has a different replacement for each band.
    for (size_t band = 0; band < 3; ++band) {
        const int32_t decays[] = {1000, 500, 200};
        mbhl.push_back({20 + 4 * band, 100, 2000, decays[band]});
        // Ratios count in units of 2^26: 0x4000000 is 1, 0x50000000 is 20 and the replacement
        // 0x10000000 is 4.
        mbhl.push_back({32 + 4 * band, 0x4000000, 0x50000000, 0x10000000});
        mbhl.push_back({60 + 4 * band, 0x418938, INT32_MAX, 0x0FFFFFFF});
        mbhl.push_back({72 + 4 * band, 0x8312, INT32_MAX, 0x800000});
    }
    ExpectLimits<IntelMBHLBlock>(FillMBHLControls, mbhl);

    // Without its controls the bass level is 0, below the lowest level, and the DE level is 0.
    ExpectLimits<IntelSUBLMFields>(FillSUBLMControls,
                                   {{0, 0, 1, 1},
                                    {4, 0, 1, 1},
                                    {12, 0, 12, 2},
                                    {16, 0, INT32_MAX, 0x26666680},
                                    {20, 0, INT32_MAX, INT32_MAX},
                                    {24, 0, 4, 1},
                                    {28, 0, INT16_MAX, 16384, 2}},
                                   {{8, 0x2AB0D48D}});
    ExpectLimits<IntelLCFields>(FillLCControls, {{0, 0, 1, 0}, {4, -40, 0, -16}, {8, 0, 2, 0}});
    ExpectLimits<IntelDEFields>(FillDEControls, {{0, 0, 1, 0}}, {Half(4, 0)});

    // A single write fills the output and room fields from what the DSP answered and the remembered controls.
    ExpectLimits<IntelControlBlockCML>(
        [](const auto& map, auto& block) { UpdateOutputControls(map, block); },
        {{0, 0, 1, 0}, {4, 0, 1, 0}, {16, 0, 1, 1}, {20, 0, 1, 1}, {32, 0, 8388607, 8388607}, {36, -18000, 18000, 0}});
    ExpectLimits<IntelControlBlockCML>(FillActiveEQControls, {{232, 0, 1, 1},
                                                              {236, 0, INT16_MAX, 32767, 2},
                                                              {238, 0, INT16_MAX, 32767, 2},
                                                              {240, 0, INT16_MAX, 32767, 2},
                                                              {244, 0, 50, 0},
                                                              {248, 0, 50, 0}});
    // These offsets count from the start of one EQ, so the target level at 12 here is the field at
    // 84 or 276 of the whole CML block.
    ExpectLimits<IntelEQModeBlock>(UpdateVolumeAwareEQ, {{0, 0, 3, 0},
                                                         {4, 0, 1, 0},
                                                         {12, 40, 100, 85},
                                                         {16, 40, 100, 75},
                                                         {20, -91, -31, -66},
                                                         {88, 0, 2, 1},
                                                         {92, 0, 18, 10}});
    ExpectLimits<IntelControlBlockCML>(UpdateAmbiControls,
                                       {{52, 0, 1, 0}, {56, 0, 32767, 32767}, {64, 0, 3, 0}, {68, 0, 1, 0}});
}

TEST(IntelBlocks, GraphicEqAndTreble) {
    // Band gains are tenths of a decibel with 4096 as 1: 150 is 15 dB, a factor of 5.623, stored
    // as 23034, and -150 is stored as 728. A treble level of 100 lifts bands 6 to 9 by 3, 5, 7 and
    // 7 dB. Band gains count only with "GEQ Enable" and the treble level only with "Treble
    // Enable", but either switch turns the block on.
    const Field on{4, 1};
    ExpectFills(IntelGEQArea{},
                [](const auto& map, auto& area) {
                    // A fresh cache for each run keeps the tone settings of one case from reaching
                    // the next.
                    ToneSettings cache;
                    FillGEQControls(cache, map, area);
                },
                {
                    {{Efx("GEQ Band0 Gain", 60), Efx("Treble Level", 100)}, {}},
                    {{Efx("Treble Enable", 1), Efx("Treble Level", 100), Efx("GEQ Band0 Gain", 60)},
                     {on, Half(22, 5786), Half(24, 7284), Half(26, 9170), Half(28, 9170)}},
                    {{Efx("Treble Enable", 1), Efx("Treble Level", 101)}, {on}},
                    {{Efx("Treble Enable", 1), Efx("Treble Level", -1)}, {on}},
                    {{Efx("GEQ Enable", 1), Efx("GEQ Band0 Gain", -151)}, {on}},
                    {{Efx("GEQ Enable", 1), Efx("GEQ Band0 Gain", -150), Efx("GEQ Band1 Gain", 151),
                      Efx("GEQ Band9 Gain", 150)},
                     {on, Half(10, 728), Half(28, 23034)}},
                });
}

TEST(IntelBlocks, ActiveVolumeAwareAndPersonalEq) {
    // 50 is the longest delay that is taken, so 51 and -2 leave their fields alone.
    ExpectFills(IntelControlBlockCML{}, FillActiveEQControls,
                {
                    {{Efx("AEQ Enable", 1), Efx("AEQ Input Gain", -60), Efx("AEQ Left Delay", 50)},
                     {{232, 1}, Half(236, kMinus6DbQ15), {244, 50}}},
                    {{Efx("AEQ Output Gain", -60), Efx("AEQ Right Delay", 7)}, {Half(238, kMinus6DbQ15), {248, 7}}},
                    {{Efx("AEQ Bypass Gain", -60)}, {Half(240, kMinus6DbQ15)}},
                    {{Efx("AEQ Left Delay", 51), Efx("AEQ Right Delay", -2), Efx("AEQ Input Gain Float", "-0.5")}, {}},
                });
    // The first case uses values on the edges of their ranges and the second goes just past them,
    // which must change nothing. The hearing test is a list split at semicolons that fills seven
    // words from 296 on. A shorter list leaves the remaining words as they were, and of nine
    // numbers the last two are dropped.
    ExpectFills(IntelControlBlockCML{}, FillEQModeControls,
                {
                    {{Efx("VAEQ MODE", 1), Efx("VAEQ MV DOWNSTREAM FLAG", 1), Efx("VAEQ Target SPL", 40),
                      Efx("VAEQ System SPL", 100), Efx("VAEQ Calibration", -91), Efx("VAEQ Content DR", 2),
                      Efx("VAEQ Max LF Gain", 18)},
                     {{72, 1}, {76, 1}, {84, 40}, {88, 100}, {92, -91}, {160, 2}, {164, 18}}},
                    {{Efx("VAEQ MODE", 4), Efx("VAEQ Target SPL", 39), Efx("VAEQ System SPL", 101),
                      Efx("VAEQ Calibration", -30), Efx("VAEQ Content DR", 3), Efx("VAEQ Max LF Gain", 19)},
                     {}},
                    {{Efx("PEREQ MODE", 3), Efx("PEREQ Calibration", -31), Efx("PEREQ Hearing Test", "1;-2; 3")},
                     {{264, 3}, {284, -31}, {296, 1}, {300, -2}, {304, 3}}},
                    {{Efx("PEREQ Hearing Test", "9;9;9;9;9;9;9;8;8")}, Repeated({296, 9}, 7)},
                    {{Efx("PEREQ Hearing Test", "")}, {}},
                });
}

TEST(IntelBlocks, AWholeModeStartsBothEqsFromTheDefaultLevels) {
    // These levels lie within the limits, so `UpdateVolumeAwareEQ` would keep them. Filling a
    // whole mode must not: levels that the mode does not name go back to 85, 75 and -66, in the
    // second EQ 192 bytes further on as well.
    const Fields levels = {{84, 50}, {88, 60}, {92, -40}};
    const auto read =
        ReadRecord<IntelControlBlockCML>(Patched(Patched(BytesOf(IntelControlBlockCML{}), levels), levels, 192));
    ExpectFills(read, FillEQModeControls, {{{}, {{84, 85}, {88, 75}, {92, -66}, {276, 85}, {280, 75}, {284, -66}}}});
}

TEST(IntelBlocks, CompressorLimiter) {
    const auto mbhl = [](const std::string& name, int32_t value) { return Efx("MBHL " + name, value); };
    // The cases take the three bands in turn. An anticlip level of 25 is a quarter of full scale,
    // 8192. A makeup gain of -90 dB is raised to the lowest one allowed, 33554. A threshold of -54
    // dB is treated differently: it comes to about 4284800 in units of 2^-31, just below the limit
    // of 0x418938, so the default replaces it. Other values outside their range leave their fields
    // alone.
    ExpectFills(
        IntelMBHLBlock{}, FillMBHLControls,
        {
            {{mbhl("Enable", 1), mbhl("Output Gain", -60), mbhl("Anticlip Level", 25), mbhl("Comp Attack", 100),
              mbhl("Mode", 9), mbhl("Boost", 300), mbhl("Low Cross", 40), mbhl("Mid Cross", 10000)},
             {{0, 1},
              Half(4, kMinus6DbQ15),
              Half(12, 8192),
              {16, 100},
              {44, 9},
              {48, 0x800000},
              {52, 40},
              {56, 10000}}},
            {{mbhl("Anticlip Enable", 1), mbhl("Comp Low Decay", 100), mbhl("Low Ratio", 1), mbhl("Low Thresh", -60),
              mbhl("Low Makeup Gain", -60)},
             {{8, 1}, {20, 100}, {32, 0x4000000}, {60, kMinus6DbQ31}, {72, kMinus6DbQ23}}},
            {{mbhl("Comp Mid Decay", 2000), mbhl("Mid Ratio", 20), mbhl("Mid Thresh", -60),
              mbhl("Mid Makeup Gain", -60)},
             {{24, 2000}, {36, 0x50000000}, {64, kMinus6DbQ31}, {76, kMinus6DbQ23}}},
            {{mbhl("Comp High Decay", 300), mbhl("High Ratio", 2), mbhl("High Thresh", -60),
              mbhl("High Makeup Gain", -900), mbhl("Distortion Preventable", 1)},
             {{28, 300}, {40, 0x8000000}, {68, kMinus6DbQ31}, {80, 33554}, {84, 1}}},
            {{mbhl("Comp Attack", 101), mbhl("Comp Low Decay", 99), mbhl("Comp High Decay", 2001), mbhl("Low Ratio", 0),
              mbhl("Mid Ratio", 21), mbhl("Low Cross", 1201), mbhl("Mid Cross", 799), mbhl("Low Thresh", -540)},
             {{60, 0x0FFFFFFF}}},
        });

    // What the DSP answers is repaired too; three replacements differ from the default image.
    auto allMinusOne = ReadRecord<IntelMBHLBlock>(DspBytes(88, 0xFF));
    ValidateMBHLControls(allMinusOne);
    // Validation leaves three places at -1: the unused halves behind the two half-word gains, at 6
    // and 14, and the mode at 44, which has no range.
    DspBytes expected = Patched(BytesOf(IntelMBHLBlock{}), {Half(6, -1), Half(12, 6553), Half(14, -1), {44, -1}});
    expected = Patched(Patched(expected, Repeated({60, 0x0FFFFFFF}, 3)), Repeated({72, 0x800000}, 3));
    EXPECT_EQ(JoinBytes({BytesOf(allMinusOne)}), expected);
}

TEST(IntelBlocks, DialogueLoudnessAndBass) {
    // The level is a percentage that is spread between the minimum and the maximum. Level 25 with
    // a minimum of 50 and a maximum of 300, which counts as 100, gives 50 + 0.25 * 50 = 62.5
    // percent, or 20480 of 32768.
    ExpectFills(IntelDEFields{}, FillDEControls,
                {
                    {{Efx("DE Level", 60), Efx("DE Enable", 1)}, {{0, 1}, Half(4, 19661)}},
                    {{Efx("DE Level", 25), Efx("DE Min Level", 50), Efx("DE Max Level", 300)}, {Half(4, 20480)}},
                    {{Efx("DE Level", -50), Efx("DE Min Level", 90)}, {Half(4, 16384)}},
                    {{Efx("DE Level", 0), Efx("DE Min Level", 0), Efx("DE Max Level", 100)}, {Half(4, 0)}},
                });
    ExpectFills(IntelLCFields{}, FillLCControls,
                {
                    {{Efx("LC Enable", 1), Efx("LC Loudness", -40), Efx("LC Preset", 2)}, {{0, 1}, {4, -40}, {8, 2}}},
                    {{Efx("LC Loudness", 1), Efx("LC Preset", 3)}, {}},
                });
    const auto sublm = [](const std::string& name, int32_t value) { return Efx("SUBLM " + name, value); };
    // Bass levels are spread the same way, as fractions of 2^31: 50 between 20 and 80 gives one
    // half, 0x40000000. A minimum above the maximum voids both, so level 25 then counts as a plain
    // quarter. The input gain of -20 dB is a tenth of 32768, 3277.
    ExpectFills(
        IntelSUBLMFields{}, FillSUBLMControls,
        {
            {{sublm("Enable", 1), sublm("Mode", 0), sublm("Bass Level", 50), sublm("Bass Min Level", 20),
              sublm("Bass Max Level", 80), sublm("Speaker Custom Size", 90), sublm("Dynamics", 25),
              sublm("HRM Level", 50), sublm("HRM Shape", 4), sublm("Input Gain", -200)},
             {{0, 1}, {4, 0}, {8, 0x40000000}, {12, 12}, {16, 0x20000000}, {20, 0x40000000}, {24, 4}, Half(28, 3277)}},
            {{sublm("Bass Level", 25), sublm("Bass Min Level", 90), sublm("Bass Max Level", 50)}, {{8, 0x20000000}}},
            {{sublm("Mode", 2), sublm("Dynamics", -5), sublm("HRM Level", -5), sublm("HRM Shape", 5)},
             {{8, 0x2AB0D48D}, {16, 0x26666680}, {24, 1}}},
            // 0.01, the lowest level that is kept.
            {{sublm("Bass Level", 1), sublm("Bass Min Level", 0), sublm("Bass Max Level", 100)}, {{8, 0x147AE14}}},
        });
}

TEST(IntelBlocks, FiltersAreDesignedForThePlatformsRates) {
    std::vector<uint8_t> scratch(4096);
    // Each rate takes 21 words, the order followed by 20 words for the coefficients, with 48000 Hz
    // before 44100 Hz. A block for a single rate is therefore the first 84 bytes.
    int32_t highPass[42] = {3};
    highPass[21] = 3;
    DesignButterworthFixedPoint(60, 3, 48000, 1, &highPass[1], scratch.data());
    DesignButterworthFixedPoint(60, 3, 44100, 1, &highPass[22], scratch.data());
    // 601 Hz is just above the range, so the filter is designed at 60 Hz instead. An order above 6
    // is handled differently and gives a block of zeros.
    const QORDspControlMap tooHigh = MapOf({Efx("HPF Order", 3), Efx("HPF Freq", 601)});
    EXPECT_EQ(DesignHPFBlock(tooHigh, true), JoinBytes({BytesOf(highPass)}));
    EXPECT_EQ(DesignHPFBlock(tooHigh, false), JoinBytes({BytesOf(highPass).first(84)}));
    EXPECT_EQ(DesignHPFBlock(MapOf({Efx("HPF Order", 7), Efx("HPF Freq", 100)}), false), DspBytes(84));
    int32_t highestOrder[21] = {6};
    DesignButterworthFixedPoint(100, 6, 48000, 1, &highestOrder[1], scratch.data());
    EXPECT_EQ(DesignHPFBlock(MapOf({Efx("HPF Order", 6), Efx("HPF Freq", 100)}), false),
              JoinBytes({BytesOf(highestOrder)}));
    // 20 and 600 Hz are the ends of the range; 19 Hz is designed at 60 Hz.
    for (const auto& [asked, designed] : {std::pair(20, 20), {600, 600}, {19, 60}}) {
        int32_t words[21] = {2};
        DesignButterworthFixedPoint(static_cast<float>(designed), 2, 48000, 1, &words[1], scratch.data());
        const QORDspControlMap map = MapOf({Efx("HPF Order", 2), Efx("HPF Freq", asked)});
        EXPECT_EQ(DesignHPFBlock(map, false), JoinBytes({BytesOf(words)})) << asked;
    }

    // The rows are the low and mid filters for 48000 Hz, then the same two for 44100 Hz. Without
    // the second rate just the first two rows, 96 bytes, are sent.
    int32_t crossovers[4][12];
    DesignCrossoverFilters(250, 48000, crossovers[0]);
    DesignCrossoverFilters(3000, 48000, crossovers[1]);
    DesignCrossoverFilters(250, 44100, crossovers[2]);
    DesignCrossoverFilters(3000, 44100, crossovers[3]);
    const auto crossing = [](int32_t low, int32_t mid, bool dualRate) {
        return DesignCrossoverBlock(MapOf({Efx("MBHL Custom Low Cross", low), Efx("MBHL Custom Mid Cross", mid)}),
                                    dualRate);
    };
    EXPECT_EQ(crossing(250, 3000, true), JoinBytes({BytesOf(crossovers)}));
    EXPECT_EQ(crossing(250, 3000, false), JoinBytes({BytesOf(crossovers).first(96)}));
    EXPECT_FALSE(crossing(0, 3000, false));
    // 23000 Hz lies below half of 48000 but above 22050, half of 44100. The design therefore works
    // for the single rate, and with both rates the whole block is refused.
    EXPECT_TRUE(crossing(250, 23000, false));
    EXPECT_FALSE(crossing(250, 23000, true));

    int32_t bass[63];
    scratch.assign(864, 0);
    // The fractions are the controls worked out by hand: bass level 50 between 0 and 50 is 0.25,
    // the ratio of 50 is 0.5 and the extended bass of 75 is 0.75.
    DesignSublumeFilters(80, 0.25F, 0.5F, 0.75F, 48000, bass, 12.5F, 500, 175, 1.5F, 1, scratch.data());
    const auto bassFor = [](int32_t size) {
        return DesignSUBLMBlock(
            MapOf({Efx("SUBLM Speaker Custom Size", size), Efx("SUBLM Bass Level", 50), Efx("SUBLM Bass Min Level", 0),
                   Efx("SUBLM Bass Max Level", 50), Efx("SUBLM HP Ratio", 50), Efx("SUBLM Extended Bass", 75)}));
    };
    EXPECT_EQ(bassFor(80), JoinBytes({BytesOf(bass)}));
    // A refused design sends zeros.
    EXPECT_EQ(bassFor(0), DspBytes(252));
    EXPECT_EQ(bassFor(700), DspBytes(252));
    // Controls that are absent are an error, unlike values that the design refuses: the caller
    // gets an exception and no block of zeros.
    EXPECT_THROW(DesignSUBLMBlock(MapOf({Efx("SUBLM Bass Level", 50)})), QORAPOIntelDSP_Utils::IntelException);
}

}  // namespace
}  // namespace test
