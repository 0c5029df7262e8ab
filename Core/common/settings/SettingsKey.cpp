#include "common/settings/SettingsKey.h"

#include "common/endpoints/QORAPOEndpointInfo.h"
#include "common/win/Registry.h"

UniqueKey OpenSettingsKey(const QORAPOEndpointInfo& endpoint) {
    // An empty path would open the root of the hive.
    if (endpoint.registryPath.empty()) {
        return {};
    }
    return OpenRegistryKey(HKEY_LOCAL_MACHINE, endpoint.registryPath, kRegistryReadAccess | KEY_SET_VALUE | KEY_NOTIFY);
}
