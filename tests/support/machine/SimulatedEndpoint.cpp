#include "support/machine/SimulatedEndpoint.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/endpoints/QORAPOClassIds.h"
#include "common/win/AudioSystemEffectsPropertyStore.h"
#include "support/machine/ComObject.h"

namespace test {
namespace {

constexpr wchar_t kEndpointGuidProperty[] = L"{1da5d803-d492-4edd-8c23-e0c0ffee7f0e},4";
constexpr wchar_t kHardwarePathProperty[] = L"{b3f8fa53-0004-438e-9003-51a46e139bfc},2";

/// The classes that have stores, and the range of ids that each holds.
struct StoreClass {
    GUID id;
    uint32_t lastPid;
};
constexpr StoreClass kStoreClasses[] = {
    {kEndpointWideApoClass, 299}, {kSfxApoClass, 399}, {kMfxApoClass, 499}, {kEfxApoClass, 699}};

const GUID& ClassOf(uint32_t pid) {
    const StoreClass* storeClass = kStoreClasses;
    while (pid > storeClass->lastPid && storeClass + 1 != std::end(kStoreClasses)) {
        ++storeClass;
    }
    return storeClass->id;
}

template <typename Number>
Number NumberIn(const Bytes& data) {
    Number number = 0;
    std::memcpy(&number, data.data(), std::min(data.size(), sizeof number));
    return number;
}

StoredValue FromRegistry(const RawValue& value) {
    switch (value.type) {
        case REG_DWORD:
            return NumberIn<uint32_t>(value.data);
        case REG_QWORD:
            return NumberIn<uint64_t>(value.data);
        case REG_SZ: {
            std::vector<wchar_t> text(value.data.size() / sizeof(wchar_t) + 1);
            std::memcpy(text.data(), value.data.data(), value.data.size());
            return std::wstring(text.data());
        }
        default:
            return value.data;
    }
}

struct ToRegistry {
    RawValue operator()(std::monostate) const { return {}; }
    RawValue operator()(uint32_t number) const { return RawValue::Dword(number); }
    RawValue operator()(uint64_t number) const { return RawValue::Qword(number); }
    RawValue operator()(const std::wstring& text) const { return RawValue::Text(text); }
    RawValue operator()(const Bytes& bytes) const { return RawValue::Binary(bytes); }
};

class EffectsPropertyStore : public ComObject<IAudioSystemEffectsPropertyStore> {
public:
    EffectsPropertyStore(SimulatedEndpoint& simulated, const GUID& classId)
        : ComObject(simulated.faults), endpoint(simulated), apoClass(classId) {}

    STDMETHODIMP OpenDefaultPropertyStore(DWORD access, IPropertyStore** store) override {
        return Open("IAudioSystemEffectsPropertyStore::OpenDefaultPropertyStore", SimulatedEndpoint::kDefaultStore,
                    access, store);
    }

    STDMETHODIMP OpenUserPropertyStore(DWORD access, IPropertyStore** store) override {
        return Open("IAudioSystemEffectsPropertyStore::OpenUserPropertyStore", SimulatedEndpoint::kUserStore, access,
                    store);
    }

    STDMETHODIMP OpenVolatilePropertyStore(DWORD access, IPropertyStore** store) override {
        return Open("IAudioSystemEffectsPropertyStore::OpenVolatilePropertyStore", SimulatedEndpoint::kVolatileStore,
                    access, store);
    }

private:
    HRESULT Open(std::string_view call, SimulatedEndpoint::StoreKind kind, DWORD access, IPropertyStore** store) {
        return Call(call, store, [&] { return endpoint.ApoStore(apoClass, kind).Open(faults, access, store); });
    }

    SimulatedEndpoint& endpoint;
    GUID apoClass;
};

}  // namespace

std::wstring EffectValueName(int pid) {
    return L"{d04e05a6-594b-4fb6-a80d-01af5eed7d1d}," + std::to_wstring(pid);
}

std::wstring ProductKeyText(uint32_t pid) {
    return L"{CFEC5E42-3D00-4C9B-B7EA-CAE0D67E58DE}," + std::to_wstring(pid);
}

std::wstring GuidText(const GUID& guid) {
    wchar_t text[40];
    StringFromGUID2(guid, text, std::size(text));
    return text;
}

SimulatedEndpoint::SimulatedEndpoint(FaultInjector& injector, const IsolatedRegistry& machineRegistry,
                                     const EndpointOptions& options)
    : SimulatedDevice(injector, (options.flow == eRender ? L"{0.0.0.00000000}." : L"{0.0.1.00000000}.") + options.guid,
                      options.flow),
      guid(options.guid),
      registry(machineRegistry) {
    state = options.state;
    properties.Set(PropertyKey(kEndpointGuidProperty), guid);
    properties.Set(PropertyKey(kDescriptionValue), options.description);
    properties.Set(PropertyKey(kHardwarePathProperty), options.hardwarePath);
    registry.Set(PropertiesKey(), kAdapterNameValue, RawValue::Text(options.adapterName));
    registry.Set(PropertiesKey(), kDescriptionValue, RawValue::Text(options.description));
    if (options.apoStores) {
        AddApoStores();
    }
}

std::wstring SimulatedEndpoint::PropertiesKey() const {
    return DeviceKey() + L"\\Properties";
}

std::wstring SimulatedEndpoint::FxPropertiesKey() const {
    return DeviceKey() + L"\\FxProperties";
}

std::wstring SimulatedEndpoint::SettingsKey() const {
    return L"Software\\QOR\\APO\\" + guid;
}

void SimulatedEndpoint::InstallProductApos() const {
    registry.Set(FxPropertiesKey(), EffectValueName(5), RawValue::Text(GuidText(kSfxApoClass)));
    registry.Set(FxPropertiesKey(), EffectValueName(6), RawValue::Text(GuidText(kMfxApoClass)));
    registry.Set(FxPropertiesKey(), EffectValueName(7), RawValue::Text(GuidText(kEfxApoClass)));
}

SimulatedPropertyStore& SimulatedEndpoint::ApoStore(const GUID& apoClass, StoreKind kind) {
    return apoStores.at(GuidText(apoClass)).byKind[kind];
}

void SimulatedEndpoint::RemoveApoStores(const GUID& apoClass) {
    apoStores.erase(GuidText(apoClass));
}

StoredValue SimulatedEndpoint::Stored(uint32_t pid) const {
    const auto stores = apoStores.find(GuidText(ClassOf(pid)));
    if (stores != apoStores.end()) {
        return stores->second.byKind[kUserStore].Get(PropertyKey(ProductKeyText(pid)));
    }
    const std::optional<RawValue> value = registry.Get(FallbackKey(ClassOf(pid)), ProductKeyText(pid));
    return value ? FromRegistry(*value) : StoredValue();
}

std::map<uint32_t, StoredValue> SimulatedEndpoint::StoredValues() const {
    std::map<uint32_t, StoredValue> values;
    for (const StoreClass& storeClass : kStoreClasses) {
        const auto stores = apoStores.find(GuidText(storeClass.id));
        if (stores != apoStores.end()) {
            for (const auto& [key, value] : stores->second.byKind[kUserStore].Entries()) {
                values[key.pid] = value;
            }
        } else {
            for (const auto& [name, value] : registry.Values(FallbackKey(storeClass.id))) {
                values[PropertyKey(name).pid] = FromRegistry(value);
            }
        }
    }
    return values;
}

void SimulatedEndpoint::Store(uint32_t pid, const StoredValue& value) {
    if (apoStores.contains(GuidText(ClassOf(pid)))) {
        ApoStore(ClassOf(pid)).Set(PropertyKey(ProductKeyText(pid)), value);
    } else {
        registry.Set(FallbackKey(ClassOf(pid)), ProductKeyText(pid), std::visit(ToRegistry(), value));
    }
}

void SimulatedEndpoint::AddApoStores() {
    for (const StoreClass& storeClass : kStoreClasses) {
        apoStores.try_emplace(GuidText(storeClass.id));
    }
    OnActivate(__uuidof(IAudioSystemEffectsPropertyStore),
               [this](REFIID iid, const PROPVARIANT* parameters, void** object) {
                   if (parameters == nullptr || parameters->vt != VT_CLSID) {
                       return E_INVALIDARG;
                   }
                   if (!apoStores.contains(GuidText(*parameters->puuid))) {
                       return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
                   }
                   return HandOutAs<EffectsPropertyStore>(iid, object, *this, *parameters->puuid);
               });
}

std::wstring SimulatedEndpoint::DeviceKey() const {
    return L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\MMDevices\\Audio\\" +
           std::wstring(flow == eRender ? L"Render\\" : L"Capture\\") + guid;
}

std::wstring SimulatedEndpoint::FallbackKey(const GUID& apoClass) const {
    return SettingsKey() + L'\\' + GuidText(apoClass);
}

}  // namespace test
