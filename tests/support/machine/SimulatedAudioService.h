#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/machine/SimulatedDevice.h"

namespace test {

/// What the Windows audio service knows: the devices, the default endpoints and the clients that want to hear of
/// changes. It stands behind the MMDevice enumerator and the policy class. Safe on any thread.
class SimulatedAudioService {
public:
    explicit SimulatedAudioService(FaultInjector& injector) : faults(injector) {}

    /// The first endpoint of each data flow becomes its default in every role.
    void Add(std::unique_ptr<SimulatedDevice> device);
    /// Ids compare without regard to case. Null when there is no such device.
    SimulatedDevice* Find(const std::wstring& id) const;
    std::vector<SimulatedDevice*> Endpoints(EDataFlow flow, DWORD stateMask) const;
    SimulatedDevice* DefaultEndpoint(EDataFlow flow, ERole role) const;

    /// Each of these tells the registered clients, on the calling thread.
    void SetDefaultEndpoint(SimulatedDevice& endpoint, ERole role);
    void SetState(SimulatedDevice& endpoint, DWORD state);
    void SetProperty(SimulatedDevice& endpoint, const PROPERTYKEY& key, const StoredValue& value);

    /// Like Windows, the service holds no reference on a client.
    void Register(IMMNotificationClient* client);
    bool Unregister(IMMNotificationClient* client);
    size_t ClientCount() const;

    /// What the two class factories do.
    HRESULT CreateEnumerator(REFIID iid, void** object);
    HRESULT CreatePolicyConfig(REFIID iid, void** object);

    FaultInjector& faults;

private:
    void Notify(const std::function<void(IMMNotificationClient&)>& tell) const;

    mutable std::recursive_mutex mutex;  ///< Held while clients are told, so that none is called once unregistered.
    std::vector<std::unique_ptr<SimulatedDevice>> devices;
    std::array<std::array<SimulatedDevice*, ERole_enum_count>, eAll> defaults{};  ///< By data flow and role.
    std::vector<IMMNotificationClient*> clients;
};

}  // namespace test
