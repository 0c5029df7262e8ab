/*
 * Presents plain SimulatedPart and SimulatedFilter records as the COM interfaces of the Windows
 * device topology. A client activates IDeviceTopology on the endpoint, crosses to the next filter
 * with GetConnectedTo, and walks upstream with EnumPartsIncoming. The COM objects hold references
 * into the records, so selections and wiring live in the records and outlast any one object.
 * Property calls take another way: IKsControl, activated on a filter's device, passes the buffers
 * to the filter's driver callback.
 */
#include "support/dsp/SimulatedTopology.h"

#include <utility>

#include "support/machine/ComObject.h"

namespace test {
namespace {

// Connectors and subunits are numbered separately, so the base keeps their ids apart: in the wave
// filter, host pin 0 becomes 0x10000 and engine 0 becomes 0x20000.
constexpr UINT kConnectorIdBase = 0x10000;
constexpr UINT kSubunitIdBase = 0x20000;

// Declared early because Part hands out topologies and lists, while those classes are defined
// later and hand out parts themselves.
HRESULT HandOutTopology(IDeviceTopology** topology, FaultInjector& faults, SimulatedFilter& filter);
HRESULT HandOutList(IPartsList** list, FaultInjector& faults, std::vector<SimulatedPart*> parts);

// One template serves both selector interfaces, which have the same two methods here. The base
// depends on the template parameter, so its members need "this->".
template <typename Interface>
class Selector : public ComObject<Interface> {
public:
    Selector(FaultInjector& injector, SimulatedPart& simulated) : ComObject<Interface>(injector), part(simulated) {}

    STDMETHODIMP GetSelection(UINT* id) override {
        return this->Answer("Selector::GetSelection", id, part.selected.load());
    }

    STDMETHODIMP SetSelection(UINT id, LPCGUID /*context*/) override {
        // The id is stored without a check against the parts that are wired to the selector. It
        // goes into the shared record, so a selector activated later reads it back.
        return this->Call("Selector::SetSelection", [&] {
            part.selected = id;
            return S_OK;
        });
    }

private:
    SimulatedPart& part;
};

// Several objects may stand for one SimulatedPart, so a part is recognized by its local id and its
// topology, not by its interface pointer.
class Part : public ComObject<IPart, IConnector> {
public:
    Part(FaultInjector& injector, SimulatedPart& simulated) : ComObject(injector), part(simulated) {}

    STDMETHODIMP GetLocalId(UINT* id) override { return Answer("IPart::GetLocalId", id, part.localId); }

    STDMETHODIMP GetPartType(PartType* type) override {
        return Answer("IPart::GetPartType", type, part.kind == SimulatedPart::kConnector ? Connector : Subunit);
    }

    // A part with nothing upstream gives E_NOTFOUND instead of an empty list. This is how a walk
    // ends at a pin, or learns at a bridge that it must cross with GetConnectedTo.
    STDMETHODIMP EnumPartsIncoming(IPartsList** list) override {
        return Call("IPart::EnumPartsIncoming", list,
                    [&] { return part.incoming.empty() ? E_NOTFOUND : HandOutList(list, faults, part.incoming); });
    }

    STDMETHODIMP GetTopologyObjects(IDeviceTopology** topology) override {
        return Call("IPart::GetTopologyObject", topology,
                    [&] { return HandOutTopology(topology, faults, part.filter); });
    }

    STDMETHODIMP Activate(DWORD /*context*/, REFIID iid, void** object) override {
        return Call("IPart::Activate", object, [&] {
            // Only the two selector kinds can be activated; the volume and the engine, as plain
            // subunits, end in the default branch.
            switch (part.kind) {
                case SimulatedPart::kInputSelector:
                    return HandOutAs<Selector<IAudioInputSelector>>(iid, object, faults, part);
                case SimulatedPart::kOutputSelector:
                    return HandOutAs<Selector<IAudioOutputSelector>>(iid, object, faults, part);
                default:
                    return E_NOINTERFACE;
            }
        });
    }

    STDMETHODIMP GetType(ConnectorType* type) override {
        return Answer("IConnector::GetType", type, part.connectorType);
    }

    STDMETHODIMP IsConnected(BOOL* connected) override {
        return Answer("IConnector::IsConnected", connected, part.connectedTo != nullptr);
    }

    STDMETHODIMP GetConnectedTo(IConnector** other) override {
        return Call("IConnector::GetConnectedTo", other, [&] {
            return part.connectedTo != nullptr ? HandOut<Part>(other, faults, *part.connectedTo) : E_NOTFOUND;
        });
    }

    STDMETHODIMP GetConnectorIdConnectedTo(LPWSTR* id) override {
        return AnswerText("IConnector::GetConnectorIdConnectedTo", id, L"connector");
    }

    STDMETHODIMP GetDeviceIdConnectedTo(LPWSTR* id) override {
        return AnswerText("IConnector::GetDeviceIdConnectedTo", id, L"device");
    }

    STDMETHODIMP GetName(LPWSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP GetGlobalId(LPWSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP GetSubType(GUID*) override { return E_NOTIMPL; }
    STDMETHODIMP GetControlInterfaceCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetControlInterface(UINT, IControlInterface**) override { return E_NOTIMPL; }
    STDMETHODIMP EnumPartsOutgoing(IPartsList**) override { return E_NOTIMPL; }
    STDMETHODIMP RegisterControlChangeCallback(REFGUID, IControlChangeNotify*) override { return E_NOTIMPL; }
    STDMETHODIMP UnregisterControlChangeCallback(IControlChangeNotify*) override { return E_NOTIMPL; }
    STDMETHODIMP GetDataFlow(DataFlow*) override { return E_NOTIMPL; }
    STDMETHODIMP ConnectTo(IConnector*) override { return E_NOTIMPL; }
    STDMETHODIMP Disconnect() override { return E_NOTIMPL; }

    // Public because Topology::GetSignalPath reads the record behind an IPart that it is given.
    SimulatedPart& part;

private:
    // The class implements IConnector for each kind of part, so without this test a volume control
    // would pass for a connector.
    bool Offers(REFIID iid) const override {
        return iid != __uuidof(IConnector) || part.kind == SimulatedPart::kConnector;
    }
};

class PartsList : public ComObject<IPartsList> {
public:
    // The list keeps its own copy of the pointers, so rewiring a part later does not change a list
    // already handed out. The parts themselves are borrowed and must outlive it.
    PartsList(FaultInjector& injector, std::vector<SimulatedPart*> listed)
        : ComObject(injector), parts(std::move(listed)) {}

    STDMETHODIMP GetCount(UINT* count) override { return Answer("IPartsList::GetCount", count, parts.size()); }

    STDMETHODIMP GetPart(UINT index, IPart** part) override {
        return Call("IPartsList::GetPart", part,
                    [&] { return index < parts.size() ? HandOut<Part>(part, faults, *parts[index]) : E_INVALIDARG; });
    }

private:
    std::vector<SimulatedPart*> parts;
};

class Topology : public ComObject<IDeviceTopology> {
public:
    Topology(FaultInjector& injector, SimulatedFilter& simulated) : ComObject(injector), filter(simulated) {
        // Connector indexes follow the order in which parts were added, not their pin numbers: in
        // the wave filter, index 0 is capture pin 3 and index 3 is host pin 0. Connectors added
        // later do not appear in this object.
        for (SimulatedPart& part : filter.parts) {
            if (part.kind == SimulatedPart::kConnector) {
                connectors.push_back(&part);
            }
        }
    }

    STDMETHODIMP GetConnectorCount(UINT* count) override {
        return Answer("IDeviceTopology::GetConnectorCount", count, connectors.size());
    }

    STDMETHODIMP GetConnector(UINT index, IConnector** connector) override {
        return Call("IDeviceTopology::GetConnector", connector, [&] {
            return index < connectors.size() ? HandOut<Part>(connector, faults, *connectors[index]) : E_INVALIDARG;
        });
    }

    STDMETHODIMP GetDeviceId(LPWSTR* id) override {
        return AnswerText("IDeviceTopology::GetDeviceId", id, filter.deviceId);
    }

    // The answer rests on the onRenderPath flags, not on the wiring, so a test that rewires parts
    // must set the flags to match. The list names the two ends and nothing in between.
    STDMETHODIMP GetSignalPath(IPart* from, IPart* to, BOOL /*rejectMixedPaths*/, IPartsList** path) override {
        return Call("IDeviceTopology::GetSignalPath", path, [&] {
            if (from == nullptr || to == nullptr) {
                return E_POINTER;
            }
            // The casts are unchecked, so both arguments must be Part objects from this
            // simulation.
            SimulatedPart& first = static_cast<Part*>(from)->part;
            SimulatedPart& last = static_cast<Part*>(to)->part;
            // Filters are compared by address, and just the start must belong to this one. The end
            // may lie in another filter.
            const bool found = &first.filter == &filter && first.onRenderPath && last.onRenderPath;
            return found ? HandOutList(path, faults, {&first, &last}) : E_NOTFOUND;
        });
    }

    STDMETHODIMP GetSubunitCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetSubunit(UINT, ISubUnit**) override { return E_NOTIMPL; }
    STDMETHODIMP GetPartById(UINT, IPart**) override { return E_NOTIMPL; }

private:
    SimulatedFilter& filter;
    std::vector<SimulatedPart*> connectors;
};

class KsControl : public ComObject<IKsControl> {
public:
    KsControl(FaultInjector& injector, SimulatedFilter& simulated) : ComObject(injector), filter(simulated) {}

    STDMETHODIMP KsProperty(PKSPROPERTY property, ULONG propertySize, void* data, ULONG dataSize,
                            ULONG* returned) override {
        return Call("IKsControl::KsProperty", returned, [&] {
            // KSPROPERTY has 24 bytes, so a driver can read the set GUID, the id and the flags
            // without checking the size. Data pointer and size must be both empty or both given.
            if (property == nullptr || propertySize < sizeof(KSPROPERTY) || (data == nullptr) != (dataSize == 0)) {
                return E_INVALIDARG;
            }
            // The spans view the caller's memory directly, so a driver writes its reply in place
            // and must not keep them after the call.
            KsCall call{{reinterpret_cast<const uint8_t*>(property), propertySize},
                        {static_cast<uint8_t*>(data), dataSize}};
            // The returned size is written even when the driver fails, because a size query may
            // answer ERROR_MORE_DATA and still has to say how much room is needed.
            const HRESULT result = filter.driver ? filter.driver(call) : kKsSetNotFound;
            *returned = call.returned;
            return result;
        });
    }

    STDMETHODIMP KsMethod(PKSMETHOD, ULONG, void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    STDMETHODIMP KsEvent(PKSEVENT, ULONG, void*, ULONG, ULONG*) override { return E_NOTIMPL; }

private:
    SimulatedFilter& filter;
};

HRESULT HandOutTopology(IDeviceTopology** topology, FaultInjector& faults, SimulatedFilter& filter) {
    return HandOut<Topology>(topology, faults, filter);
}

HRESULT HandOutList(IPartsList** list, FaultInjector& faults, std::vector<SimulatedPart*> parts) {
    return HandOut<PartsList>(list, faults, std::move(parts));
}

// The link is stored on both sides, so it can be crossed from either connector.
void Connect(SimulatedPart& one, SimulatedPart& other) {
    one.connectedTo = &other;
    other.connectedTo = &one;
}

// Each incoming list points against the signal. The bridges keep the default type Software_Fixed,
// and the selectors keep selection 0, which is no part's id because the high half of an id is
// never 0.
void Wire(SimulatedTopology& topology) {
    Connect(topology.plug, topology.jack);
    Connect(topology.topologyBridge, topology.waveBridge);
    topology.plug.connectorType = Physical_Internal;
    topology.jack.connectorType = Physical_Internal;
    topology.jack.incoming = {&topology.volume};
    topology.volume.incoming = {&topology.outputSelector};
    topology.outputSelector.incoming = {&topology.inputSelector};
    topology.inputSelector.incoming = {&topology.topologyBridge};
    topology.waveBridge.incoming = {&topology.engine};
    topology.engine.incoming = {&topology.hostPin, &topology.offloadPin};
    // The capture pin gets the same type as the render pins, so a search by connector type finds
    // it too, and GetSignalPath has to rule it out.
    for (SimulatedPart* pin : {&topology.hostPin, &topology.offloadPin, &topology.capturePin}) {
        pin->connectorType = Software_IO;
    }
    topology.capturePin.onRenderPath = false;
}

// The id is both the device's name and the filter's deviceId, so what GetDeviceId returns leads to
// the device that offers IKsControl. The handler refers to the filter without owning it.
void AddFilterDevice(AudioMachine& machine, SimulatedFilter& filter, const std::wstring& id) {
    filter.deviceId = id;
    machine.AddAdapter(id).OnActivate(__uuidof(IKsControl), [&](REFIID iid, const PROPVARIANT*, void** object) {
        return HandOutAs<KsControl>(iid, object, machine.faults, filter);
    });
}

}  // namespace

// A deque leaves existing parts in place when it grows, which matters because other parts and
// SimulatedTopology's members refer to them. The number must stay below 0x10000, or it would run
// into the base.
SimulatedPart& SimulatedFilter::Add(SimulatedPart::Kind kind, UINT number) {
    return parts.emplace_back(*this, kind,
                              number | (kind == SimulatedPart::kConnector ? kConnectorIdBase : kSubunitIdBase));
}

// The topology is built in place on the heap and not moved afterwards, since its parts refer to
// their filters by address.
SimulatedTopology& AddTopology(AudioMachine& machine, SimulatedDevice& endpoint) {
    const auto topology = std::make_shared<SimulatedTopology>();
    Wire(*topology);
    topology->endpoint.deviceId = endpoint.id;
    AddFilterDevice(machine, topology->topologyFilter, L"{2}.topology\\" + endpoint.id);
    AddFilterDevice(machine, topology->waveFilter, L"{2}.wave\\" + endpoint.id);
    // This handler's shared pointer keeps the topology alive after the return, and with it the
    // filters that the two devices' handlers refer to. Replacing the handler would leave those
    // references dangling.
    endpoint.OnActivate(__uuidof(IDeviceTopology), [&machine, topology](REFIID iid, const PROPVARIANT*, void** object) {
        return HandOutAs<Topology>(iid, object, machine.faults, topology->endpoint);
    });
    return *topology;
}

}  // namespace test
