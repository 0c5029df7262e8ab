/*
 * Finds the wave filter behind an audio endpoint and gathers the ids of pins that may lead to the
 * post-processing module. FindOffloadPins resolves the endpoint to its first connector and starts
 * a topology walk there. On the way, one callback queries filters for their offload pin and
 * another collects pins as a fallback. Both write into the caller's set.
 */
#include "QOR_APO_Controller/dsp/intel/IsstPinSearch.h"

#include "QOR_APO_Controller/dsp/DspTopologyWalk.h"
#include "QOR_APO_Controller/dsp/intel/IsstProtocol.h"

namespace {

constexpr FilterControlTraces kPinQueryTraces{"GetDeviceId failed! Result: 0x", "GetDevice failed! Result: 0x",
                                              "Failed to activate IKsControl interface! Result: 0x"};

HRESULT OpenFilterOfPart(IMMDeviceEnumerator* enumerator, IPart* part, ComPtr<IKsControl>& filter) {
    ComPtr<IDeviceTopology> topology;
    const HRESULT status = part->GetTopologyObjects(&topology);
    if (TraceIfFailed(status, "GetTopologyObject failed! Result: 0x")) {
        return status;
    }
    return OpenFilterControl(enumerator, topology.Get(), kPinQueryTraces, filter);
}

std::optional<uint32_t> QueryOffloadPin(IKsControl* filter, IPart* connector) {
    UINT localId = 0;
    if (TraceIfFailed(connector->GetLocalId(&localId), "Warning, failed to retrieve node id! Result: 0x")) {
        return std::nullopt;
    }
    DspTrace(" Nodeid obtained from IPart = ", localId);
    // The content of the reply decides whether there is a pin; the status is only traced.
    const KsAnswer answer = SendKsRequest(filter, MakeOffloadPinQuery(localId));
    const std::optional<uint32_t> pinId = ReadOffloadPin(answer.Reply());
    if (pinId) {
        DspTrace("\nRead successfully nOffloadPinId :  ", *pinId);
    } else {
        DspTrace("Warning, failed to retrieve pin id! Result: 0x", answer.status);
    }
    return pinId;
}

ComPtr<IKsControl> WalkToWaveFilter(IMMDeviceEnumerator* enumerator, IConnector* start, std::set<uint32_t>& pinIds) {
    // Shared by both callbacks and never set back: after one filter gives no answer, pins found
    // later are taken as well. Pins reported before that are not added afterwards.
    bool fallback = false;
    const auto askForPin = [&](IPart* from, IPart* reached) {
        DspTrace("ISST: Trying to read offload pin id...");
        ComPtr<IKsControl> filter;
        // A filter that cannot be opened is reported to the walk as an error. One that opens but
        // names no pin only sets the fallback, and the callback still succeeds.
        if (const HRESULT status = OpenFilterOfPart(enumerator, from, filter); FAILED(status)) {
            return status;
        }
        if (const std::optional<uint32_t> pinId = QueryOffloadPin(filter.Get(), reached)) {
            pinIds.insert(*pinId);
        } else {
            fallback = true;
        }
        return S_OK;
    };
    const auto takeAsFallback = [&](IPart* pin) {
        UINT localId = 0;
        if (fallback && !TraceIfFailed(pin->GetLocalId(&localId), "ISST:Failed to read connector local id!")) {
            // Converts the part's local id to the kind of id that the set holds. A pin that was
            // also named by a query is stored once.
            pinIds.insert(KsIdOfPart(localId));
        }
    };
    return DspTopologyWalk(enumerator, {.reachedConnector = askForPin, .foundPin = takeAsFallback})
        .FindWaveFilter(start);
}

}  // namespace

HRESULT FindOffloadPins(const std::wstring& deviceId, IsstPinCandidates& candidates) {
    ComPtr<IMMDeviceEnumerator> enumerator;
    HRESULT status = CreateDspDeviceEnumerator(enumerator);
    if (FAILED(status)) {
        return status;
    }
    ComPtr<IMMDevice> endpoint;
    status = enumerator->GetDevice(deviceId.c_str(), &endpoint);
    if (TraceIfFailed(status, "ISST:EnumAudioEndpoints failed!")) {
        return status;
    }
    ComPtr<IConnector> start;
    if (status = GetEndpointConnector(endpoint.Get(), start); FAILED(status)) {
        return status;
    }
    // Pins may already be in the set when no filter is found, so the candidates count only if the
    // result is S_OK. The set is not cleared first.
    candidates.filter = WalkToWaveFilter(enumerator.Get(), start.Get(), candidates.pinIds);
    return candidates.filter ? S_OK : E_FAIL;
}
