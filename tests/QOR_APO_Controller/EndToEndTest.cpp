// From a client's call to everything that is stored and sent, on every kind of machine.

#include <algorithm>
#include <cstring>
#include <string>

#include "QOR_APO_Controller/OffloadTest.h"
#include "common/properties/BlobRecords.h"

namespace test {
namespace {

Bytes WithWord(Bytes bytes, size_t offset, uint32_t word) {
    EXPECT_LE(offset + sizeof word, bytes.size());
    std::memcpy(&bytes.at(offset), &word, sizeof word);
    return bytes;
}

class EndToEndTest : public OffloadTest, public testing::WithParamInterface<std::tuple<Platform, bool>> {
protected:
    LONG ReadInANewProcess(const std::wstring& control) const {
        // What the system's own enumerator asks of an endpoint.
        const std::wstring properties = speakers->PropertiesKey();
        machine.registry.Set(properties.substr(0, properties.rfind(L'\\')), L"DeviceState", RawValue::Dword(1));
        machine.registry.Set(properties, L"{a45c254e-df1c-4efd-8020-67d146a850e0},14", RawValue::Text(L"Speakers"));
        return static_cast<LONG>(RunProgram(L'"' + (ProgramFolder() / "read_control.exe").wstring() + L"\" " +
                                            machine.registry.RootPath() + L" \"" + library.Path().wstring() + L"\" \"" +
                                            control + L'"'));
    }
};

TEST_P(EndToEndTest, AChangeThroughNewObjectsShowsEverywhereAndChangesNothingElse) {
    const auto& [platform, apoStores] = GetParam();
    Must(SetValue(CurrentMode(InstallOn(platform, apoStores)), kBand5, 60));

    const Endpoint endpoint = library.OpenEndpoint();
    const Mode mode = CurrentMode(endpoint);
    EXPECT_EQ(Get(endpoint, &IQOREndpointInfo4::GetDspOffloadPlatType), platform.type);
    EXPECT_EQ(Get(endpoint, &IQOREndpointInfo5::IsCAPXAPOInstalled), apoStores);
    auto values = ValuesOf(mode);
    auto settings = machine.registry.Values(speakers->SettingsKey());
    auto stored = speakers->StoredValues();
    const Bytes block = dsp != nullptr ? dsp->Block(0) : Bytes();

    ASSERT_EQ(SetValue(mode, kLowDecay, 1234), S_OK);

    values[kLowDecay] = L"1234";
    EXPECT_EQ(ValuesOf(CurrentMode(library.OpenEndpoint())), values);
    settings[Music().Key()] = machine.registry.Get(speakers->SettingsKey(), Music().Key()).value();
    EXPECT_EQ(machine.registry.Values(speakers->SettingsKey()), settings);

    for (const uint32_t pid : {501, 502}) {
        stored[pid] =
            WithWord(std::get<Bytes>(stored[pid]), offsetof(OrvixTuningBlob, tuning.settings.mbhl.decay), 1234);
    }
    EXPECT_TRUE(speakers->StoredValues() == stored);
    if (dsp != nullptr) {
        EXPECT_EQ(dsp->Block(0), WithWord(block, platform.lowDecayOffset, 1234));
    }
    EXPECT_EQ(ReadInANewProcess(kLowDecay), 1234);
}

INSTANTIATE_TEST_SUITE_P(, EndToEndTest,
                         testing::Combine(testing::Values(kNoDsp, kIntelCml, kIntelAdl, kAmd), testing::Bool()),
                         [](const auto& test) {
                             return std::get<0>(test.param).name +
                                    std::string(std::get<1>(test.param) ? "WithApoStores" : "WithRegistry");
                         });

class TwoClientsTest : public OffloadTest, public testing::WithParamInterface<bool> {};

// A client of an endpoint with APO stores, or without, and one that finds the endpoint through the system's own
// enumerator, each save a control of one mode many times over.
TEST_P(TwoClientsTest, SavingIntoOneModeAtOnceLosesNoChange) {
    constexpr wchar_t kMidDecay[] = L"EFX:Orvix-MBHL Comp Mid Decay";
    constexpr int kOtherSaves = 200;
    // Far more than the saves take, but a lock that is never let go must not hang the test.
    constexpr ULONGLONG kBoundMs = 120000;
    const Mode mode = CurrentMode(InstallOn(kNoDsp, GetParam()));
    const std::wstring properties = speakers->PropertiesKey();
    machine.registry.Set(properties.substr(0, properties.rfind(L'\\')), L"DeviceState", RawValue::Dword(1));
    machine.registry.Set(properties, L"{a45c254e-df1c-4efd-8020-67d146a850e0},14", RawValue::Text(L"Speakers"));

    std::wstring commandLine = L'"' + (ProgramFolder() / "write_control.exe").wstring() + L"\" " +
                               machine.registry.RootPath() + L" \"" + library.Path().wstring() + L"\" \"" + kMidDecay +
                               L"\" " + std::to_wstring(kOtherSaves);
    STARTUPINFOW startup{.cb = sizeof startup};
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
    const UniqueHandle other(started.hProcess);
    CloseHandle(started.hThread);

    // Right after each save of this client, the stored mode must hold its value: a save of the other that read
    // before this one wrote would put an older one back.
    LONG lowDecay = 0;
    const ULONGLONG start = GetTickCount64();
    for (LONG saves = 0; WaitForSingleObject(other.Get(), 0) == WAIT_TIMEOUT && GetTickCount64() - start < kBoundMs;
         ++saves) {
        lowDecay = 101 + saves % 1899;
        ASSERT_EQ(SetValue(mode, kLowDecay, lowDecay), S_OK);
        const Bytes stored = machine.registry.Get(speakers->SettingsKey(), Music().Key()).value().data;
        const Bytes record = TextRecord("EFX:Orvix-MBHL Comp Low Decay", std::to_string(lowDecay));
        ASSERT_NE(std::search(stored.begin(), stored.end(), record.begin(), record.end()), stored.end()) << lowDecay;
    }
    if (WaitForSingleObject(other.Get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(other.Get(), 1);
        FAIL() << "The other client did not end within " << kBoundMs << " ms";
    }
    DWORD exitCode = 1;
    EXPECT_TRUE(GetExitCodeProcess(other.Get(), &exitCode));
    EXPECT_EQ(exitCode, static_cast<DWORD>(S_OK));
    const Mode reopened = CurrentMode(library.OpenEndpoint());
    EXPECT_EQ(ValueOf(reopened, kMidDecay), 100 + kOtherSaves);
    EXPECT_EQ(ValueOf(reopened, kLowDecay), lowDecay);
}

INSTANTIATE_TEST_SUITE_P(, TwoClientsTest, testing::Bool(),
                         [](const auto& test) { return test.param ? "WithApoStores" : "WithRegistry"; });

TEST_F(OffloadTest, TheDspGetsTheCurrentModesEndpointEffectOnly) {
    const Endpoint endpoint = InstallOn(kIntelCml);
    const Mode music = CurrentMode(endpoint);
    const Mode movie = FindMode(endpoint, Movie().Key());
    const auto writesOf = [&](const Mode& mode, const wchar_t* control, const wchar_t* text) {
        machine.faults.Reset();
        Must(SetText(mode, control, text));
        return MainBlockWrites();
    };
    EXPECT_EQ(writesOf(music, kStereoMode, L"Orvix-Wide"), 0U);
    EXPECT_EQ(writesOf(music, kLoudness, L"-20"), 0U);
    EXPECT_EQ(writesOf(movie, kLowDecay, L"400"), 0U);
    // It holds the mode, so it is not given the whole of it again; and a value name goes as its position.
    EXPECT_EQ(writesOf(music, L"EFX:Orvix-MBHL Mode", L"Orvix-Envelope Mode"), 1U);
    EXPECT_EQ(dsp->Word(0, 360 + offsetof(OrvixMbhlSettings, mode)), 2);

    // A hearing test holds in every mode, but brings none of its own mode's values along: a DSP that has lost the
    // current mode is given that.
    dsp->SetBlock(0, WithWord(dsp->Block(0), kIntelCml.lowDecayOffset, 1));
    Must(SetText(FindMode(library.OpenEndpoint(), Movie().Key()), kHearingTest, L"-100;0;0;0;0;0;0;"));
    EXPECT_EQ(dsp->Word(0, 264 + offsetof(OrvixVaeqSettings, hearingTest)), -100);
    EXPECT_EQ(dsp->Word(0, kIntelCml.lowDecayOffset), 900);

    Must(endpoint->put_OpMode(movie.Get()));
    EXPECT_EQ(dsp->Word(0, kIntelCml.lowDecayOffset), 400);
    Must(movie->RestoreDefaults());
    EXPECT_EQ(dsp->Word(0, kIntelCml.lowDecayOffset), 300);
}

TEST_F(OffloadTest, AModeChosenWhileProcessingIsOffIsHeardOnceItIsOn) {
    constexpr size_t kBypassOffset = 28;
    const Endpoint endpoint = InstallOn(kIntelCml);
    const auto bypassAndDecay = [&] {
        return std::pair(dsp->Word(0, kBypassOffset), dsp->Word(0, kIntelCml.lowDecayOffset));
    };
    Must(endpoint->put_APOOnOff(0));
    Select(endpoint, Movie().Key());
    EXPECT_EQ(bypassAndDecay().first, 1);
    Must(endpoint->put_APOOnOff(1));
    EXPECT_EQ(bypassAndDecay(), std::pair(0, 300));

    // Also when another client has chosen it, and this one still takes its own choice for the current mode.
    Must(endpoint->put_APOOnOff(0));
    Select(library.OpenEndpoint(), Music().Key());
    Must(FindMode(endpoint, Movie().Key())->put_APOEnable(1));
    EXPECT_EQ(bypassAndDecay(), std::pair(0, 900));
}

TEST_F(OffloadTest, ABatchIsOnePush) {
    const Controls controls = ControlsOf(CurrentMode(InstallOn(kIntelAdl)));
    const UniqueBstr names[] = {Bstr(kBand5), Bstr(kLowDecay)};
    MultiControlList batch[2] = {{names[0].Get()}, {names[1].Get()}};
    for (MultiControlList& entry : batch) {
        entry.var.vt = VT_I4;
        entry.var.lVal = 120;
    }
    machine.faults.Reset();
    EXPECT_EQ(controls->put_MultiControls(batch, 2), S_OK);
    EXPECT_EQ(MainBlockWrites(), 1U);
    EXPECT_EQ(dsp->Word(0, kIntelAdl.lowDecayOffset), 120);
}

TEST_F(OffloadTest, ARefusingDspFailsTheSwitchButNotASetter) {
    constexpr size_t kBypassOffset = 20;
    const Endpoint endpoint = InstallOn(kIntelAdl);
    const Mode mode = CurrentMode(endpoint);
    EXPECT_EQ(endpoint->put_APOOnOff(0), S_OK);
    EXPECT_EQ(dsp->Word(0, kBypassOffset), 1);
    EXPECT_EQ(mode->put_APOEnable(1), S_OK);
    EXPECT_EQ(dsp->Word(0, kBypassOffset), 0);

    machine.faults.Fail("Dsp::w0", E_ACCESSDENIED);
    EXPECT_EQ(mode->put_APOEnable(1), E_FAIL);
    EXPECT_EQ(endpoint->put_APOOnOff(1), E_ACCESSDENIED);
    EXPECT_EQ(SetValue(mode, kLowDecay, 555), S_OK);

    // What it missed comes with the next change.
    machine.faults.Reset();
    EXPECT_EQ(SetValue(mode, kBand5, 10), S_OK);
    EXPECT_EQ(dsp->Word(0, kIntelAdl.lowDecayOffset), 555);

    // A DSP that agrees does not make up for a switch that was not saved.
    RemoveSettingsKey();
    EXPECT_EQ(mode->put_APOEnable(1), E_FAIL);
}

TEST_F(OffloadTest, AChangeDoesNotStartAStoppedModuleAndWhatItMissedFollows) {
    const Endpoint endpoint = InstallOn(kIntelAdl);
    Must(endpoint->put_APOOnOff(0));
    dsp->TakeOrder();
    Must(SetValue(CurrentMode(endpoint), kLowDecay, 555));
    EXPECT_EQ(dsp->TakeOrder(), "r0 w0 r0");

    const Mode movie = Select(endpoint, Movie().Key());
    Must(endpoint->put_APOOnOff(1));
    Must(SetValue(movie, kBand5, 10));
    EXPECT_EQ(dsp->Word(0, kIntelAdl.lowDecayOffset), 300);
}

TEST_F(OffloadTest, AClientsAmdObjectBecomesTheBoundOneAndOutlivesTheEndpoint) {
    Endpoint endpoint = InstallOn(kAmd);
    EXPECT_EQ(Stored(142), StoredValue(1U));
    const ComPtr<IQORAPOAmdDSP> amd = Get(endpoint, &IQOREndpointInfo2::GetAmdInterface);

    // The new object knows nothing of the mode, so it is given all of it.
    const Bytes block = dsp->Block(0);
    machine.faults.Reset();
    Must(SetValue(CurrentMode(endpoint), kLowDecay, 1234));
    EXPECT_EQ(MainBlockWrites(), 2U);
    EXPECT_EQ(dsp->Block(0), WithWord(block, kAmd.lowDecayOffset, 1234));

    endpoint = nullptr;
    EXPECT_EQ(Get(amd, &IQORAPOAmdDSP::get_AmdDSPVersion), L"AMD DSP Lib Version = 3.-1.40.500");
}

/// Each object below is released first once, with the bound DSP object and the one that the client asked for.
class ReleaseTest : public OffloadTest, public testing::WithParamInterface<Platform> {};

TEST_P(ReleaseTest, ObjectsWithADspAreReleasedInAnyOrderAndTheLibraryThenUnloads) {
    InstallOn(GetParam());
    constexpr size_t kObjects = 4;
    for (size_t last = 0; last < kObjects; ++last) {
        std::vector<ComPtr<IUnknown>> objects;
        {
            const Endpoint endpoint = library.OpenEndpoint();
            const Mode mode = CurrentMode(endpoint);
            objects = {endpoint, mode, FindControl(mode, kLowDecay),
                       GetParam().type == AMD ? ComPtr<IUnknown>(Get(endpoint, &IQOREndpointInfo2::GetAmdInterface))
                                              : ComPtr<IUnknown>(Get(endpoint, &IQOREndpointInfo2::GetIntelInterface))};
        }
        for (size_t i = 1; i <= kObjects; ++i) {
            EXPECT_EQ(library.CanUnloadNow(), S_FALSE);
            ComPtr<IUnknown>& next = objects[(last + i) % kObjects];
            if (Control control; SUCCEEDED(next.As(&control))) {
                EXPECT_EQ(control->put_Value(static_cast<LONG>(100 + last)), S_OK);
            }
            next = nullptr;
        }
        EXPECT_EQ(library.CanUnloadNow(), S_OK);
        EXPECT_EQ(machine.faults.LiveReferences(), 0);
    }
    EXPECT_EQ(dsp->Word(0, GetParam().lowDecayOffset), 100 + kObjects - 1);
    EXPECT_TRUE(library.Unload());
}

INSTANTIATE_TEST_SUITE_P(, ReleaseTest, testing::Values(kIntelAdl, kAmd),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace test
