#include "qor-orvix-util/controls/QOROrvixUtility.h"

#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "OrvixLibraries/qor-orvix-util/host_fixture.h"
#include "qor-orvix-util/controls/ControlConversion.h"
#include "qor-orvix-util/filter_design/records.h"

namespace {

using test::BytesOf;
using test::Host;

int32_t RowOf(std::string_view name) {
    const auto rows = OrvixControlCatalogue();
    return std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.name.Str() == name; }) -
           rows.begin();
}

/// A utility whose engine the test can ask.
class OrvixUtility : public testing::Test {
protected:
    OrvixUtility() { orvixCreate(&engine); }
    ~OrvixUtility() override { orvixDestroy(engine); }

    int32_t Set(std::string_view name, const QORTechValue& value) {
        bool changed = true;
        const int32_t result = utility.SetControl(RowOf(name), &value, &changed);
        EXPECT_FALSE(changed);
        return result;
    }
    std::vector<uint8_t> Get(std::string_view name) {
        QORTechValue value;
        EXPECT_EQ(utility.GetControl(RowOf(name), &value), kTechOk);
        return BytesOf(value);
    }
    int32_t Parameter(OrvixParamId id) {
        int32_t word = 0;
        EXPECT_EQ(orvixGetParam(engine, id, &word), kOrvixOk);
        return word;
    }

    OrvixInstance* engine = nullptr;
    QOROrvixUtility utility{&engine, nullptr};
};

TEST_F(OrvixUtility, AValueOfTheWrongKindOrOutOfRangeChangesNothing) {
    const struct {
        const char* name;
        QORTechValue value;
        int32_t result;
    } cases[] = {{"Blob File", QORTechValue(0x41), -999},       {"Headphone Name", QORTechValue(1.0F), -999},
                 {"AEQ Enable", QORTechValue(""), -999},        {"SUBLM Input Gain", QORTechValue(""), -999},
                 {"HPF Freq", QORTechValue("100"), -999},       {"HPF Freq", QORTechValue(100.0F), kTechOk},
                 {"AMBI Enable", QORTechValue(1.0F), kTechOk},  {"Room Index", QORTechValue(5), kTechOk},
                 {"Master Volume", QORTechValue(NAN), kTechOk}, {"SUBLM Dynamics", QORTechValue(NAN), kTechOk}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> before = Get(c.name);
        EXPECT_EQ(Set(c.name, c.value), c.result) << c.name;
        EXPECT_EQ(Get(c.name), before) << c.name;
    }
    EXPECT_EQ(Set("No such row", QORTechValue(0)), -1000);
}

TEST_F(OrvixUtility, ASwitchKeepsAFloatZeroAsTheInteger) {
    Set("AMBI Enable", QORTechValue(1));
    EXPECT_EQ(Set("AMBI Enable", QORTechValue(0.0F)), kTechOk);
    EXPECT_EQ(Get("AMBI Enable"), BytesOf(QORTechValue(0)));
    EXPECT_EQ(Parameter(kOrvixParamAmbiEnable), 0);
}

/// The short names of a list's values, as tools that read the utility show them.
std::vector<std::string> ShortValueNames(const IQORTechUtility& utility, int32_t row) {
    std::vector<std::string> names;
    QORTechValueName value;
    for (int32_t k = 0; utility.GetControlValueName(row, k, &value) == kTechOk; ++k) {
        names.push_back(value.name.Str());
    }
    return names;
}

TEST_F(OrvixUtility, KeepsTheShortNamesOfItsControlsAndValues) {
    // Most short names are the engine name without its prefix.
    std::map<std::string, std::string> differing = {
        {"Orvix-Apo Mode Speaker string", "Apo Mode Spk string"},
        {"Orvix-PreDownMixer Enable", "Pre DownMixer Enable"},
        {"Orvix-AMBI Room Index", "Room Index"},
        {"Orvix-VAEQ MODE", "VAEQ Mode"},
        {"Orvix-PEREQ MODE", "PEREQ Mode"},
        {"Orvix-MBHL Output Gain", "MBL Output Gain"},
        {"Orvix-MBHL Anticlip Enable", "MBHL AC Enable"},
        {"Orvix-MBHL Anticlip Level", "MBHL AC Level"},
        {"Orvix-MBHL Comp Low Decay", "MBHL Comp Low decay"},
        {"Orvix-MBHL Comp Mid Decay", "MBHL Comp Mid decay"},
        {"Orvix-MBHL Comp High Decay", "MBHL Comp High decay"},
        {"Orvix-MBHL Low Cross", "MBHL low cross"},
        {"Orvix-MBHL Mid Cross", "MBHL Mid cross"},
        {"Orvix-MBHL Low Thresh", "MBHL low cross Thresh"},
        {"Orvix-MBHL Mid Thresh", "MBHL Mid cross Thresh"},
        {"Orvix-MBHL High Thresh", "MBHL High cross Thresh"},
        {"Orvix-MBHL Low Makeup Gain", "MBHL low Makeup Gain"},
        {"ZIV4-OperatingMode-LastSetMode", "Content Mode"},
    };
    for (int band = 0; band < 10; ++band) {
        differing["Orvix-GEQ Band" + std::to_string(band) + " Gain"] = "Band" + std::to_string(band) + " Gain";
    }
    const std::map<std::string, std::vector<std::string>> lists = {
        {"Orvix-Stereo Mode", {"Default", "Front", "Wide", "Off"}},
        {"Orvix-AMBI Room Index",
         {"Room Entertainment", "Room Game", "Room Sports", "Room Entertainment 2022", "Room Entertainment 2022 CC"}},
        {"Orvix-VAEQ MODE", {"EQ Bypass", "VolumeAwareEQ", "HearingLossEQ", "HearingLossEQ"}},
        {"Orvix-PEREQ MODE", {"EQ Bypass", "VolumeAwareEQ", "HearingLossEQ", "HearingLossEQ"}},
        {"Orvix-VAEQ Content DR", {"Content Wide", "Content Mid", "Content Narrow"}},
        {"Orvix-PEREQ Content DR", {"Content Wide", "Content Mid", "Content Narrow"}},
        {"Orvix-SUBLM Mode", {"SUBLM Mono", "SUBLM Stereo"}},
        {"Orvix-SUBLM Speaker Size",
         {"Speaker 40Hz", "Speaker 60Hz", "Speaker 80Hz", "Speaker 100Hz", "Speaker 120Hz", "Speaker 150Hz",
          "Speaker 200Hz", "Speaker 250Hz", "Speaker 300Hz", "Speaker 400Hz", "Speaker 500Hz", "Speaker 600Hz",
          "Custom Size(reads 'custom' slider)"}},
        {"Orvix-SUBLM HRM Shape", {"ZERODB", "FIVEDB", "TENDB", "FIFTEENDB", "TWENTYDB"}},
        {"Orvix-LC Preset", {"Light", "Medium", "Aggresive"}},
        {"Orvix-MR Filter Mode", {"11th Order", "13th Order"}},
        {"Orvix-MBHL Mode", {"HL Only", "Compressor Limiter", "Improved Envelope"}},
        {"ZIV4-OperatingMode-LastSetMode",
         {"Music", "Movie", "Voice", "Game1", "Game2", "Game3", "Custom", "Off", "Automatic"}},
    };
    size_t listsSeen = 0;
    for (uint32_t row = 0; row < utility.GetControlCount(); ++row) {
        QORTechValue engineName;
        QORTechValue shortName;
        ASSERT_EQ(utility.GetControlInfo(row, 1, &engineName), kTechOk);
        ASSERT_EQ(utility.GetControlInfo(row, 0, &shortName), kTechOk);
        const std::string control = engineName.Text();
        const auto named = differing.find(control);
        const std::string expected = named != differing.end()        ? named->second
                                     : control.starts_with("Orvix-") ? control.substr(6)
                                                                     : "no prefix";
        EXPECT_EQ(shortName.Text(), expected) << control;
        if (const auto list = lists.find(control); list != lists.end()) {
            EXPECT_EQ(ShortValueNames(utility, static_cast<int32_t>(row)), list->second) << control;
            ++listsSeen;
        }
    }
    EXPECT_EQ(listsSeen, lists.size());
}

TEST_F(OrvixUtility, DescribesItsControlsByNumberedFields) {
    // Fields by their numbers, as the other library asks: 2 the kind of row, 6 the step. Whole-number steps are 1
    // but for three rows; the rows in tenths are the levels in dB, 4; the first 13 rows are texts, 8.
    const std::map<std::string, int32_t> largerSteps = {
        {"HPF Order", 2}, {"MBHL low cross", 20}, {"MBHL Mid cross", 200}};
    const std::set<std::string> switches = {"Bypass Enable",
                                            "GEQ Enable",
                                            "Treble Enable",
                                            "LC Enable",
                                            "AMBI Enable",
                                            "Pre DownMixer Enable",
                                            "Dc Cut Enable",
                                            "HPF Enable",
                                            "AMBI Device Enable",
                                            "VAEQ MV DOWNSTREAM FLAG",
                                            "SUBLM Enable",
                                            "DE Enable",
                                            "PEREQ MV DOWNSTREAM FLAG",
                                            "GEQ Band Type",
                                            "MBHL Enable",
                                            "MBHL AC Enable",
                                            "MBHL Distortion Preventable",
                                            "AEQ Enable"};
    size_t wholeSteps = 0;
    size_t switchesSeen = 0;
    for (uint32_t row = 0; row < utility.GetControlCount(); ++row) {
        QORTechValue name;
        QORTechValue step;
        QORTechValue type;
        ASSERT_EQ(utility.GetControlInfo(row, 0, &name), 0);
        ASSERT_EQ(utility.GetControlInfo(row, 6, &step), 0);
        ASSERT_EQ(utility.GetControlInfo(row, 2, &type), 0);
        const bool isSwitch = switches.contains(name.Text());
        switchesSeen += isSwitch ? 1 : 0;
        const int32_t expectedType = row < 13 ? 8 : isSwitch ? 1 : step.IsFloat() && step.Float() == 0.1F ? 4 : 0;
        EXPECT_EQ(type.Integer(), expectedType) << name.Text();
        if (step.IsInteger()) {
            const auto larger = largerSteps.find(name.Text());
            EXPECT_EQ(step.Integer(), larger != largerSteps.end() ? larger->second : 1) << name.Text();
            ++wholeSteps;
        }
    }
    EXPECT_EQ(wholeSteps, 59U);
    EXPECT_EQ(switchesSeen, switches.size());

    // 3 the index, 8 the number of values.
    const std::tuple<const char*, uint32_t, int32_t> fields[] = {
        {"Stereo Mode", 8, 4}, {"Content Mode", 8, 9}, {"Blob File", 8, 0}, {"Room Index", 3, 0}};
    for (const auto& [name, field, expected] : fields) {
        QORTechValue value;
        ASSERT_EQ(utility.GetControlInfo(RowOf(name), field, &value), 0) << name;
        EXPECT_EQ(value.Integer(), expected) << name << " field " << field;
    }
}

TEST_F(OrvixUtility, TheAmbiOutputGainIsAQ15NumberInA32BitWord) {
    // Single-precision 10^(dB / 20) times 2^15, rounded half away from zero and saturated to 16 bits, then widened:
    // the engine reads four bytes for this parameter.
    const std::pair<float, int32_t> cases[] = {{-60.2F, 32}, {-20.0F, 3277}, {-6.0F, 16423}, {0.0F, 32767}};
    const QORTechControlDef& row = OrvixControlCatalogue()[RowOf("AMBI Output Gain")];
    for (const auto& [db, word] : cases) {
        EXPECT_EQ(ConvertDecibels(db, row), EngineWord(word)) << db;
        Set("AMBI Output Gain", QORTechValue(db));
        EXPECT_EQ(Parameter(kOrvixParamAmbiOutputGain), word) << db;
    }
}

TEST_F(OrvixUtility, TheFiveBandEqIsSetButLeftOutOfTheExport) {
    Set("GEQ Band Type", QORTechValue(1));
    Set("GEQ Input Gain", QORTechValue(-60.2F));
    EXPECT_EQ(Parameter(kOrvixParamGeqBandType), 1);
    EXPECT_EQ(Parameter(kOrvixParamGeq5InputGain), 32);
    Set("GEQ Input Gain", QORTechValue(0.0F));
    EXPECT_EQ(Parameter(kOrvixParamGeq5InputGain), 32767);
    // Only an imported tuning switches it on; the export switches it off again.
    const uint32_t on = 1;
    ASSERT_EQ(orvixSetParam(engine, kOrvixParamGeq5Enable, &on), kOrvixOk);

    // With the graphic EQ and the treble off, the export switches the ten bands off and leaves their gains as they are.
    const int16_t imported = 728;
    ASSERT_EQ(orvixSetParam(engine, kOrvixParamGeqBand0 + 9, &imported), kOrvixOk);

    std::vector<uint8_t> blob;
    utility.ExportTuningBlob(blob);
    EXPECT_EQ(Parameter(kOrvixParamGeqBandType), 0);
    EXPECT_EQ(Parameter(kOrvixParamGeq5Enable), 0);
    EXPECT_EQ(Parameter(kOrvixParamGeqEnable), 0);
    int16_t band9 = 0;
    EXPECT_EQ(orvixGetParam(engine, kOrvixParamGeqBand0 + 9, &band9), kOrvixOk);
    EXPECT_EQ(band9, 728);
}

TEST_F(OrvixUtility, DescribesTheEngine) {
    // Made while an engine lives, so the engine's build text exists; it is no version number and no fixed text.
    const char* engineBuildText = nullptr;
    ASSERT_EQ(orvixGetParam(engine, kOrvixParamBuildInfo, &engineBuildText), kOrvixOk);
    const QOROrvixUtility later(&engine, "SFX");
    const auto text = [&](uint32_t id) {
        QORTechValue value;
        return later.GetTechInfo(id, &value) ? std::string(value.Text()) : "absent";
    };
    EXPECT_EQ(text(2), std::string(engineBuildText).substr(0, 255));
    EXPECT_GT(text(2).size(), std::string("2.0.19.0").size());
    const auto number = [&](uint32_t id) {
        QORTechValue value;
        return later.GetTechInfo(id, &value) ? value.Integer() : -1;
    };
    EXPECT_EQ(text(0), "QOR Orvix");
    EXPECT_EQ(text(1), "Orvix");
    EXPECT_EQ(text(3), "2.0.19.0");
    EXPECT_EQ((std::vector{number(4), number(5), number(6), number(7), number(8), number(9), number(10), number(11)}),
              (std::vector{8, 2, -1, 0, 1, 1024, 1, 76}));
}

TEST_F(OrvixUtility, ApplyAllControlsRestoresTheDefaults) {
    Set("VAEQ Volume", QORTechValue(-300));
    utility.ApplyAllControls();
    EXPECT_EQ(Parameter(kOrvixParamVaeqVolume), -120);
    EXPECT_EQ(Get("VAEQ Volume"), BytesOf(QORTechValue(-120)));
}

TEST_F(OrvixUtility, SupportsPlanarFloatBlocksOfUpTo1024Frames) {
    const auto check = [&](uint32_t frames, QORTechFormat in, QORTechFormat out) {
        const QORAudioBuffer input = {2, frames, in, nullptr};
        const QORAudioBuffer output = {2, frames, out, nullptr};
        return utility.IsFormatSupported(&input, &output, 0);
    };
    EXPECT_EQ(check(1024, {32, 1, 1}, {32, 1, 1}), 0);
    EXPECT_EQ(check(1025, {32, 1, 1}, {32, 1, 1}), -999);
    EXPECT_EQ(check(1024, {32, 1, 1}, {32, 1, 0}), -999);
    EXPECT_EQ(check(1024, {32, 1, 1}, {32, 0, 1}), -999);
    EXPECT_EQ(check(1024, {32, 1, 1}, {16, 1, 1}), -999);
    EXPECT_EQ(check(1024, {16, 0, 1}, {16, 0, 1}), -999);

    uint32_t rate = 0;
    EXPECT_TRUE(utility.GetSampleRate(5, &rate));
    EXPECT_FALSE(utility.GetSampleRate(6, &rate) || utility.GetSampleRate(-1, &rate));
    EXPECT_EQ(rate, 192000U);
    std::vector<uint32_t> rates;
    for (int32_t k = 0; utility.GetSampleRate(k, &rate); ++k) {
        rates.push_back(rate);
    }
    EXPECT_EQ(rates, (std::vector<uint32_t>{44100, 48000, 88200, 96000, 176400, 192000}));
}

// The wrapper writes the rate itself; any other owner of a utility gives it with SetSampleRate.
TEST_F(OrvixUtility, ARateGivenToTheUtilityChoosesTheDesignRate) {
    bool changed = false;
    ASSERT_EQ(utility.SetSampleRate(88200, &changed), 0);
    Set("HPF Order", QORTechValue(2));
    std::vector<uint8_t> bytes;
    utility.ExportTuningBlob(bytes);
    OrvixTuningBlob blob;
    std::memcpy(&blob, bytes.data(), sizeof(blob));
    EXPECT_EQ(BytesOf(blob.tuning.blocks.hpf), BytesOf(*DesignHighPassRecord(60, 2, 44100)));
}

TEST_F(OrvixUtility, WithoutAnEngineItStillStoresControls) {
    orvixDestroy(std::exchange(engine, nullptr));
    EXPECT_EQ(Set("Master Volume", QORTechValue(-6.0F)), kTechOk);
    EXPECT_EQ(Get("Master Volume"), BytesOf(QORTechValue(-6.0F)));
    std::vector<uint8_t> blob;
    utility.ExportTuningBlob(blob);
    EXPECT_EQ(blob, std::vector<uint8_t>(11552));
    EXPECT_FALSE(utility.ImportTuningBlob(blob));
}

TEST(SpecialControls, DesignsUseAllTheirControlsAtTheBaseRateOfTheStream) {
    for (const auto& rates : {std::pair(96000U, 48000U), std::pair(176400U, 44100U), std::pair(44100U, 44100U)}) {
        Host host(rates.first);
        host.Set("HPF Order", 6).Set("HPF Freq", 120).Set("HPF Order", 2);
        host.Set("MBHL Custom Mid Cross", 5000).Set("MBHL Custom Low Cross", 150);
        host.Set("SUBLM Bass Level", 50).Set("SUBLM HP Ratio", 25).Set("SUBLM Bass Max Level", 50);
        EXPECT_NE(host.Settings().sublm.speakerSize, 12U);
        host.Set("SUBLM Speaker Custom Size", 220).Set("SUBLM Extended Bass", 75);
        EXPECT_EQ(host.Settings().sublm.speakerSize, 12U);

        const OrvixStageBlocks blocks = host.Blocks();
        EXPECT_EQ(BytesOf(blocks.hpf), BytesOf(*DesignHighPassRecord(120, 2, rates.second)));
        EXPECT_EQ(BytesOf(blocks.crossovers), BytesOf(*DesignCrossoverRecord(150, 5000, rates.second)));
        EXPECT_EQ(BytesOf(blocks.sublm), BytesOf(*DesignSublumeRecord(220, 0.25F, 0.25F, 0.75F, rates.second)));
        EXPECT_EQ(BytesOf(host.Set("HPF Order", 0).Blocks().hpf), std::vector<uint8_t>(84));
    }
}

TEST(SpecialControls, ABoundAloneMapsTheDefaultLevel) {
    Host host;
    EXPECT_EQ(host.Set("DE Min Level", 50).Settings().deLevel, 32768 * 3 / 4);
    EXPECT_NEAR(host.Set("SUBLM Bass Min Level", 50).Settings().sublm.level, std::ldexp(0.65, 31), 256);
}

TEST(SpecialControls, ABassLevelOfZeroIsKeptAsTheLowestLevel) {
    // The kept 0.01 is what a bound maps later: 0.5 + 0.5 x 0.01.
    Host host;
    EXPECT_EQ(host.Set("SUBLM Bass Level", 0).Settings().sublm.level, 21474836);
    EXPECT_NEAR(host.Set("SUBLM Bass Min Level", 50).Settings().sublm.level, std::ldexp(0.505, 31), 256);
}

TEST(SpecialControls, ABassLevelLoweredThroughItsBoundsStopsAtTheEnginesMinimum) {
    Host host;
    host.Set("SUBLM Bass Level", 5).Set("SUBLM Bass Max Level", 10);
    EXPECT_EQ(host.Settings().sublm.level, 21474836);
    // The filters follow only when the level itself is set.
    EXPECT_NEAR(host.Blocks().sublm.level, std::ldexp(0.005, 31), 2);
    EXPECT_EQ(host.Set("SUBLM Bass Level", 5).Blocks().sublm.level, 21474836);
}

TEST(TextControls, EachHearingTestGoesToItsOwnPlaceFilledUpWithZeros) {
    using Values = std::array<int32_t, kOrvixHearingTestPoints>;
    Host host;
    host.SetText("VAEQ Hearing Test", "-1;-2;-3").SetText("VAEQ Ref Hearing Test", "4;");
    host.SetText("PEREQ Hearing Test", "-5;-5;-5;-5;-5;-5;-900;").SetText("PEREQ Ref Hearing Test", "6;900000;");
    host.SetText("PEREQ Hearing Test", "");

    const OrvixChainSettings settings = host.Settings();
    EXPECT_EQ(std::to_array(settings.vaeq.hearingTest), (Values{-1, -2}));
    EXPECT_EQ(std::to_array(settings.vaeq.refHearingTest), (Values{4}));
    EXPECT_EQ(std::to_array(settings.pereq.hearingTest), (Values{-5, -5, -5, -5, -5, -5, -900}));
    EXPECT_EQ(std::to_array(settings.pereq.refHearingTest), (Values{6, 900000}));
}

}  // namespace
