#include "QOR_APO_Controller/dsp/DspTopologyWalk.h"

#include <utility>

namespace {

constexpr FilterControlTraces kWaveFilterTraces{
    "ISST:GetDeviceId failed! ", "ISST:Failed to retrieve wave filer device! ", "ISST:Activate ks control failed! "};

template <typename Selector>
HRESULT Select(Selector* selector, IPart* from, const char* failureTrace, const char* successTrace) {
    UINT localId = 0;
    HRESULT status = from->GetLocalId(&localId);
    if (TraceIfFailed(status, "IPart interface GetLocalId failed! Result: 0x")) {
        return status;
    }
    status = selector->SetSelection(localId, nullptr);
    DspTrace(FAILED(status) ? failureTrace : successTrace, status);
    return status;
}

/// Sets `part` to `from` if it is a selector.
HRESULT SelectPath(IPart* part, IPart* from) {
    if (ComPtr<IAudioInputSelector> input; SUCCEEDED(ActivateInterface(part, input))) {
        return Select(input.Get(), from, "Failed to select input selector! Result: 0x",
                      "ISST:  Input selector activated");
    }
    if (ComPtr<IAudioOutputSelector> output; SUCCEEDED(ActivateInterface(part, output))) {
        return Select(output.Get(), from, "Failed to select output selector! Result: 0x",
                      "ISST:Output selector activated");
    }
    return S_OK;
}

HRESULT GetPartAndType(IPartsList* parts, UINT index, ComPtr<IPart>& part, PartType& type) {
    HRESULT status = parts->GetPart(index, &part);
    if (!TraceIfFailed(status, "Failed to retrieve next part from incoming parts! Result: 0x")) {
        status = part->GetPartType(&type);
        TraceIfFailed(status, "GetPartType failed! Result: 0x");
    }
    return status;
}

bool IsStillSoftwareIo(IConnector* connector) {
    ConnectorType type = Unknown_Connector;
    if (TraceIfFailed(connector->GetType(&type), "ISST:IConnector GetType failed! ")) {
        return false;
    }
    if (type != Software_IO) {
        DspTrace("ISST:Unexpected connector type!");
    }
    return type == Software_IO;
}

}  // namespace

HRESULT GetEndpointConnector(IMMDevice* endpoint, ComPtr<IConnector>& connector) {
    ComPtr<IMMEndpoint> asEndpoint;
    HRESULT status = endpoint->QueryInterface(IID_PPV_ARGS(asEndpoint.GetAddressOf()));
    if (TraceIfFailed(status, "ISST:Endpoint interface query failed! ")) {
        return status;
    }
    EDataFlow flow = eRender;
    status = asEndpoint->GetDataFlow(&flow);
    if (TraceIfFailed(status, "ISST:GetDataFlow failed! ")) {
        return status;
    }
    ComPtr<IDeviceTopology> topology;
    status = ActivateInterface(endpoint, topology);
    if (TraceIfFailed(status, "ISST:Error: Device activation failed! ")) {
        return status;
    }
    status = topology->GetConnector(0, &connector);
    TraceIfFailed(status, "ISST:GetConnector failed! ");
    return status;
}

DspTopologyWalk::DspTopologyWalk(IMMDeviceEnumerator* deviceEnumerator, Observers vendorObservers)
    : enumerator(deviceEnumerator), observers(std::move(vendorObservers)) {}

ComPtr<IKsControl> DspTopologyWalk::FindWaveFilter(IConnector* start) {
    current = start;
    if (!FollowConnectors()) {
        DspTrace("ISST:Software IO connector not found!");
        return nullptr;
    }
    ComPtr<IPart> part;
    ComPtr<IDeviceTopology> filter;
    ComPtr<IKsControl> control;
    if (TraceIfFailed(current.As(&part), "ISST:Connector QueryInterfacet failed! ") ||
        TraceIfFailed(part->GetTopologyObjects(&filter), "ISST:GetTopologyObject failed! ") ||
        !ScanStreamingPins(filter.Get()) ||
        FAILED(OpenFilterControl(enumerator, filter.Get(), kWaveFilterTraces, control))) {
        return nullptr;
    }
    return control;
}

bool DspTopologyWalk::FollowConnectors() {
    do {
        DspTrace("ISST:--- next connector ---");
        BOOL connected = FALSE;
        ConnectorType type = Unknown_Connector;
        if (TraceIfFailed(current->IsConnected(&connected), "ISST:Connector IsConnected failed! ") ||
            (!connected && TraceIfFailed(current->GetType(&type), "ISST:Connector GetType failed! "))) {
            return false;
        }
        if (type == Software_IO) {
            DspTrace("ISST:End of connectors. Found Software_IO.");
            return IsStillSoftwareIo(current.Get());
        }
    } while (CrossConnector());
    return false;
}

bool DspTopologyWalk::CrossConnector() {
    if (observers.crossing) {
        observers.crossing(current.Get());
    }
    ComPtr<IConnector> farSide;
    ComPtr<IPart> farPart;
    if (TraceIfFailed(current->GetConnectedTo(&farSide), "ISST:Connector GetConnectedTo failed! ") ||
        TraceIfFailed(farSide.As(&farPart), "ISST:Failed to query next connector IPart interface! ")) {
        return false;
    }
    const HRESULT walked = WalkTopology(farPart.Get());
    if (walked != S_OK) {
        DspTrace(FAILED(walked) ? "ISST:Failed to find connector part!" : "ISST:Device does not match.");
    }
    return walked == S_OK;
}

HRESULT DspTopologyWalk::WalkTopology(IPart* start) {
    ++steps;
    if (Looped()) {
        return E_FAIL;
    }
    ComPtr<IPartsList> parts;
    HRESULT status = start->EnumPartsIncoming(&parts);
    if (FAILED(status) || !parts) {
        DspTrace("EnumParts failed. Result: 0x", status, " This is error is expected.");
        return S_FALSE;
    }
    UINT count = 0;
    status = parts->GetCount(&count);
    if (TraceIfFailed(status, "Failed to retrieve count of the outgoing/incoming parts! Result: 0x")) {
        return status;
    }
    if (count == 0) {
        DspTrace("ISST:No parts were found!");
    }
    for (UINT index = 0; index < count; ++index) {
        ComPtr<IPart> part;
        PartType type = Subunit;
        if (status = GetPartAndType(parts.Get(), index, part, type); FAILED(status)) {
            return status;
        }
        if (type == Connector) {
            return ArriveAtConnector(start, part.Get());
        }
        if (status = SelectPath(part.Get(), start); FAILED(status)) {
            return status;
        }
        // Only a branch that fails leaves room for the next one; a dead end is final.
        if (status = WalkTopology(part.Get()); SUCCEEDED(status) || Looped()) {
            return status;
        }
    }
    return S_FALSE;
}

HRESULT DspTopologyWalk::ArriveAtConnector(IPart* from, IPart* reached) {
    DspTrace("ISST:End of parts; replacing connector");
    ComPtr<IConnector> connector;
    HRESULT status = reached->QueryInterface(IID_PPV_ARGS(connector.GetAddressOf()));
    if (TraceIfFailed(status, "Failed to query starting connector IPart interface! Result: 0x")) {
        return status;
    }
    if (status = observers.reachedConnector ? observers.reachedConnector(from, reached) : S_OK; FAILED(status)) {
        return status;
    }
    lastPart = reached;
    current = connector;
    return S_OK;
}

bool DspTopologyWalk::ScanStreamingPins(IDeviceTopology* filter) {
    UINT count = 0;
    if (TraceIfFailed(filter->GetConnectorCount(&count), "ISST:GetConnectorCount failed! ")) {
        return false;
    }
    // Without a last part the endpoint's own connector was the streaming pin, and no path can be asked for.
    for (UINT index = 0; index < count && lastPart; ++index) {
        ComPtr<IConnector> connector;
        if (FAILED(filter->GetConnector(index, &connector))) {
            continue;
        }
        ConnectorType type = Unknown_Connector;
        if (TraceIfFailed(connector->GetType(&type), "ISST:Wave filter Connector GetType failed! ")) {
            break;
        }
        if (type != Software_IO) {
            continue;
        }
        ComPtr<IPart> pin;
        if (TraceIfFailed(connector.As(&pin), "ISST:Software IO connector QueryInterfacet failed!")) {
            break;
        }
        ComPtr<IPartsList> path;
        const HRESULT status = filter->GetSignalPath(lastPart.Get(), pin.Get(), TRUE, &path);
        if (!TraceIfFailed(status, "ISST:GetSignalPath call failed! ") && observers.foundPin) {
            observers.foundPin(pin.Get());
        }
    }
    return true;
}
