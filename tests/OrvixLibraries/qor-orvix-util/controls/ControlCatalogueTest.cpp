// Every row of the catalogue against the real engine: a parameter that the engine refused would keep its old word.
#include <array>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "OrvixLibraries/qor-orvix-util/host_fixture.h"

namespace {

using test::Host;

/// Where a value lies in the blob, by the word numbers that the readers of a blob use.
struct Place {
    // In bytes from the start of the exported blob. A size of 0 marks a control whose word is not
    // checked.
    size_t offset;
    size_t size;
};
// Bytes that precede word 0 in the blob.
constexpr size_t kTuningOffset = 20;
constexpr size_t kHpf = 2044 / 4;
constexpr size_t kSublm = 6848 / 4;
constexpr Place kNoWord = {0, 0};

// Word(7), for example, starts at byte 20 + 4 × 7 = 48.
constexpr Place Word(size_t word) {
    return {kTuningOffset + 4 * word, 4};
}
// For 16-bit values, which lie two to a word and may run on past it: Half(52, 3) starts at byte 20
// + 208 + 6 = 234.
constexpr Place Half(size_t word, size_t halvesFurther = 0) {
    return {kTuningOffset + 4 * word + 2 * halvesFurther, 2};
}

int32_t Read(Host& host, Place place) {
    int32_t word = 0;
    // Exports anew on each call, so it sees the state after the latest change. The temporary blob
    // lives until the end of this statement, so the copy must stay within it. A half fills the low
    // two bytes and the rest stays zero, without sign extension; expected values for halves
    // therefore have to be non-negative.
    std::memcpy(&word, &host.Export()[place.offset], place.size);
    return word;
}

/// At the minimum, the default and the maximum.
using Words = std::array<int32_t, 3>;

/// -18 dB in Q31. The gain is worked out in single precision, where it is 8448506 × 2^-26.
constexpr int32_t kMinus18DbQ31 = 8448506 << 5;

struct NumberRow {
    // Without the prefix that the catalogue uses; Host::FullName yields the whole name.
    const char* name;
    // As the host sets and reads them, in the control's own steps.
    Words values;
    Place place;
    // Gains in tenths of a decibel become factors in fixed point. -60 is 10^(-6/20) = 0.501, which
    // is 16423 in Q15, and 150 is 5.623, which is 23034 where 4096 stands for one. Full scale does
    // not fit and is held one below: 32767 or INT32_MAX.
    std::optional<Words> words;  ///< Unless they are the values.
    // A control that must be 1 while this row is checked, or null if the word shows the value
    // without one.
    const char* needsSwitch;
};

// The order matters where rows share a word. The SUBLM Bass Level, Min Level and Max Level rows
// all look at word 44, and the latter two expect the level at its default of 30, which gives
// 644245120, or 30% of 2^31 in single precision. The DE Level rows share a half in the same way. A
// new row belongs after those whose defaults it builds on, and its name must not be in the table
// already, since the number of rows is compared with the catalogue.
const NumberRow kNumberRows[] = {
    {"Bypass Enable", {0, 0, 1}, Word(7), Words{0, 0, 15}},
    {"HPF Freq", {20, 60, 600}, kNoWord},
    {"HPF Order", {0, 0, 6}, Word(kHpf)},
    {"SUBLM Speaker Custom Size", {40, 80, 600}, Word(kSublm + 56)},
    {"SUBLM Extended Bass", {0, 80, 100}, Word(kSublm + 59), Words{0, 1717986944, INT32_MAX}},
    {"SUBLM HP Ratio", {0, 50, 100}, Word(kSublm + 58), Words{0, 1 << 30, INT32_MAX}},
    {"SUBLM Bass Level", {0, 30, 100}, Word(44), Words{21474836, 644245120, INT32_MAX}},
    {"SUBLM Bass Min Level", {0, 0, 100}, Word(44), Words{644245120, 644245120, 644245120}},
    {"SUBLM Bass Max Level", {0, 100, 100}, Word(44), Words{64424512, 644245120, 644245120}},
    {"Output Device", {0, 0, 1}, Word(0)},
    {"MBHL Custom Low Cross", {40, 300, 1200}, kNoWord},
    {"MBHL Custom Mid Cross", {800, 2000, 10000}, kNoWord},
    {"GEQ Enable", {0, 0, 1}, Word(51)},
    {"Treble Enable", {0, 0, 1}, Word(51)},
    {"Treble Level", {0, 0, 100}, Half(57), Words{4096, 4096, 9170}, "Treble Enable"},
    {"GEQ Band0 Gain", {-150, 0, 150}, Half(52, 1), Words{728, 4096, 23034}, "GEQ Enable"},
    {"GEQ Band1 Gain", {-150, 0, 150}, Half(52, 2), Words{728, 4096, 23034}, "GEQ Enable"},
    {"GEQ Band2 Gain", {-150, 0, 150}, Half(52, 3), Words{728, 4096, 23034}, "GEQ Enable"},
    {"GEQ Band3 Gain", {-150, 0, 150}, Half(52, 4), Words{728, 4096, 23034}, "GEQ Enable"},
    {"GEQ Band4 Gain", {-150, 0, 150}, Half(52, 5), Words{728, 4096, 23034}, "GEQ Enable"},
    {"GEQ Band5 Gain", {-150, 0, 150}, Half(52, 6), Words{728, 4096, 23034}, "GEQ Enable"},
    {"GEQ Band6 Gain", {-150, 0, 150}, Half(52, 7), Words{728, 4096, 23034}, "GEQ Enable"},
    {"GEQ Band7 Gain", {-150, 0, 150}, Half(52, 8), Words{728, 4096, 23034}, "GEQ Enable"},
    {"GEQ Band8 Gain", {-150, 0, 150}, Half(52, 9), Words{728, 4096, 23034}, "GEQ Enable"},
    {"GEQ Band9 Gain", {-150, 0, 150}, Half(52, 10), Words{728, 4096, 23034}, "GEQ Enable"},
    {"DE Level", {0, 50, 100}, Half(3), Words{0, 16384, 32767}},
    {"DE Min Level", {0, 0, 100}, Half(3), Words{16384, 16384, 16384}},
    {"DE Max Level", {0, 100, 100}, Half(3), Words{1638, 16384, 16384}},
    {"LC Enable", {0, 0, 1}, Word(10)},
    {"AMBI Enable", {0, 0, 1}, Word(13)},
    {"PreDownMixer Enable", {0, 1, 1}, Word(4)},
    {"Dc Cut Enable", {0, 1, 1}, Word(5)},
    {"HPF Enable", {0, 0, 1}, Word(1)},
    {"Bypass Gain", {-18000, 0, 18000}, Word(9)},
    {"Master Volume", {-602, 0, 0}, Word(8), Words{8198, 8388607, 8388607}},
    {"AEQ Left Delay", {0, 0, 50}, Word(61)},
    {"AEQ Right Delay", {0, 0, 50}, Word(62)},
    {"AMBI Device Enable", {0, 0, 1}, Word(17)},
    {"AMBI Output Gain", {-602, 0, 0}, Word(14), Words{32, 32767, 32767}},
    {"VAEQ Volume", {-600, -120, 0}, Word(20)},
    {"VAEQ MV DOWNSTREAM FLAG", {0, 1, 1}, Word(19)},
    {"VAEQ Target SPL", {40, 85, 100}, Word(21)},
    {"VAEQ System SPL", {40, 75, 100}, Word(22)},
    {"VAEQ Max LF Gain", {0, 10, 18}, Word(41)},
    {"VAEQ Calibration", {-91, -66, -31}, Word(23)},
    {"VAEQ HF Compensation", {0, 5, 10}, Word(24)},
    {"VAEQ LF Compensation", {0, 5, 10}, Word(25)},
    {"SUBLM Enable", {0, 1, 1}, Word(42)},
    {"SUBLM Input Gain", {-602, -60, 0}, Half(49), Words{32, 16423, 32767}},
    {"SUBLM Dynamics", {0, 30, 100}, Word(46), Words{0, 644245120, INT32_MAX}},
    {"SUBLM HRM Level", {0, 100, 100}, Word(47), Words{0, INT32_MAX, INT32_MAX}},
    {"DE Enable", {0, 0, 1}, Word(2)},
    {"LC Loudness", {-40, -16, 0}, Word(11)},
    {"PEREQ Volume", {-600, -120, 0}, Word(68)},
    {"PEREQ MV DOWNSTREAM FLAG", {0, 1, 1}, Word(67)},
    {"PEREQ Target SPL", {40, 85, 100}, Word(69)},
    {"PEREQ System SPL", {40, 75, 100}, Word(70)},
    {"PEREQ Max LF Gain", {0, 10, 18}, Word(89)},
    {"PEREQ Calibration", {-91, -66, -31}, Word(71)},
    {"PEREQ HF Compensation", {0, 5, 10}, Word(72)},
    {"PEREQ LF Compensation", {0, 5, 10}, Word(73)},
    {"GEQ Band Type", {0, 0, 1}, Word(50), Words{0, 0, 0}},
    {"GEQ Input Gain", {-602, 0, 0}, kNoWord},
    {"MR Gain", {-602, 0, 0}, Half(65), Words{32, 32767, 32767}},
    {"MBHL Enable", {0, 1, 1}, Word(90)},
    {"MBHL Output Gain", {-602, 0, 0}, Half(91), Words{32, 32767, 32767}},
    {"MBHL Anticlip Enable", {0, 0, 1}, Word(92)},
    {"MBHL Anticlip Level", {0, 20, 100}, Half(93), Words{0, 6554, 32767}},
    {"MBHL Comp Attack", {0, 5, 100}, Word(94)},
    {"MBHL Comp Low Decay", {100, 1000, 2000}, Word(95)},
    {"MBHL Comp Mid Decay", {100, 500, 2000}, Word(96)},
    {"MBHL Comp High Decay", {100, 200, 2000}, Word(97)},
    {"MBHL Low Ratio", {1, 4, 20}, Word(98), Words{0x4000000, 0x10000000, 0x50000000}},
    {"MBHL Mid Ratio", {1, 4, 20}, Word(99), Words{0x4000000, 0x10000000, 0x50000000}},
    {"MBHL High Ratio", {1, 4, 20}, Word(100), Words{0x4000000, 0x10000000, 0x50000000}},
    {"MBHL Boost", {-482, 0, 181}, Word(102), Words{40894, 1048576, 8388608}},
    {"MBHL Low Cross", {40, 300, 1200}, Word(103)},
    {"MBHL Mid Cross", {800, 2000, 10000}, Word(104)},
    {"MBHL Low Thresh", {-540, -180, 0}, Word(105), Words{4294968, kMinus18DbQ31, INT32_MAX}},
    {"MBHL Mid Thresh", {-540, -180, 0}, Word(106), Words{4294968, kMinus18DbQ31, INT32_MAX}},
    {"MBHL High Thresh", {-540, -180, 0}, Word(107), Words{4294968, kMinus18DbQ31, INT32_MAX}},
    {"MBHL Low Makeup Gain", {-480, 0, 482}, Word(108), Words{33554, 8388608, INT32_MAX}},
    {"MBHL Mid Makeup Gain", {-480, 0, 482}, Word(109), Words{33554, 8388608, INT32_MAX}},
    {"MBHL High Makeup Gain", {-480, 0, 482}, Word(110), Words{33554, 8388608, INT32_MAX}},
    {"MBHL Distortion Preventable", {0, 0, 1}, Word(111)},
    {"AEQ Enable", {0, 1, 1}, Word(58)},
    {"AEQ Input Gain", {-602, 0, 0}, Half(59), Words{32, 32767, 32767}},
    {"AEQ Output Gain", {-602, 0, 0}, Half(59, 1), Words{32, 32767, 32767}},
    {"AEQ Bypass Gain", {-602, 0, 0}, Half(60), Words{32, 32767, 32767}},
};

struct ListRow {
    const char* name;
    // The position in this list is the number expected in the blob, so a new value must be placed
    // by its number, not by its name.
    std::vector<std::string> values;  ///< As configuration files name them, in the order of their numbers.
    // The position that the control describes as its value before anything is set.
    int32_t initial;
    Place place;
};

// Shared by the VAEQ and PEREQ modes, which must therefore accept the same names under the same
// numbers.
const std::vector<std::string> kEqModes = {"Orvix-EQ Bypass", "Orvix-VolumeAwareEQ", "Orvix-HearingLossEQ",
                                           "Orvix-PersonalEQ"};
const std::vector<std::string> kContentRanges = {"Orvix-Content Wide", "Orvix-Content Mid", "Orvix-Content Narrow"};

// Names are whole here, unlike those of the number rows, because one control carries a different
// prefix.
const ListRow kListRows[] = {
    {"Orvix-Stereo Mode", {"Orvix-Default", "Orvix-Front", "Orvix-Wide", "Orvix-Off"}, 0, Word(16)},
    {"Orvix-AMBI Room Index",
     {"Orvix-AMBI Room Entertainment", "Orvix-AMBI Room Game", "Orvix-AMBI Room Sports",
      "Orvix-AMBI Room Entertainment 2022", "Orvix-AMBI Room Entertainment 2022 CC"},
     0,
     Word(15)},
    {"Orvix-VAEQ MODE", kEqModes, 0, Word(18)},
    {"Orvix-VAEQ Content DR", kContentRanges, 1, Word(40)},
    {"Orvix-SUBLM Mode", {"Orvix-SUBLM Mono", "Orvix-SUBLM Stereo"}, 1, Word(43)},
    {"Orvix-SUBLM Speaker Size",
     {"Orvix-40Hz", "Orvix-60Hz", "Orvix-80Hz", "Orvix-100Hz", "Orvix-120Hz", "Orvix-150Hz", "Orvix-200Hz",
      "Orvix-250Hz", "Orvix-300Hz", "Orvix-400Hz", "Orvix-500Hz", "Orvix-600Hz", "Orvix-Speaker Custom Size"},
     2,
     Word(45)},
    {"Orvix-SUBLM HRM Shape",
     {"Orvix-ZERODB", "Orvix-FIVEDB", "Orvix-TENDB", "Orvix-FIFTEENDB", "Orvix-TWENTYDB"},
     0,
     Word(48)},
    {"Orvix-LC Preset", {"Orvix-Light", "Orvix-Medium", "Orvix-Aggresive"}, 0, Word(12)},
    {"Orvix-PEREQ MODE", kEqModes, 0, Word(66)},
    {"Orvix-PEREQ Content DR", kContentRanges, 1, Word(88)},
    {"Orvix-MR Filter Mode", {"Orvix-11thOrder", "Orvix-13thOrder"}, 1, Word(64)},
    {"Orvix-MBHL Mode", {"Orvix-HL Only Mode", "Orvix-Compressor Mode", "Orvix-Envelope Mode"}, 0, Word(101)},
    {"ZIV4-OperatingMode-LastSetMode",
     {"ZIV4-Music", "ZIV4-Movie", "ZIV4-Voice", "ZIV4-Game1", "ZIV4-Game2", "ZIV4-Game3", "ZIV4-Custom Audio",
      "ZIV4-Off", "ZIV4-Automatic"},
     0,
     kNoWord},
};

/// Files and texts, which have no range: the wrappers describe them as numbers from 0 to 1.
const char* const kTextRows[] = {"Orvix-Blob File",
                                 "Orvix-CTC Blob",
                                 "Orvix-GPEQ Blob 48k",
                                 "Orvix-GPEQ Blob 44k",
                                 "Orvix-HPEQ Blob 48k",
                                 "Orvix-HPEQ Blob 44k",
                                 "Orvix-Headphone Name",
                                 "Orvix-VAEQ Hearing Test",
                                 "Orvix-VAEQ Ref Hearing Test",
                                 "Orvix-PEREQ Hearing Test",
                                 "Orvix-PEREQ Ref Hearing Test",
                                 "Orvix-Export Blob File Enable",
                                 "Orvix-Apo Mode Speaker string"};

const QORTechControlDesc& Describe(Host& host, const std::string& name) {
    QORTechControlDesc* controls = nullptr;
    host.wrapper.GetControls(&controls);
    const int32_t position = host.wrapper.FindControl(name.c_str());
    EXPECT_GE(position, 0) << name;
    // The position found by name is an index into the list from GetControls, so both must keep the
    // same order. EXPECT_GE does not end the function, and an unknown name would otherwise read
    // before the start of the list; it gets the first control instead, after the failure is
    // recorded.
    return controls[std::max(position, 0)];
}

TEST(ControlCatalogue, Has115DistinctNamesAndTheseTestsCoverThem) {
    Host host;
    QORTechControlDesc* controls = nullptr;
    const uint32_t count = host.wrapper.GetControls(&controls);
    std::set<std::string> names;
    for (const QORTechControlDesc& control : std::span(controls, count)) {
        names.insert(control.name);
        // Value names and their count go together: null exactly when the count is 0, so that a
        // reader can loop over the count without a check.
        EXPECT_EQ(control.valueNames == nullptr, control.count == 0) << control.name;
    }
    // The set drops duplicates, so 115 here means 115 different names.
    EXPECT_EQ(names.size(), 115U);
    // Makes a control added to the catalogue fail here until it has a row in one of the three
    // tables. That the rows' names exist is checked by Describe, wherever a table is gone through.
    EXPECT_EQ(count, std::size(kTextRows) + std::size(kNumberRows) + std::size(kListRows));
    for (const char* name : kTextRows) {
        const QORTechControlDesc& control = Describe(host, name);
        EXPECT_EQ(std::tie(control.min, control.max, control.count), std::tuple(0, 1, 0U)) << name;
        EXPECT_TRUE(host.wrapper.SetControlEnum(name, "")) << name;
    }
}

void ExpectWord(Host& host, const NumberRow& row, size_t which) {
    // The index is 0 for the minimum, 1 for the default and 2 for the maximum. A row without words
    // of its own expects the value itself in the blob.
    const int32_t expected = row.words.value_or(row.values)[which];
    if (row.place.size != 0) {
        EXPECT_EQ(Read(host, row.place), expected) << "at " << row.values[which];
    }
}

TEST(ControlCatalogue, EveryNumberReachesItsWordAtItsMinimumDefaultAndMaximum) {
    // The same expected words serve both rates, so a row whose word depends on the sample rate has
    // to use kNoWord, or it fails at one of them.
    for (const uint32_t rate : {44100U, 48000U}) {
        Host host(rate);
        for (const NumberRow& row : kNumberRows) {
            SCOPED_TRACE(row.name);
            const QORTechControlDesc& control = Describe(host, Host::FullName(row.name));
            // Read before this row sets anything, so the middle value is the default. This works
            // on a shared host only because each row leaves its control at the default again.
            EXPECT_EQ((Words{control.min, host.Get(row.name), control.max}), row.values);
            if (row.needsSwitch != nullptr) {
                host.Set(row.needsSwitch, 1);
            }
            // The minimum is often the default too, so a refused write could pass unseen the first
            // time; coming back to it from the maximum shows that the word really moves both ways.
            // Master Volume goes through 8198, 8388607, 8198 and 8388607. Ending at the default is
            // what the check below and the later rows rely on.
            for (const size_t which : {0, 2, 0, 1}) {
                EXPECT_EQ(host.Set(row.name, row.values[which]).Get(row.name), row.values[which]);
                ExpectWord(host, row, which);
            }

            // One step outside the range is refused, not limited to the nearest end: AEQ Left
            // Delay must still read 0 after -1 and 51, where limiting would leave 50.
            host.Set(row.name, control.min - 1).Set(row.name, control.max + 1);
            EXPECT_EQ(host.Get(row.name), row.values[1]);
            ExpectWord(host, row, 1);
            // Back to 0, the default of these switches, so that the following rows start from the
            // same state.
            if (row.needsSwitch != nullptr) {
                host.Set(row.needsSwitch, 0);
            }
        }
    }
}

TEST(ControlCatalogue, EveryListValueReachesItsWordByName) {
    Host host;
    for (const ListRow& row : kListRows) {
        SCOPED_TRACE(row.name);
        const QORTechControlDesc& control = Describe(host, row.name);
        EXPECT_EQ(control.scaleType, QORControlScale::kEnum);
        EXPECT_EQ(control.value, row.initial);
        // Must stop the test on a mismatch, because the loop uses the row's positions to index the
        // control's value names.
        ASSERT_EQ(control.count, row.values.size());
        // Counts down, so that a list starting at 0 has moved away before 0 is set, and a refused
        // write would show. The counter has to be signed, or the condition would hold for ever.
        for (int32_t k = static_cast<int32_t>(row.values.size()) - 1; k >= 0; --k) {
            const char* current = nullptr;
            EXPECT_TRUE(host.wrapper.SetControlEnum(row.name, row.values[k].c_str())) << row.values[k];
            EXPECT_TRUE(host.wrapper.GetControlEnum(row.name, &current));
            // Compares addresses: the getter hands out the catalogue's own string. The next line
            // compares the text.
            EXPECT_EQ(current, control.valueNames[k]);
            EXPECT_EQ(current, row.values[k]);
            if (row.place.size != 0) {
                EXPECT_EQ(Read(host, row.place), k);
            }
        }
    }
}

TEST(ControlCatalogue, DescribesScalesByTheStep) {
    // The scale is the number of steps in one unit: an input gain of -60 at scale 10 is -6.0, and
    // a level of 30 at scale 100 is 0.3. The described value need not be what reading the control
    // gives: MBHL Low Ratio is described with 0, while its row above reads back 4.
    const struct {
        const char* name;
        QORControlScale type;
        float scale;
        int32_t value;
    } cases[] = {{"Orvix-SUBLM Bass Level", QORControlScale::kBy100, 100, 30},
                 {"Orvix-SUBLM Input Gain", QORControlScale::kCustom, 10, -60},
                 {"Orvix-MBHL Low Ratio", QORControlScale::kNone, 1, 0},
                 {"Orvix-VAEQ Volume", QORControlScale::kNone, 1, -120},
                 {"Orvix-Blob File", QORControlScale::kNone, 1, 0}};
    Host host;
    for (const auto& c : cases) {
        const QORTechControlDesc& control = Describe(host, c.name);
        EXPECT_EQ(std::tie(control.scaleType, control.scale, control.value), std::tie(c.type, c.scale, c.value))
            << c.name;
    }
}

TEST(ControlCatalogue, EveryStepReadsBackAsItWasSet) {
    Host host;
    // These three are kept in the blob as scaled fixed-point words, so rounding on the way must
    // not move a value to its neighbour. Master Volume alone goes through 603 values, from -602 to
    // 0.
    for (const char* name : {"SUBLM Dynamics", "MBHL Low Makeup Gain", "Master Volume"}) {
        const QORTechControlDesc& control = Describe(host, Host::FullName(name));
        for (int32_t value = control.min; value <= control.max; ++value) {
            // Stops at the first step that fails, instead of reporting hundreds that follow from
            // the same cause.
            ASSERT_EQ(host.Set(name, value).Get(name), value) << name;
        }
    }
}

}  // namespace
