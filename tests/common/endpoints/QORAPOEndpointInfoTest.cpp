#include "common/endpoints/QORAPOEndpointInfo.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/win/LoadedModule.h"
#include "common/win/ModuleFolders.h"
#include "support/machine/AudioMachine.h"

namespace test {
namespace {

constexpr wchar_t kSysFxValue[] = L"{1da5d803-d492-4edd-8c23-e0c0ffee7f0e},5";

std::wstring ProductValue(int pid) {
    return L"{7A8B74C8-FA66-4460-8542-D6119C59E9D4}," + std::to_wstring(pid);
}

/// A class id that tells which value it was read from.
std::wstring ClassText(int pid) {
    return L"{AAAAAAAA-0000-0000-0000-0000000001" + std::to_wstring(pid + 10) + L"}";
}

class QORAPOEndpointInfoTest : public testing::Test {
protected:
    QORAPOEndpointInfo Describe(SimulatedEndpoint& endpoint) {
        QORAPOEndpointInfo info;
        EXPECT_TRUE(info.SetDevice(endpoint.Open(), endpoint.flow == eRender));
        return info;
    }

    void SetText(const std::wstring& key, const std::wstring& name, const std::wstring& text) {
        machine.registry.Set(key, name, RawValue::Text(text));
    }

    AudioMachine machine;
};

TEST_F(QORAPOEndpointInfoTest, FillsDefaultsAndCreatesTheSettingsKey) {
    const LoadedModule apo(L"qorapo64.dll");
    const QORAPOEndpointInfo info = Describe(machine.AddEndpoint({.guid = L"{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}"}));

    EXPECT_EQ(info.deviceId, L"{0.0.0.00000000}.{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}");
    EXPECT_EQ(info.endpointGuid.text, L"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
    EXPECT_EQ(info.endpointGuid.value.Data1, 0x0A1B2C3Du);
    EXPECT_EQ(info.friendlyName, L"Simulated Audio Speakers");
    EXPECT_EQ(info.registryPath, L"Software\\QOR\\APO\\{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
    EXPECT_EQ(info.apoFolder, apo.folder);
    // Where none exists, the search names the generic file beside the processing library, here the executable.
    EXPECT_EQ(info.configFile, ExecutableFolder() + L"qor_ziv4_oem_config.xml");
    EXPECT_FALSE(info.sysFxDisabled);

    // Whether generic rights come back as such or as key rights is up to the system.
    std::wstring dacl = machine.registry.Dacl(info.registryPath);
    for (size_t position = 0; (position = dacl.find(L";KA;")) != std::wstring::npos;) {
        dacl[position + 1] = L'G';
    }
    EXPECT_EQ(dacl,
              L"D:(D;OICI;GA;;;BG)(D;OICI;GA;;;AN)(A;OICI;GA;;;AU)(A;OICI;GA;;;BA)(A;OICI;GA;;;LS)(A;OICI;GA;;;SY)");
}

TEST_F(QORAPOEndpointInfoTest, OverrideKeyFillsOnlyWhatPropertiesLeftEmpty) {
    SimulatedEndpoint& endpoint = machine.AddEndpoint();
    SetText(endpoint.PropertiesKey(), ProductValue(1), L"C:\\own\\");
    SetText(endpoint.PropertiesKey(), ProductValue(2), L"");
    SetText(endpoint.PropertiesKey(), ProductValue(3), L"own 3");
    SetText(endpoint.PropertiesKey(), ProductValue(5), L"Software\\Overrides");
    for (int pid = 0; pid <= 4; ++pid) {
        SetText(L"Software\\Overrides", ProductValue(pid), L"Software\\Override" + std::to_wstring(pid));
    }

    const QORAPOEndpointInfo info = Describe(endpoint);

    EXPECT_EQ(info.registryPath, L"Software\\Override0");
    EXPECT_EQ(info.apoFolder, L"C:\\own\\");
    EXPECT_EQ(info.configFile, L"Software\\Override2");
    EXPECT_EQ(info.text3, L"own 3");
    EXPECT_EQ(info.text4, L"Software\\Override4");
    EXPECT_TRUE(machine.registry.HasKey(L"Software\\Override0"));
    EXPECT_FALSE(machine.registry.HasKey(endpoint.SettingsKey()));
}

TEST_F(QORAPOEndpointInfoTest, ReadsTheApoOfEachSlotAndPrefersCompositeValues) {
    SimulatedEndpoint& endpoint = machine.AddEndpoint();
    const std::wstring key = endpoint.FxPropertiesKey();
    const auto expectSlots = [&](const std::vector<int>& pids) {
        const QORAPOEndpointInfo info = Describe(endpoint);
        for (size_t slot = 0; slot < kLocationCount; ++slot) {
            EXPECT_EQ(info.apoClassIds[slot].text, pids[slot] != 0 ? ClassText(pids[slot]) : L"") << slot;
            EXPECT_EQ(info.apoClassIds[slot].value.Data1, pids[slot] != 0 ? 0xAAAAAAAA : 0) << slot;
        }
    };

    for (int pid : {1, 5, 6, 7, 11, 12}) {
        SetText(key, EffectValueName(pid), ClassText(pid));
    }
    expectSlots({1, 5, 6, 7, 11, 12, 0});

    for (int pid : {13, 14, 15, 19, 20}) {
        machine.registry.Set(key, EffectValueName(pid), RawValue::MultiText({ClassText(pid), ClassText(0)}));
    }
    expectSlots({1, 13, 14, 15, 19, 20, 0});

    SetText(key, EffectValueName(13), L"");
    SetText(key, EffectValueName(14), L"{malformed}");
    expectSlots({1, 5, 0, 15, 19, 20, 0});
}

TEST_F(QORAPOEndpointInfoTest, EffectsCountAsDisabledUnlessTheirKeySaysOtherwise) {
    SimulatedEndpoint& endpoint = machine.AddEndpoint();
    endpoint.InstallProductApos();
    EXPECT_TRUE(Describe(endpoint).sysFxDisabled);
    for (uint32_t number : {0, 1, 2}) {
        machine.registry.Set(endpoint.FxPropertiesKey(), kSysFxValue, RawValue::Dword(number));
        EXPECT_EQ(Describe(endpoint).sysFxDisabled, number == 1) << number;
    }
}

TEST_F(QORAPOEndpointInfoTest, SkipsValuesThatCannotBeRead) {
    SimulatedEndpoint& endpoint = machine.AddProductEndpoint("");
    SetText(endpoint.PropertiesKey(), ProductValue(5), L"Software\\Overrides");
    SetText(L"Software\\Overrides", ProductValue(3), L"from the override key");
    for (const std::wstring& key : {endpoint.PropertiesKey(), endpoint.FxPropertiesKey(), {L"Software\\Overrides"}}) {
        machine.registry.Set(key, L"a time stamp", RawValue::Qword(1));
    }

    const QORAPOEndpointInfo info = Describe(endpoint);

    EXPECT_EQ(info.configFile, endpoint.configurationFile);
    EXPECT_EQ(info.apoClassIds[kLocationEFX].text, L"{8A25A55F-2448-4ADB-A817-C53299989619}");
    EXPECT_EQ(info.text3, L"from the override key");
    EXPECT_TRUE(machine.registry.HasKey(endpoint.SettingsKey()));
}

TEST_F(QORAPOEndpointInfoTest, CreatesNothingWithoutAGuid) {
    QORAPOEndpointInfo info;
    EXPECT_FALSE(info.Load());

    EXPECT_FALSE(info.SetDevice(machine.AddEndpoint({.guid = L"no guid"}).Open(), true));
    EXPECT_EQ(info.registryPath, L"");

    machine.faults.Fail("IMMDevice::GetId");
    EXPECT_FALSE(info.SetDevice(machine.AddEndpoint().Open(), true));
    EXPECT_FALSE(machine.registry.HasKey(L"Software\\QOR"));
}

TEST_F(QORAPOEndpointInfoTest, DerivesTheHardwareIdFromTextProperties) {
    const struct {
        std::vector<std::wstring> texts;
        std::wstring hardwareId;
    } cases[] = {
        {{L"hdaudio\\func_01&subsys_10ab22cd&rev_1000"}, L"10AB22CD"},
        {{L"usb\\vid_0a1b&pid_2c3d&mi_00"}, L"2C3D0A1B"},
        {{L"VID_1111&PID_2222", L"SUBSYS_33333333", L"SUBSYS_44444444"}, L"33333333"},
        {{L"VID_1111&PID_2222", L"PID_3333"}, L"33331111"},
        {{L"SUBSYS_", L"SUBSYS_123"}, L"123"},
        {{L"PID_2222"}, L""},
        {{L"SUBSYS_..\\..\\ab"}, L""},
        {{L"SUBSYS_12/45678"}, L""},
        {{L"SUBSYS_1234:678"}, L""},
        {{L"VID_11*1&PID_2222"}, L""},
        {{L"VID_1111&PID_?222"}, L""},
    };
    for (const auto& [texts, hardwareId] : cases) {
        SimulatedEndpoint& endpoint = machine.AddEndpoint({.hardwarePath = L""});
        DWORD pid = 0;
        endpoint.properties.Set({GUID_NULL, pid++}, 7u);
        for (const std::wstring& text : texts) {
            endpoint.properties.Set({GUID_NULL, pid++}, text);
        }
        EXPECT_EQ(Describe(endpoint).GetHardwareId(), hardwareId) << texts[0];
    }
}

TEST_F(QORAPOEndpointInfoTest, KeepsNothingOfAnEarlierDevice) {
    SimulatedEndpoint& first = machine.AddEndpoint({.hardwarePath = L"SUBSYS_11111111"});
    SimulatedEndpoint& second = machine.AddEndpoint({.hardwarePath = L"SUBSYS_22222222"});
    SetText(first.PropertiesKey(), ProductValue(5), L"Software\\Overrides");
    SetText(L"Software\\Overrides", ProductValue(3), L"of the first");

    QORAPOEndpointInfo info = Describe(first);
    ASSERT_TRUE(info.SetDevice(second.Open(), true));
    EXPECT_EQ(info.GetHardwareId(), L"22222222");
    EXPECT_EQ(info.text3, L"");

    info = Describe(first);
    ASSERT_TRUE(info.SetDevice(info.device, true));
    EXPECT_EQ(info.GetHardwareId(), L"11111111");

    info.Reset();
    EXPECT_EQ(machine.faults.LiveReferences(), 0);
}

TEST_F(QORAPOEndpointInfoTest, PatternSearchReplacesOnlyTheDefaultFileOfARenderEndpoint) {
    const LoadedModule apo(L"qorapo64.dll");
    SimulatedEndpoint& render = machine.AddEndpoint();
    const std::wstring missingDefault = Describe(render).configFile;

    const std::filesystem::path tuningFile = apo.Add(L"qor_ziv4_oem_config_T.U.N.E.xml");
    EXPECT_EQ(Describe(render).configFile, missingDefault);
    std::filesystem::remove(tuningFile);
    const std::filesystem::path otherCase = apo.Add(L"qor_ziv4_oem_config_t.u.n.e.xml");
    EXPECT_EQ(Describe(render).configFile, otherCase) << "only the upper-case mark keeps a file out";
    std::filesystem::remove(otherCase);

    const std::wstring otherHardware = apo.Add(L"qor_ziv4_oem_config_99999999.xml");
    EXPECT_EQ(Describe(render).configFile, otherHardware);
    EXPECT_EQ(Describe(machine.AddEndpoint({.flow = eCapture})).configFile, missingDefault);
    SimulatedEndpoint& named = machine.AddProductEndpoint("");
    EXPECT_EQ(Describe(named).configFile, named.configurationFile);

    const std::wstring ownHardware = apo.Add(L"qor_ziv4_oem_config_1A2B3C4D.xml");
    EXPECT_EQ(Describe(machine.AddEndpoint({.flow = eCapture})).configFile, ownHardware);
}

}  // namespace
}  // namespace test
