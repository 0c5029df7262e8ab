// Where an endpoint's data are in the registry. The values of its MMDevices keys are named like property keys.
#pragma once

#include <string>

#include "common/config/QORAPOLocation.h"
#include "common/win/Registry.h"

// In the Properties key: the product's own endpoint properties, then those of Windows.
inline constexpr wchar_t kSettingsPathValueName[] = L"{7A8B74C8-FA66-4460-8542-D6119C59E9D4},0";
inline constexpr wchar_t kApoFolderValueName[] = L"{7A8B74C8-FA66-4460-8542-D6119C59E9D4},1";
inline constexpr wchar_t kConfigFileValueName[] = L"{7A8B74C8-FA66-4460-8542-D6119C59E9D4},2";
inline constexpr wchar_t kText3ValueName[] = L"{7A8B74C8-FA66-4460-8542-D6119C59E9D4},3";
inline constexpr wchar_t kText4ValueName[] = L"{7A8B74C8-FA66-4460-8542-D6119C59E9D4},4";
inline constexpr wchar_t kOverrideKeyValueName[] = L"{7A8B74C8-FA66-4460-8542-D6119C59E9D4},5";
inline constexpr wchar_t kAdapterNameValueName[] = L"{b3f8fa53-0004-438e-9003-51a46e139bfc},6";
inline constexpr wchar_t kDescriptionValueName[] = L"{a45c254e-df1c-4efd-8020-67d146a850e0},2";

// In the FxProperties key.
inline constexpr wchar_t kDisableSysFxValueName[] = L"{1da5d803-d492-4edd-8c23-e0c0ffee7f0e},5";

/// The two values of the FxProperties key that can name the APO of a slot.
struct EffectSlotValueNames {
    QORAPOLocation location;
    const wchar_t* single;     ///< One class id.
    const wchar_t* composite;  ///< A list of class ids; null when the slot has none.
};

inline constexpr EffectSlotValueNames kEffectSlotValueNames[] = {
    {kLocationPreKorm, L"{d04e05a6-594b-4fb6-a80d-01af5eed7d1d},1", nullptr},
    {kLocationSFX, L"{d04e05a6-594b-4fb6-a80d-01af5eed7d1d},5", L"{d04e05a6-594b-4fb6-a80d-01af5eed7d1d},13"},
    {kLocationMFX, L"{d04e05a6-594b-4fb6-a80d-01af5eed7d1d},6", L"{d04e05a6-594b-4fb6-a80d-01af5eed7d1d},14"},
    {kLocationEFX, L"{d04e05a6-594b-4fb6-a80d-01af5eed7d1d},7", L"{d04e05a6-594b-4fb6-a80d-01af5eed7d1d},15"},
    {kLocationOSFX, L"{d04e05a6-594b-4fb6-a80d-01af5eed7d1d},11", L"{d04e05a6-594b-4fb6-a80d-01af5eed7d1d},19"},
    {kLocationOMFX, L"{d04e05a6-594b-4fb6-a80d-01af5eed7d1d},12", L"{d04e05a6-594b-4fb6-a80d-01af5eed7d1d},20"},
};

/// The key below HKEY_LOCAL_MACHINE that holds an endpoint's settings unless the endpoint names another.
inline std::wstring GetDefaultSettingsPath(const std::wstring& endpointGuid) {
    return L"Software\\QOR\\APO\\" + endpointGuid;
}

/// The access with which a settings key is created.
inline constexpr REGSAM kSettingsKeyCreateAccess = kRegistryWriteAccess | READ_CONTROL | WRITE_DAC;
static_assert(kSettingsKeyCreateAccess == 0x6011F);
