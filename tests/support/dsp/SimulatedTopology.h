// The device topology behind a simulated endpoint. Walking upstream, against the signal:
//
//     endpoint:        plug
//     topology filter: jack <- volume <- output selector <- input selector <- topology bridge
//     wave filter:     wave bridge <- engine <- host pin, offload pin        (and a capture pin on no path)
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "support/machine/AudioMachine.h"

#include <devicetopology.h>

namespace test {

/// One call of IKsControl::KsProperty.
struct KsCall {
    std::span<const uint8_t> property;
    std::span<uint8_t> data;
    ULONG returned = 0;
};

struct SimulatedFilter;

struct SimulatedPart {
    enum Kind { kConnector, kPlainSubunit, kInputSelector, kOutputSelector };

    SimulatedPart(SimulatedFilter& owner, Kind partKind, UINT id) : filter(owner), kind(partKind), localId(id) {}

    SimulatedFilter& filter;
    const Kind kind;
    const UINT localId;  ///< The pin or node number in the low half; the high half is never 0.
    std::vector<SimulatedPart*> incoming;

    ConnectorType connectorType = Software_Fixed;
    SimulatedPart* connectedTo = nullptr;
    bool onRenderPath = true;        ///< Whether GetSignalPath finds a way to it.
    std::atomic<UINT> selected = 0;  ///< The local id that a selector was last set to.
};

struct SimulatedFilter {
    SimulatedPart& Add(SimulatedPart::Kind kind, UINT number);

    std::wstring deviceId;
    std::deque<SimulatedPart> parts;
    /// Serves IKsControl::KsProperty; without one the filter knows no property set.
    std::function<HRESULT(KsCall&)> driver;
};

/// Tests may rewire it before they use it.
struct SimulatedTopology {
    static constexpr UINT kHostPin = 0;
    static constexpr UINT kOffloadPin = 1;
    static constexpr UINT kCapturePin = 3;

    SimulatedFilter endpoint;
    SimulatedFilter topologyFilter;
    SimulatedFilter waveFilter;

    SimulatedPart& plug = endpoint.Add(SimulatedPart::kConnector, 0);
    SimulatedPart& jack = topologyFilter.Add(SimulatedPart::kConnector, 5);
    SimulatedPart& volume = topologyFilter.Add(SimulatedPart::kPlainSubunit, 0);
    SimulatedPart& outputSelector = topologyFilter.Add(SimulatedPart::kOutputSelector, 1);
    SimulatedPart& inputSelector = topologyFilter.Add(SimulatedPart::kInputSelector, 2);
    SimulatedPart& topologyBridge = topologyFilter.Add(SimulatedPart::kConnector, 4);
    SimulatedPart& capturePin = waveFilter.Add(SimulatedPart::kConnector, kCapturePin);
    SimulatedPart& waveBridge = waveFilter.Add(SimulatedPart::kConnector, 2);
    SimulatedPart& offloadPin = waveFilter.Add(SimulatedPart::kConnector, kOffloadPin);
    SimulatedPart& hostPin = waveFilter.Add(SimulatedPart::kConnector, kHostPin);
    SimulatedPart& engine = waveFilter.Add(SimulatedPart::kPlainSubunit, 0);
};

/// Gives `endpoint` the topology above, with no driver behind its filters. It lives as long as the machine.
SimulatedTopology& AddTopology(AudioMachine& machine, SimulatedDevice& endpoint);

/// What a filter answers to a property set that it does not know.
inline const HRESULT kKsSetNotFound = HRESULT_FROM_WIN32(ERROR_SET_NOT_FOUND);

}  // namespace test
