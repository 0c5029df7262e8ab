#include "QOR_APO_Controller/dsp/amd/QORAPOAmdDriverInterface.h"

#include <cwchar>
#include <utility>

#include "QOR_APO_Controller/dsp/DspTopologyWalk.h"

namespace {

constexpr DWORD kPresentStates = DEVICE_STATE_ACTIVE | DEVICE_STATE_DISABLED | DEVICE_STATE_UNPLUGGED;

/// PKEY_AudioEndpoint_GUID
constexpr PROPERTYKEY kEndpointGuidKey{{0x1DA5D803, 0xD492, 0x4EDD, {0x8C, 0x23, 0xE0, 0xC0, 0xFF, 0xEE, 0x7F, 0x0E}},
                                       4};

bool HasEndpointGuid(IMMDevice* endpoint) {
    ComPtr<IPropertyStore> properties;
    UniquePropVariant text;
    GUID guid{};
    if (FAILED(endpoint->OpenPropertyStore(STGM_READ, &properties)) ||
        FAILED(properties->GetValue(kEndpointGuidKey, &text)) || text.vt != VT_LPWSTR ||
        FAILED(CLSIDFromString(text.pwszVal, &guid))) {
        return false;
    }
    DspTrace("Device GUID: %s\n", guid);
    return true;
}

void TraceConnection(IConnector* connector) {
    UniqueTaskMemory<wchar_t> connectorId;
    UniqueTaskMemory<wchar_t> deviceId;
    connector->GetConnectorIdConnectedTo(connectorId.Put());
    connector->GetDeviceIdConnectedTo(deviceId.Put());
    DspTrace("----- Connector details! ConnectorIdConnectedTo: 0x%x\n DeviceIdConnectedTo: 0x%x\n", connectorId.Get(),
             deviceId.Get());
}

}  // namespace

QORAPOAmdDriverInterface::QORAPOAmdDriverInterface(HRESULT& status, const std::wstring& deviceId) {
    status = Discover(deviceId);
}

HRESULT QORAPOAmdDriverInterface::Discover(const std::wstring& deviceId) {
    ComPtr<IMMDeviceEnumerator> enumerator;
    ComPtr<IMMDeviceCollection> endpoints;
    UINT count = 0;
    if (FAILED(CreateDspDeviceEnumerator(enumerator)) ||
        FAILED(enumerator->EnumAudioEndpoints(eRender, kPresentStates, &endpoints)) ||
        FAILED(endpoints->GetCount(&count))) {
        return E_FAIL;
    }
    for (UINT index = 0; index < count; ++index) {
        ComPtr<IMMDevice> endpoint;
        UniqueTaskMemory<wchar_t> id;
        if (FAILED(endpoints->Item(index, &endpoint)) || FAILED(endpoint->GetId(id.Put()))) {
            return E_FAIL;
        }
        DspTrace("Matching device id: %s\n", id.Get());
        DspTrace("against: %s\n", deviceId);
        if (_wcsnicmp(id.Get(), deviceId.c_str(), deviceId.size()) != 0) {
            continue;
        }
        if (const std::optional<HRESULT> result = TryEndpoint(enumerator.Get(), endpoint.Get())) {
            return *result;
        }
    }
    return E_FAIL;
}

std::optional<HRESULT> QORAPOAmdDriverInterface::TryEndpoint(IMMDeviceEnumerator* enumerator, IMMDevice* endpoint) {
    ComPtr<IConnector> start;
    if (!HasEndpointGuid(endpoint) || FAILED(GetEndpointConnector(endpoint, start))) {
        return E_FAIL;
    }
    DspTopologyWalk walk(enumerator, {.crossing = TraceConnection});
    ComPtr<IKsControl> filter = walk.FindWaveFilter(start.Get());
    if (walk.Looped()) {
        return E_FAIL;
    }
    if (!filter) {
        return std::nullopt;
    }
    const KsAnswer probe = SendKsRequest(filter.Get(), MakeAcpPresenceProbe());
    if (!ReadAcpPresence(probe.Reply())) {
        return std::nullopt;
    }
    control = std::move(filter);
    return probe.status;
}

bool QORAPOAmdDriverInterface::GetParameter(HRESULT& status, AcpDspParamId id, DspBytes& block) {
    if (!control) {
        status = E_FAIL;
        DspTrace("Error: AMD ACP driver handle is null. Is AMD ACP Hardware active? Status=0x%x\n", status);
        return false;
    }
    const KsAnswer answer = SendKsRequest(control.Get(), MakeAcpGetParameter(id));
    status = answer.status;
    const std::optional<DspByteView> data = ReadSizedPayload(answer.Reply());
    if (data) {
        block.assign(data->begin(), data->end());
    }
    return data.has_value();
}

bool QORAPOAmdDriverInterface::SetParameter(HRESULT& status, AcpDspParamId id, DspByteView block) {
    if (!control) {
        status = E_FAIL;
        DspTrace("Error: AMD ACP Module not activated.  Cannot set parameters to codec driver.  Status - 0x%0x",
                 status);
        return false;
    }
    std::optional<KsExchange> exchange = MakeAcpSetParameter(id, block);
    status = exchange ? SendKsRequest(control.Get(), std::move(*exchange)).status : E_INVALIDARG;
    return SUCCEEDED(status);
}
