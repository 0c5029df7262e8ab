/*
 * Builds the table of the engine's controls: their names, range, step, default, engine parameter
 * and number format. One small function for each kind of row fixes what its rows have in common,
 * and all of them end in Row, which fills the definition. The lists of named values are built
 * before the rows that refer to them. Both are made on the first call and kept, so later calls
 * return the same table.
 */
#include "qor-orvix-util/controls/ControlCatalogue.h"

#include <cstring>
#include <vector>

#include "engine/orvix_params.h"

namespace {

using ValueList = std::vector<QORTechValueName>;

/// The engine name and the short name of a control or a value. Configuration files hold them: even the misspelt stay.
struct Names {
    /// Most short names are the engine name without its prefix.
    Names(const char* engine) : Names(engine, std::strchr(engine, '-') + 1) {}
    // The one-argument form passes the text after the first hyphen: "Orvix-HPF Freq" gives "HPF
    // Freq". It therefore needs a name with a hyphen. Neither constructor is explicit, which lets
    // a row give a plain literal or a braced pair where Names is expected.
    Names(const char* engine, const char* brief) : engineName(engine), shortName(brief) {}

    // Neither text is copied here, so both must outlive this object, as string literals do. In the
    // one-argument form the short name points into the engine name.
    const char* engineName;
    const char* shortName;
};

// Numbers the values by their position, so the order in each list below carries meaning: a value
// inserted in the middle renumbers all that follow, and the initial values in the rows must then
// be checked.
ValueList Values(std::initializer_list<Names> values) {
    ValueList list;
    for (const Names& names : values) {
        // The list's size is read before the entry is added, so the first value gets 0. The short
        // name goes first here, the reverse of the order in Names.
        list.push_back({names.shortName, names.engineName, static_cast<uint32_t>(list.size())});
    }
    return list;
}

// Row takes these lists as spans, which own nothing. The vectors must therefore neither grow nor
// go away while the catalogue is in use; const members and a static instance see to that.
struct ValueLists {
    // "Off" is 3 here, not 0; the control starts at 0, "Default".
    const ValueList stereoModes = Values({"Orvix-Default", "Orvix-Front", "Orvix-Wide", "Orvix-Off"});
    // Both names are spelt out because the cut at the hyphen would leave "AMBI Room Game" where
    // the short name is "Room Game".
    const ValueList rooms = Values({
        {"Orvix-AMBI Room Entertainment", "Room Entertainment"},
        {"Orvix-AMBI Room Game", "Room Game"},
        {"Orvix-AMBI Room Sports", "Room Sports"},
        {"Orvix-AMBI Room Entertainment 2022", "Room Entertainment 2022"},
        {"Orvix-AMBI Room Entertainment 2022 CC", "Room Entertainment 2022 CC"},
    });
    // Shared by the volume-aware and the personal EQ, which both start at 0, the bypass. Values 2
    // and 3 have the same short name, so only the engine name or the number tells them apart.
    const ValueList eqModes = Values({
        "Orvix-EQ Bypass",
        "Orvix-VolumeAwareEQ",
        "Orvix-HearingLossEQ",
        {"Orvix-PersonalEQ", "HearingLossEQ"},
    });
    // Shared by the same two equalizers, which both start at 1, "Content Mid".
    const ValueList contentRanges = Values({"Orvix-Content Wide", "Orvix-Content Mid", "Orvix-Content Narrow"});
    const ValueList sublmModes = Values({"Orvix-SUBLM Mono", "Orvix-SUBLM Stereo"});
    // The sizes are unevenly spaced, so a number has to be looked up and not calculated: 2 is 80
    // Hz, 5 is 150 Hz and 11 is 600 Hz. Value 12 selects the custom size. The control starts at 2,
    // the same 80 Hz at which the custom size control starts.
    const ValueList speakerSizes = Values({
        {"Orvix-40Hz", "Speaker 40Hz"},
        {"Orvix-60Hz", "Speaker 60Hz"},
        {"Orvix-80Hz", "Speaker 80Hz"},
        {"Orvix-100Hz", "Speaker 100Hz"},
        {"Orvix-120Hz", "Speaker 120Hz"},
        {"Orvix-150Hz", "Speaker 150Hz"},
        {"Orvix-200Hz", "Speaker 200Hz"},
        {"Orvix-250Hz", "Speaker 250Hz"},
        {"Orvix-300Hz", "Speaker 300Hz"},
        {"Orvix-400Hz", "Speaker 400Hz"},
        {"Orvix-500Hz", "Speaker 500Hz"},
        {"Orvix-600Hz", "Speaker 600Hz"},
        {"Orvix-Speaker Custom Size", "Custom Size(reads 'custom' slider)"},
    });
    // The number is the position and not the level: "TENDB" is 2.
    const ValueList harmonicShapes =
        Values({"Orvix-ZERODB", "Orvix-FIVEDB", "Orvix-TENDB", "Orvix-FIFTEENDB", "Orvix-TWENTYDB"});
    const ValueList lcPresets = Values({"Orvix-Light", "Orvix-Medium", "Orvix-Aggresive"});
    // The control starts at 1, the 13th order.
    const ValueList mrFilterModes = Values({
        {"Orvix-11thOrder", "11th Order"},
        {"Orvix-13thOrder", "13th Order"},
    });
    const ValueList mbhlModes = Values({
        {"Orvix-HL Only Mode", "HL Only"},
        {"Orvix-Compressor Mode", "Compressor Limiter"},
        {"Orvix-Envelope Mode", "Improved Envelope"},
    });
    // Used by the last row alone. The prefix differs from that of the other lists, but the cut at
    // the hyphen works the same way: "ZIV4-Game1" gives "Game1". "Off" is 7 and "Automatic" 8.
    const ValueList contentModes = Values({
        "ZIV4-Music",
        "ZIV4-Movie",
        "ZIV4-Voice",
        "ZIV4-Game1",
        "ZIV4-Game2",
        "ZIV4-Game3",
        {"ZIV4-Custom Audio", "Custom"},
        "ZIV4-Off",
        "ZIV4-Automatic",
    });
};

// Signed like the literal step in Switch, because Row accepts only one type for minimum, maximum
// and step.
constexpr int32_t kOff = 0;
constexpr int32_t kOn = 1;
// Stands in the place of a parameter id in rows that name no engine parameter of their own.
constexpr OrvixParamId kSpecial = kSpecialControlId;

// Named after their fraction bits and the width of their word.
constexpr QORTechConversion kQ15In16 = {QORTechConversion::kFixed16, 1};
// The second member counts the bits above the fraction, sign included: 16 - 12 = 4. A signed word
// then reaches just under 8, which holds the largest band gain, since 15 dB is a linear 5.62. With
// 15 fraction bits the limit would be 1.
constexpr QORTechConversion kQ12In16 = {QORTechConversion::kFixed16, 4};
constexpr QORTechConversion kQ31In32 = {QORTechConversion::kFixed32, 1};
// Six bits above the fraction reach just under 32, enough for compressor ratios of up to 20.
constexpr QORTechConversion kQ26In32 = {QORTechConversion::kFixed32, 6};
constexpr QORTechConversion kQ23In32 = {QORTechConversion::kFixed32, 9};
// Used for the MBHL boost, whose upper end of 18.1 dB is a linear gain of about 8.04.
constexpr QORTechConversion kQ20In32 = {QORTechConversion::kFixed32, 12};
// Only special rows use this. Among them are crossovers of up to 10000, more than any of the fixed
// formats above can hold.
constexpr QORTechConversion kAsFloat = {QORTechConversion::kFloat, 0};

// Minimum, maximum and step share one deduced type, so a mix such as 0.0F, 1.0F and 1 does not
// compile. The initial value has a type of its own, which lets a text row combine text limits with
// a number. Rows that need no conversion or value names leave out the last two arguments.
template <typename Limit, typename Value>
QORTechControlDef Row(QORTechControlType type, Names names, Limit min, Limit max, Limit step, Value initial,
                      OrvixParamId id, QORTechConversion conversion = {}, std::span<const QORTechValueName> list = {}) {
    // Designated initialisers must follow the order in which the struct declares its members, so a
    // member that is moved there has to move here too.
    return {.name = names.shortName,
            .engineName = names.engineName,
            .min = QORTechValue(min),
            .max = QORTechValue(max),
            .step = QORTechValue(step),
            .defaultValue = QORTechValue(initial),
            .type = type,
            .valueNames = list,
            .engineId = id,
            .conversion = conversion};
}

// The kinds of row.

QORTechControlDef Text(Names names, OrvixParamId id = 0) {
    // Most texts keep the id 0; the four hearing tests name an engine parameter.
    return Row(kControlText, names, "", "", "", 0, id);
}

// An integer limited to 0 and 1. "GEQ Band Type" is such a row too, although its name does not
// suggest a switch.
QORTechControlDef Switch(Names names, int32_t initial, OrvixParamId id) {
    return Row(kControlSwitch, names, kOff, kOn, 1, initial, id);
}

// A number control whose values also have names. The initial value is a position in the list: 2 in
// the speaker size row means "Speaker 80Hz".
QORTechControlDef List(Names names, const ValueList& list, int32_t initial, OrvixParamId id) {
    // The cast gives the size the same type as the other two limits, as Row demands.
    return Row(kControlNumber, names, 0, static_cast<int32_t>(list.size()), 1, initial, id, {}, list);
}

// For whole numbers, which carry no conversion. The step decides which values exist: the HPF order
// runs from 0 to 6 in steps of 2, so it can be 0, 2, 4 or 6.
QORTechControlDef Integer(Names names, int32_t min, int32_t max, int32_t step, int32_t initial, OrvixParamId id) {
    return Row(kControlNumber, names, min, max, step, initial, id);
}

// The conversion has no default here, so each row must choose one whose range covers its maximum.
// A ratio of 20 needs kQ26In32; a format with a single bit above the fraction ends at 1.
QORTechControlDef Real(Names names, float min, float max, float step, float initial, OrvixParamId id,
                       QORTechConversion conversion) {
    return Row(kControlNumber, names, min, max, step, initial, id, conversion);
}

/// From 0 to 1 in hundredths.
QORTechControlDef Fraction(Names names, float initial, OrvixParamId id, QORTechConversion conversion) {
    // Both ends count, which makes 101 settings.
    return Real(names, 0.0F, 1.0F, 0.01F, initial, id, conversion);
}

/// In tenths of a dB; the engine gets the linear gain.
QORTechControlDef Decibels(Names names, float min, float max, float initial, OrvixParamId id,
                           QORTechConversion conversion) {
    // Limits and initial value are stored in dB, and the type of the row is what marks them as
    // such. As an example, the SUBLM input gain of -6 dB is a linear 0.501, or about 16423 with 15
    // fraction bits. The lowest setting of many gains, -60.2 dB, is about 0.00098 or 32 steps of
    // that format, so it is very quiet but not zero.
    return Row(kControlDecibels, names, min, max, 0.1F, initial, id, conversion);
}

}  // namespace

// The first call builds everything and later calls only return the span. If several threads make
// the first call together, the language lets one of them build while the others wait.
std::span<const QORTechControlDef> OrvixControlCatalogue() {
    // Must stand before the rows, whose initialisers read the sizes of these lists and take spans
    // into them. Statics are destroyed in reverse order, so the lists also outlive the rows.
    static const ValueLists lists;
    // The compiler counts the rows, and the check at the end compares the result. The personal EQ
    // group repeats the ten volume-aware rows with the same ranges and initial values under its
    // own parameters, so a change to one group usually calls for a look at the other.
    static const QORTechControlDef rows[] = {
        // Files and texts.
        Text("Orvix-Blob File"),
        Text("Orvix-CTC Blob"),
        Text("Orvix-GPEQ Blob 48k"),
        Text("Orvix-GPEQ Blob 44k"),
        Text("Orvix-HPEQ Blob 48k"),
        Text("Orvix-HPEQ Blob 44k"),
        Text("Orvix-Headphone Name"),
        Text("Orvix-VAEQ Hearing Test", kOrvixParamVaeqHearingTest),
        Text("Orvix-VAEQ Ref Hearing Test", kOrvixParamVaeqRefHearingTest),
        Text("Orvix-PEREQ Hearing Test", kOrvixParamPereqHearingTest),
        Text("Orvix-PEREQ Ref Hearing Test", kOrvixParamPereqRefHearingTest),
        Text("Orvix-Export Blob File Enable"),
        Text({"Orvix-Apo Mode Speaker string", "Apo Mode Spk string"}),

        // Controls that feed a filter design, a derived level or the export.
        Switch("Orvix-Bypass Enable", kOff, kSpecial),
        Integer("Orvix-HPF Freq", 20, 600, 1, 60, kSpecial),
        Integer("Orvix-HPF Order", 0, 6, 2, 0, kSpecial),
        Integer("Orvix-SUBLM Speaker Custom Size", 40, 600, 1, 80, kSpecial),
        Fraction("Orvix-SUBLM Extended Bass", 0.8F, kSpecial, kAsFloat),
        Fraction("Orvix-SUBLM HP Ratio", 0.5F, kSpecial, kAsFloat),
        Fraction("Orvix-SUBLM Bass Level", 0.3F, kSpecial, kQ31In32),
        Fraction("Orvix-SUBLM Bass Min Level", 0.0F, kSpecial, kQ31In32),
        Fraction("Orvix-SUBLM Bass Max Level", 1.0F, kSpecial, kQ31In32),
        Integer("Orvix-Output Device", 0, 1, 1, 0, kSpecial),
        Real("Orvix-MBHL Custom Low Cross", 40.0F, 1200.0F, 1.0F, 300.0F, kSpecial, kAsFloat),
        Real("Orvix-MBHL Custom Mid Cross", 800.0F, 10000.0F, 1.0F, 2000.0F, kSpecial, kAsFloat),
        Switch("Orvix-GEQ Enable", kOff, kSpecial),
        Switch("Orvix-Treble Enable", kOff, kSpecial),
        Fraction("Orvix-Treble Level", 0.0F, kSpecial, kQ31In32),
        Decibels({"Orvix-GEQ Band0 Gain", "Band0 Gain"}, -15.0F, 15.0F, 0.0F, kSpecial, kQ12In16),
        Decibels({"Orvix-GEQ Band1 Gain", "Band1 Gain"}, -15.0F, 15.0F, 0.0F, kSpecial, kQ12In16),
        Decibels({"Orvix-GEQ Band2 Gain", "Band2 Gain"}, -15.0F, 15.0F, 0.0F, kSpecial, kQ12In16),
        Decibels({"Orvix-GEQ Band3 Gain", "Band3 Gain"}, -15.0F, 15.0F, 0.0F, kSpecial, kQ12In16),
        Decibels({"Orvix-GEQ Band4 Gain", "Band4 Gain"}, -15.0F, 15.0F, 0.0F, kSpecial, kQ12In16),
        Decibels({"Orvix-GEQ Band5 Gain", "Band5 Gain"}, -15.0F, 15.0F, 0.0F, kSpecial, kQ12In16),
        Decibels({"Orvix-GEQ Band6 Gain", "Band6 Gain"}, -15.0F, 15.0F, 0.0F, kSpecial, kQ12In16),
        Decibels({"Orvix-GEQ Band7 Gain", "Band7 Gain"}, -15.0F, 15.0F, 0.0F, kSpecial, kQ12In16),
        Decibels({"Orvix-GEQ Band8 Gain", "Band8 Gain"}, -15.0F, 15.0F, 0.0F, kSpecial, kQ12In16),
        Decibels({"Orvix-GEQ Band9 Gain", "Band9 Gain"}, -15.0F, 15.0F, 0.0F, kSpecial, kQ12In16),
        Fraction("Orvix-DE Level", 0.5F, kSpecial, kQ15In16),
        Fraction("Orvix-DE Min Level", 0.0F, kSpecial, kQ15In16),
        Fraction("Orvix-DE Max Level", 1.0F, kSpecial, kQ15In16),
        Switch("Orvix-LC Enable", kOff, kSpecial),

        // Spatial rendering and the chain.
        Switch("Orvix-AMBI Enable", kOff, kOrvixParamAmbiEnable),
        List("Orvix-Stereo Mode", lists.stereoModes, 0, kOrvixParamAmbiStereoMode),
        Switch({"Orvix-PreDownMixer Enable", "Pre DownMixer Enable"}, kOn, kOrvixParamPreDownmixEnable),
        Switch("Orvix-Dc Cut Enable", kOn, kOrvixParamDcCutEnable),
        Switch("Orvix-HPF Enable", kOff, kOrvixParamHpfEnable),
        Integer("Orvix-Bypass Gain", -18000, 18000, 1, 0, kOrvixParamBypassGain),
        Decibels("Orvix-Master Volume", -60.2F, 0.0F, 0.0F, kOrvixParamMasterVolume, kQ23In32),
        Integer("Orvix-AEQ Left Delay", 0, 50, 1, 0, kOrvixParamAeqLeftDelay),
        Integer("Orvix-AEQ Right Delay", 0, 50, 1, 0, kOrvixParamAeqRightDelay),
        Switch("Orvix-AMBI Device Enable", kOff, kOrvixParamAmbiDeviceEnable),
        Decibels("Orvix-AMBI Output Gain", -60.2F, 0.0F, 0.0F, kOrvixParamAmbiOutputGain, kQ15In16),
        List({"Orvix-AMBI Room Index", "Room Index"}, lists.rooms, 0, kOrvixParamAmbiRoomIndex),

        // Volume-aware EQ.
        List({"Orvix-VAEQ MODE", "VAEQ Mode"}, lists.eqModes, 0, kOrvixParamVaeqMode),
        Integer("Orvix-VAEQ Volume", -600, 0, 1, -120, kOrvixParamVaeqVolume),
        Switch("Orvix-VAEQ MV DOWNSTREAM FLAG", kOn, kOrvixParamVaeqVolumeDownstream),
        Integer("Orvix-VAEQ Target SPL", 40, 100, 1, 85, kOrvixParamVaeqTargetSpl),
        Integer("Orvix-VAEQ System SPL", 40, 100, 1, 75, kOrvixParamVaeqSystemSpl),
        List("Orvix-VAEQ Content DR", lists.contentRanges, 1, kOrvixParamVaeqContentDr),
        Integer("Orvix-VAEQ Max LF Gain", 0, 18, 1, 10, kOrvixParamVaeqMaxLfGain),
        Integer("Orvix-VAEQ Calibration", -91, -31, 1, -66, kOrvixParamVaeqCalibration),
        Integer("Orvix-VAEQ HF Compensation", 0, 10, 1, 5, kOrvixParamVaeqHfCompensation),
        Integer("Orvix-VAEQ LF Compensation", 0, 10, 1, 5, kOrvixParamVaeqLfCompensation),

        // Bass enhancement.
        Switch("Orvix-SUBLM Enable", kOn, kOrvixParamSublmEnable),
        Decibels("Orvix-SUBLM Input Gain", -60.2F, 0.0F, -6.0F, kOrvixParamSublmInputGain, kQ15In16),
        List("Orvix-SUBLM Mode", lists.sublmModes, 1, kOrvixParamSublmMode),
        List("Orvix-SUBLM Speaker Size", lists.speakerSizes, 2, kOrvixParamSublmSpeakerSize),
        Fraction("Orvix-SUBLM Dynamics", 0.3F, kOrvixParamSublmDynamics, kQ31In32),
        Fraction("Orvix-SUBLM HRM Level", 1.0F, kOrvixParamSublmHrmLevel, kQ31In32),
        List("Orvix-SUBLM HRM Shape", lists.harmonicShapes, 0, kOrvixParamSublmHrmShape),

        // Dialogue enhancement and loudness control.
        Switch("Orvix-DE Enable", kOff, kOrvixParamDeEnable),
        Integer("Orvix-LC Loudness", -40, 0, 1, -16, kOrvixParamLcLoudness),
        List("Orvix-LC Preset", lists.lcPresets, 0, kOrvixParamLcPreset),

        // Personal EQ.
        List({"Orvix-PEREQ MODE", "PEREQ Mode"}, lists.eqModes, 0, kOrvixParamPereqMode),
        Integer("Orvix-PEREQ Volume", -600, 0, 1, -120, kOrvixParamPereqVolume),
        Switch("Orvix-PEREQ MV DOWNSTREAM FLAG", kOn, kOrvixParamPereqVolumeDownstream),
        Integer("Orvix-PEREQ Target SPL", 40, 100, 1, 85, kOrvixParamPereqTargetSpl),
        Integer("Orvix-PEREQ System SPL", 40, 100, 1, 75, kOrvixParamPereqSystemSpl),
        List("Orvix-PEREQ Content DR", lists.contentRanges, 1, kOrvixParamPereqContentDr),
        Integer("Orvix-PEREQ Max LF Gain", 0, 18, 1, 10, kOrvixParamPereqMaxLfGain),
        Integer("Orvix-PEREQ Calibration", -91, -31, 1, -66, kOrvixParamPereqCalibration),
        Integer("Orvix-PEREQ HF Compensation", 0, 10, 1, 5, kOrvixParamPereqHfCompensation),
        Integer("Orvix-PEREQ LF Compensation", 0, 10, 1, 5, kOrvixParamPereqLfCompensation),

        // Graphic EQ and band splitter.
        Switch("Orvix-GEQ Band Type", kOff, kOrvixParamGeqBandType),
        Decibels("Orvix-GEQ Input Gain", -60.2F, 0.0F, 0.0F, kOrvixParamGeq5InputGain, kQ15In16),
        List("Orvix-MR Filter Mode", lists.mrFilterModes, 1, kOrvixParamMrFilterMode),
        Decibels("Orvix-MR Gain", -60.2F, 0.0F, 0.0F, kOrvixParamMrGain, kQ15In16),

        // Multi-band compressor-limiter.
        Switch("Orvix-MBHL Enable", kOn, kOrvixParamMbhlEnable),
        Decibels({"Orvix-MBHL Output Gain", "MBL Output Gain"}, -60.2F, 0.0F, 0.0F, kOrvixParamMbhlOutputGain,
                 kQ15In16),
        Switch({"Orvix-MBHL Anticlip Enable", "MBHL AC Enable"}, kOff, kOrvixParamMbhlAnticlipEnable),
        Fraction({"Orvix-MBHL Anticlip Level", "MBHL AC Level"}, 0.2F, kOrvixParamMbhlAnticlipLevel, kQ15In16),
        Integer("Orvix-MBHL Comp Attack", 0, 100, 1, 5, kOrvixParamMbhlAttack),
        Integer({"Orvix-MBHL Comp Low Decay", "MBHL Comp Low decay"}, 100, 2000, 1, 1000, kOrvixParamMbhlLowDecay),
        Integer({"Orvix-MBHL Comp Mid Decay", "MBHL Comp Mid decay"}, 100, 2000, 1, 500, kOrvixParamMbhlMidDecay),
        Integer({"Orvix-MBHL Comp High Decay", "MBHL Comp High decay"}, 100, 2000, 1, 200, kOrvixParamMbhlHighDecay),
        Real("Orvix-MBHL Low Ratio", 1.0F, 20.0F, 1.0F, 4.0F, kOrvixParamMbhlLowRatio, kQ26In32),
        Real("Orvix-MBHL Mid Ratio", 1.0F, 20.0F, 1.0F, 4.0F, kOrvixParamMbhlMidRatio, kQ26In32),
        Real("Orvix-MBHL High Ratio", 1.0F, 20.0F, 1.0F, 4.0F, kOrvixParamMbhlHighRatio, kQ26In32),
        List("Orvix-MBHL Mode", lists.mbhlModes, 0, kOrvixParamMbhlMode),
        Decibels("Orvix-MBHL Boost", -48.2F, 18.1F, 0.0F, kOrvixParamMbhlBoost, kQ20In32),
        Integer({"Orvix-MBHL Low Cross", "MBHL low cross"}, 40, 1200, 20, 300, kOrvixParamMbhlLowCross),
        Integer({"Orvix-MBHL Mid Cross", "MBHL Mid cross"}, 800, 10000, 200, 2000, kOrvixParamMbhlMidCross),
        Decibels({"Orvix-MBHL Low Thresh", "MBHL low cross Thresh"}, -54.0F, 0.0F, -18.0F, kOrvixParamMbhlLowThreshold,
                 kQ31In32),
        Decibels({"Orvix-MBHL Mid Thresh", "MBHL Mid cross Thresh"}, -54.0F, 0.0F, -18.0F, kOrvixParamMbhlMidThreshold,
                 kQ31In32),
        Decibels({"Orvix-MBHL High Thresh", "MBHL High cross Thresh"}, -54.0F, 0.0F, -18.0F,
                 kOrvixParamMbhlHighThreshold, kQ31In32),
        Decibels({"Orvix-MBHL Low Makeup Gain", "MBHL low Makeup Gain"}, -48.0F, 48.2F, 0.0F, kOrvixParamMbhlLowMakeup,
                 kQ23In32),
        Decibels("Orvix-MBHL Mid Makeup Gain", -48.0F, 48.2F, 0.0F, kOrvixParamMbhlMidMakeup, kQ23In32),
        Decibels("Orvix-MBHL High Makeup Gain", -48.0F, 48.2F, 0.0F, kOrvixParamMbhlHighMakeup, kQ23In32),
        Switch("Orvix-MBHL Distortion Preventable", kOff, kOrvixParamMbhlDistortionPrevention),

        // Active EQ.
        Switch("Orvix-AEQ Enable", kOn, kOrvixParamAeqEnable),
        Decibels("Orvix-AEQ Input Gain", -60.2F, 0.0F, 0.0F, kOrvixParamAeqInputGain, kQ15In16),
        Decibels("Orvix-AEQ Output Gain", -60.2F, 0.0F, 0.0F, kOrvixParamAeqOutputGain, kQ15In16),
        Decibels("Orvix-AEQ Bypass Gain", -60.2F, 0.0F, 0.0F, kOrvixParamAeqBypassGain, kQ15In16),

        // The user's choice of content mode, which is only remembered.
        List({"ZIV4-OperatingMode-LastSetMode", "Content Mode"}, lists.contentModes, 0, kSpecial),
    };
    // Stops the build when a row is added or dropped without a change to this number, so a line
    // lost in an edit is noticed.
    static_assert(std::size(rows) == 115);
    // Becomes a span over the static array: nothing is copied, and the result stays valid after
    // the return.
    return rows;
}
