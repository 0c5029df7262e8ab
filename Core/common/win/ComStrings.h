// Text on its way to and from COM.
#pragma once

#include <string>

#include "common/win/Owners.h"

struct IMMDevice;

/// Each byte becomes the code unit of the same number. Empty text gives a BSTR of length 1 that holds a NUL, which is
/// what clients have always received. E_POINTER, E_OUTOFMEMORY or S_OK; the caller owns the BSTR.
HRESULT NarrowToBSTR(const std::string& text, BSTR* out);

/// The text up to its first NUL. E_POINTER, E_OUTOFMEMORY or S_OK; the caller owns the BSTR.
HRESULT WideToBSTR(const std::wstring& text, BSTR* out);

/// The endpoint id; empty when the device is null or gives none.
std::wstring GetDeviceIdString(IMMDevice* device);
