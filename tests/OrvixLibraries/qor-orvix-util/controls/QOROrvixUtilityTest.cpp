#include "qor-orvix-util/controls/QOROrvixUtility.h"

#include <cmath>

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
    } cases[] = {{"Blob File", QORTechValue(0x41), kTechInvalid}, {"Headphone Name", QORTechValue(1.0F), kTechInvalid},
                 {"AEQ Enable", QORTechValue(""), kTechInvalid},  {"SUBLM Input Gain", QORTechValue(""), kTechInvalid},
                 {"HPF Freq", QORTechValue("100"), kTechInvalid}, {"HPF Freq", QORTechValue(100.0F), kTechOk},
                 {"AMBI Enable", QORTechValue(1.0F), kTechOk},    {"Room Index", QORTechValue(5), kTechOk},
                 {"Master Volume", QORTechValue(NAN), kTechOk},   {"SUBLM Dynamics", QORTechValue(NAN), kTechOk}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> before = Get(c.name);
        EXPECT_EQ(Set(c.name, c.value), c.result) << c.name;
        EXPECT_EQ(Get(c.name), before) << c.name;
    }
    EXPECT_EQ(Set("No such row", QORTechValue(0)), kTechBadIndex);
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

    std::vector<uint8_t> blob;
    utility.ExportTuningBlob(blob);
    EXPECT_EQ(Parameter(kOrvixParamGeqBandType), 0);
    EXPECT_EQ(Parameter(kOrvixParamGeq5Enable), 0);
}

TEST_F(OrvixUtility, DescribesTheEngine) {
    const auto text = [&](QORTechInfoId id) {
        QORTechValue value;
        return utility.GetTechInfo(id, &value) ? std::string(value.Text()) : "absent";
    };
    const auto number = [&](uint32_t id) {
        QORTechValue value;
        return utility.GetTechInfo(id, &value) ? value.Integer() : -1;
    };
    EXPECT_EQ(text(kTechInfoName), "QOR Orvix");
    EXPECT_EQ(text(kTechInfoShortName), "Orvix");
    EXPECT_EQ(text(kTechInfoVersionText), "2.0.19.0");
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
    EXPECT_EQ(check(1024, {32, 1, 1}, {32, 1, 1}), kTechOk);
    EXPECT_EQ(check(1025, {32, 1, 1}, {32, 1, 1}), kTechInvalid);
    EXPECT_EQ(check(1024, {32, 1, 1}, {32, 1, 0}), kTechInvalid);
    EXPECT_EQ(check(1024, {16, 0, 1}, {16, 0, 1}), kTechInvalid);

    uint32_t rate = 0;
    EXPECT_TRUE(utility.GetSampleRate(5, &rate));
    EXPECT_FALSE(utility.GetSampleRate(6, &rate) || utility.GetSampleRate(-1, &rate));
    EXPECT_EQ(rate, 192000U);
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
