// The policy-configuration class of Windows, which sets the default audio endpoint. No SDK header declares it.
#pragma once

#include <windows.h>

#include <mmdeviceapi.h>

inline constexpr CLSID kPolicyConfigClass = {
    0x294935CE, 0xF637, 0x4E7C, {0xA4, 0x1B, 0xAB, 0x25, 0x54, 0x60, 0xB8, 0x62}};

struct IAudioPolicyConfig : IUnknown {
    // Slots 3 to 11 hold operations that this library never calls.
    virtual void Slot3() {}
    virtual void Slot4() {}
    virtual void Slot5() {}
    virtual void Slot6() {}
    virtual void Slot7() {}
    virtual void Slot8() {}
    virtual void Slot9() {}
    virtual void Slot10() {}
    virtual void Slot11() {}
    STDMETHOD(SetDefaultEndpoint)(LPCWSTR deviceId, ERole role) = 0;
};
__CRT_UUID_DECL(IAudioPolicyConfig, 0x568B9108, 0x44BF, 0x40B4, 0x90, 0x06, 0x86, 0xAF, 0xE5, 0xB5, 0xA6, 0x20)
