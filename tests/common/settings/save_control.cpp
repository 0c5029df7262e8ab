// save_control <registry root> <settings key> <control> <count>
//
// A second process that saves one control of a mode with the controls A and B, `count` times over, with the values 1
// to `count`. It shares the test's registry, a key below HKEY_CURRENT_USER, and nothing else. Exit code 0 when every
// save succeeded and read back its own value, 1 for bad arguments, 2 for a failed save, 3 for a value read back wrong.

#include <cwchar>
#include <string>

#include "common/config/QORAPOOperatingMode.h"
#include "common/endpoints/QORAPOEndpointInfo.h"
#include "common/settings/QORAPOPublicSettings.h"
#include "common/values/TextConversions.h"

int wmain(int argumentCount, wchar_t** arguments) {
    UniqueKey root;
    std::string control;
    if (argumentCount != 5 ||
        RegOpenKeyExW(HKEY_CURRENT_USER, arguments[1], 0, KEY_ALL_ACCESS, root.Put()) != ERROR_SUCCESS ||
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, root.Get()) != ERROR_SUCCESS ||
        !WideCStrToNarrow(arguments[3], control)) {
        return 1;
    }
    const int count = static_cast<int>(std::wcstol(arguments[4], nullptr, 10));

    QORAPOEndpointInfo endpoint;
    endpoint.registryPath = arguments[2];
    QORAPOOperatingMode mode;
    mode.GetId() = {"Music", "Lid"};
    mode.GetControls() = mode.GetLoadControls() = {{"B", 0}, {"A", 0}};
    QORAPOPublicSettings settings;
    if (!settings.Init(endpoint, mode)) {
        return 1;
    }
    QORVEKValueList readBack = {{control, 0}};
    for (int value = 1; value <= count; ++value) {
        if (!settings.WriteControl({control, value})) {
            return 2;
        }
        if (!settings.Read(readBack, false) || readBack[control].GetInt() != value) {
            return 3;
        }
    }
    return 0;
}
