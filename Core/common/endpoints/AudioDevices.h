// Short ways to the audio devices of the machine. COM must be initialised on the calling thread.
#pragma once

#include <string>

#include "common/win/Owners.h"

#include <mmdeviceapi.h>

/// A new MMDevice enumerator; null when it cannot be created.
ComPtr<IMMDeviceEnumerator> CreateDeviceEnumerator();

/// The default render endpoint of the multimedia role; null when there is none.
ComPtr<IMMDevice> GetDefaultRenderDevice();

/// The device's id as narrow text. A null device leaves `out` alone; a device that gives no id empties it.
bool QORGetEndpointId(IMMDevice* device, std::string& out);
