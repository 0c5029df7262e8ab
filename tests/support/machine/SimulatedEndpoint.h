#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "support/IsolatedRegistry.h"
#include "support/machine/SimulatedDevice.h"

namespace test {

/// Names of values in an endpoint's Properties key.
inline constexpr wchar_t kConfigFileValue[] = L"{7A8B74C8-FA66-4460-8542-D6119C59E9D4},2";
inline constexpr wchar_t kAdapterNameValue[] = L"{b3f8fa53-0004-438e-9003-51a46e139bfc},6";
inline constexpr wchar_t kDescriptionValue[] = L"{a45c254e-df1c-4efd-8020-67d146a850e0},2";

/// The name of an effect-class value in an endpoint's FxProperties key: 5, 6 and 7 are SFX, MFX and EFX.
std::wstring EffectValueName(int pid);
/// The text of one of the product's property keys.
std::wstring ProductKeyText(uint32_t pid);
/// The registry form of a GUID.
std::wstring GuidText(const GUID& guid);

struct EndpointOptions {
    std::wstring guid;  ///< The last part of the device id; empty for the machine's next, which is in lower case.
    std::wstring adapterName = L"Simulated Audio";
    std::wstring description = L"Speakers";
    /// A text property of the device; this one gives the hardware id "1A2B3C4D".
    std::wstring hardwarePath = L"{1}.HDAUDIO\\FUNC_01&VEN_1234&DEV_5678&SUBSYS_1A2B3C4D&REV_1000";
    EDataFlow flow = eRender;
    DWORD state = DEVICE_STATE_ACTIVE;
    bool apoStores = false;  ///< With APO property stores; without them the library falls back to the registry.
};

/// An audio endpoint: a device, its keys in the registry and the property stores of its APOs.
class SimulatedEndpoint : public SimulatedDevice {
public:
    SimulatedEndpoint(FaultInjector& injector, const IsolatedRegistry& machineRegistry, const EndpointOptions& options);

    /// Paths below HKEY_LOCAL_MACHINE. The settings key is the default one, which the library creates.
    std::wstring PropertiesKey() const;
    std::wstring FxPropertiesKey() const;
    std::wstring SettingsKey() const;

    /// Names the product's SFX, MFX and EFX classes in the FxProperties key.
    void InstallProductApos() const;

    /// One store of an APO class; the endpoint must have APO stores. The library uses the user stores.
    enum StoreKind { kDefaultStore, kUserStore, kVolatileStore, kStoreKinds };
    SimulatedPropertyStore& ApoStore(const GUID& apoClass, StoreKind kind = kUserStore);
    /// Makes activation fail for one class. Not while a store of it is open.
    void RemoveApoStores(const GUID& apoClass);

    /// What the APOs would find under one of the product's property ids: in the user store of the id's class, or in the
    /// registry when the endpoint has no APO stores. Empty when there is nothing.
    StoredValue Stored(uint32_t pid) const;
    /// All of them, by id.
    std::map<uint32_t, StoredValue> StoredValues() const;
    /// Puts a value there, as an earlier run would have left it.
    void Store(uint32_t pid, const StoredValue& value);

    const std::wstring guid;
    std::wstring configurationFile;  ///< Set by AudioMachine::AddProductEndpoint.

private:
    struct ApoStores {
        SimulatedPropertyStore byKind[kStoreKinds];
    };

    void AddApoStores();
    std::wstring DeviceKey() const;
    std::wstring FallbackKey(const GUID& apoClass) const;

    const IsolatedRegistry& registry;
    std::map<std::wstring, ApoStores> apoStores;  ///< By class text.
};

}  // namespace test
