// Where the APOs' settings go on an endpoint without APO property stores: below the endpoint's default settings key,
// whichever other key its description names, in a subkey per APO class and a value per property key.
//
// VT_UI4 is stored as REG_DWORD, VT_UI8 as REG_QWORD, VT_LPWSTR as REG_SZ and VT_BLOB as REG_BINARY; other types fail.
#pragma once

#include <map>
#include <string>

#include "common/win/Owners.h"

/// Reads a value of the type that `value` comes in with; one of another type fails. Creates nothing.
bool RegistryGetValue(const std::wstring& keyText, PROPVARIANT* value, const std::string& endpointId);

/// By their path below HKEY_LOCAL_MACHINE.
using OpenFallbackKeys = std::map<std::wstring, UniqueKey>;

/// Takes its keys from `keys`, and leaves there those that it has to open or create. A text is cut to 249 characters.
bool RegistrySetValue(const std::wstring& keyText, const PROPVARIANT* value, const std::string& endpointId,
                      OpenFallbackKeys& keys);
