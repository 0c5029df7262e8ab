// read_control <registry root> <DLL> <control name>
//
// Another process on a test's machine: its exit code is the control's value in the first endpoint's current mode. It
// shares the test's registry, a key below HKEY_CURRENT_USER, and nothing else: its devices are those that the system's
// own enumerator finds there.

#include "support/client/ComClient.h"

int wmain(int argumentCount, wchar_t** arguments) {
    UniqueKey root;
    if (argumentCount != 4 ||
        RegOpenKeyExW(HKEY_CURRENT_USER, arguments[1], 0, KEY_ALL_ACCESS, root.Put()) != ERROR_SUCCESS ||
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, root.Get()) != ERROR_SUCCESS) {
        return E_INVALIDARG;
    }
    const UniqueModule library(LoadLibraryW(arguments[2]));
    const ComApartment apartment(COINIT_APARTMENTTHREADED);
    try {
        auto* getClassObject = reinterpret_cast<decltype(&DllGetClassObject)>(
            reinterpret_cast<void*>(GetProcAddress(library.Get(), "DllGetClassObject")));
        ComPtr<IClassFactory> factory;
        ComPtr<IQORAPOSystem> system;
        test::Must(getClassObject(CLSID_QORAPOSystem, IID_PPV_ARGS(&factory)));
        test::Must(factory->CreateInstance(nullptr, IID_PPV_ARGS(&system)));
        return test::ValueOf(test::CurrentMode(test::NextEndpoint(test::EndpointsOf(system))), arguments[3]);
    } catch (const test::ComFailure& failure) {
        return failure.result;
    }
}
