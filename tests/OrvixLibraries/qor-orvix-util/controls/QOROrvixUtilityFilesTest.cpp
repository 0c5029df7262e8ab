#include <fstream>
#include <functional>

#include "OrvixLibraries/qor-orvix-util/host_fixture.h"
#include "common/values/TextConversions.h"
#include "common/win/ModuleFolders.h"
#include "qor-orvix-util/controls/QOROrvixUtility.h"
#include "qor-orvix-util/filter_design/records.h"
#include "qor-orvix-util/tuning/TuningFiles.h"
#include "support/IsolatedRegistry.h"
#include "support/TemporaryFolder.h"

namespace {

using test::Bytes;
using test::BytesOf;
using test::Host;
using test::RawValue;

/// A tuning whose headphone filters and parametric EQ both carry `mark`.
OrvixTuningBlob HeadphoneTuning(int16_t mark) {
    OrvixTuningBlob blob{};
    blob.tuning.blocks.aeqAltFir = {.tapCount = 1, .shift = 15, .taps = {mark, mark}};
    blob.tuning.blocks.aeq.left.firTaps[0] = mark;
    return blob;
}

std::string_view AsText(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

class FileControls : public testing::Test {
protected:
    /// Writes a file below the library's folder and answers the name by which a control finds it.
    std::string Write(const char* name, const Bytes& bytes) {
        return (folder.Write(name, AsText(bytes)).parent_path().filename() / name).string();
    }
    void StoreInRegistry(const wchar_t* name, const RawValue& value) {
        registry.Set(L"SOFTWARE\\QOR\\APO", name, value);
    }

    /// The mark of the headphone tuning that is in use; 0 for none.
    static int16_t HeadphoneMark(Host& host) {
        const OrvixTuning tuning = host.Blob().tuning;
        const int16_t mark = tuning.blocks.aeqAltFir.taps[0];
        EXPECT_EQ(tuning.settings.outputDevice, mark != 0 ? 1U : 0U);
        EXPECT_EQ(tuning.blocks.aeq.left.firTaps[0], mark);
        return mark;
    }

    test::TemporaryFolder folder{GetModuleFolder(kModuleController)};
    test::IsolatedRegistry registry;
};

TEST_F(FileControls, ABlobFileIsReadAsFarAsATuningGoesAndFilledUpWithZeros) {
    const Bytes tuning =
        Host().Set("Master Volume", -60).Set("HPF Order", 4).Set("MBHL Custom Low Cross", 150).Export();
    Host host;
    const Bytes untouched = host.Export();
    for (const std::string& name : {std::string("missing.bin"), std::string()}) {
        EXPECT_EQ(host.SetText("Blob File", name).Export(), untouched) << name;
    }

    // Cut where the crossovers begin: what the file holds is taken, what it lacks is zero.
    const size_t cut = offsetof(OrvixTuningBlob, tuning.blocks.crossovers);
    const Bytes applied =
        host.SetText("Blob File", Write("short.bin", Bytes(tuning.begin(), tuning.begin() + cut))).Export();
    EXPECT_EQ(Bytes(applied.begin(), applied.begin() + cut), Bytes(tuning.begin(), tuning.begin() + cut));
    EXPECT_EQ(Bytes(applied.begin() + cut, applied.end()), Bytes(tuning.size() - cut));

    Bytes longer = tuning;
    longer.resize(tuning.size() + 100, 0xEE);
    EXPECT_EQ(host.SetText("Blob File", Write("long.bin", longer)).Export(), tuning);
}

// An export made while the engine held changes back carries a hold word of 1. Whichever road brings it back, later
// changes must still reach the engine and the exports.
TEST_F(FileControls, AStoredTuningThatWasSavedOnHoldHoldsNothing) {
    OrvixTuningBlob held = Host().Set("HPF Order", 4).Blob();
    held.fader.holdState = 1;
    const Bytes bytes = BytesOf(held);
    const std::string name = Write("held.bin", bytes);
    const uint32_t quieter = Host().Set("Master Volume", -20).Settings().masterVolume;
    const struct {
        const char* road;
        std::function<void(Host&)> apply;
        bool wholeTuning;
    } roads[] = {
        {"Blob File", [&](Host& host) { host.SetText("Blob File", name); }, true},
        {"import", [&](Host& host) { EXPECT_TRUE(host.wrapper.ImportTuning(bytes)); }, true},
        {"HPEQ Blob 48k", [&](Host& host) { host.SetText("HPEQ Blob 48k", name); }, false},
    };
    for (const auto& road : roads) {
        Host host;
        road.apply(host);
        const OrvixTuningBlob applied = host.Set("Master Volume", -20).Blob();
        EXPECT_EQ(applied.fader.holdState, 0U) << road.road;
        EXPECT_EQ(applied.tuning.settings.masterVolume, quieter) << road.road;
        if (road.wholeTuning) {
            EXPECT_EQ(BytesOf(applied.tuning.blocks.hpf), BytesOf(held.tuning.blocks.hpf)) << road.road;
        }
    }
}

TEST_F(FileControls, TheParametricEqOfTheStreamsRateFamilyIsLoadedAndPadded) {
    const OrvixHpfRecord filter = *DesignHighPassRecord(100, 2, 44100);
    OrvixAeqRecord record = {.left = {.order = 2}};
    std::copy(std::begin(filter.cascade), std::end(filter.cascade), record.left.cascade);
    Bytes start = BytesOf(record);
    start.resize(100);
    const std::string name = Write("eq.bin", start);

    Host host(88200);
    EXPECT_EQ(host.SetText("GPEQ Blob 48k", name).Blocks().aeq.left.order, 0U);
    EXPECT_EQ(BytesOf(host.SetText("GPEQ Blob 44k", name).Blocks().aeq), BytesOf(record));

    OrvixInstance* noEngine = nullptr;
    QOROrvixUtility utility(&noEngine, "EFX");
    QORTechValue value(name.c_str());
    bool changed = false;
    utility.SetControl(kRowGpeqBlob48k, &value, &changed);
    utility.GetControl(kRowGpeqBlob48k, &value);
    EXPECT_EQ(value.Text(), WideToNarrow(GetModuleFolder(kModuleController)) + name);
}

TEST_F(FileControls, TheCrosstalkTuningIsThe1056BytesFromOffset768) {
    OrvixAmbiDeviceRecord record = {.size = sizeof(record)};
    std::fill(std::begin(record.rest), std::end(record.rest), 7);
    Bytes file(768 + sizeof(record) + 100, 0xEE);
    std::memcpy(&file[768], &record, sizeof(record));

    EXPECT_EQ(BytesOf(Host().SetText("CTC Blob", Write("ctc.bin", file)).Blocks().ambiDevice), BytesOf(record));

    // A file of 1000 bytes gives bytes 768 to 999, then zeros.
    file.resize(1000);
    Bytes expected(file.begin() + 768, file.end());
    expected.resize(sizeof(record));
    EXPECT_EQ(BytesOf(Host().SetText("CTC Blob", Write("ctc-short.bin", file)).Blocks().ambiDevice), expected);
}

TEST_F(FileControls, TheRegistrysHeadphoneTuningWinsOnlyWithoutCapxAndOnlyUntilTheNextExport) {
    const std::string file = Write("hp.bin", BytesOf(HeadphoneTuning(1)));
    StoreInRegistry(L"qor_orvix_48k", RawValue::Binary(BytesOf(HeadphoneTuning(48))));
    Host host;
    EXPECT_EQ(HeadphoneMark(host.SetText("HPEQ Blob 44k", file)), 0);
    EXPECT_EQ(HeadphoneMark(host.SetText("HPEQ Blob 48k", file)), 1);
    host.wrapper.SetCapxStatus(false);
    EXPECT_EQ(HeadphoneMark(host.SetText("HPEQ Blob 48k", file)), 48);
    EXPECT_EQ(HeadphoneMark(host.SetText("HPEQ Blob 48k", file)), 1);
    // An import ends it too.
    const Bytes tuning = Host().Export();
    host.wrapper.SetCapxStatus(false);
    EXPECT_TRUE(host.wrapper.ImportTuning(tuning));
    EXPECT_EQ(HeadphoneMark(host.SetText("HPEQ Blob 48k", file)), 1);

    const Bytes stored = BytesOf(HeadphoneTuning(48));
    for (const RawValue& malformed : {RawValue::Binary({stored.begin(), stored.end() - 1}),
                                      RawValue::Binary(Bytes(stored.size() + 1)), RawValue{REG_NONE, stored}}) {
        StoreInRegistry(L"qor_orvix_48k", malformed);
        host.wrapper.SetCapxStatus(false);
        EXPECT_EQ(HeadphoneMark(host.SetText("HPEQ Blob 48k", file)), 1);
    }
}

TEST_F(FileControls, AShortHeadphoneFileIsPaddedWithZeros) {
    const Bytes whole = BytesOf(HeadphoneTuning(1));
    const std::string file = Write("hp-short.bin", Bytes(whole.begin(), whole.end() - 1));
    Host host;
    EXPECT_EQ(HeadphoneMark(host.SetText("HPEQ Blob 48k", file)), 1);
}

TEST_F(FileControls, ANewHeadphoneNameLoadsTheRegistrysTuningAndNeverAFile) {
    Host host(44100);
    const auto markAfter = [&](const std::string& name, bool capx) {
        host.wrapper.SetCapxStatus(capx);
        return HeadphoneMark(host.SetText("Headphone Name", name));
    };
    EXPECT_EQ(markAfter(Write("hp.bin", BytesOf(HeadphoneTuning(1))), false), 0);
    StoreInRegistry(L"qor_orvix_44k", RawValue::Binary(BytesOf(HeadphoneTuning(44))));
    EXPECT_EQ(markAfter("First", true), 0);
    EXPECT_EQ(markAfter("First", false), 0);
    EXPECT_EQ(markAfter("First 2", false), 44);

    // A rate of neither family, which only the utility itself takes, loads nothing.
    OrvixInstance* engine = nullptr;
    ASSERT_EQ(orvixCreate(&engine), kOrvixOk);
    QOROrvixUtility utility(&engine, "EFX");
    const auto outputDeviceAt = [&](uint32_t rate, const char* name) {
        bool changed = false;
        utility.SetSampleRate(rate, &changed);
        utility.SetCapxStatus(false);
        const QORTechValue text(name);
        utility.SetControl(kRowHeadphoneName, &text, &changed);
        uint32_t device = 9;
        EXPECT_EQ(orvixGetParam(engine, kOrvixParamOutputDevice, &device), kOrvixOk);
        return device;
    };
    EXPECT_EQ(outputDeviceAt(32000, "Third"), 0U);
    EXPECT_EQ(outputDeviceAt(44100, "Fourth"), 1U);
    orvixDestroy(engine);
}

TEST_F(FileControls, AFolderThatCannotBeNarrowedWorksAndNoFolderOpensNothing) {
    const std::filesystem::path wideFolder = folder.Path() / L"\u97F3\u97FF";
    if (std::error_code error; !std::filesystem::create_directory(wideFolder, error)) {
        GTEST_SKIP() << "The file system takes no such name.";
    }
    std::ofstream(wideFolder / "eq.bin") << "1";
    EXPECT_TRUE(ReadParametricEqFile(wideFolder.wstring() + L"\\", "eq.bin"));
    EXPECT_FALSE(ReadParametricEqFile(L"", folder.Write("eq.bin", "1").string()));
}

}  // namespace
