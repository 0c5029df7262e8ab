// The results of the object model that Windows has no short name for. docs/object-model.md tells who answers which.
#pragma once

#include <windows.h>

/// A mode or a control that is not there: HRESULT_FROM_WIN32(ERROR_NOT_FOUND).
inline constexpr HRESULT kResultNotFound = static_cast<HRESULT>(0x80070490);
/// Endpoints were asked for before InitializeSystem.
inline constexpr HRESULT kResultNotInitialized = static_cast<HRESULT>(0x801F0007);
/// A second InitializeSystem. The bare Win32 code, so it counts as a success.
inline constexpr HRESULT kResultAlreadyInitialized = ERROR_ALREADY_INITIALIZED;

constexpr HRESULT OkOrFail(bool succeeded) {
    return succeeded ? S_OK : E_FAIL;
}
