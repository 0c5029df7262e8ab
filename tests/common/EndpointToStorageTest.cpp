// The whole road through the core model, from the machine's endpoints to the bytes that the APOs read.

#include <gtest/gtest.h>

#include "common/endpoints/QORAPOEndpointTools.h"
#include "common/settings/QORAPOGlobalSettings.h"
#include "common/settings/QORAPOModeSelector.h"
#include "common/settings/QORPropertyStoreAPI.h"
#include "common/values/ControlTexts.h"
#include "support/machine/AudioMachine.h"

namespace {

using namespace test;
using namespace std::string_view_literals;

// The properties name no default mode, so Music, the first mode, is the default, and choosing
// Movie is a real change that storage has to carry. Movie's public gain stands at 0 here, which
// tells a stored -12 from the file's own value.
constexpr char kConfiguration[] = R"(<vyr_configuration>
    <properties><control name="Product Name">Laptop</control></properties>
    <operating_mode>
        <control name="ZIV4-Operating Mode">Music</control> <control name="ZIV4-Speaker Type">Lid</control>
    </operating_mode>
    <operating_mode>
        <control name="ZIV4-Operating Mode">Movie</control> <control name="ZIV4-Speaker Type">Lid</control>
        <control name="EFX:Gain" public="true">0</control>
    </operating_mode>
</vyr_configuration>)";

// Each record: the byte counts of name, type and value; the name; type 6; the text.
constexpr std::string_view kIdRecords =
    "\x26\0\0\0\1\0\0\0\5\0\0\0"
    "Z\0I\0V\0\x34\0-\0O\0p\0e\0r\0a\0t\0i\0n\0g\0 \0M\0o\0d\0e\0\6Movie"
    "\x22\0\0\0\1\0\0\0\3\0\0\0"
    "Z\0I\0V\0\x34\0-\0S\0p\0e\0a\0k\0e\0r\0 \0T\0y\0p\0e\0\6Lid"sv;
// The sv suffix keeps the length past the zero bytes; read as a plain C string, this would end
// after its first byte. Traced: 0x10 is 16 bytes for the eight UTF-16 characters of EFX:Gain, 1 is
// the type byte and 3 is the length of -12.
constexpr std::string_view kGainRecord =
    "\x10\0\0\0\1\0\0\0\3\0\0\0"
    "E\0F\0X\0:\0G\0a\0i\0n\0\6-12"sv;

RawValue Binary(std::string_view bytes) {
    return RawValue::Binary(Bytes(bytes.begin(), bytes.end()));
}

/// What a client holds for one endpoint, built from nothing but its description.
struct Client {
    // The file must load first, since the selector is initialised with the default mode that the
    // load determines.
    explicit Client(const QORAPOEndpointInfo& endpoint) {
        EXPECT_EQ(file.Load(endpoint.configFile, 0, 0, 0, false), 0u);
        EXPECT_TRUE(selector.Init(endpoint, file.GetDefaultOperatingModeId()));
    }

    QORAPOConfigurationFile file;
    QORAPOModeSelector selector;
    QORAPOOperatingMode mode;
    QORAPOPublicSettings settings;
};

void ChooseMovieAndLowerItsGain(const QORAPOEndpointInfo& endpoint) {
    Client client(endpoint);
    EXPECT_EQ(client.file.GetDefaultOperatingModeId().MakeKey(), L"ApoOpMode:Music/Lid");
    EXPECT_TRUE(client.file.FindOperatingMode({"Movie", "Lid"}, client.mode));
    EXPECT_TRUE(client.selector.Write(client.mode.GetId()));
    EXPECT_TRUE(client.settings.Init(endpoint, client.mode));
    EXPECT_TRUE(client.settings.WriteControl({"EFX:Gain", -12}));
}

// Starts from a new client, so the choice and the gain must have been stored: Movie instead of the
// default Music, -12 instead of the file's 0. Each && stops before a step whose input was not
// filled.
std::string ReadCurrentControls(const QORAPOEndpointInfo& endpoint) {
    Client client(endpoint);
    QORAPOOperatingModeId id;
    QORVEKValueList controls;
    EXPECT_TRUE(client.selector.Read(id) && client.file.FindOperatingMode(id, client.mode));
    EXPECT_TRUE(client.settings.Init(endpoint, client.mode) && client.settings.Read(controls, true));
    return ControlTexts(controls);
}

/// Answers whether they went to APO property stores.
bool WritePropertyKeys(const QORAPOEndpointInfo& endpoint) {
    bool capx = false;
    QORPropertyStoreAPI store(endpoint.device.Get(), &capx);
    EXPECT_TRUE(store.SetProcessEnable(true, endpoint.device));
    EXPECT_TRUE(store.SetOperatingModeName("Movie", endpoint.device));
    EXPECT_TRUE(store.SetSlotBlob48k(kLocationEFX, {0xA1, 0xB2}, endpoint.device, 0));
    return capx;
}

TEST(EndpointToStorage, SettingsSurviveTheirObjectsWithAndWithoutApoStores) {
    AudioMachine machine;
    const SimulatedEndpoint* const simulated[] = {&machine.AddProductEndpoint(kConfiguration, {.apoStores = true}),
                                                  &machine.AddProductEndpoint(kConfiguration, {.apoStores = false})};
    std::vector<QORAPOEndpointInfo> endpoints;
    QORAPOEndpointTools().GetEndpoints(endpoints);
    // Fatal, because the loop pairs endpoints[i] with simulated[i] and relies on both having two
    // entries in the order of creation.
    ASSERT_EQ(endpoints.size(), 2u);

    // The mode's value starts with the same identifier records as the selector's value and has the
    // changed gain behind them.
    const std::map<std::wstring, RawValue> expectedSettings = {
        {L"QorApoCurrOpMode", Binary(kIdRecords)},
        {L"ApoOpMode:Movie/Lid", Binary(std::string(kIdRecords).append(kGainRecord))}};
    // The three writes of WritePropertyKeys in turn: the enable flag as the number 1, the mode
    // name as text, the blob as raw bytes.
    const std::map<uint32_t, StoredValue> expectedKeys = {
        {104, 1u}, {111, std::wstring(L"Movie")}, {508, Bytes{0xA1, 0xB2}}};
    for (size_t i = 0; i < endpoints.size(); ++i) {
        SCOPED_TRACE(i);
        ChooseMovieAndLowerItsGain(endpoints[i]);
        EXPECT_EQ(machine.registry.Values(simulated[i]->SettingsKey()), expectedSettings);
        EXPECT_EQ(ReadCurrentControls(endpoints[i]), "ZIV4-Operating Mode=Movie ZIV4-Speaker Type=Lid EFX:Gain=-12");
        EXPECT_EQ(WritePropertyKeys(endpoints[i]), i == 0);
        EXPECT_EQ(simulated[i]->StoredValues(), expectedKeys);
    }

    // With APO stores nothing may appear below the settings key. Without them the keys go into a
    // subkey of it, where the number 1 is held as the little-endian bytes 1, 0, 0, 0.
    EXPECT_TRUE(machine.registry.Subkeys(simulated[0]->SettingsKey()).empty());
    const std::wstring fallbackKey = simulated[1]->SettingsKey() + L"\\{7FB23535-3EF7-4F79-AC67-C68855DBB1B6}";
    EXPECT_EQ(machine.registry.Get(fallbackKey, ProductKeyText(104)), (RawValue{REG_DWORD, {1, 0, 0, 0}}));
}

}  // namespace
