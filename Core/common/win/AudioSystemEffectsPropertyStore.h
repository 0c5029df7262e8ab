// The APO settings framework of Windows ("CAPX"), which MinGW's headers lack.
#pragma once

#include <windows.h>

#include <propsys.h>

/// The three stores of one APO class on one endpoint. IMMDevice::Activate gives it, with the class id as a VT_CLSID
/// parameter. Only the first operations of the interface are declared.
struct IAudioSystemEffectsPropertyStore : IUnknown {
    STDMETHOD(OpenDefaultPropertyStore)(DWORD access, IPropertyStore** store) = 0;
    STDMETHOD(OpenUserPropertyStore)(DWORD access, IPropertyStore** store) = 0;
    STDMETHOD(OpenVolatilePropertyStore)(DWORD access, IPropertyStore** store) = 0;
};
__CRT_UUID_DECL(IAudioSystemEffectsPropertyStore, 0x302AE7F9, 0xD7E0, 0x43E4, 0x97, 0x1B, 0x1F, 0x82, 0x93, 0x61, 0x3D,
                0x2A)
