#include "common/settings/RegistryFallback.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "common/endpoints/EndpointRegistry.h"
#include "common/settings/QORPropertyKeys.h"
#include "common/values/TextConversions.h"
#include "common/win/Registry.h"

#include <propvarutil.h>

namespace {

/// Longer texts are cut: a stored text has always fitted 250 characters with its terminator.
constexpr size_t kMaxTextLength = 249;

/// The key of the APO class that holds a property; nothing when the id has no GUID part or the property no class.
std::optional<std::wstring> ClassKeyPath(const std::wstring& keyText, const std::string& endpointId) {
    constexpr std::string_view kBeforeGuid = "}.";
    const size_t separator = endpointId.find(kBeforeGuid);
    if (separator == std::string::npos) {
        return std::nullopt;
    }
    const std::wstring endpointGuid = NarrowToWide(endpointId.substr(separator + kBeforeGuid.size()));
    const std::wstring apoClass = NarrowToWide(GetApoClassForKey(keyText));
    if (endpointGuid.empty() || apoClass.empty()) {
        return std::nullopt;
    }
    return GetDefaultSettingsPath(endpointGuid) + L'\\' + apoClass;
}

template <typename Number>
bool TakeNumber(const RegistryValue& stored, DWORD type, Number& number) {
    if (stored.type != type || stored.data.size() != sizeof number) {
        return false;
    }
    std::memcpy(&number, stored.data.data(), sizeof number);
    return true;
}

bool TakeText(const RegistryValue& stored, PROPVARIANT& value) {
    if (stored.type != REG_SZ && stored.type != REG_EXPAND_SZ) {
        return false;
    }
    if (stored.data.empty()) {
        return true;
    }
    const std::optional<std::wstring> text = stored.AsString();
    return text && SUCCEEDED(InitPropVariantFromString(text->c_str(), &value));
}

bool TakeBlob(const RegistryValue& stored, BLOB& blob) {
    if (stored.type != REG_BINARY) {
        return false;
    }
    if (stored.data.empty()) {
        return true;
    }
    auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(stored.data.size()));
    if (bytes == nullptr) {
        return false;
    }
    std::copy(stored.data.begin(), stored.data.end(), bytes);
    blob = {static_cast<ULONG>(stored.data.size()), bytes};
    return true;
}

bool ReadRegistryValue(HKEY key, const wchar_t* name, PROPVARIANT& value) {
    // What is missing has no type, and so matches none.
    const RegistryValue stored = ReadRegistryRaw(key, name).value_or(RegistryValue());
    switch (value.vt) {
        case VT_UI4:
            value.ulVal = 0;
            return TakeNumber(stored, REG_DWORD, value.ulVal);
        case VT_UI8:
            return TakeNumber(stored, REG_QWORD, value.uhVal.QuadPart);
        case VT_LPWSTR:
            return TakeText(stored, value);
        case VT_BLOB:
            return TakeBlob(stored, value.blob);
        default:
            return false;
    }
}

bool WriteRegistryValue(HKEY key, const wchar_t* name, const PROPVARIANT& value) {
    switch (value.vt) {
        case VT_UI4:
            return WriteRegistryDword(key, name, value.ulVal);
        case VT_UI8:
            return WriteRegistryRaw(key, name, REG_QWORD,
                                    {reinterpret_cast<const uint8_t*>(&value.uhVal), sizeof value.uhVal});
        case VT_LPWSTR: {
            const std::wstring_view text = value.pwszVal != nullptr ? value.pwszVal : L"";
            return WriteRegistryString(key, name, std::wstring(text.substr(0, kMaxTextLength)));
        }
        case VT_BLOB:
            return WriteRegistryBinary(key, name, {value.blob.pBlobData, value.blob.cbSize});
        default:
            return false;
    }
}

}  // namespace

bool RegistryGetValue(const std::wstring& keyText, PROPVARIANT* value, const std::string& endpointId) {
    const std::optional<std::wstring> path = ClassKeyPath(keyText, endpointId);
    if (!path) {
        return false;
    }
    const UniqueKey key = OpenRegistryKey(HKEY_LOCAL_MACHINE, *path, KEY_ALL_ACCESS);
    return key && ReadRegistryValue(key.Get(), keyText.c_str(), *value);
}

bool RegistrySetValue(const std::wstring& keyText, const PROPVARIANT* value, const std::string& endpointId) {
    const std::optional<std::wstring> path = ClassKeyPath(keyText, endpointId);
    if (!path) {
        return false;
    }
    const UniqueKey key = CreateRegistryKey(HKEY_LOCAL_MACHINE, *path, kSettingsKeyCreateAccess);
    return key && WriteRegistryValue(key.Get(), keyText.c_str(), *value);
}
