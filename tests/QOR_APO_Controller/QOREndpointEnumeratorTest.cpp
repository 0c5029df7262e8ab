// The system object and the list of endpoints, and how long objects live.

#include <algorithm>

#include "QOR_APO_Controller/ControllerTest.h"
#include "common/endpoints/QORAPOClassIds.h"

namespace test {
namespace {

using SystemTest = ControllerTest;
using EndpointEnumeratorTest = ControllerTest;

std::vector<std::wstring> NamesIn(const ComPtr<IQOREndpointEnumerator>& endpoints) {
    std::vector<std::wstring> names;
    while (const auto endpoint = Get(endpoints, &IQOREndpointEnumerator::Next)) {
        const std::wstring name = Get(endpoint, &IQOREndpointInfo::get_FriendlyName);
        names.push_back(name.substr(EndpointOptions().adapterName.size() + 1));
    }
    return names;
}

/// Walks an enumeration to its end with a stale pointer in the out parameter of every call, and answers what the last
/// call left there.
template <typename Enumerator, typename Interface, typename Item>
Item* PointerAtTheEnd(const ComPtr<Enumerator>& enumerator, HRESULT (Interface::*next)(Item**)) {
    int stale = 0;
    for (;;) {
        auto* item = reinterpret_cast<Item*>(&stale);
        const HRESULT result = (enumerator.Get()->*next)(&item);
        if (result != S_OK) {
            EXPECT_EQ(result, S_FALSE);
            return item;
        }
        AdoptReference(item);
    }
}

TEST_F(SystemTest, IsInitialisedOnceWithTheFolderOfItsCatalogue) {
    Install();
    const auto maximumOfBand = [](const ComPtr<IQORAPOSystem>& system) {
        const Mode mode = CurrentMode(NextEndpoint(Get(system, &IQORAPOSystem::EnumerateQOREndpoints)));
        return Get(FindControl(mode, kBand2), &IQORAPOControl::get_MaxValue);
    };

    auto system = library.Create<IQORAPOSystem>(CLSID_QORAPOSystem);
    ComPtr<IQOREndpointEnumerator> endpoints;
    EXPECT_EQ(system->EnumerateQOREndpoints(nullptr), E_POINTER);
    EXPECT_EQ(system->EnumerateQOREndpoints(&endpoints), static_cast<HRESULT>(0x801F0007));

    // This folder has no processing library, and the second one comes too late.
    EXPECT_EQ(system->InitializeSystem(Bstr(machine.files.Path()).Get()), S_OK);
    EXPECT_EQ(system->InitializeSystem(Bstr(library.folder.Path()).Get()), 1247);
    EXPECT_EQ(maximumOfBand(system), 0);

    for (const std::wstring& folder : {library.folder.Path().wstring(), std::wstring()}) {
        system = library.Create<IQORAPOSystem>(CLSID_QORAPOSystem);
        EXPECT_EQ(system->InitializeSystem(Bstr(folder).Get()), S_OK);
        EXPECT_EQ(maximumOfBand(system), 150);
    }
}

TEST_F(SystemTest, ObjectsAreReleasedInAnyOrderAndTheLibraryThenUnloads) {
    Install();
    constexpr size_t kObjects = 9;
    for (size_t last = 0; last < kObjects; ++last) {
        std::vector<ComPtr<IUnknown>> objects;
        {
            const auto system = library.Create<IQORAPOSystem>(CLSID_QORAPOSystem);
            const auto endpoints = EndpointsOf(system);
            const Endpoint endpoint = NextEndpoint(endpoints);
            const auto properties = Get(endpoint, &IQOREndpointInfo::get_config_enum);
            const Mode mode = CurrentMode(endpoint);
            objects = {system,
                       endpoints,
                       endpoint,
                       Get(endpoint, &IQOREndpointInfo::GetOpModeEnumerator),
                       mode,
                       ControlsOf(mode),
                       FindControl(mode, kBand5),
                       properties,
                       Get(properties, &IQORAPOConfigEnumerator::Next)};
        }
        for (size_t i = 1; i <= kObjects; ++i) {
            EXPECT_EQ(library.CanUnloadNow(), S_FALSE);
            ComPtr<IUnknown>& next = objects[(last + i) % kObjects];
            if (Control control; SUCCEEDED(next.As(&control))) {
                EXPECT_EQ(control->put_Value(static_cast<LONG>(last)), S_OK);
            }
            next = nullptr;
        }
        EXPECT_EQ(library.CanUnloadNow(), S_OK);
        EXPECT_EQ(machine.faults.LiveReferences(), 0);
    }
    EXPECT_TRUE(library.Unload());
}

TEST_F(EndpointEnumeratorTest, KeepsEndpointsThatNameOurApoInItsRole) {
    const std::wstring foreign = L"{00000000-1111-2222-3333-444444444444}";
    std::wstring lowerCase = GuidText(kSfxApoClass);
    std::transform(lowerCase.begin(), lowerCase.end(), lowerCase.begin(), towlower);
    const auto single = [](const GUID& apo) { return RawValue::Text(GuidText(apo)); };
    const auto list = [&](const GUID& apo) { return RawValue::MultiText({GuidText(apo), foreign}); };
    // Texts that are not quite texts.
    const auto ofType = [](DWORD type, Bytes data) { return RawValue{type, std::move(data)}; };
    Bytes oddLength = single(kSfxApoClass).data;
    oddLength.push_back(0);
    const struct {
        int pid;
        RawValue value;
        bool kept;
    } cases[] = {
        {5, single(kSfxApoClass), true},
        {6, single(kMfxApoClass), true},
        {7, single(kEfxApoClass), true},
        {11, single(kOsfxApoClass), true},
        {12, single(kOmfxApoClass), true},
        {13, list(kSfxApoClass), true},
        {14, list(kMfxApoClass), true},
        {15, list(kEfxApoClass), true},
        {19, list(kOsfxApoClass), true},
        {20, list(kOmfxApoClass), true},
        {5, single(kMfxApoClass), false},
        {5, RawValue::Text(lowerCase), false},
        {5, list(kSfxApoClass), false},
        {13, single(kSfxApoClass), false},
        {5, RawValue::Dword(1), false},
        {13, RawValue::MultiText({foreign, GuidText(kSfxApoClass)}), false},
        {5, ofType(REG_EXPAND_SZ, single(kSfxApoClass).data), true},
        {5, RawValue::Text(std::wstring(8200, L' ') + GuidText(kSfxApoClass)), true},
        {5, ofType(REG_SZ, oddLength), false},
        {13, ofType(REG_MULTI_SZ, single(kSfxApoClass).data), false},
    };
    std::vector<std::wstring> expected;
    int number = 0;
    for (const auto& [pid, value, kept] : cases) {
        const std::wstring name = L"Case " + std::to_wstring(++number);
        const SimulatedEndpoint& endpoint =
            machine.AddProductEndpoint(ConfigurationText({Music()}), {.description = name});
        machine.registry.DeleteKey(endpoint.FxPropertiesKey());
        machine.registry.Set(endpoint.FxPropertiesKey(), EffectValueName(pid), value);
        if (kept) {
            expected.push_back(name);
        }
    }
    machine.AddProductEndpoint("<vyr_configuration>", {.description = L"Malformed configuration"});
    machine.AddEndpoint({.description = L"No configuration"}).InstallProductApos();

    EXPECT_EQ(NamesIn(library.Endpoints()), expected);
}

TEST_F(EndpointEnumeratorTest, MakesANewObjectByPositionOrById) {
    const auto& broken = machine.AddProductEndpoint(ConfigurationText({Music()}), {.description = L"First"});
    const auto& second = machine.AddProductEndpoint(ConfigurationText({Music()}), {.description = L"Second"});
    const auto& foreign = machine.AddEndpoint();
    const auto endpoints = library.Endpoints();

    ComPtr<IQOREndpointInfo> found;
    std::wstring id = second.id;
    std::transform(id.begin(), id.end(), id.begin(), towupper);
    ASSERT_EQ(endpoints->GetEndpointFromDevice(Bstr(id).Get(), &found), S_OK);
    EXPECT_EQ(Get(found, &IQOREndpointInfo::get_ConfigFile), second.configurationFile);
    EXPECT_EQ(endpoints->GetEndpointFromDevice(Bstr(foreign.id).Get(), &found), E_INVALIDARG);
    EXPECT_EQ(endpoints->GetEndpointFromDevice(nullptr, &found), E_POINTER);
    EXPECT_EQ(endpoints->Next(nullptr), E_POINTER);
    EXPECT_EQ(NamesIn(endpoints), (std::vector<std::wstring>{L"First", L"Second"}));

    // Until a mode is stored, each new object reads the file again.
    Must(endpoints->GetEndpointFromDevice(Bstr(id).Get(), &found));
    Must(found->SetDefault());
    std::filesystem::remove(broken.configurationFile);
    std::filesystem::remove(second.configurationFile);
    Must(endpoints->Reset());
    EXPECT_EQ(endpoints->Next(&found), E_FAIL);
    EXPECT_EQ(NamesIn(endpoints), std::vector<std::wstring>{L"Second"});

    // A stored mode of another type is not one.
    machine.registry.Set(second.SettingsKey(), L"QorApoCurrOpMode", RawValue::Dword(1));
    Must(endpoints->Reset());
    EXPECT_EQ(std::pair(endpoints->Next(&found), endpoints->Next(&found)), std::pair(E_FAIL, E_FAIL));
}

TEST_F(EndpointEnumeratorTest, EveryEnumerationEndsWithANullPointer) {
    const Endpoint endpoint = Install();
    EXPECT_EQ(PointerAtTheEnd(library.Endpoints(), &IQOREndpointEnumerator::Next), nullptr);
    EXPECT_EQ(PointerAtTheEnd(Get(endpoint, &IQOREndpointInfo::GetOpModeEnumerator), &IQORAPOOpModeEnumerator::Next),
              nullptr);
    EXPECT_EQ(PointerAtTheEnd(ControlsOf(CurrentMode(endpoint)), &IQORAPOControlEnumerator::Next), nullptr);
    EXPECT_EQ(PointerAtTheEnd(Get(endpoint, &IQOREndpointInfo::get_config_enum), &IQORAPOConfigEnumerator::Next),
              nullptr);
}

}  // namespace
}  // namespace test
