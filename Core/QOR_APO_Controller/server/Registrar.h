#pragma once

#include <windows.h>

#include <span>

#include "QOR_APO_Controller/server/RegistrarScript.h"

/// Writes the keys of a script below `parent`. Stops at the first failure and answers it; nothing is rolled back.
HRESULT WriteRegistrarKeys(HKEY parent, std::span<const RegistrarKey> keys);

/// Removes the keys of a script from below `parent`. A key that is not there is no failure.
HRESULT RemoveRegistrarKeys(HKEY parent, std::span<const RegistrarKey> keys);
