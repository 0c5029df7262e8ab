// What the two driver interfaces share on their way to a driver, apart from the topology walk.
#pragma once

#include <optional>

#include "QOR_APO_Controller/dsp/DspRecords.h"
#include "QOR_APO_Controller/dsp/DspTrace.h"
#include "common/win/Owners.h"

#include <devicetopology.h>
#include <mmdeviceapi.h>

/// Whether `status` is a failure; if so, `message` is traced.
bool TraceIfFailed(HRESULT status, const char* message);

/// Creates the MMDevice enumerator. A thread that has no apartment yet joins the multithreaded one and stays there,
/// because the driver connection outlives this call; any other thread is left as it was.
HRESULT CreateDspDeviceEnumerator(ComPtr<IMMDeviceEnumerator>& enumerator);

template <typename Interface, typename Object>
HRESULT ActivateInterface(Object* object, ComPtr<Interface>& activated) {
    void** out = reinterpret_cast<void**>(activated.ReleaseAndGetAddressOf());
    if constexpr (std::is_same_v<Object, IPart>) {
        return object->Activate(CLSCTX_ALL, __uuidof(Interface), out);
    } else {
        return object->Activate(__uuidof(Interface), CLSCTX_ALL, nullptr, out);
    }
}

/// The traces of the three steps of `OpenFilterControl`.
struct FilterControlTraces {
    const char* deviceId;
    const char* device;
    const char* control;
};

/// The property interface of the kernel-streaming filter that `topology` describes.
HRESULT OpenFilterControl(IMMDeviceEnumerator* enumerator, IDeviceTopology* topology, const FilterControlTraces& traces,
                          ComPtr<IKsControl>& control);

struct KsAnswer {
    HRESULT status = E_FAIL;
    ULONG reportedSize = 0;  ///< The driver's byte count; for a request without a data buffer, the size that it needs.
    DspBytes buffer;         ///< The data buffer after the call.

    /// The bytes that came back; none after a failure, or when the driver claims more than the buffer holds.
    DspByteView Reply() const;
};

KsAnswer SendKsRequest(IKsControl* control, KsExchange exchange);
