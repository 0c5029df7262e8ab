// read_control <registry root> <DLL> <control name>
//
// Another process on a test's machine: its exit code is the control's value in the first endpoint's current mode. It
// shares the test's registry, a key below HKEY_CURRENT_USER, and nothing else: its devices are those that the system's
// own enumerator finds there.

#include "support/client/ComClient.h"

int wmain(int argumentCount, wchar_t** arguments) {
    if (argumentCount != 4) {
        return E_INVALIDARG;
    }
    const UniqueKey root = test::ShareRegistry(arguments[1]);
    if (!root) {
        return E_INVALIDARG;
    }
    const UniqueModule library(LoadLibraryW(arguments[2]));
    const ComApartment apartment(COINIT_APARTMENTTHREADED);
    try {
        const ComPtr<IQORAPOSystem> system = test::SystemFrom(library.Get());
        return test::ValueOf(test::CurrentMode(test::NextEndpoint(test::EndpointsOf(system))), arguments[3]);
    } catch (const test::ComFailure& failure) {
        return failure.result;
    }
}
