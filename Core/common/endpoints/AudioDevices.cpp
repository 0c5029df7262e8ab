/*
 * Reduces MMDevice calls to a pointer or a flag: a failed call comes back as null or false, and
 * its error code is dropped.
 */
#include "common/endpoints/AudioDevices.h"

#include "common/values/TextConversions.h"
#include "common/win/ComStrings.h"

ComPtr<IMMDeviceEnumerator> CreateDeviceEnumerator() {
    ComPtr<IMMDeviceEnumerator> enumerator;
    if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, IID_PPV_ARGS(&enumerator)))) {
        return nullptr;
    }
    return enumerator;
}

ComPtr<IMMDevice> GetDefaultRenderDevice() {
    const ComPtr<IMMDeviceEnumerator> enumerator = CreateDeviceEnumerator();
    ComPtr<IMMDevice> device;
    // The null test must come first, since the call goes through the enumerator.
    if (!enumerator || FAILED(enumerator->GetDefaultAudioEndpoint(eRender, eMultimedia, &device))) {
        return nullptr;
    }
    return device;
}

bool QORGetEndpointId(IMMDevice* device, std::string& out) {
    if (device == nullptr) {
        return false;
    }
    out = WideToNarrow(GetDeviceIdString(device));
    return !out.empty();
}
