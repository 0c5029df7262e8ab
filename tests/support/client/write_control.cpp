// write_control <registry root> <DLL> <control name> <count>
//
// Another client on a test's machine, as read_control is: it sets the control of the first endpoint's current mode to
// 101, 102 and so on, `count` times. Its exit code is 0 when every set answered S_OK, else the first failure.

#include <cwchar>

#include "support/client/ComClient.h"

int wmain(int argumentCount, wchar_t** arguments) {
    if (argumentCount != 5) {
        return E_INVALIDARG;
    }
    const UniqueKey root = test::ShareRegistry(arguments[1]);
    if (!root) {
        return E_INVALIDARG;
    }
    const LONG count = std::wcstol(arguments[4], nullptr, 10);
    const UniqueModule library(LoadLibraryW(arguments[2]));
    const ComApartment apartment(COINIT_APARTMENTTHREADED);
    try {
        const ComPtr<IQORAPOSystem> system = test::SystemFrom(library.Get());
        const test::Mode mode = test::CurrentMode(test::NextEndpoint(test::EndpointsOf(system)));
        for (LONG value = 101; value <= 100 + count; ++value) {
            test::Must(test::SetValue(mode, arguments[3], value));
        }
        return S_OK;
    } catch (const test::ComFailure& failure) {
        return failure.result;
    }
}
