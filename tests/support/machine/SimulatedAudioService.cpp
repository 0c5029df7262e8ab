#include "support/machine/SimulatedAudioService.h"

#include <algorithm>

#include "common/win/PolicyConfig.h"
#include "support/machine/ComObject.h"

namespace test {
namespace {

const HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

HRESULT HandOutDevice(SimulatedDevice* device, IMMDevice** out) {
    if (device == nullptr) {
        return kNotFound;
    }
    *out = device->Open().Detach();
    return S_OK;
}

class DeviceCollection : public ComObject<IMMDeviceCollection> {
public:
    DeviceCollection(FaultInjector& injector, std::vector<SimulatedDevice*> listed)
        : ComObject(injector), devices(std::move(listed)) {}

    STDMETHODIMP GetCount(UINT* count) override {
        return Answer("IMMDeviceCollection::GetCount", count, devices.size());
    }

    STDMETHODIMP Item(UINT index, IMMDevice** device) override {
        return Call("IMMDeviceCollection::Item", device,
                    [&] { return index < devices.size() ? HandOutDevice(devices[index], device) : E_INVALIDARG; });
    }

private:
    std::vector<SimulatedDevice*> devices;
};

class DeviceEnumerator : public ComObject<IMMDeviceEnumerator> {
public:
    explicit DeviceEnumerator(SimulatedAudioService& simulated) : ComObject(simulated.faults), service(simulated) {}

    STDMETHODIMP EnumAudioEndpoints(EDataFlow flow, DWORD stateMask, IMMDeviceCollection** devices) override {
        return Call("IMMDeviceEnumerator::EnumAudioEndpoints", devices,
                    [&] { return HandOut<DeviceCollection>(devices, faults, service.Endpoints(flow, stateMask)); });
    }

    STDMETHODIMP GetDefaultAudioEndpoint(EDataFlow flow, ERole role, IMMDevice** device) override {
        return Call("IMMDeviceEnumerator::GetDefaultAudioEndpoint", device,
                    [&] { return HandOutDevice(service.DefaultEndpoint(flow, role), device); });
    }

    STDMETHODIMP GetDevice(LPCWSTR id, IMMDevice** device) override {
        return Call("IMMDeviceEnumerator::GetDevice", device,
                    [&] { return id != nullptr ? HandOutDevice(service.Find(id), device) : E_POINTER; });
    }

    STDMETHODIMP RegisterEndpointNotificationCallback(IMMNotificationClient* client) override {
        return Call("IMMDeviceEnumerator::RegisterEndpointNotificationCallback", [&] {
            service.Register(client);
            return S_OK;
        });
    }

    STDMETHODIMP UnregisterEndpointNotificationCallback(IMMNotificationClient* client) override {
        return Call("IMMDeviceEnumerator::UnregisterEndpointNotificationCallback",
                    [&] { return service.Unregister(client) ? S_OK : kNotFound; });
    }

private:
    SimulatedAudioService& service;
};

class PolicyConfig : public ComObject<IAudioPolicyConfig> {
public:
    explicit PolicyConfig(SimulatedAudioService& simulated) : ComObject(simulated.faults), service(simulated) {}

    STDMETHODIMP SetDefaultEndpoint(LPCWSTR deviceId, ERole role) override {
        return Call("IAudioPolicyConfig::SetDefaultEndpoint", [&] {
            SimulatedDevice* endpoint = service.Find(deviceId);
            if (endpoint == nullptr || !endpoint->flow) {
                return kNotFound;
            }
            service.SetDefaultEndpoint(*endpoint, role);
            return S_OK;
        });
    }

private:
    SimulatedAudioService& service;
};

}  // namespace

void SimulatedAudioService::Add(std::unique_ptr<SimulatedDevice> device) {
    const std::lock_guard lock(mutex);
    if (device->flow && defaults.at(*device->flow)[eConsole] == nullptr) {
        defaults.at(*device->flow).fill(device.get());
    }
    devices.push_back(std::move(device));
}

SimulatedDevice* SimulatedAudioService::Find(const std::wstring& id) const {
    const std::lock_guard lock(mutex);
    for (const auto& device : devices) {
        if (_wcsicmp(device->id.c_str(), id.c_str()) == 0) {
            return device.get();
        }
    }
    return nullptr;
}

std::vector<SimulatedDevice*> SimulatedAudioService::Endpoints(EDataFlow flow, DWORD stateMask) const {
    const std::lock_guard lock(mutex);
    std::vector<SimulatedDevice*> endpoints;
    for (const auto& device : devices) {
        if (device->flow && (flow == eAll || device->flow == flow) && (device->state & stateMask) != 0) {
            endpoints.push_back(device.get());
        }
    }
    return endpoints;
}

SimulatedDevice* SimulatedAudioService::DefaultEndpoint(EDataFlow flow, ERole role) const {
    const std::lock_guard lock(mutex);
    return defaults.at(flow).at(role);
}

void SimulatedAudioService::SetDefaultEndpoint(SimulatedDevice& endpoint, ERole role) {
    const std::lock_guard lock(mutex);
    const EDataFlow flow = endpoint.flow.value();
    defaults.at(flow).at(role) = &endpoint;
    Notify([&](IMMNotificationClient& client) { client.OnDefaultDeviceChanged(flow, role, endpoint.id.c_str()); });
}

void SimulatedAudioService::SetState(SimulatedDevice& endpoint, DWORD state) {
    endpoint.state = state;
    Notify([&](IMMNotificationClient& client) { client.OnDeviceStateChanged(endpoint.id.c_str(), state); });
}

void SimulatedAudioService::SetProperty(SimulatedDevice& endpoint, const PROPERTYKEY& key, const StoredValue& value) {
    endpoint.properties.Set(key, value);
    Notify([&](IMMNotificationClient& client) { client.OnPropertyValueChanged(endpoint.id.c_str(), key); });
}

void SimulatedAudioService::Register(IMMNotificationClient* client) {
    const std::lock_guard lock(mutex);
    clients.push_back(client);
}

bool SimulatedAudioService::Unregister(IMMNotificationClient* client) {
    const std::lock_guard lock(mutex);
    const auto found = std::find(clients.begin(), clients.end(), client);
    if (found == clients.end()) {
        return false;
    }
    clients.erase(found);
    return true;
}

size_t SimulatedAudioService::ClientCount() const {
    const std::lock_guard lock(mutex);
    return clients.size();
}

HRESULT SimulatedAudioService::CreateEnumerator(REFIID iid, void** object) {
    const HRESULT injected = faults.Enter("CoCreateInstance(MMDeviceEnumerator)");
    return FAILED(injected) ? injected : HandOutAs<DeviceEnumerator>(iid, object, *this);
}

HRESULT SimulatedAudioService::CreatePolicyConfig(REFIID iid, void** object) {
    const HRESULT injected = faults.Enter("CoCreateInstance(PolicyConfig)");
    return FAILED(injected) ? injected : HandOutAs<PolicyConfig>(iid, object, *this);
}

void SimulatedAudioService::Notify(const std::function<void(IMMNotificationClient&)>& tell) const {
    const std::lock_guard lock(mutex);
    for (IMMNotificationClient* client : clients) {
        tell(*client);
    }
}

}  // namespace test
