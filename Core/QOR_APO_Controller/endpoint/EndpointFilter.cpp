/*
 * Decides whether an endpoint is to be left out. It is kept only when its configuration file loads
 * and, if it renders, when one of our APO classes is registered in an effect slot.
 */
#include "QOR_APO_Controller/endpoint/EndpointFilter.h"

#include <utility>

#include "common/config/QORAPOConfigurationFile.h"
#include "common/endpoints/EndpointRegistry.h"
#include "common/endpoints/QORAPOClassIds.h"
#include "common/values/TextConversions.h"
#include "common/win/Registry.h"

namespace {

constexpr std::pair<QORAPOLocation, GUID> kOurApos[] = {
    {kLocationSFX, kSfxApoClass},   {kLocationMFX, kMfxApoClass},   {kLocationEFX, kEfxApoClass},
    {kLocationOSFX, kOsfxApoClass}, {kLocationOMFX, kOmfxApoClass},
};

/// Of a composite value, which is a list, only the first class counts.
bool NamesClass(HKEY fxProperties, const wchar_t* valueName, bool composite, const GUID& apoClass) {
    const std::optional<RegistryValue> value = ReadRegistryRaw(fxProperties, valueName);
    std::string classText;
    // The value's type must fit the slot: a composite slot needs REG_MULTI_SZ, a single one any
    // other type. A missing value is no match.
    return value && (value->type == REG_MULTI_SZ) == composite && QORGuidToText(apoClass, classText) &&
           Contains(value->AsString().value_or(L""), NarrowToWide(classText));
}

bool HasLoadableConfiguration(const QORAPOEndpointInfo& endpoint) {
    using File = QORAPOConfigurationFile;
    // A trial load into a temporary object, which is then dropped. An empty path does not get as
    // far as Load.
    return !endpoint.configFile.empty() &&
           File().Load(endpoint.configFile, File::kEndpointModes, File::kAllLocations, 0, false) == File::kLoaded;
}

bool CarriesOurApo(const QORAPOEndpointInfo& endpoint) {
    const UniqueKey key = OpenRegistryKey(HKEY_LOCAL_MACHINE, endpoint.GetFxPropertiesKeyPath(true));
    for (const EffectSlotValueNames& slot : kEffectSlotValueNames) {
        for (const auto& [location, apoClass] : kOurApos) {
            // A class counts only in a slot of its own location: kSfxApoClass in a slot for
            // kLocationMFX is no match. One match is enough.
            if (location == slot.location && (NamesClass(key.Get(), slot.single, false, apoClass) ||
                                              NamesClass(key.Get(), slot.composite, true, apoClass))) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool ShouldSkipEndpoint(const QORAPOEndpointInfo& endpoint) {
    // The registry is looked at last, and only for a render endpoint whose configuration has
    // loaded.
    return !HasLoadableConfiguration(endpoint) || (endpoint.isRender && !CarriesOurApo(endpoint));
}
