#include "common/settings/QORAPOGlobalSettings.h"

namespace {

/// Any configured text that does not read as 0 switches on.
QORVEKValue ConfiguredSwitch(const QORAPOConfigurationFile* file, const char* name, bool onByDefault) {
    const QORVEKValue* property = file != nullptr ? file->GetProperties().Find(name) : nullptr;
    const bool on = property != nullptr ? property->GetInt() != 0 : onByDefault;
    return {name, on ? 1 : 0};
}

}  // namespace

bool QORAPOGlobalSettings::InitGlobal(const QORAPOEndpointInfo& endpoint, const QORAPOConfigurationFile* file) {
    const QORVEKValueList switches = {ConfiguredSwitch(file, kAutoContentModeEnable, /*onByDefault=*/false),
                                      ConfiguredSwitch(file, kProcessEnable, /*onByDefault=*/true)};
    return Bind(endpoint, kValueName, switches, switches, UnknownNames::kAdopt);
}
