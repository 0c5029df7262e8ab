// Registering the library's classes and its type library, and undoing that. Each sequence stops at its first failure
// and answers it.
#pragma once

#include <windows.h>

enum class RegistrationScope {
    Machine,  ///< Under HKEY_CLASSES_ROOT.
    User,     ///< Under HKEY_CURRENT_USER\Software\Classes.
};

HRESULT RegisterServer(RegistrationScope scope);
HRESULT UnregisterServer(RegistrationScope scope);
