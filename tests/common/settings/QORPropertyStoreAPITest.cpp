/*
 * Checks the settings access of an endpoint that keeps its values either in effect property stores
 * or in the registry. The constructor tries to open the stores, falls back to the registry if that
 * fails and reports the outcome through a flag; the object then keeps to that way. The
 * parameterized tests run once for each way and state where the two differ. Writes go through the
 * object, while the simulated endpoint or the raw registry is asked what arrived, so a mistake
 * made alike in writing and reading cannot hide. Two further groups cover what concerns one way
 * alone.
 */
#include "common/settings/QORPropertyStoreAPI.h"

#include <gtest/gtest.h>

#include "common/values/TextConversions.h"
#include "support/machine/AudioMachine.h"

namespace test {
namespace {

using Values = std::map<uint32_t, StoredValue>;

// Each starts with a backslash because it is appended to the endpoint's settings key: the registry
// keeps the values of a class in a subkey of its own.
constexpr wchar_t kEndpointClass[] = L"\\{7FB23535-3EF7-4F79-AC67-C68855DBB1B6}";
constexpr wchar_t kSfxClass[] = L"\\{9827EABC-ACEC-4BC3-9469-A303C880F652}";
constexpr wchar_t kMfxClass[] = L"\\{A4F2CB8C-680C-4A60-9208-73E59B72440D}";
constexpr wchar_t kEfxClass[] = L"\\{8A25A55F-2448-4ADB-A817-C53299989619}";

// The members depend on their order. The endpoint lives in the machine, the device is opened from
// the endpoint, and capx must be initialized before api, whose constructor writes to it; declared
// after api, it would be reset to false. Destruction runs the other way, so api goes before the
// machine it uses.
struct Rig {
    explicit Rig(bool apoStores) : endpoint(machine.AddEndpoint({.apoStores = apoStores})) {}

    AudioMachine machine;
    SimulatedEndpoint& endpoint;
    ComPtr<IMMDevice> device = endpoint.Open();
    bool capx = false;
    QORPropertyStoreAPI api{device.Get(), &capx};
};

// Rig is a base rather than a member, so tests name its parts directly. True gives an endpoint
// with stores, false one that has just the registry.
class QORPropertyStoreAPITest : public testing::TestWithParam<bool>, protected Rig {
protected:
    QORPropertyStoreAPITest() : Rig(GetParam()) {}
};
INSTANTIATE_TEST_SUITE_P(, QORPropertyStoreAPITest, testing::Bool(),
                         [](const auto& apoStores) { return apoStores.param ? "ApoStores" : "Registry"; });

TEST_P(QORPropertyStoreAPITest, EachAccessorHasItsProperty) {
    EXPECT_EQ(capx, GetParam());
    Values expected;
    // Compares all values of the endpoint and not just the new one, so an accessor that also
    // writes to a second key, or to the wrong one, fails here.
    const auto expectWritten = [&](bool answer, const Values& values) {
        EXPECT_TRUE(answer);
        expected.insert(values.begin(), values.end());
        EXPECT_EQ(endpoint.StoredValues(), expected);
    };
    expectWritten(api.SetAutoContentModeEnable(true, device), {{103, 1u}});
    expectWritten(api.SetProcessEnable(false, device), {{104, 0u}});
    expectWritten(api.SetTuningMode(true, device), {{140, 1u}});
    // Takes the endpoint id as text instead of a device; the value must reach the same endpoint.
    expectWritten(api.SetAmdDspBound(true, WideToNarrow(endpoint.id)), {{142, 1u}});
    expectWritten(api.SetOperatingModeName("Music", device), {{111, L"Music"}});
    expectWritten(api.SetSpeakerTypeName("Internal", device), {{113, L"Internal"}});
    expectWritten(api.SetUIStateEndpointId("id", device), {{114, L"id"}});
    expectWritten(api.SetStringValue(ProductKeyText(122), "level=5", device), {{122, L"level=5"}});
    expectWritten(api.SetOpModeNameForDefault("a", device), {{201, L"a"}});
    expectWritten(api.SetOpModeNameForCommunications("b", device), {{202, L"b"}});
    expectWritten(api.SetOpModeNameForMedia("c", device), {{204, L"c"}});
    // An empty text is a value of its own and is stored, unlike an empty blob, which is refused.
    expectWritten(api.SetOpModeNameForMovie("", device), {{205, L""}});
    expectWritten(api.SetSlotBypass(kLocationOMFX, true, device), {{404, 1u}});
    expectWritten(api.SetSlotChainChannels(kLocationEFX, "Any", "Stereo", device), {{505, L"Any"}, {506, L"Stereo"}});
    // With stores in use, the writes above must not have left a settings key in the registry.
    EXPECT_EQ(machine.registry.HasKey(endpoint.SettingsKey()), !capx);

    // A second object reads what the first wrote, so nothing can come from values remembered by
    // the writer. It also shows that the flag pointer may be null.
    QORPropertyStoreAPI reader(device.Get(), nullptr);
    std::string texts[4];
    bool enable = false;
    EXPECT_TRUE(reader.GetOperatingModeName(texts[0], device) && reader.GetSpeakerTypeName(texts[1], device) &&
                reader.GetUIStateEndpointId(texts[2], device) &&
                reader.GetStringValue(ProductKeyText(122), texts[3], device) &&
                reader.GetAutoContentModeEnable(enable, device));
    EXPECT_EQ(texts[0] + '|' + texts[1] + '|' + texts[2] + '|' + texts[3], "Music|Internal|id|level=5");
    EXPECT_TRUE(enable);
}

// The slot chooses the hundred: 1 and 4 use 3xx, 2 and 5 use 4xx, 3 uses 5xx and 6 uses 6xx. The
// mode chooses the item: 0, 1, 2 and 4 give 7, 9, 11 and 13, and other modes, -1 included, give 1.
// Slot 6 uses 601 for either mode tried. The 48k blob lies one above, so slot 5 in mode 2 has 411
// and 412.
TEST_P(QORPropertyStoreAPITest, BlobsGoBySlotModeAndRate) {
    const struct {
        uint32_t slot;
        int32_t mode;
        uint32_t pid44k;
    } cases[] = {{1, 0, 307}, {1, 1, 309}, {1, 2, 311},  {1, 3, 301}, {1, 4, 313}, {1, 5, 301}, {1, 6, 301},
                 {2, 0, 407}, {3, 0, 507}, {3, -1, 501}, {4, 1, 309}, {5, 2, 411}, {6, 0, 601}, {6, 4, 601}};
    // Several cases share a key, 301 for instance. The serial makes each blob different, so what
    // an earlier case left there cannot pass for the new one. The zero byte before it checks that
    // a blob does not end at a zero.
    uint8_t serial = 0;
    for (const auto& [slot, mode, pid44k] : cases) {
        ++serial;
        EXPECT_TRUE(api.SetSlotBlob44k(QORAPOLocation{slot}, {44, 0, serial}, device, mode));
        EXPECT_TRUE(api.SetSlotBlob48k(QORAPOLocation{slot}, {48, 0, serial}, device, mode));
        EXPECT_EQ(endpoint.Stored(pid44k), StoredValue(Bytes{44, 0, serial})) << slot << ' ' << mode;
        EXPECT_EQ(endpoint.Stored(pid44k + 1), StoredValue(Bytes{48, 0, serial})) << slot << ' ' << mode;
    }
}

TEST_P(QORPropertyStoreAPITest, RefusalsWriteNothing) {
    for (uint32_t slot : {0, 7}) {
        EXPECT_FALSE(api.SetSlotBlob44k(QORAPOLocation{slot}, {1}, device, 0));
        EXPECT_FALSE(api.SetSlotBlob48k(QORAPOLocation{slot}, {1}, device, 0));
    }
    // Slot 6 takes blobs but has neither a bypass nor channel texts.
    for (uint32_t slot : {0, 6, 7}) {
        EXPECT_FALSE(api.SetSlotBypass(QORAPOLocation{slot}, true, device));
        EXPECT_FALSE(api.SetSlotChainChannels(QORAPOLocation{slot}, "Any", "Any", device));
    }
    EXPECT_FALSE(api.SetSlotBlob44k(kLocationSFX, {}, device, 0));
    // 107 is a key of the set, yet it takes no dword. The others lie outside the blocks of keys or
    // are not an id and a number parted by a comma.
    for (const std::wstring& key :
         {ProductKeyText(107), ProductKeyText(99), ProductKeyText(700), {L"no comma"}, {L"a,b"}, {L"a,-301"}}) {
        EXPECT_FALSE(api.SetDword(key, 1, device)) << key;
    }
    // Empty, without any endpoint id, and with the leading part but no id after it.
    for (const std::string id : {"", "no guid", "{0.0.0.00000000}."}) {
        EXPECT_FALSE(api.SetProcessEnable(true, id)) << id;
    }
    // The device's id is needed in both ways, so without it even an endpoint with stores is not
    // written.
    machine.faults.Fail("IMMDevice::GetId");
    EXPECT_FALSE(api.SetProcessEnable(true, device));

    EXPECT_EQ(endpoint.StoredValues(), Values());
    EXPECT_FALSE(machine.registry.HasKey(L"Software\\QOR"));
}

TEST_P(QORPropertyStoreAPITest, ReadsOnlyWhatIsThereAndOfTheRightType) {
    // A failed read overwrites the caller's variable, a number with 0 and a text with "". The
    // switch getter below differs and leaves its output as it was.
    const auto expectNoNumber = [&](uint32_t pid) {
        uint32_t number = 5;
        EXPECT_FALSE(api.GetDword(ProductKeyText(pid), number, device));
        EXPECT_EQ(number, 0u);
    };
    const auto expectNoText = [&](uint32_t pid) {
        std::string text = "old";
        EXPECT_FALSE(api.GetString(ProductKeyText(pid), text, device));
        EXPECT_EQ(text, "");
    };
    bool enable = true;
    expectNoNumber(103);
    expectNoText(111);
    EXPECT_FALSE(api.GetAutoContentModeEnable(enable, device));
    EXPECT_TRUE(enable);
    // Reading a missing value must not create its key.
    EXPECT_FALSE(machine.registry.HasKey(L"Software\\QOR"));

    // A stored 2 is read successfully but does not count as on. In the same way the text "1" is
    // not taken for a number.
    endpoint.Store(103, 2u);
    endpoint.Store(107, uint64_t{0x100000007});
    endpoint.Store(111, L"1");
    expectNoText(103);
    expectNoNumber(111);
    EXPECT_TRUE(api.GetAutoContentModeEnable(enable, device));
    EXPECT_FALSE(enable);

    // A store hands out whatever it holds; the registry only the type asked for.
    uint32_t low = 0;
    // 0x100000007 does not fit 32 bits: the store's answer is cut to its low half, 7, while the
    // registry refuses the type and the number becomes 0.
    EXPECT_EQ(api.GetDword(ProductKeyText(107), low, device), capx);
    EXPECT_EQ(low, capx ? 7u : 0u);
}

TEST_P(QORPropertyStoreAPITest, OnlyTheRegistryCutsTextsAndTakesKeysOutsideTheSet) {
    std::string text;
    EXPECT_TRUE(api.SetOperatingModeName(std::string(300, 'x'), device));
    EXPECT_TRUE(api.GetOperatingModeName(text, device));
    // The text of 300 characters is written without complaint in both ways, but 249 come back from
    // the registry.
    EXPECT_EQ(text, std::string(capx ? 300 : 249, 'x'));
    // 303 is one of the gaps in the set of keys. The stores go by the set, the registry does not.
    EXPECT_EQ(api.SetDword(ProductKeyText(303), 1, device), !capx);
}

TEST_P(QORPropertyStoreAPITest, ANullDeviceMeansTheDefaultEndpointInTheWayChosenAtConstruction) {
    // An endpoint of the same kind as the one the object was built for, so the write to the
    // default endpoint succeeds.
    SimulatedEndpoint& alike = machine.AddEndpoint({.apoStores = capx});
    machine.service.SetDefaultEndpoint(alike, eMultimedia);
    EXPECT_TRUE(api.SetProcessEnable(true, nullptr));
    EXPECT_EQ(alike.StoredValues(), (Values{{104, 1u}}));

    // Now the default endpoint is of the other kind, and the object does not switch. Using stores,
    // it fails where there are none; using the registry, it writes there although the endpoint
    // keeps its values in stores, so those stay empty.
    SimulatedEndpoint& unlike = machine.AddEndpoint({.apoStores = !capx});
    machine.service.SetDefaultEndpoint(unlike, eMultimedia);
    EXPECT_EQ(api.SetProcessEnable(true, nullptr), !capx);
    EXPECT_EQ(machine.registry.HasKey(unlike.SettingsKey()), !capx);
    EXPECT_EQ(unlike.StoredValues(), Values());

    machine.faults.Fail("IMMDeviceEnumerator::GetDefaultAudioEndpoint");
    // Without a default endpoint the call fails instead of falling back to the device given at
    // construction.
    EXPECT_FALSE(api.SetProcessEnable(true, nullptr));
    EXPECT_EQ(endpoint.StoredValues(), Values());
}

TEST_P(QORPropertyStoreAPITest, AFailedWriteIsReportedAndKeepsTheOldValue) {
    // Stores the old value to be kept, and creates the registry key that is made read-only below.
    ASSERT_TRUE(api.SetProcessEnable(true, device));
    if (capx) {
        machine.faults.Fail("IPropertyStore::SetValue");
    } else {
        machine.registry.MakeReadOnly(endpoint.SettingsKey());
    }
    EXPECT_FALSE(api.SetProcessEnable(false, device));
    EXPECT_FALSE(api.SetSlotBypass(kLocationSFX, true, device));
    EXPECT_EQ(endpoint.StoredValues(), (Values{{104, 1u}}));
}

TEST(QORPropertyStoreAPIStoresTest, ChannelTextsAreBothTriedAndBothCount) {
    Rig rig(true);
    for (size_t skip : {0, 1}) {
        // Lets one SetValue call fail after skipping some. With 0 skipped the first text of SFX
        // fails and the second still reaches 306; with 1 skipped the first text of MFX reaches 405
        // and the second fails. Either way the answer is false.
        rig.machine.faults.Fail("IPropertyStore::SetValue", E_FAIL, skip, 1);
        EXPECT_FALSE(rig.api.SetSlotChainChannels(skip == 0 ? kLocationSFX : kLocationMFX, "in", "out", rig.device));
    }
    EXPECT_EQ(rig.endpoint.StoredValues(), (Values{{306, L"out"}, {405, L"in"}}));
}

TEST(QORPropertyStoreAPIStoresTest, AnyFailureWhileOpeningTheStoresChoosesTheRegistry) {
    Rig rig(true);
    // Counted after the rig has built its own object, whose references stay for the whole test.
    const long references = rig.machine.faults.LiveReferences();
    bool capx = false;
    // Fails the first system call of the constructor, then the second, and so on until a run gets
    // through without reaching the failing call. That run alone may choose the stores.
    for (size_t n = 1; !capx; ++n) {
        rig.machine.faults.Reset();
        rig.machine.faults.FailNthCall(n);
        // A temporary that is destroyed at once, so the count below must be back at its start
        // whether opening failed halfway or succeeded.
        QORPropertyStoreAPI(rig.device.Get(), &capx);
        ASSERT_EQ(capx, rig.machine.faults.LastFailedCall().empty()) << n;
        EXPECT_EQ(rig.machine.faults.LiveReferences(), references) << n;
    }
}

// Reads the raw registry to pin down the stored form: numbers with the low byte first, text as
// UTF-16 with its terminator, blobs as they are. The subkey follows from the number, 305 going to
// the SFX class and 602 to the EFX class.
TEST(QORPropertyStoreAPIRegistryTest, StoresTheseBytes) {
    Rig rig(false);
    PROPVARIANT wide{};
    wide.vt = VT_UI8;
    wide.uhVal.QuadPart = 0x0807060504030201;
    EXPECT_TRUE(rig.api.SetDword(ProductKeyText(201), 0x04030201, rig.device));
    EXPECT_TRUE(rig.api.SetString(ProductKeyText(305), "Hi", rig.device));
    EXPECT_TRUE(rig.api.SetValue(ProductKeyText(401), &wide, rig.device));
    EXPECT_TRUE(rig.api.SetBlob(ProductKeyText(602), {0, 255}, rig.device));

    const auto stored = [&](const wchar_t* apoClass, uint32_t pid) {
        return rig.machine.registry.Get(rig.endpoint.SettingsKey() + apoClass, ProductKeyText(pid));
    };
    EXPECT_EQ(stored(kEndpointClass, 201), (RawValue{REG_DWORD, {1, 2, 3, 4}}));
    EXPECT_EQ(stored(kSfxClass, 305), (RawValue{REG_SZ, {'H', 0, 'i', 0, 0, 0}}));
    EXPECT_EQ(stored(kMfxClass, 401), (RawValue{REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}}));
    EXPECT_EQ(stored(kEfxClass, 602), (RawValue{REG_BINARY, {0, 255}}));

    wide.uhVal.QuadPart = 0;
    EXPECT_TRUE(rig.api.GetValue(ProductKeyText(401), &wide, rig.device));
    EXPECT_EQ(wide.uhVal.QuadPart, 0x0807060504030201u);
    UniquePropVariant blob;
    // For reading, the type set beforehand says what is wanted.
    blob.vt = VT_BLOB;
    ASSERT_TRUE(rig.api.GetValue(ProductKeyText(602), &blob, rig.device));
    EXPECT_EQ(Bytes(blob.blob.pBlobData, blob.blob.pBlobData + blob.blob.cbSize), (Bytes{0, 255}));

    // The signed 64-bit type is refused both ways, although the value stored there has the right
    // size.
    wide.vt = VT_I8;
    EXPECT_FALSE(rig.api.SetValue(ProductKeyText(401), &wide, rig.device));
    EXPECT_FALSE(rig.api.GetValue(ProductKeyText(401), &wide, rig.device));
}

TEST(QORPropertyStoreAPIRegistryTest, ABatchKeepsEachValueInTheKeyOfItsEndpointAndClass) {
    Rig rig(false);
    SimulatedEndpoint* const endpoints[] = {&rig.endpoint, &rig.machine.AddEndpoint()};
    const ComPtr<IMMDevice> devices[] = {rig.device, endpoints[1]->Open()};
    {
        // The batch ends with this block, before anything is checked.
        const QORPropertyStoreAPI::WriteBatch batch(rig.api);
        for (uint32_t serial = 0; serial < 2; ++serial) {
            // The class changes from one write to the next, and 304 returns to that of 301 after
            // two others. A key kept open from an earlier write and used for the wrong class or
            // endpoint would misplace a value; the serial in the last digit tells the endpoints
            // apart, 3010 and 3011 for 301.
            for (const uint32_t pid : {104, 301, 401, 501, 304}) {
                EXPECT_TRUE(rig.api.SetDword(ProductKeyText(pid), pid * 10 + serial, devices[serial]));
            }
        }
    }
    // Stored() looks under the class that the id belongs to.
    for (uint32_t serial = 0; serial < 2; ++serial) {
        for (const uint32_t pid : {104, 301, 401, 501, 304}) {
            EXPECT_EQ(endpoints[serial]->Stored(pid), StoredValue(pid * 10 + serial)) << pid;
        }
        EXPECT_EQ(endpoints[serial]->StoredValues().size(), 5u);
    }
}

TEST(QORPropertyStoreAPIRegistryTest, ReadsOnlyWellFormedValues) {
    // Text may be of either string type and may be empty, but needs whole 2-byte units, so 3 bytes
    // are refused. A number needs its exact type and size: four binary bytes are no dword, and a
    // dword is not widened to 64 bits. A blob may be empty but must be stored as binary.
    const struct {
        RawValue stored;
        VARTYPE wanted;
        bool read;
    } cases[] = {
        {{REG_EXPAND_SZ, {'%', 0, 0, 0}}, VT_LPWSTR, true},
        {{REG_SZ, {}}, VT_LPWSTR, true},
        {{REG_SZ, {'a', 0, 0}}, VT_LPWSTR, false},
        {RawValue::MultiText({L"a"}), VT_LPWSTR, false},
        {{REG_DWORD, {1, 2}}, VT_UI4, false},
        {{REG_BINARY, {1, 2, 3, 4}}, VT_UI4, false},
        {RawValue::Dword(1), VT_UI8, false},
        {{REG_BINARY, {}}, VT_BLOB, true},
        {RawValue::Dword(1), VT_BLOB, false},
    };
    Rig rig(false);
    for (const auto& row : cases) {
        rig.machine.registry.Set(rig.endpoint.SettingsKey() + kEndpointClass, ProductKeyText(111), row.stored);
        UniquePropVariant value;
        value.vt = row.wanted;
        EXPECT_EQ(rig.api.GetValue(ProductKeyText(111), &value, rig.device), row.read) << &row - cases;
    }
}

}  // namespace
}  // namespace test
