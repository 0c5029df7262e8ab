// The DLL's entry point and its five COM exports. vuzedi64.def lists all that it exports.

#include <olectl.h>

#include <atomic>
#include <cwchar>

#include "QOR_APO_Controller/server/ClassFactory.h"
#include "QOR_APO_Controller/server/GuardComCall.h"
#include "QOR_APO_Controller/server/ServerRegistration.h"

namespace {

/// Once DllInstall has switched to the user, it stays so for the rest of the process.
std::atomic<RegistrationScope> registrationScope{RegistrationScope::Machine};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void* /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        controllerModule.Attach(instance);
    }
    return TRUE;
}

STDAPI DllCanUnloadNow() {
    return controllerModule.GetLockCount() == 0 ? S_OK : S_FALSE;
}

STDAPI DllGetClassObject(REFCLSID classId, REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    return GuardComCall([&] {
        ClassFactory* factory = ClassFactory::Find(classId);
        return factory != nullptr ? factory->QueryInterface(iid, object) : CLASS_E_CLASSNOTAVAILABLE;
    });
}

STDAPI DllRegisterServer() {
    return GuardComCall([] { return RegisterServer(registrationScope); });
}

STDAPI DllUnregisterServer() {
    return GuardComCall([] { return UnregisterServer(registrationScope); });
}

STDAPI DllInstall(BOOL install, const wchar_t* commandLine) {
    if (commandLine != nullptr && _wcsicmp(commandLine, L"user") == 0) {
        registrationScope = RegistrationScope::User;
    }
    if (install == FALSE) {
        return DllUnregisterServer();
    }
    const HRESULT result = DllRegisterServer();
    if (FAILED(result)) {
        DllUnregisterServer();
    }
    return result;
}
