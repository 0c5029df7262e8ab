#include "support/machine/SimulatedDevice.h"

#include "support/machine/ComObject.h"

namespace test {
namespace {

class Device : public ComObject<IMMDevice, IMMEndpoint> {
public:
    explicit Device(SimulatedDevice& simulated) : ComObject(simulated.faults), device(simulated) {}

    STDMETHODIMP Activate(REFIID iid, DWORD /*context*/, PROPVARIANT* parameters, void** object) override {
        return Call("IMMDevice::Activate", object, [&] { return device.Activate(iid, parameters, object); });
    }

    STDMETHODIMP OpenPropertyStore(DWORD access, IPropertyStore** store) override {
        return Call("IMMDevice::OpenPropertyStore", store,
                    [&] { return device.properties.Open(faults, access, store); });
    }

    STDMETHODIMP GetId(LPWSTR* id) override { return AnswerText("IMMDevice::GetId", id, device.id); }
    STDMETHODIMP GetState(DWORD* state) override { return Answer("IMMDevice::GetState", state, device.state.load()); }

    STDMETHODIMP GetDataFlow(EDataFlow* flow) override {
        return Answer("IMMEndpoint::GetDataFlow", flow, device.flow.value());
    }

private:
    bool Offers(REFIID iid) const override { return iid != __uuidof(IMMEndpoint) || device.flow.has_value(); }

    SimulatedDevice& device;
};

}  // namespace

SimulatedDevice::SimulatedDevice(FaultInjector& injector, std::wstring deviceId, std::optional<EDataFlow> dataFlow)
    : faults(injector), id(std::move(deviceId)), flow(dataFlow) {}

void SimulatedDevice::OnActivate(REFIID iid, Activator activator) {
    activators.emplace(activators.begin(), iid, std::move(activator));
}

HRESULT SimulatedDevice::Activate(REFIID iid, const PROPVARIANT* parameters, void** object) const {
    for (const auto& [offered, activator] : activators) {
        if (offered == iid) {
            return activator(iid, parameters, object);
        }
    }
    return E_NOINTERFACE;
}

ComPtr<IMMDevice> SimulatedDevice::Open() {
    ComPtr<IMMDevice> device;
    HandOut<Device>(device.GetAddressOf(), *this);
    return device;
}

}  // namespace test
