// The way from a render endpoint upstream through the device topology to the wave filter, where the DSP drivers listen.
#pragma once

#include <functional>

#include "QOR_APO_Controller/dsp/DspDriverAccess.h"

/// The connector at which an endpoint's own topology begins.
HRESULT GetEndpointConnector(IMMDevice* endpoint, ComPtr<IConnector>& connector);

/// One walk. It changes the device: every selector on the way is set to the part that the walk came from.
class DspTopologyWalk {
public:
    /// What a vendor does along the way. Each may be empty.
    struct Observers {
        /// The walk is about to cross from this connector into the next filter.
        std::function<void(IConnector* connector)> crossing;
        /// It reached the connector part `reached`, coming from `from`. A failure abandons this branch.
        std::function<HRESULT(IPart* from, IPart* reached)> reachedConnector;
        /// A streaming pin of the wave filter that has a signal path with the last connector reached.
        std::function<void(IPart* pin)> foundPin;
    };

    DspTopologyWalk(IMMDeviceEnumerator* deviceEnumerator, Observers vendorObservers);

    /// The property interface of the wave filter behind `start`; null when the way there fails.
    ComPtr<IKsControl> FindWaveFilter(IConnector* start);

    /// Whether the walk was given up because it did not end.
    bool Looped() const { return steps > kMostSteps; }

private:
    /// Far more than the few dozen parts between an endpoint and its wave filter.
    static constexpr unsigned kMostSteps = 512;

    bool FollowConnectors();
    bool CrossConnector();
    bool ScanStreamingPins(IDeviceTopology* filter);

    /// S_OK when it reached a connector, which is the current one then; S_FALSE when the path ends without one.
    HRESULT WalkTopology(IPart* start);
    HRESULT ArriveAtConnector(IPart* from, IPart* reached);

    IMMDeviceEnumerator* enumerator;
    Observers observers;
    ComPtr<IConnector> current;
    ComPtr<IPart> lastPart;
    unsigned steps = 0;
};
