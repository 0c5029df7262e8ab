#include <fstream>

#include "QOR_APO_Controller/ControllerTest.h"

namespace test {
namespace {

using OperatingModeTest = ControllerTest;

TEST_F(OperatingModeTest, TheProcessSwitchIsTheEndpointsAndOlderObjectsFollowIt) {
    ModeText noEffect = Music().Named(L"ZIV4-Voice", kSpeakers);
    noEffect.slots = {L"SFX", L"MFX"};
    const Endpoint endpoint = Install({Music(), Movie(), noEffect}, {{L"ZIV4-Process Enable", L"0"}});
    EXPECT_EQ(Stored(104), StoredValue());
    const Mode older = FindMode(endpoint, Movie().Key());
    EXPECT_EQ(Stored(104), StoredValue(0U));

    // Only an endpoint object's first mode object copies the switch.
    speakers->Store(104, 5U);
    CurrentMode(endpoint);
    EXPECT_EQ(Stored(104), StoredValue(5U));

    EXPECT_EQ(endpoint->put_APOOnOff(7), S_OK);
    EXPECT_EQ(Stored(104), StoredValue(1U));
    EXPECT_EQ(Get(older, &IQOROperatingMode::get_APOEnable), 1);

    EXPECT_EQ(older->put_AutoContentModeEnable(0), S_OK);
    EXPECT_EQ(Get(older, &IQOROperatingMode::get_AutoContentModeEnable), 0);
    EXPECT_EQ(Get(library.OpenEndpoint(), &IQOREndpointInfo4::get_APOOnOff), 1);

    for (const auto& [mode, expected] : {std::pair(older, 1), std::pair(FindMode(endpoint, noEffect.Key()), 0)}) {
        LONG exists = 7;
        EXPECT_EQ(mode->get_EFXChainExists(&exists), S_FALSE);
        EXPECT_EQ(exists, expected);
    }
}

TEST_F(OperatingModeTest, AProcessSwitchThatCannotBeReadIsMirroredAsOn) {
    const Endpoint endpoint = Install({Music(), Movie()}, {{L"ZIV4-Process Enable", L"0"}}, {.apoStores = true});
    machine.registry.MakeUnreadable(speakers->SettingsKey());
    LONG enabled = 7;
    EXPECT_EQ(FindMode(endpoint, Movie().Key())->get_APOEnable(&enabled), E_FAIL);
    EXPECT_EQ(enabled, 7);
    EXPECT_EQ(Stored(104), StoredValue(1U));
}

TEST_F(OperatingModeTest, WithoutAWritableKeyItWorksFromTheConfigurationAndReportsEverySave) {
    Install({Music(), Movie()}, {}, {.apoStores = true});
    const Endpoint endpoint = OpenReadOnly();
    const Mode mode = CurrentMode(endpoint);
    EXPECT_EQ(ValueOf(mode, kBand2), 30);

    // The mode goes on with the value that could not be saved.
    const Control band5 = FindControl(mode, kBand5);
    EXPECT_EQ(band5->put_Value(60), E_FAIL);
    EXPECT_EQ(Get(band5, &IQORAPOControl::get_Value), 60);
    EXPECT_EQ(std::tuple(Band(502, 2), Band(502, 5)), std::tuple(kPlus3Db, kPlus6Db));
    EXPECT_EQ(mode->RestoreDefaults(), E_FAIL);
    EXPECT_EQ(Band(502, 5), kFlat);
    EXPECT_EQ(mode->put_APOEnable(0), E_FAIL);
    EXPECT_EQ(mode->put_AutoContentModeEnable(1), E_FAIL);
    EXPECT_EQ(endpoint->put_APOOnOff(0), E_FAIL);
}

class HeadphoneTuningTest : public ControllerTest {
protected:
    std::string Contents(const char* name) const {
        std::ifstream file(library.folder.Path() / name, std::ios::binary);
        return {std::istreambuf_iterator(file), {}};
    }

    static HRESULT Put(const Mode& mode, std::string tuning, QORAPOSampleRate rate) {
        auto* data = reinterpret_cast<unsigned char*>(tuning.data());
        return mode->put_HpEQTuning(&data, static_cast<int>(tuning.size()), rate);
    }
};

TEST_F(HeadphoneTuningTest, ReplacesTheBestFileThatIsInstalledAndCreatesNone) {
    const Mode mode = CurrentMode(Install({Music()}, {}, {.apoStores = true}));
    UniqueBstr database;
    EXPECT_EQ(Put(mode, "new", SAMPLE_RATE_44100), E_FAIL);
    EXPECT_EQ(mode->get_HpEqDbFilePath(database.Put()), E_FAIL);

    library.folder.Write("qor_hpeq_48k.bin", "other rate");
    for (const std::string suffix : {"_FFFFFFFF", "", "_1A2B3C4D"}) {
        const std::string name = "qor_hpeq_44k" + suffix + ".bin";
        library.folder.Write(name, "the contents that were installed");
        EXPECT_EQ(Put(mode, "new" + suffix, SAMPLE_RATE_44100), S_OK);
        EXPECT_EQ(Contents(name.c_str()), "new" + suffix);

        const auto path = library.folder.Write("qor_ziv4_oem_offline_hptuning" + suffix + ".db", "");
        EXPECT_EQ(Get(mode, &IQOROperatingMode::get_HpEqDbFilePath), path.wstring());
    }
    EXPECT_EQ(Contents("qor_hpeq_44k.bin"), "new");
    EXPECT_EQ(Contents("qor_hpeq_48k.bin"), "other rate");
    EXPECT_FALSE(machine.registry.Get(L"Software\\QOR\\APO", L"qor_orvix_44k"));
}

TEST_F(HeadphoneTuningTest, GoesToTheRegistryWithoutApoStoresAndReportsFailedWrites) {
    const Mode mode = CurrentMode(Install());
    EXPECT_EQ(Put(mode, "AB", SAMPLE_RATE_48000), S_OK);
    EXPECT_EQ(Put(mode, "CD", SAMPLE_RATE_44100), S_OK);
    EXPECT_EQ(machine.registry.Get(L"Software\\QOR\\APO", L"qor_orvix_48k"), RawValue::Binary({'A', 'B'}));
    EXPECT_EQ(machine.registry.Get(L"Software\\QOR\\APO", L"qor_orvix_44k"), RawValue::Binary({'C', 'D'}));

    const auto path = library.folder.Write("qor_hpeq_48k.bin", "old");
    {
        const UniqueHandle reader(
            CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_EQ(Put(mode, "new", SAMPLE_RATE_48000), E_FAIL);
    }
    EXPECT_EQ(Contents("qor_hpeq_48k.bin"), "old");
    EXPECT_EQ(machine.registry.Get(L"Software\\QOR\\APO", L"qor_orvix_48k"), RawValue::Binary({'n', 'e', 'w'}));
    {
        // A mapped file takes the new bytes, and then refuses to shrink.
        const UniqueHandle reader(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
        const UniqueHandle mapping(CreateFileMappingW(reader.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
        EXPECT_EQ(Put(mode, "X", SAMPLE_RATE_48000), E_FAIL);
    }
    EXPECT_EQ(Contents("qor_hpeq_48k.bin"), "old");

    machine.registry.MakeReadOnly(L"Software\\QOR\\APO");
    EXPECT_EQ(Put(mode, "new", SAMPLE_RATE_44100), E_FAIL);
}

TEST_F(HeadphoneTuningTest, BadArgumentsAreRefusedBeforeTheFileIsTouched) {
    const Mode mode = CurrentMode(Install());
    library.folder.Write("qor_hpeq_48k.bin", "old");
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 5, 4);
    std::copy_n("WXYZ", 4, static_cast<char*>(array->pvData));
    SAFEARRAY* noArray = nullptr;
    unsigned char* noData = nullptr;

    EXPECT_EQ(Put(mode, "new", static_cast<QORAPOSampleRate>(32000)), E_INVALIDARG);
    EXPECT_EQ(Put(mode, "", SAMPLE_RATE_48000), E_FAIL);
    auto* data = static_cast<unsigned char*>(array->pvData);
    EXPECT_EQ(mode->put_HpEQTuning(&data, -1, SAMPLE_RATE_48000), E_FAIL);
    EXPECT_EQ(mode->put_HpEQTuning(&noData, 4, SAMPLE_RATE_48000), E_INVALIDARG);
    EXPECT_EQ(mode->put_HpEQTuning(nullptr, 4, SAMPLE_RATE_48000), E_INVALIDARG);
    EXPECT_EQ(mode->put_HpEQTuningSafeArray(&noArray, 4, SAMPLE_RATE_48000), E_INVALIDARG);
    EXPECT_EQ(mode->put_HpEQTuningSafeArray(&array, 5, SAMPLE_RATE_48000), E_INVALIDARG);
    EXPECT_EQ(Contents("qor_hpeq_48k.bin"), "old");

    // A length that is not above 0 takes the whole array.
    for (const auto& [length, contents] :
         {std::pair(2, "WX"), std::pair(0, "WXYZ"), std::pair(2, "WX"), std::pair(-1, "WXYZ")}) {
        EXPECT_EQ(mode->put_HpEQTuningSafeArray(&array, length, SAMPLE_RATE_48000), S_OK) << length;
        EXPECT_EQ(Contents("qor_hpeq_48k.bin"), contents) << length;
    }
    EXPECT_EQ(SafeArrayDestroy(array), S_OK) << "The array is still locked.";

    // A length may span the dimensions; without one, the first dimension gives it.
    SAFEARRAYBOUND bounds[] = {{2, 0}, {3, 0}};
    array = SafeArrayCreate(VT_UI1, 2, bounds);
    std::copy_n("ABCDEF", 6, static_cast<char*>(array->pvData));
    EXPECT_EQ(mode->put_HpEQTuningSafeArray(&array, 7, SAMPLE_RATE_48000), E_INVALIDARG);
    for (const auto& [length, contents] : {std::pair(6, "ABCDEF"), std::pair(0, "AB")}) {
        EXPECT_EQ(mode->put_HpEQTuningSafeArray(&array, length, SAMPLE_RATE_48000), S_OK);
        EXPECT_EQ(Contents("qor_hpeq_48k.bin"), contents);
    }
    SafeArrayDestroy(array);
}

TEST_F(HeadphoneTuningTest, ANewHeadphoneNameBringsEachRatesTuningIntoItsBlob) {
    const wchar_t* nameOfNoSlot = L"Orvix-Headphone Name";
    const wchar_t* mixName = L"MFX:Orvix-Headphone Name";
    const ModeText music = Music().With({{nameOfNoSlot, L"None"},
                                         {mixName, L"None"},
                                         {L"SFX:Orvix-HPEQ Blob 48k", L"stream_48k.bin"},
                                         {L"SFX:Orvix-HPEQ Blob 44k", L"stream_44k.bin"},
                                         {L"MFX:Orvix-HPEQ Blob 48k", L"mix_48k.bin"},
                                         {L"MFX:Orvix-HPEQ Blob 44k", L"mix_44k.bin"}});
    const Mode mode = Select(Install({music}, {}, {.apoStores = true}), music.Key());
    // Each slot's pair of files has taps of its own: the hundreds tell the rate, the ones the slot.
    const auto tuning = [](int16_t tap) {
        OrvixTuningBlob blob{};
        blob.tuning.blocks.aeqAltFir = {.tapCount = 2, .shift = 15, .taps = {tap}};
        return std::string(reinterpret_cast<const char*>(&blob), sizeof blob);
    };
    library.folder.Write("stream_44k.bin", tuning(441));
    library.folder.Write("stream_48k.bin", tuning(481));
    library.folder.Write("mix_44k.bin", tuning(442));
    library.folder.Write("mix_48k.bin", tuning(482));
    library.folder.Write("qor_hpeq_44k.bin", "");
    library.folder.Write("qor_hpeq_48k.bin", "");
    // The effect's own files come through the headphone-tuning calls.
    Must(Put(mode, tuning(443), SAMPLE_RATE_44100));
    Must(Put(mode, tuning(483), SAMPLE_RATE_48000));
    using Taps = std::pair<int16_t, int16_t>;
    const auto taps = [&](uint32_t slot) {
        return Taps(Blob(slot * 100 + 1).tuning.blocks.aeqAltFir.taps[0],
                    Blob(slot * 100 + 2).tuning.blocks.aeqAltFir.taps[0]);
    };

    EXPECT_EQ(SetText(mode, kHeadphoneName, L"600 Ohm Studio"), S_OK);
    EXPECT_EQ(taps(5), Taps(443, 483));
    EXPECT_EQ(Blob(502).tuning.settings.outputDevice, 1U);
    EXPECT_EQ(Band(502, 2), kPlus3Db);
    // The other chains are not given the effect's files: a change of their own exports what they hold.
    Must(SetValue(mode, kLoudness, -20));
    EXPECT_NE(taps(4).second, 483);

    EXPECT_EQ(SetText(mode, mixName, L"600 Ohm Studio"), S_OK);
    EXPECT_EQ(taps(4), Taps(442, 482));
    EXPECT_EQ(taps(5), Taps(443, 483));

    // A name without a slot takes the stream effect's pair, to every chain.
    EXPECT_EQ(SetText(mode, nameOfNoSlot, L"600 Ohm Studio"), S_OK);
    for (const uint32_t slot : {3, 4, 5}) {
        EXPECT_EQ(taps(slot), Taps(441, 481)) << slot;
    }
}

}  // namespace
}  // namespace test
