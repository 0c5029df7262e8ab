#include "QOR_APO_Controller/server/Registrar.h"

#include "common/win/Owners.h"

namespace {

using Removal = RegistrarKey::Removal;

HRESULT DeleteTree(HKEY parent, const std::wstring& name) {
    const LSTATUS status = RegDeleteTreeW(parent, name.c_str());
    return status == ERROR_FILE_NOT_FOUND ? S_OK : HRESULT_FROM_WIN32(status);
}

bool HasSubkeys(HKEY key) {
    DWORD count = 0;
    const LSTATUS status = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
    return status != ERROR_SUCCESS || count != 0;
}

HRESULT WriteKey(HKEY parent, const RegistrarKey& wanted) {
    if (wanted.removal == Removal::Always) {
        if (const HRESULT result = DeleteTree(parent, wanted.name); FAILED(result)) {
            return result;
        }
    }
    UniqueKey key;
    LSTATUS status = RegCreateKeyExW(parent, wanted.name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_READ | KEY_WRITE, nullptr, key.Put(), nullptr);
    for (auto value = wanted.texts.begin(); status == ERROR_SUCCESS && value != wanted.texts.end(); ++value) {
        const auto& [name, text] = *value;
        status = RegSetValueExW(key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    return status == ERROR_SUCCESS ? WriteRegistrarKeys(key.Get(), wanted.subkeys) : HRESULT_FROM_WIN32(status);
}

HRESULT RemoveKey(HKEY parent, const RegistrarKey& unwanted) {
    if (unwanted.removal == Removal::Always) {
        return DeleteTree(parent, unwanted.name);
    }
    UniqueKey key;
    const LSTATUS status = RegOpenKeyExW(parent, unwanted.name.c_str(), 0, KEY_READ | KEY_WRITE, key.Put());
    if (status != ERROR_SUCCESS) {
        return status == ERROR_FILE_NOT_FOUND ? S_OK : HRESULT_FROM_WIN32(status);
    }
    const HRESULT result = RemoveRegistrarKeys(key.Get(), unwanted.subkeys);
    if (FAILED(result) || unwanted.removal == Removal::Never || HasSubkeys(key.Get())) {
        return result;
    }
    return DeleteTree(parent, unwanted.name);
}

HRESULT ForEachKey(HKEY parent, std::span<const RegistrarKey> keys, HRESULT (*step)(HKEY, const RegistrarKey&)) {
    for (const RegistrarKey& key : keys) {
        if (const HRESULT result = step(parent, key); FAILED(result)) {
            return result;
        }
    }
    return S_OK;
}

}  // namespace

HRESULT WriteRegistrarKeys(HKEY parent, std::span<const RegistrarKey> keys) {
    return ForEachKey(parent, keys, WriteKey);
}

HRESULT RemoveRegistrarKeys(HKEY parent, std::span<const RegistrarKey> keys) {
    return ForEachKey(parent, keys, RemoveKey);
}
