#include "common/endpoints/QORAPOEndpointInfo.h"

#include <sddl.h>

#include <string_view>

#include "common/endpoints/EndpointRegistry.h"
#include "common/properties/QORPropertySetRegistry.h"
#include "common/values/TextConversions.h"
#include "common/win/ComStrings.h"
#include "common/win/ModuleFolders.h"
#include "common/win/Registry.h"

namespace {

constexpr size_t kSubsysIdLength = 8;
constexpr size_t kUsbIdLength = 4;

/// A configuration file with this in its path is never picked up by the pattern search.
constexpr wchar_t kTuningFileMark[] = L"T.U.N.E";

/// Nothing for guests and anonymous users; everything for signed-in users, administrators, the local service (which
/// runs the APOs) and the system.
constexpr wchar_t kSettingsKeyDacl[] =
    L"D:(D;OICI;GA;;;BG)(D;OICI;GA;;;AN)(A;OICI;GA;;;AU)(A;OICI;GA;;;BA)(A;OICI;GA;;;LS)(A;OICI;GA;;;SY)";

/// Reads all values of a key below HKEY_LOCAL_MACHINE; false when the key does not open.
bool ReadKey(const std::wstring& path, QORPropertySet& values) {
    const UniqueKey key = OpenRegistryKey(HKEY_LOCAL_MACHINE, path);
    QORPropertySetRegistry binding;
    binding.SetPropertySet(&values);
    if (!binding.SetKey(key.Get())) {
        return false;
    }
    // These keys also hold values of Windows and of drivers: one of a type that cannot be read is no concern of ours.
    binding.ReadAllValues();
    return true;
}

std::wstring TextOr(const QORPropertySet& values, const wchar_t* name, std::wstring absent = {}) {
    values.GetWString(name, absent);
    return absent;
}

/// Stores the characters that follow `marker`, at most `length`; leaves `part` alone when the marker does not occur.
void TakePartAfter(std::wstring_view marker, size_t length, const std::wstring& text, std::wstring& part) {
    const size_t position = text.find(marker);
    if (position != std::wstring::npos) {
        part = text.substr(position + marker.size(), length);
    }
}

/// The property at an index; empty when it cannot be read or is no text.
std::wstring TextPropertyAt(IPropertyStore& store, DWORD index) {
    PROPERTYKEY key{};
    UniquePropVariant value;
    if (FAILED(store.GetAt(index, &key)) || FAILED(store.GetValue(key, &value)) || value.vt != VT_LPWSTR ||
        value.pwszVal == nullptr) {
        return {};
    }
    return value.pwszVal;
}

std::wstring DeviceKeyPath(bool renders, const QORAPOGuid& endpointGuid) {
    return L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\MMDevices\\Audio\\" +
           std::wstring(renders ? L"Render\\" : L"Capture\\") + endpointGuid.text;
}

/// A failure is not reported: a user without the right to do this can still use a key that is already there.
void CreateSettingsKey(const std::wstring& path) {
    const UniqueKey key = CreateRegistryKey(HKEY_LOCAL_MACHINE, path, kSettingsKeyCreateAccess);
    UniqueLocalMemory<void> descriptor;
    if (key && ConvertStringSecurityDescriptorToSecurityDescriptorW(kSettingsKeyDacl, SDDL_REVISION_1, descriptor.Put(),
                                                                    nullptr)) {
        RegSetKeySecurity(key.Get(), DACL_SECURITY_INFORMATION, descriptor.Get());
    }
}

}  // namespace

void QORAPOEndpointInfo::Reset() {
    *this = QORAPOEndpointInfo();
}

bool QORAPOEndpointInfo::SetDevice(const ComPtr<IMMDevice>& newDevice, bool renders) {
    ComPtr<IMMDevice> held = newDevice;  // It may be our own member.
    Reset();
    device = std::move(held);
    isRender = renders;
    return Load();
}

bool QORAPOEndpointInfo::Load() {
    if (!device) {
        return false;
    }
    ReadIdentity();
    const std::wstring oemConfigFile = FindOemConfigFile(GetHardwareId());

    const bool readProperties = ReadProperties();
    const bool readEffects = ReadEffects();
    const bool readOverrides = ReadOverrides();
    FillDefaults(oemConfigFile);

    if (isRender && configFile == oemConfigFile) {
        PreferConfigFileByPattern();
    }
    if (!registryPath.empty()) {
        CreateSettingsKey(registryPath);
    }
    return readProperties || readEffects || readOverrides;
}

std::wstring QORAPOEndpointInfo::GetHardwareId() const {
    if (device && subsysId.empty() && productId.empty() && vendorId.empty()) {
        ReadHardwareIdParts();
    }
    if (!subsysId.empty()) {
        return SanitizeHardwareId(subsysId);
    }
    if (!productId.empty() && !vendorId.empty()) {
        return SanitizeHardwareId(productId + vendorId);
    }
    return {};
}

std::wstring QORAPOEndpointInfo::GetPropertiesKeyPath(bool renders) const {
    return DeviceKeyPath(renders, endpointGuid) + L"\\Properties";
}

std::wstring QORAPOEndpointInfo::GetFxPropertiesKeyPath(bool renders) const {
    return DeviceKeyPath(renders, endpointGuid) + L"\\FxProperties";
}

std::wstring QORAPOEndpointInfo::FindConfigFileByPattern() const {
    return ::FindConfigFileByPattern(GetHardwareId());
}

std::array<QORAPOEndpointInfo::QORAPOEndpointKeyRow, 8> QORAPOEndpointInfo::PropertyRows() {
    return {{
        {kSettingsPathValueName, registryPath},
        {kApoFolderValueName, apoFolder},
        {kConfigFileValueName, configFile},
        {kText3ValueName, text3},
        {kText4ValueName, text4},
        {kAdapterNameValueName, adapterName},
        {kDescriptionValueName, description},
        {kOverrideKeyValueName, overrideKeyPath},
    }};
}

void QORAPOEndpointInfo::ReadIdentity() {
    endpointGuid = {};
    const std::wstring id = GetDeviceIdString(device.Get());
    if (id.empty()) {
        return;
    }
    deviceId = id;
    const size_t lastDot = id.rfind(L'.');
    endpointGuid.Parse(id.c_str() + (lastDot == std::wstring::npos ? 0 : lastDot + 1));
}

void QORAPOEndpointInfo::ReadHardwareIdParts() const {
    ComPtr<IPropertyStore> store;
    DWORD count = 0;
    if (FAILED(device->OpenPropertyStore(STGM_READ, &store)) || FAILED(store->GetCount(&count))) {
        return;
    }
    for (DWORD index = 0; index < count && subsysId.empty(); ++index) {
        const std::wstring text = ToUpperAscii(TextPropertyAt(*store.Get(), index));
        TakePartAfter(L"SUBSYS_", kSubsysIdLength, text, subsysId);
        TakePartAfter(L"PID_", kUsbIdLength, text, productId);
        TakePartAfter(L"VID_", kUsbIdLength, text, vendorId);
    }
}

bool QORAPOEndpointInfo::ReadProperties() {
    QORPropertySet values;
    if (!ReadKey(GetPropertiesKeyPath(isRender), values)) {
        return false;
    }
    for (const QORAPOEndpointKeyRow& row : PropertyRows()) {
        values.GetWString(row.keyText, row.target);
    }
    friendlyName = adapterName + L' ' + description;
    return true;
}

bool QORAPOEndpointInfo::ReadEffects() {
    QORPropertySet values;
    if (!ReadKey(GetFxPropertiesKeyPath(isRender), values)) {
        return false;
    }
    for (const EffectSlotValueNames& slot : kEffectSlotValueNames) {
        const std::wstring composite = slot.composite != nullptr ? TextOr(values, slot.composite) : L"";
        const std::wstring classText = composite.empty() ? TextOr(values, slot.single) : composite;
        apoClassIds[slot.location].Parse(classText.c_str());
    }
    // Effects count as switched off unless the key says otherwise.
    sysFxDisabled = TextOr(values, kDisableSysFxValueName, L"1") == L"1";
    return true;
}

bool QORAPOEndpointInfo::ReadOverrides() {
    QORPropertySet values;
    if (overrideKeyPath.empty() || !ReadKey(overrideKeyPath, values)) {
        return false;
    }
    for (const QORAPOEndpointKeyRow& row : PropertyRows()) {
        if (row.target.empty()) {
            values.GetWString(row.keyText, row.target);
        }
    }
    return true;
}

void QORAPOEndpointInfo::FillDefaults(const std::wstring& oemConfigFile) {
    // Without a GUID the default would be the parent of every endpoint's key, which must not be opened up to all users.
    if (registryPath.empty() && !endpointGuid.text.empty()) {
        registryPath = GetDefaultSettingsPath(endpointGuid.text);
    }
    if (apoFolder.empty()) {
        apoFolder = GetFirstLoadedModuleFolder();
    }
    if (configFile.empty()) {
        configFile = oemConfigFile;
    }
}

void QORAPOEndpointInfo::PreferConfigFileByPattern() {
    std::wstring found = FindConfigFileByPattern();
    if (!Contains(found, kTuningFileMark) && IsExistingFile(found)) {
        configFile = std::move(found);
    }
}
