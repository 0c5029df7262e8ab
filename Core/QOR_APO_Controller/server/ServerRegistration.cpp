#include "QOR_APO_Controller/server/ServerRegistration.h"

#include <QOR_APO_Controller.h>

#include <string>

#include "QOR_APO_Controller/server/ObjectMap.h"
#include "QOR_APO_Controller/server/Registrar.h"
#include "resource.h"

// In the import library, but not in MinGW's headers.
extern "C" {
HRESULT WINAPI RegisterTypeLibForUser(ITypeLib* library, OLECHAR* path, OLECHAR* helpFolder);
HRESULT WINAPI UnRegisterTypeLibForUser(REFGUID id, WORD majorVersion, WORD minorVersion, LCID locale, SYSKIND kind);
}

namespace {

constexpr wchar_t kApplicationId[] = L"{6C1B7E52-93A4-4F0D-B8E6-2D57A1C9F340}";

/// Registration must not depend on the language of whoever runs it.
class SystemDefaultLocale {
public:
    SystemDefaultLocale() { SetThreadLocale(LOCALE_SYSTEM_DEFAULT); }
    SystemDefaultLocale(const SystemDefaultLocale&) = delete;
    SystemDefaultLocale& operator=(const SystemDefaultLocale&) = delete;
    ~SystemDefaultLocale() { SetThreadLocale(callersLocale); }

private:
    LCID callersLocale = GetThreadLocale();
};

/// The steps of registration, for one scope.
class RegistrationSteps {
public:
    using KeyAction = HRESULT (*)(HKEY, std::span<const RegistrarKey>);

    explicit RegistrationSteps(RegistrationScope scope) : perUser(scope == RegistrationScope::User) {}

    HRESULT RunScript(int scriptId, KeyAction action) const {
        const HMODULE module = controllerModule.Handle();
        const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(scriptId), L"REGISTRY");
        const auto* text = static_cast<const char*>(LockResource(LoadResource(module, resource)));
        if (text == nullptr) {
            return HRESULT_FROM_WIN32(ERROR_RESOURCE_NAME_NOT_FOUND);
        }
        if (modulePath.empty()) {
            return HRESULT_FROM_WIN32(ERROR_BAD_PATHNAME);
        }
        const std::wstring script(text, text + SizeofResource(module, resource));
        auto keys = ParseRegistrarScript(script, AddCommonRGSReplacements());
        if (!keys) {
            return DISP_E_EXCEPTION;
        }
        if (!perUser) {
            return action(HKEY_CLASSES_ROOT, *keys);
        }
        const RegistrarKey classes{L"Software\\Classes", RegistrarKey::Removal::Never, {}, std::move(*keys)};
        return action(HKEY_CURRENT_USER, {&classes, 1});
    }

    HRESULT RunClassScripts(KeyAction action) const {
        for (const ObjectMapEntry& entry : ObjectMap()) {
            if (const HRESULT result = RunScript(entry.scriptId, action); FAILED(result)) {
                return result;
            }
        }
        return S_OK;
    }

    HRESULT RegisterTypeLibrary() {
        ComPtr<ITypeLib> library;
        const HRESULT result = LoadTypeLibEx(modulePath.c_str(), REGKIND_NONE, &library);
        if (FAILED(result)) {
            return result;
        }
        return perUser ? RegisterTypeLibForUser(library.Get(), modulePath.data(), nullptr)
                       : RegisterTypeLib(library.Get(), modulePath.data(), nullptr);
    }

    HRESULT UnregisterTypeLibrary() const {
        ComPtr<ITypeLib> library;
        TLIBATTR* borrowed = nullptr;
        HRESULT result = LoadTypeLibEx(modulePath.c_str(), REGKIND_NONE, &library);
        if (FAILED(result) || FAILED(result = library->GetLibAttr(&borrowed))) {
            return result;
        }
        const TLIBATTR attributes = *borrowed;
        library->ReleaseTLibAttr(borrowed);
        const auto unregister = perUser ? UnRegisterTypeLibForUser : UnRegisterTypeLib;
        return unregister(attributes.guid, attributes.wMajorVerNum, attributes.wMinorVerNum, attributes.lcid,
                          attributes.syskind);
    }

private:
    RegistrarReplacements AddCommonRGSReplacements() const {
        return {{L"MODULE", modulePath}, {L"APPID", kApplicationId}};
    }

    SystemDefaultLocale locale;
    bool perUser;
    std::wstring modulePath = controllerModule.Path();
};

}  // namespace

HRESULT RegisterServer(RegistrationScope scope) {
    RegistrationSteps steps(scope);
    HRESULT result = steps.RunScript(IDR_APPLICATION, WriteRegistrarKeys);
    if (SUCCEEDED(result)) {
        result = steps.RunClassScripts(WriteRegistrarKeys);
    }
    return SUCCEEDED(result) ? steps.RegisterTypeLibrary() : result;
}

HRESULT UnregisterServer(RegistrationScope scope) {
    const RegistrationSteps steps(scope);
    HRESULT result = steps.RunClassScripts(RemoveRegistrarKeys);
    if (SUCCEEDED(result)) {
        result = steps.UnregisterTypeLibrary();
    }
    return SUCCEEDED(result) ? steps.RunScript(IDR_APPLICATION, RemoveRegistrarKeys) : result;
}
