#include "QOR_APO_Controller/dsp/DspDriverAccess.h"

#include <utility>

bool TraceIfFailed(HRESULT status, const char* message) {
    if (FAILED(status)) {
        DspTrace(message, status);
    }
    return FAILED(status);
}

HRESULT CreateDspDeviceEnumerator(ComPtr<IMMDeviceEnumerator>& enumerator) {
    const HRESULT apartment = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const HRESULT status = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                            IID_PPV_ARGS(enumerator.ReleaseAndGetAddressOf()));
    const bool wasMultithreaded = apartment == S_FALSE;
    if (wasMultithreaded || (SUCCEEDED(apartment) && FAILED(status))) {
        CoUninitialize();
    }
    return status;
}

HRESULT OpenFilterControl(IMMDeviceEnumerator* enumerator, IDeviceTopology* topology, const FilterControlTraces& traces,
                          ComPtr<IKsControl>& control) {
    UniqueTaskMemory<wchar_t> deviceId;
    HRESULT status = topology->GetDeviceId(deviceId.Put());
    if (TraceIfFailed(status, traces.deviceId)) {
        return status;
    }
    ComPtr<IMMDevice> device;
    status = enumerator->GetDevice(deviceId.Get(), &device);
    if (TraceIfFailed(status, traces.device)) {
        return status;
    }
    status = ActivateInterface(device.Get(), control);
    TraceIfFailed(status, traces.control);
    return status;
}

DspByteView KsAnswer::Reply() const {
    if (FAILED(status) || reportedSize > buffer.size()) {
        return {};
    }
    return DspByteView(buffer).first(reportedSize);
}

KsAnswer SendKsRequest(IKsControl* control, KsExchange exchange) {
    KsAnswer answer{E_FAIL, 0, std::move(exchange.data)};
    answer.status = control->KsProperty(reinterpret_cast<PKSPROPERTY>(exchange.property.data()),
                                        static_cast<ULONG>(exchange.property.size()),
                                        answer.buffer.empty() ? nullptr : answer.buffer.data(),
                                        static_cast<ULONG>(answer.buffer.size()), &answer.reportedSize);
    return answer;
}
