/*
 * Moves single property values between a PROPVARIANT and the registry. Reading and writing both
 * find their key through ClassKey and differ in the opener that they hand it: a read only opens, a
 * write also creates what it cannot open. The type in the PROPVARIANT then picks the registry
 * type. Handles stay owned by a key map, which is local to a read but belongs to the caller of a
 * write, so that several writes can share it.
 */
#include "common/settings/RegistryFallback.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "common/endpoints/EndpointRegistry.h"
#include "common/settings/QORPropertyKeys.h"
#include "common/values/TextConversions.h"
#include "common/win/Registry.h"

#include <propvarutil.h>

namespace {

/// Longer texts are cut: a stored text has always fitted 250 characters with its terminator.
constexpr size_t kMaxTextLength = 249;

using KeyOpener = UniqueKey (*)(HKEY parent, const std::wstring& path);

UniqueKey OpenExisting(HKEY parent, const std::wstring& path) {
    return OpenRegistryKey(parent, path, KEY_ALL_ACCESS);
}

UniqueKey OpenOrCreate(HKEY parent, const std::wstring& path) {
    UniqueKey key = OpenExisting(parent, path);
    return key ? std::move(key) : CreateRegistryKey(parent, path, kSettingsKeyCreateAccess);
}

/// Empty for an id that is not of the form "{...}.{GUID}".
std::wstring GuidPartOf(const std::string& endpointId) {
    // The first "}." splits the id and the GUID keeps its braces: "{0.0.0.00000000}.{GUID}" has it
    // at 15, so the text from 17 on, "{GUID}", is the result.
    constexpr std::string_view kBeforeGuid = "}.";
    const size_t separator = endpointId.find(kBeforeGuid);
    return separator == std::string::npos ? L"" : NarrowToWide(endpointId.substr(separator + kBeforeGuid.size()));
}

/// The key of the APO class which holds a property, or null. It and the endpoint's key above it are opened into `keys`,
/// unless they are there already.
HKEY ClassKey(const std::wstring& keyText, const std::string& endpointId, KeyOpener open, OpenFallbackKeys& keys) {
    const std::wstring endpointGuid = GuidPartOf(endpointId);
    const std::wstring apoClass = NarrowToWide(GetApoClassForKey(keyText));
    if (endpointGuid.empty() || apoClass.empty()) {
        return nullptr;
    }
    const std::wstring endpointPath = GetDefaultSettingsPath(endpointGuid);
    // Both lookups insert a null entry when the path is new. The first reference survives the
    // second insertion because a std::map never moves its elements; a container that does would
    // break this. An entry whose opening fails stays null and is tried again by the next call with
    // the same map.
    UniqueKey& endpointKey = keys[endpointPath];
    UniqueKey& classKey = keys[endpointPath + L'\\' + apoClass];
    if (!endpointKey) {
        endpointKey = open(HKEY_LOCAL_MACHINE, endpointPath);
    }
    if (endpointKey && !classKey) {
        classKey = open(endpointKey.Get(), apoClass);
    }
    // Only lent: the handle belongs to `keys` and must not be used once its entry is gone.
    return classKey.Get();
}

bool TakeText(const RegistryValue& stored, PROPVARIANT& value) {
    if (stored.type != REG_SZ && stored.type != REG_EXPAND_SZ) {
        return false;
    }
    // An empty value counts as read and leaves `value` as it came in, which is why the caller has
    // to clear it first.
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
    // PropVariantClear releases a blob with CoTaskMemFree, so the bytes must come from the
    // matching allocator. From here on they belong to whoever clears the value.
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
            value.ulVal = stored.AsDword().value_or(0);
            return stored.AsDword().has_value();
        case VT_UI8:
            // On failure this keeps the number that came in, whereas the VT_UI4 case above sets 0.
            value.uhVal.QuadPart = stored.AsQword().value_or(value.uhVal.QuadPart);
            return stored.AsQword().has_value();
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
            return WriteRegistryQword(key, name, value.uhVal.QuadPart);
        case VT_LPWSTR: {
            // A null text is written as an empty one. A text of 300 characters loses its last 51;
            // a shorter one passes whole, since substr stops at the end.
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
    OpenFallbackKeys keys;
    // The map has to outlive the read below, because `key` is a handle that it owns.
    HKEY key = ClassKey(keyText, endpointId, OpenExisting, keys);
    return key != nullptr && ReadRegistryValue(key, keyText.c_str(), *value);
}

bool RegistrySetValue(const std::wstring& keyText, const PROPVARIANT* value, const std::string& endpointId,
                      OpenFallbackKeys& keys) {
    // The keys are opened or created before the value's type is looked at, so a write that fails
    // for its type can still leave new keys behind.
    HKEY key = ClassKey(keyText, endpointId, OpenOrCreate, keys);
    return key != nullptr && WriteRegistryValue(key, keyText.c_str(), *value);
}
